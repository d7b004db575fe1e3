// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPointer.h"

#include "RelativeSteps.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <QRect>
#include <QSocketNotifier>
#include <QTimer>

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <utility>

namespace {

// Drives the desktop pointer, its buttons and a few quiet keys over a Wayland connection of its
// own, through either the wlroots virtual pointer or KWin's fake input. Bind collects the globals
// and creates the device; after that, absolute targets become offsets in fSteps. Steps of a walk
// are summed and sent by a frame timer, and whatever depends on the pointer's place sends that sum
// first, so the order holds. Send pushes the requests out, and a failure there or while reading
// events ends in Lose, after which the object stays unusable.
enum class TProtocol { Wlr, KWin };

// A walk's steps go out together once per frame: a burst of a thousand requests, and the
// thousand motion events it makes the compositor send back to the window, could fill a
// connection faster than the other side reads it, and a compositor drops a client whose
// connection it cannot write.
constexpr int kFrameMs = 16;

// One output as the compositor lays it out (logical pixels).
struct TOutput {
  wl_output *Output = nullptr;
  // Null until the xdg-output manager is known, which may be after the output itself was
  // announced.
  zxdg_output_v1 *XdgOutput = nullptr;
  QRect Logical;
};

// One connection with the globals it binds.
struct TGlobals {
  wl_seat *Seat = nullptr;
  zwlr_virtual_pointer_manager_v1 *WlrManager = nullptr;
  org_kde_kwin_fake_input *FakeInput = nullptr;
  // The version actually bound; absolute motion needs at least 3.
  uint32_t FakeInputVersion = 0;
  zxdg_output_manager_v1 *XdgOutputs = nullptr;
  std::list<TOutput> Outputs; // stable addresses: each is a listener's data
  zwp_virtual_keyboard_manager_v1 *KeyboardManager = nullptr;
};

// Moving keeps the size and XdgSize keeps the corner, so the two events may come in either order.
void XdgPosition(void *aData, zxdg_output_v1 *, int32_t aX, int32_t aY) {
  static_cast<TOutput *>(aData)->Logical.moveTopLeft(QPoint(aX, aY));
}
void XdgSize(void *aData, zxdg_output_v1 *, int32_t aWidth, int32_t aHeight) {
  static_cast<TOutput *>(aData)->Logical.setSize(QSize(aWidth, aHeight));
}
// The empty handlers must stay in the table: libwayland aborts when an event arrives whose
// listener entry is null.
void XdgDone(void *, zxdg_output_v1 *) {}
void XdgName(void *, zxdg_output_v1 *, const char *) {}
void XdgDescription(void *, zxdg_output_v1 *, const char *) {}
const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgName,
                                                    XdgDescription};

// Asks for an output's logical place, once the compositor's xdg-output manager is known.
void WatchOutput(TGlobals &aGlobals, TOutput &aOutput) {
  // Called when an output is announced and again from Bind, which catches outputs announced before
  // the manager. The second test makes the repeat harmless.
  if (!aGlobals.XdgOutputs || aOutput.XdgOutput)
    return;
  aOutput.XdgOutput = zxdg_output_manager_v1_get_xdg_output(aGlobals.XdgOutputs, aOutput.Output);
  zxdg_output_v1_add_listener(aOutput.XdgOutput, &kXdgOutputListener, &aOutput);
}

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

// Binds what the compositor offers, whichever protocol was chosen; Bind decides later what is
// required. The registry stays alive with the connection, so an output plugged in later also
// arrives here.
void GlobalAdded(void *aData, wl_registry *aRegistry, uint32_t aName, const char *aInterface,
                 uint32_t aVersion) {
  auto *globals = static_cast<TGlobals *>(aData);
  // The first seat is kept, and further ones are passed over.
  if (std::strcmp(aInterface, wl_seat_interface.name) == 0 && !globals->Seat) {
    globals->Seat = static_cast<wl_seat *>(
        wl_registry_bind(aRegistry, aName, &wl_seat_interface, std::min(aVersion, 1u)));
  } else if (std::strcmp(aInterface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->WlrManager = static_cast<zwlr_virtual_pointer_manager_v1 *>(wl_registry_bind(
        aRegistry, aName, &zwlr_virtual_pointer_manager_v1_interface, std::min(aVersion, 1u)));
  } else if (std::strcmp(aInterface, org_kde_kwin_fake_input_interface.name) == 0) {
    // Binding above the advertised version is a protocol error, so it is capped both ways: an
    // offer of 2 binds 2, an offer of 6 binds 4.
    globals->FakeInputVersion = std::min(aVersion, 4u);
    globals->FakeInput = static_cast<org_kde_kwin_fake_input *>(wl_registry_bind(
        aRegistry, aName, &org_kde_kwin_fake_input_interface, globals->FakeInputVersion));
  } else if (std::strcmp(aInterface, zxdg_output_manager_v1_interface.name) == 0) {
    globals->XdgOutputs = static_cast<zxdg_output_manager_v1 *>(
        wl_registry_bind(aRegistry, aName, &zxdg_output_manager_v1_interface, 1));
  } else if (std::strcmp(aInterface, wl_output_interface.name) == 0) {
    globals->Outputs.push_back(TOutput{static_cast<wl_output *>(wl_registry_bind(
                                           aRegistry, aName, &wl_output_interface, 1)),
                                       nullptr, QRect()});
    WatchOutput(*globals, globals->Outputs.back());
  } else if (std::strcmp(aInterface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    globals->KeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1 *>(wl_registry_bind(
        aRegistry, aName, &zwp_virtual_keyboard_manager_v1_interface, 1u));
  }
}

void GlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

// Event times need only a common, steady base. The cast keeps the low 32 bits, so the value wraps
// to 0 about every 49.7 days.
std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Owns the connection and each proxy made on it. fVirtual is set only for the wlroots protocol and
// is tested before FakeInput, because a compositor may offer both globals.
class TWaylandPointer : public IPointerBackEnd {
public:
  static std::unique_ptr<IPointerBackEnd> Start(TProtocol aProtocol) {
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
      return nullptr;
    // The object exists before Bind so that a failed start runs the destructor, which releases
    // whatever was bound and disconnects. The constructor is private, which rules out make_unique.
    auto pointer = std::unique_ptr<TWaylandPointer>(new TWaylandPointer(aProtocol, display));
    if (!pointer->Bind())
      return nullptr;
    return pointer;
  }

  // The notifier goes first, while its descriptor is still open. Objects go before the managers
  // that made them, and all proxies before the display they belong to.
  ~TWaylandPointer() override {
    fNotifier.reset();
    if (fKeyboard)
      zwp_virtual_keyboard_v1_destroy(fKeyboard);
    if (fGlobals.KeyboardManager)
      zwp_virtual_keyboard_manager_v1_destroy(fGlobals.KeyboardManager);
    for (TOutput &output : fGlobals.Outputs) {
      if (output.XdgOutput)
        zxdg_output_v1_destroy(output.XdgOutput);
      wl_output_destroy(output.Output);
    }
    if (fGlobals.XdgOutputs)
      zxdg_output_manager_v1_destroy(fGlobals.XdgOutputs);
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
    // The destroy requests are only buffered until this flush.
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
    // The earlier steps go out first, so this move does not overtake them.
    SendGathered();
    int dx = 0;
    int dy = 0;
    // The first target only sets the origin: after (100, 100), a call with (103, 98) sends (3,
    // -2). Step is evaluated before fLost, so the target is recorded either way.
    if (fSteps.Step(aX, aY, dx, dy) && !fLost)
      MoveBy(dx, dy);
  }

  // A walk's step: joins the motion sent at the end of the frame.
  void SendCursorPos(int aX, int aY) override {
    int dx = 0;
    int dy = 0;
    if (fLost || !fSteps.Step(aX, aY, dx, dy))
      return;
    // From an origin of (10, 10), steps to (11, 10) and (12, 11) add up to a single motion of (2,
    // 1).
    fGatheredX += dx;
    fGatheredY += dy;
    // A running timer is not restarted; otherwise a steady walk would keep postponing its own
    // motion.
    if (!fFrame.isActive())
      fFrame.start();
  }

  void SetStepOrigin(int aX, int aY) override {
    // The gathered steps were counted from the old origin and must leave before it changes.
    SendGathered();
    fSteps.SetOrigin(aX, aY);
  }

  // Moves to an absolute layout position; false when the point or the protocol does not allow it.
  // fSteps is not updated here, so the caller has to use SetStepOrigin for later steps to count
  // from the new place.
  bool PlaceInLayout(int aX, int aY) override {
    if (fLost)
      return false;
    SendGathered();
    if (fVirtual) {
      const QRect layout = Layout();
      // This also keeps the unsigned casts below in range. With a layout starting at x = -1920, a
      // target of -1900 is sent as 20.
      if (layout.isEmpty() || !layout.contains(aX, aY))
        return false;
      zwlr_virtual_pointer_v1_motion_absolute(
          fVirtual, NowMs(), static_cast<uint32_t>(aX - layout.x()),
          static_cast<uint32_t>(aY - layout.y()), static_cast<uint32_t>(layout.width()),
          static_cast<uint32_t>(layout.height()));
      // The virtual pointer's events are grouped by frame, so each motion is closed with one.
      zwlr_virtual_pointer_v1_frame(fVirtual);
    } else if (fGlobals.FakeInput && fGlobals.FakeInputVersion >= 3) {
      // KWin takes the layout coordinates as they are, without subtracting the layout's corner.
      org_kde_kwin_fake_input_pointer_motion_absolute(fGlobals.FakeInput, wl_fixed_from_int(aX),
                                                      wl_fixed_from_int(aY));
    } else {
      return false;
    }
    Send();
    return !fLost;
  }

  void mouse_event(std::uint32_t aFlags) override {
    if (fLost)
      return;
    SendGathered(); // the press lands where the walk ended
    // On the virtual pointer each event gets its own frame, so a press and a release in the same
    // flags stay two separate events. One Send afterwards covers them all.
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

  bool Flush() override {
    SendGathered();
    // The round trip returns once the compositor has handled all requests sent before it, which a
    // plain flush would not show.
    return !fLost && wl_display_roundtrip(fDisplay) >= 0;
  }

  bool Nudge() override {
    if (fLost)
      return false;
    // The two offsets add up to zero, so fSteps and any gathered motion remain valid without being
    // touched.
    MoveBy(1, 0);
    MoveBy(-1, 0);
    return true;
  }

  bool HasKeyboard() const override {
    if (fLost)
      return false;
    // The fake input protocol has key requests from version 4 on. For wlroots the manager is
    // enough, since the keyboard itself is made at the first tap.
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
      // A failed attempt leaves fKeyboard null, so the next tap tries again; once made, the
      // keyboard is reused.
      if (!fKeyboard && !MakeKeyboard())
        return false;
      // The code goes out without the keymap's offset of 8: input code 42 reaches the key <LFSH> =
      // 50.
      zwp_virtual_keyboard_v1_key(fKeyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_key(fKeyboard, NowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    Send();
    return !fLost;
  }

  // Sends a raw offset without consulting fSteps or fLost; callers check those. The offsets travel
  // as 24.8 fixed point, so 1 pixel becomes 256.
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
      : fProtocol(aProtocol), fDisplay(aDisplay) {
    fFrame.setSingleShot(true);
    fFrame.setInterval(kFrameMs);
    // The timer is a member, so this connection cannot outlive the captured object.
    QObject::connect(&fFrame, &QTimer::timeout, [this] { SendGathered(); });
  }

  // Sends the steps gathered since the last motion, if any.
  void SendGathered() {
    // Stopped first, so that a send forced by another call leaves no timeout pending for the same
    // steps.
    fFrame.stop();
    // Steps that cancel out, such as +3 and then -3, send nothing.
    if (fLost || (fGatheredX == 0 && fGatheredY == 0))
      return;
    // The sums are cleared as they are taken, so the same motion cannot go out twice.
    const int dx = std::exchange(fGatheredX, 0);
    const int dy = std::exchange(fGatheredY, 0);
    MoveBy(dx, dy);
  }

  // The bounding box of the outputs, as absolute motion spans it.
  QRect Layout() const {
    // Outputs of 1920x1080 at (0, 0) and 1280x1024 at (1920, 0) give 3200x1080. An output whose
    // size has not arrived adds nothing, and without any sizes the box is empty and PlaceInLayout
    // refuses.
    QRect box;
    for (const TOutput &output : fGlobals.Outputs)
      box = box.united(output.Logical);
    return box;
  }

  bool Bind() {
    fRegistry = wl_display_get_registry(fDisplay);
    // The listener keeps this address for as long as the registry lives, so the object must not be
    // moved.
    wl_registry_add_listener(fRegistry, &kRegistryListener, &fGlobals);
    // The first round trip delivers the globals; the second, further down, brings the output
    // places asked for in between.
    if (wl_display_roundtrip(fDisplay) < 0 || !fGlobals.Seat)
      return false;
    // The outputs' places in the layout, for absolute motion.
    for (TOutput &output : fGlobals.Outputs)
      WatchOutput(fGlobals, output);
    if (fProtocol == TProtocol::Wlr) {
      if (!fGlobals.WlrManager)
        return false;
      fVirtual = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(fGlobals.WlrManager,
                                                                        fGlobals.Seat);
    } else {
      if (!fGlobals.FakeInput)
        return false;
      // KWin ignores fake input from a client that has not sent this request, so it precedes any
      // motion.
      org_kde_kwin_fake_input_authenticate(fGlobals.FakeInput, "Fenwo Paint",
                                           "Moves the pointer while a run is active");
    }
    // A compositor that refuses closes the connection or raises a protocol error here.
    if (wl_display_roundtrip(fDisplay) < 0)
      return false;
    // The round trips above read the socket themselves. From here on the Qt event loop has to, or
    // unread events would pile up on the connection.
    fNotifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(fDisplay),
                                                  QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    return true;
  }

  // The virtual keyboard of wlroots compositors, made at the first key: it needs its
  // keymap before its first key.
  bool MakeKeyboard() {
    // The protocol passes a keymap as a file descriptor, and a memory file provides one without
    // touching the disk.
    const int fd = memfd_create("fenwo-keymap", MFD_CLOEXEC);
    if (fd < 0)
      return false;
    const size_t size = sizeof kQuietKeymap; // with its closing zero, as keymaps are sent
    // A short write counts as a failure, since the compositor would get a truncated keymap.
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
    // A flush that fails with EAGAIN has left requests in the buffer, so the loop repeats until
    // all are written. Any other error means the connection is gone.
    while (wl_display_flush(fDisplay) < 0) {
      if (errno != EAGAIN) {
        Lose();
        return;
      }
      pollfd writable{wl_display_get_fd(fDisplay), POLLOUT, 0};
      // The limit applies to each wait: a compositor that keeps taking some data gets a fresh 1000
      // ms every time.
      if (poll(&writable, 1, 1000) <= 0) {
        Lose();
        return;
      }
    }
  }

  void ReadEvents() {
    // Nonzero means events are already queued and must be dispatched before reading. The socket is
    // then left alone, and the notifier fires again for what it still holds.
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
    // Several paths can notice the same loss; this keeps the report to one.
    if (fLost)
      return;
    fLost = true;
    // A closed socket stays readable, so the notifier would otherwise keep firing.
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
  // Motion already counted in fSteps but not yet sent.
  int fGatheredX = 0;
  int fGatheredY = 0;
  QTimer fFrame;
  bool fLost = false;
};

} // namespace

// Null when there is no connection, no seat or no such manager, which lets the caller go on to the
// next kind.
std::unique_ptr<IPointerBackEnd> StartWlrVirtualPointer() {
  return TWaylandPointer::Start(TProtocol::Wlr);
}

std::unique_ptr<IPointerBackEnd> StartKWinFakeInputPointer() {
  return TWaylandPointer::Start(TProtocol::KWin);
}
