// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPointer.h"

#include "RelativeSteps.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

enum class TProtocol { Wlr, KWin };

// One connection with the globals it binds.
struct TGlobals {
  wl_seat *Seat = nullptr;
  zwlr_virtual_pointer_manager_v1 *WlrManager = nullptr;
  org_kde_kwin_fake_input *FakeInput = nullptr;
  zwp_virtual_keyboard_manager_v1 *KeyboardManager = nullptr;
};

// The keymap of the virtual keyboard of wlroots compositors: the two keys it presses
// (X key codes are the Linux input codes + 8).
constexpr char kQuietKeymap[] = R"(xkb_keymap {
  xkb_keycodes "fenwo" { minimum = 8; maximum = 255; <LFSH> = 50; <FK15> = 193; };
  xkb_types "fenwo" { type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; }; };
  xkb_compatibility "fenwo" { interpret Shift_L { action = SetMods(modifiers = Shift); }; };
  xkb_symbols "fenwo" {
    key <LFSH> { [ Shift_L ] };
    key <FK15> { [ F15 ] };
    modifier_map Shift { <LFSH> };
  };
};
)";

void GlobalAdded(void *aData, wl_registry *aRegistry, uint32_t aName, const char *aInterface,
                 uint32_t aVersion) {
  auto *globals = static_cast<TGlobals *>(aData);
  if (std::strcmp(aInterface, wl_seat_interface.name) == 0 && !globals->Seat) {
    globals->Seat = static_cast<wl_seat *>(
        wl_registry_bind(aRegistry, aName, &wl_seat_interface, std::min(aVersion, 1u)));
  } else if (std::strcmp(aInterface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->WlrManager = static_cast<zwlr_virtual_pointer_manager_v1 *>(wl_registry_bind(
        aRegistry, aName, &zwlr_virtual_pointer_manager_v1_interface, std::min(aVersion, 1u)));
  } else if (std::strcmp(aInterface, org_kde_kwin_fake_input_interface.name) == 0) {
    globals->FakeInput = static_cast<org_kde_kwin_fake_input *>(wl_registry_bind(
        aRegistry, aName, &org_kde_kwin_fake_input_interface, std::min(aVersion, 4u)));
  } else if (std::strcmp(aInterface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    globals->KeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1 *>(wl_registry_bind(
        aRegistry, aName, &zwp_virtual_keyboard_manager_v1_interface, 1u));
  }
}

void GlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class TWaylandPointer : public IPointerBackEnd {
public:
  static std::unique_ptr<IPointerBackEnd> Start(TProtocol aProtocol) {
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
      return nullptr;
    auto pointer = std::unique_ptr<TWaylandPointer>(new TWaylandPointer(aProtocol, display));
    if (!pointer->Bind())
      return nullptr;
    return pointer;
  }

  ~TWaylandPointer() override {
    fNotifier.reset();
    if (fKeyboard)
      zwp_virtual_keyboard_v1_destroy(fKeyboard);
    if (fGlobals.KeyboardManager)
      zwp_virtual_keyboard_manager_v1_destroy(fGlobals.KeyboardManager);
    if (fVirtual)
      zwlr_virtual_pointer_v1_destroy(fVirtual);
    if (fGlobals.WlrManager)
      zwlr_virtual_pointer_manager_v1_destroy(fGlobals.WlrManager);
    if (fGlobals.FakeInput)
      org_kde_kwin_fake_input_destroy(fGlobals.FakeInput);
    if (fGlobals.Seat)
      wl_seat_destroy(fGlobals.Seat);
    if (fRegistry)
      wl_registry_destroy(fRegistry);
    wl_display_flush(fDisplay);
    wl_display_disconnect(fDisplay);
  }

  bool KnowsPosition() const override { return false; }
  std::string Name() const override {
    return fProtocol == TProtocol::Wlr ? "wlroots virtual pointer (zwlr_virtual_pointer_v1)"
                                       : "KWin fake input (org_kde_kwin_fake_input)";
  }
  bool Reaches() const override { return !fLost; }

  void SetCursorPos(int aX, int aY) override {
    int dx = 0;
    int dy = 0;
    if (fSteps.Step(aX, aY, dx, dy) && !fLost)
      MoveBy(dx, dy);
  }

  void mouse_event(std::uint32_t aFlags) override {
    if (fLost)
      return;
    ForEachButtonEvent(aFlags, [this](int aButton, bool aPress) {
      const auto state =
          aPress ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
      if (fVirtual) {
        zwlr_virtual_pointer_v1_button(fVirtual, NowMs(), aButton, state);
        zwlr_virtual_pointer_v1_frame(fVirtual);
      } else if (fGlobals.FakeInput) {
        org_kde_kwin_fake_input_button(fGlobals.FakeInput, aButton, state);
      }
    });
    Send();
  }

  bool Flush() override { return !fLost && wl_display_roundtrip(fDisplay) >= 0; }

  bool Nudge() override {
    if (fLost)
      return false;
    MoveBy(1, 0);
    MoveBy(-1, 0);
    return true;
  }

  bool HasKeyboard() const override {
    if (fLost)
      return false;
    if (fProtocol == TProtocol::KWin)
      return fGlobals.FakeInput && org_kde_kwin_fake_input_get_version(fGlobals.FakeInput) >= 4;
    return fGlobals.KeyboardManager != nullptr;
  }

  bool TapKey(TQuietKey aKey) override {
    if (!HasKeyboard())
      return false;
    const std::uint32_t code = QuietKeyCode(aKey);
    if (fProtocol == TProtocol::KWin) {
      org_kde_kwin_fake_input_keyboard_key(fGlobals.FakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
      org_kde_kwin_fake_input_keyboard_key(fGlobals.FakeInput, code,
                                           WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
      if (!fKeyboard && !MakeKeyboard())
        return false;
      zwp_virtual_keyboard_v1_key(fKeyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_key(fKeyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    Send();
    return !fLost;
  }

  void MoveBy(int aDx, int aDy) {
    if (fVirtual) {
      zwlr_virtual_pointer_v1_motion(fVirtual, NowMs(), wl_fixed_from_int(aDx),
                                     wl_fixed_from_int(aDy));
      zwlr_virtual_pointer_v1_frame(fVirtual);
    } else if (fGlobals.FakeInput) {
      org_kde_kwin_fake_input_pointer_motion(fGlobals.FakeInput, wl_fixed_from_int(aDx),
                                             wl_fixed_from_int(aDy));
    }
    Send();
  }

private:
  TWaylandPointer(TProtocol aProtocol, wl_display *aDisplay)
      : fProtocol(aProtocol), fDisplay(aDisplay) {}

  bool Bind() {
    fRegistry = wl_display_get_registry(fDisplay);
    wl_registry_add_listener(fRegistry, &kRegistryListener, &fGlobals);
    if (wl_display_roundtrip(fDisplay) < 0 || !fGlobals.Seat)
      return false;
    if (fProtocol == TProtocol::Wlr) {
      if (!fGlobals.WlrManager)
        return false;
      fVirtual = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(fGlobals.WlrManager,
                                                                        fGlobals.Seat);
    } else {
      if (!fGlobals.FakeInput)
        return false;
      org_kde_kwin_fake_input_authenticate(fGlobals.FakeInput, "Fenwo Paint",
                                           "Moves the pointer while a run is active");
    }
    // A compositor that refuses closes the connection or raises a protocol error here.
    if (wl_display_roundtrip(fDisplay) < 0)
      return false;
    fNotifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(fDisplay),
                                                  QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    return true;
  }

  // The virtual keyboard of wlroots compositors, made at the first key: it needs its
  // keymap before its first key.
  bool MakeKeyboard() {
    const int fd = memfd_create("fenwo-keymap", MFD_CLOEXEC);
    if (fd < 0)
      return false;
    const size_t size = sizeof kQuietKeymap; // with its closing zero, as keymaps are sent
    if (write(fd, kQuietKeymap, size) != static_cast<ssize_t>(size)) {
      close(fd);
      return false;
    }
    fKeyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(fGlobals.KeyboardManager,
                                                                        fGlobals.Seat);
    zwp_virtual_keyboard_v1_keymap(fKeyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    close(fd); // the request carries its own copy of the descriptor
    return true;
  }

  // Requests go out without waiting for the compositor. When it falls behind and the
  // socket is full, wait (at most a second) until it can take more: libwayland's own
  // buffer is small, and overflowing it would end the connection.
  void Send() {
    while (wl_display_flush(fDisplay) < 0) {
      if (errno != EAGAIN) {
        Lose();
        return;
      }
      pollfd writable{wl_display_get_fd(fDisplay), POLLOUT, 0};
      if (poll(&writable, 1, 1000) <= 0) {
        Lose();
        return;
      }
    }
  }

  void ReadEvents() {
    if (wl_display_prepare_read(fDisplay) == 0) {
      if (wl_display_read_events(fDisplay) < 0) {
        Lose();
        return;
      }
    }
    if (wl_display_dispatch_pending(fDisplay) < 0)
      Lose();
  }

  void Lose() {
    if (fLost)
      return;
    fLost = true;
    fNotifier.reset();
    ReportTrouble("The connection to the Wayland compositor was lost: pointer moves no longer "
                  "reach the desktop. Restart the program to try again.");
  }

  TProtocol fProtocol;
  wl_display *fDisplay;
  wl_registry *fRegistry = nullptr;
  TGlobals fGlobals;
  zwlr_virtual_pointer_v1 *fVirtual = nullptr;
  zwp_virtual_keyboard_v1 *fKeyboard = nullptr;
  std::unique_ptr<QSocketNotifier> fNotifier;
  TRelativeSteps fSteps;
  bool fLost = false;
};

} // namespace

std::unique_ptr<IPointerBackEnd> StartWlrVirtualPointer() {
  return TWaylandPointer::Start(TProtocol::Wlr);
}

std::unique_ptr<IPointerBackEnd> StartKWinFakeInputPointer() {
  return TWaylandPointer::Start(TProtocol::KWin);
}
