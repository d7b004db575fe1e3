// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the session's lock from the terminal services' session notifications
// (WM_WTSSESSION_CHANGE), the power source from GetSystemPowerStatus, read again when the
// system broadcasts a change of it (WM_POWERBROADCAST). Both come as messages to a top-level
// window (broadcasts skip message-only windows): a hidden one of this module's own.
#include "DesktopState.h"

#include <QMetaObject>

#include <functional>

#include <windows.h>
#include <wtsapi32.h>

namespace {

const wchar_t kWindowClass[] = L"FenwoPaintDesktopState";

class TNotifyWindow {
public:
  using TCallback = std::function<void(UINT aMessage, WPARAM aWParam)>;

  explicit TNotifyWindow(TCallback aCallback) : fCallback(std::move(aCallback)) {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = kWindowClass;
      return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered)
      return;
    fWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (fWindow)
      SetWindowLongPtrW(fWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TNotifyWindow() {
    if (fWindow)
      DestroyWindow(fWindow);
  }
  TNotifyWindow(const TNotifyWindow &) = delete;
  TNotifyWindow &operator=(const TNotifyWindow &) = delete;

  HWND Handle() const { return fWindow; }

private:
  static LRESULT CALLBACK Proc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam) {
    if (aMessage == WM_WTSSESSION_CHANGE || aMessage == WM_POWERBROADCAST) {
      if (auto *self = reinterpret_cast<TNotifyWindow *>(GetWindowLongPtrW(aWindow, GWLP_USERDATA)))
        self->fCallback(aMessage, aWParam);
      return TRUE;
    }
    return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
  }

  TCallback fCallback;
  HWND fWindow = nullptr;
};

class TWtsLockWatch final : public TSessionLockWatch {
public:
  explicit TWtsLockWatch(QObject *aParent)
      : TSessionLockWatch(aParent), fWindow([this](UINT aMessage, WPARAM aWParam) {
          if (aMessage != WM_WTSSESSION_CHANGE)
            return;
          if (aWParam == WTS_SESSION_LOCK)
            Set(true);
          else if (aWParam == WTS_SESSION_UNLOCK)
            Set(false);
        }) {
    fRegistered = fWindow.Handle() &&
                  WTSRegisterSessionNotification(fWindow.Handle(), NOTIFY_FOR_THIS_SESSION);
  }
  ~TWtsLockWatch() override {
    if (fRegistered)
      WTSUnRegisterSessionNotification(fWindow.Handle());
  }

  // A session locked before the program started is told only by its unlock.
  bool Locked() const override { return fLocked; }
  QString Sources() const override {
    return fRegistered ? QStringLiteral("WTS session notifications") : QString();
  }

private:
  void Set(bool aLocked) {
    if (aLocked == fLocked)
      return;
    fLocked = aLocked;
    emit LockedChanged(aLocked);
  }

  TNotifyWindow fWindow;
  bool fRegistered = false;
  bool fLocked = false;
};

class TSystemPowerWatch final : public TPowerSourceWatch {
public:
  explicit TSystemPowerWatch(QObject *aParent)
      : TPowerSourceWatch(aParent), fWindow([this](UINT aMessage, WPARAM aWParam) {
          if (aMessage == WM_POWERBROADCAST && aWParam == PBT_APMPOWERSTATUSCHANGE && Read())
            emit Changed();
        }) {
    Read();
    // The first answer as the other systems give it: after the caller has connected.
    QMetaObject::invokeMethod(this, &TPowerSourceWatch::Changed, Qt::QueuedConnection);
  }

  bool Answered() const override { return true; }
  bool Available() const override { return fWhyNot.isEmpty(); }
  bool OnBattery() const override { return fOnBattery; }
  QString WhyNot() const override { return fWhyNot; }

private:
  // Reads the state; true when anything changed.
  bool Read() {
    SYSTEM_POWER_STATUS status{};
    QString whyNot;
    bool onBattery = false;
    if (!GetSystemPowerStatus(&status))
      whyNot = QStringLiteral("The system does not tell its power source (error %1)")
                   .arg(GetLastError());
    else if (status.BatteryFlag == 128)
      whyNot = QStringLiteral("This computer has no battery");
    else if (status.ACLineStatus == 255)
      whyNot = QStringLiteral("The system does not know whether it runs on battery");
    else
      onBattery = status.ACLineStatus == 0;
    const bool changed = whyNot != fWhyNot || onBattery != fOnBattery || !fRead;
    fWhyNot = whyNot;
    fOnBattery = onBattery;
    fRead = true;
    return changed;
  }

  TNotifyWindow fWindow;
  QString fWhyNot;
  bool fOnBattery = false;
  bool fRead = false;
};

} // namespace

TSessionLockWatch *CreateSessionLockWatch(QObject *aParent) { return new TWtsLockWatch(aParent); }

TPowerSourceWatch *CreatePowerSourceWatch(QObject *aParent) { return new TSystemPowerWatch(aParent); }
