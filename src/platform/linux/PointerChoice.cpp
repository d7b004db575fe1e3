// SPDX-License-Identifier: GPL-3.0-or-later
#include "PointerChoice.h"

#include "dbus/MutterPointer.h"
#include "dbus/PortalPointer.h"
#include "wayland/WaylandPointer.h"
#include "x11/X11Pointer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

std::string Env(const char *aName) {
  const char *value = std::getenv(aName);
  return value ? value : "";
}

std::string Lower(std::string aText) {
  std::transform(aText.begin(), aText.end(), aText.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return aText;
}

const TPointerKind kAllKinds[] = {TPointerKind::XTest, TPointerKind::MutterRemoteDesktop,
                                  TPointerKind::KWinFakeInput, TPointerKind::WlrVirtualPointer,
                                  TPointerKind::Portal};

} // namespace

TSessionInfo TSessionInfo::FromEnvironment() {
  return {Env("XDG_SESSION_TYPE"), Env("WAYLAND_DISPLAY"), Env("XDG_CURRENT_DESKTOP"),
          Env("FENWO_POINTER")};
}

bool TSessionInfo::IsWayland() const {
  const std::string type = Lower(SessionType);
  if (type == "wayland")
    return true;
  if (type == "x11")
    return false;
  // No session type (started from a terminal, a test rig): a Wayland display decides.
  return !WaylandDisplay.empty();
}

const char *PointerKindShortName(TPointerKind aKind) {
  switch (aKind) {
  case TPointerKind::XTest: return "xtest";
  case TPointerKind::MutterRemoteDesktop: return "mutter";
  case TPointerKind::KWinFakeInput: return "kwin";
  case TPointerKind::WlrVirtualPointer: return "wlr";
  case TPointerKind::Portal: return "portal";
  }
  return "";
}

std::vector<TPointerKind> PointerKindsToTry(const TSessionInfo &aSession) {
  if (!aSession.Forced.empty()) {
    for (TPointerKind kind : kAllKinds)
      if (Lower(aSession.Forced) == PointerKindShortName(kind))
        return {kind};
    return {};
  }
  if (!aSession.IsWayland())
    return {TPointerKind::XTest};

  // The desktop's own interface first; the others still get their turn, since the
  // variable is often missing or names a derivative ("ubuntu:GNOME", "Budgie:GNOME").
  std::vector<TPointerKind> order;
  std::istringstream desktops(Lower(aSession.CurrentDesktop));
  for (std::string name; std::getline(desktops, name, ':');) {
    if (name == "gnome" || name == "gnome-classic" || name == "gnome-flashback")
      order.push_back(TPointerKind::MutterRemoteDesktop);
    else if (name == "kde")
      order.push_back(TPointerKind::KWinFakeInput);
    else if (name == "sway" || name == "wlroots" || name == "hyprland" || name == "river" ||
             name == "labwc" || name == "wayfire")
      order.push_back(TPointerKind::WlrVirtualPointer);
  }
  for (TPointerKind kind : {TPointerKind::MutterRemoteDesktop, TPointerKind::KWinFakeInput,
                            TPointerKind::WlrVirtualPointer, TPointerKind::Portal})
    if (std::find(order.begin(), order.end(), kind) == order.end())
      order.push_back(kind);
  return order;
}

std::unique_ptr<IPointerBackEnd> StartPointerBackEnd(TPointerKind aKind) {
  switch (aKind) {
  case TPointerKind::XTest: {
    // XTest itself is asked for at the first move: a server without it leaves a back
    // end that does not reach (as the null one), and a start that touches nothing.
    auto x11 = std::make_unique<TX11Pointer>();
    if (x11->HasDisplay())
      return x11;
    return nullptr;
  }
  case TPointerKind::MutterRemoteDesktop: return TMutterPointer::Start();
  case TPointerKind::KWinFakeInput: return StartKWinFakeInputPointer();
  case TPointerKind::WlrVirtualPointer: return StartWlrVirtualPointer();
  case TPointerKind::Portal: return TPortalPointer::Start();
  }
  return nullptr;
}

std::unique_ptr<IPointerBackEnd> CreatePointerBackEnd() {
  for (TPointerKind kind : PointerKindsToTry(TSessionInfo::FromEnvironment()))
    if (auto backEnd = StartPointerBackEnd(kind))
      return backEnd;
  return std::make_unique<TNullPointer>();
}
