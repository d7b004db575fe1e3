// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the global key is a system hot key (RegisterHotKey) held by a hidden
// message-only window of our own; the system posts WM_HOTKEY to it whatever window has
// the focus, and the main thread's event loop hands that to the window's procedure.
#include "GlobalKey.h"

#include <QMetaObject>

#include <windows.h>

namespace {

constexpr int kHotKeyId = 1;
constexpr wchar_t kClassName[] = L"FenwoPaintGlobalKey";

// The virtual key of a Qt key; 0 for keys that are not offered as global keys (the
// same set the X11 grab offers).
UINT VirtualKeyOf(int aKey) {
  if (aKey >= Qt::Key_A && aKey <= Qt::Key_Z)
    return 'A' + UINT(aKey - Qt::Key_A);
  if (aKey >= Qt::Key_0 && aKey <= Qt::Key_9)
    return '0' + UINT(aKey - Qt::Key_0);
  if (aKey >= Qt::Key_F1 && aKey <= Qt::Key_F24)
    return VK_F1 + UINT(aKey - Qt::Key_F1);
  switch (aKey) {
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_Pause: return VK_PAUSE;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_End: return VK_END;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_ScrollLock: return VK_SCROLL;
  default: return 0;
  }
}

class TWinGlobalKey final : public TGlobalKey {
public:
  explicit TWinGlobalKey(QObject *aParent) : TGlobalKey(aParent) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWinGlobalKey::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    // A second key object finds the class already there.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return;
    fWindow = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance, nullptr);
    if (fWindow)
      SetWindowLongPtrW(fWindow, GWLP_USERDATA, LONG_PTR(this));
  }

  ~TWinGlobalKey() override {
    if (!fWindow)
      return;
    Release();
    SetWindowLongPtrW(fWindow, GWLP_USERDATA, 0);
    DestroyWindow(fWindow);
  }

  bool Available() const override { return fWindow != nullptr; }
  QString WhyUnavailable() const override {
    return fWindow ? QString() : QStringLiteral("The window for the global key cannot be made");
  }

  void Bind(const QKeySequence &aKey) override {
    QString why;
    const bool ok = BindNow(aKey, &why);
    QMetaObject::invokeMethod(this, [this, ok, why] { emit Bound(ok, why); },
                              Qt::QueuedConnection);
  }

private:
  void Release() {
    if (fHeld)
      UnregisterHotKey(fWindow, kHotKeyId);
    fHeld = false;
  }

  bool BindNow(const QKeySequence &aKey, QString *aWhyNot) {
    if (!fWindow) {
      *aWhyNot = WhyUnavailable();
      return false;
    }
    Release();
    if (aKey.isEmpty())
      return true;
    const QKeyCombination combination = aKey[0];
    const UINT key = VirtualKeyOf(combination.key());
    const QString text = aKey.toString(QKeySequence::NativeText);
    if (!key) {
      *aWhyNot = QStringLiteral("%1 cannot be used as a global key: choose a letter, a digit "
                                "or a function key with modifiers")
                     .arg(text);
      return false;
    }
    // Held down, the key toggles once, not with every repeat.
    UINT modifiers = MOD_NOREPEAT;
    const Qt::KeyboardModifiers qt = combination.keyboardModifiers();
    if (qt & Qt::ShiftModifier)
      modifiers |= MOD_SHIFT;
    if (qt & Qt::ControlModifier)
      modifiers |= MOD_CONTROL;
    if (qt & Qt::AltModifier)
      modifiers |= MOD_ALT;
    if (qt & Qt::MetaModifier)
      modifiers |= MOD_WIN;
    if (!RegisterHotKey(fWindow, kHotKeyId, modifiers, key)) {
      if (GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED)
        *aWhyNot = QStringLiteral("%1 is held by another program: choose another key").arg(text);
      else
        *aWhyNot = QStringLiteral("%1 cannot be used as a global key: choose a letter, a digit "
                                  "or a function key with modifiers")
                       .arg(text);
      return false;
    }
    fHeld = true;
    return true;
  }

  static LRESULT CALLBACK WindowProc(HWND aWindow, UINT aMessage, WPARAM aW, LPARAM aL) {
    if (aMessage == WM_HOTKEY && aW == WPARAM(kHotKeyId)) {
      auto *self = reinterpret_cast<TWinGlobalKey *>(GetWindowLongPtrW(aWindow, GWLP_USERDATA));
      if (self && self->fHeld)
        emit self->Activated();
      return 0;
    }
    return DefWindowProcW(aWindow, aMessage, aW, aL);
  }

  HWND fWindow = nullptr;
  bool fHeld = false;
};

} // namespace

TGlobalKey *CreateGlobalKey(QObject *aParent) { return new TWinGlobalKey(aParent); }
