#pragma once
// Moving the real pointer and pressing its buttons. The X11 back end lives in
// src/platform/x11, a recording fake for unit tests in src/platform/fake.

#include <cstdint>
#include <memory>

inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;

class IPointerBackEnd {
public:
  virtual ~IPointerBackEnd() = default;
  // Puts the pointer at a position in the desktop's logical pixels (the units of the
  // window geometry that Qt reports); each back end maps them to its own device units.
  virtual void SetCursorPos(int aX, int aY) = 0;
  // Presses and/or releases buttons where the pointer is; aFlags is a combination of
  // the MOUSEEVENTF_* values above.
  virtual void mouse_event(std::uint32_t aFlags) = 0;
};

// The back end of this build (X11 on Linux). Never null: where no display can be
// reached it answers a back end that does nothing.
std::unique_ptr<IPointerBackEnd> CreatePointerBackEnd();
