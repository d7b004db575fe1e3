// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandIdleInhibitor.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {

// Holds a Wayland idle inhibitor on one window's surface while the caller wants it. Hold and
// Release set fWanted, and the event filter replays that wish as the window is shown, hidden or
// loses its surface. PlaceOnSurface creates the inhibitor and DropInhibitor destroys it, leaving
// fWanted as it was, so a hide followed by a show restores it. The manager is bound once, when a
// surface first exists.
void GlobalAdded(void *aData, wl_registry *aRegistry, uint32_t aName, const char *aInterface,
                 uint32_t) {
  auto *manager = static_cast<zwp_idle_inhibit_manager_v1 **>(aData);
  if (!*manager && std::strcmp(aInterface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
    *manager = static_cast<zwp_idle_inhibit_manager_v1 *>(
        wl_registry_bind(aRegistry, aName, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void GlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

// Null off the Wayland platform: other platforms use the same resource names for other types,
// which the callers' casts would misread.
void *NativeResource(const char *aName, QWindow *aWindow) {
  QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
  if (!native || QGuiApplication::platformName() != QLatin1String("wayland") || !aWindow)
    return nullptr;
  return native->nativeResourceForWindow(aName, aWindow);
}

} // namespace

TWaylandIdleInhibitor::TWaylandIdleInhibitor(QWindow *aWindow, QObject *aParent)
    : QObject(aParent), fWindow(aWindow) {
  if (fWindow)
    fWindow->installEventFilter(this);
}

// The queue goes last because fManager is attached to it. The display belongs to Qt, so it is
// flushed but not disconnected.
TWaylandIdleInhibitor::~TWaylandIdleInhibitor() {
  DropInhibitor();
  if (fManager)
    zwp_idle_inhibit_manager_v1_destroy(fManager);
  if (fDisplay)
    wl_display_flush(fDisplay);
  if (fQueue)
    wl_event_queue_destroy(fQueue);
}

// False is not final: with a hidden window fWanted stays set, and the next Show or Expose tries
// again.
bool TWaylandIdleInhibitor::Hold() {
  fWanted = true;
  PlaceOnSurface();
  return Held();
}

void TWaylandIdleInhibitor::Release() {
  fWanted = false;
  DropInhibitor();
}

// The manager is bound on Qt's own connection (the surface lives there), through a queue
// of our own so that Qt's event thread never dispatches our registry's events.
bool TWaylandIdleInhibitor::BindManager() {
  if (fBindTried)
    return fManager != nullptr;
  // Set before the attempt, so a failure is remembered too and the round trip is not repeated on
  // every expose.
  fBindTried = true;
  fDisplay = static_cast<wl_display *>(NativeResource("display", fWindow));
  if (!fDisplay)
    return false;
  fQueue = wl_display_create_queue(fDisplay);
  // The registry inherits the wrapper's queue at creation; moving it there afterwards would leave
  // a moment when Qt could dispatch its events.
  auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(fDisplay));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), fQueue);
  wl_registry *registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &fManager);
  // GlobalAdded runs inside this call and fills fManager, which outlives the registry.
  wl_display_roundtrip_queue(fDisplay, fQueue);
  wl_registry_destroy(registry);
  return fManager != nullptr;
}

void TWaylandIdleInhibitor::PlaceOnSurface() {
  if (!fWanted || !fWindow || !fWindow->isVisible())
    return;
  auto *surface = static_cast<wl_surface *>(NativeResource("surface", fWindow));
  // BindManager is tested last, so its single attempt is not spent before there is a surface.
  if (!surface || (fInhibitor && surface == fSurface) || !BindManager())
    return;
  DropInhibitor();
  fInhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(fManager, surface);
  fSurface = surface;
  wl_display_flush(fDisplay);
}

void TWaylandIdleInhibitor::DropInhibitor() {
  if (!fInhibitor)
    return;
  zwp_idle_inhibitor_v1_destroy(fInhibitor);
  fInhibitor = nullptr;
  fSurface = nullptr;
  wl_display_flush(fDisplay);
}

bool TWaylandIdleInhibitor::eventFilter(QObject *aWatched, QEvent *aEvent) {
  if (aWatched == fWindow) {
    switch (aEvent->type()) {
    case QEvent::Expose:
    case QEvent::Show:
      // A window shown again may have a new surface.
      PlaceOnSurface();
      break;
    case QEvent::Hide:
      // Not honoured while hidden, and Qt may destroy the surface.
      DropInhibitor();
      break;
    case QEvent::PlatformSurface:
      // The surface goes with the platform window: the inhibitor must go first.
      if (static_cast<QPlatformSurfaceEvent *>(aEvent)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        DropInhibitor();
      break;
    default:
      break;
    }
  }
  // Events are only observed here, so the window still gets them.
  return QObject::eventFilter(aWatched, aEvent);
}
