// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the desktop from going idle through the compositor itself: an idle inhibitor
// (zwp_idle_inhibit_manager_v1, offered by sway, KWin and other compositors that have no
// D-Bus inhibitor) placed on a window's own Wayland surface. Only a window that is a
// Wayland client of its own can have one (Qt's "wayland" platform), and compositors
// honour it while the window is visible; when Qt replaces the window's surface (hidden
// and shown again), the inhibitor moves to the new one.

#include <QObject>
#include <QPointer>

class QWindow;
struct wl_display;
struct wl_event_queue;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

class TWaylandIdleInhibitor : public QObject {
  Q_OBJECT

public:
  explicit TWaylandIdleInhibitor(QWindow *aWindow, QObject *aParent = nullptr);
  ~TWaylandIdleInhibitor() override;

  // Asks for an inhibitor on the window's surface, now and whenever the window gets a new
  // one, until Release. True when one is in place now.
  bool Hold();
  void Release();
  bool Held() const { return fInhibitor != nullptr; }

protected:
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
  bool BindManager();
  void PlaceOnSurface();
  void DropInhibitor();

  QPointer<QWindow> fWindow;
  wl_display *fDisplay = nullptr;
  wl_event_queue *fQueue = nullptr;
  zwp_idle_inhibit_manager_v1 *fManager = nullptr;
  zwp_idle_inhibitor_v1 *fInhibitor = nullptr;
  wl_surface *fSurface = nullptr; // the surface fInhibitor is on
  bool fWanted = false;
  bool fBindTried = false;
};
