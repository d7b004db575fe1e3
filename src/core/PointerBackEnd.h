// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving the real pointer and pressing its buttons. The X11 back end lives in
// src/platform/x11, a recording fake for unit tests in src/platform/fake.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;

// A key pressed and released after a move, for remote desktops and virtual machines
// where pointer motion alone does not count: neither types anything nor changes a state.
enum class TQuietKey { F15, Shift };
// The key as an X keysym (also what mutter takes) and as a Linux input key code (what
// the Wayland protocols take).
inline constexpr std::uint32_t QuietKeySym(TQuietKey aKey) {
  return aKey == TQuietKey::F15 ? 0xffcc /* F15 */ : 0xffe1 /* Shift_L */;
}
inline constexpr std::uint32_t QuietKeyCode(TQuietKey aKey) {
  return aKey == TQuietKey::F15 ? 185 /* KEY_F15 */ : 42 /* KEY_LEFTSHIFT */;
}

class IPointerBackEnd {
public:
  virtual ~IPointerBackEnd() = default;
  // Puts the pointer at a position in the desktop's logical pixels (the units of the
  // window geometry that Qt reports); each back end maps them to its own device units.
  virtual void SetCursorPos(int aX, int aY) = 0;
  // The same, without waiting for the desktop to take it: a walk sends its points this
  // way, one after the other, calls Push() after each batch and Flush() once at its end.
  virtual void SendCursorPos(int aX, int aY) { SetCursorPos(aX, aY); }
  // Hands what SendCursorPos has gathered to the desktop now, without waiting.
  virtual void Push() {}
  // Presses and/or releases buttons where the pointer is; aFlags is a combination of
  // the MOUSEEVENTF_* values above.
  virtual void mouse_event(std::uint32_t aFlags) = 0;

  // Moves the pointer one pixel and straight back, so the desktop sees input while the
  // pointer stays where the user left it. False where this back end cannot.
  virtual bool Nudge() { return false; }
  // Presses and releases aKey; false where this back end has no keyboard.
  virtual bool TapKey(TQuietKey aKey) {
    (void)aKey;
    return false;
  }
  // Whether TapKey can work here (asks nothing that waits).
  virtual bool HasKeyboard() const { return false; }

  // Which way moves reach the desktop, for /DIAG ("XTest", "GNOME RemoteDesktop", ...).
  virtual std::string Name() const { return "none"; }
  // Waits until the desktop has taken every move sent so far (back ends that send
  // without waiting); false when it did not answer.
  virtual bool Flush() { return true; }
  // False when moves cannot reach this desktop at all: a run then only counts time.
  virtual bool Reaches() const { return true; }
  // True when the pointer lands where SetCursorPos puts it. Back ends that only move by
  // the line's steps (Wayland, where a program learns neither where its window is nor
  // where the pointer stands outside it) answer false: where the pointer is then shows
  // only in the program's own pointer events.
  virtual bool KnowsPosition() const { return true; }
  // Back ends that move by steps (KnowsPosition() false): the pointer stands at (aX, aY)
  // now, in SetCursorPos's units, as the window has seen it; the steps that follow are
  // counted from there. Nothing is sent.
  virtual void SetStepOrigin(int aX, int aY) {
    (void)aX;
    (void)aY;
  }
  // Puts the pointer at a point of the desktop's layout (logical pixels over all its
  // outputs, as the compositor lays them out) and answers true, where the compositor
  // takes absolute motion from this program; false where it moves the pointer by steps
  // only. Steps after it are counted from wherever SetStepOrigin says next.
  virtual bool PlaceInLayout(int aX, int aY) {
    (void)aX;
    (void)aY;
    return false;
  }
  // A run starts, or has stopped: a back end that holds a session with the desktop for
  // its moves (one the desktop may show to the user) opens it for the run and closes it
  // after.
  virtual void BeginRun() {}
  virtual void EndRun() {}
  // A back end that can be refused or lost later (a portal the user declines, a
  // compositor session that closes) tells it here, in plain words, on the main thread.
  virtual void SetTroubleHandler(std::function<void(const std::string &)> aHandler) {
    fTrouble = std::move(aHandler);
  }

protected:
  void ReportTrouble(const std::string &aText) const {
    if (fTrouble)
      fTrouble(aText);
  }

private:
  std::function<void(const std::string &)> fTrouble;
};

// The back end for this session, chosen at start among those the session offers (see
// src/platform/PointerChoice.h). Never null: where nothing answers it gives a back end
// whose Reaches() is false.
std::unique_ptr<IPointerBackEnd> CreatePointerBackEnd();
