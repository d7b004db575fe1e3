// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which pointer back end a session gets. On Wayland, XTest through Xwayland moves only
// Xwayland's own pointer (no Wayland window sees it and the desktop still goes idle), so
// a Wayland session asks the compositor: GNOME over D-Bus, KWin and wlroots through
// their Wayland protocols, anything else through the desktop portal. The kinds are
// tried in order and the first that starts is kept.

#include "PointerBackEnd.h"

#include <string>
#include <vector>

enum class TPointerKind { XTest, MutterRemoteDesktop, KWinFakeInput, WlrVirtualPointer, Portal };

struct TSessionInfo {
  std::string SessionType;    // XDG_SESSION_TYPE
  std::string WaylandDisplay; // WAYLAND_DISPLAY
  std::string CurrentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
  std::string Forced;         // FENWO_POINTER: one kind by its short name, for tests and benchmarks

  static TSessionInfo FromEnvironment();
  bool IsWayland() const;
};

// The kinds worth trying in this session, best first.
std::vector<TPointerKind> PointerKindsToTry(const TSessionInfo &aSession);

// Short names as FENWO_POINTER takes them: xtest, mutter, kwin, wlr, portal.
const char *PointerKindShortName(TPointerKind aKind);

// Starts one kind; null when it does not answer here.
std::unique_ptr<IPointerBackEnd> StartPointerBackEnd(TPointerKind aKind);
