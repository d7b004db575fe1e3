// SPDX-License-Identifier: GPL-3.0-or-later
#include "IdleInhibitor.h"

#include "AppId.h"

#include "wayland/WaylandIdleInhibitor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// Asks the session services one after another for an idle inhibitor and remembers which one
// granted it, and under which cookie. Hold starts with the first entry of kServices; TryService
// sends the call, and Answered either stores the grant or moves on to the next entry. Release may
// come while a call is still on its way, so Answered checks fWanted before keeping a grant. The
// inhibitor on the Wayland surface is held and released alongside, independent of what the bus
// answers.
struct TService {
  const char *Name;
  const char *Path;
  const char *Interface;
  const char *Release;
  bool Gnome; // GNOME's Inhibit takes (app id, window id, reason, flags)
};

// The order is the order of asking. An index into this table also names the holder and the pending
// call, so a cookie goes back to the service that issued it, under that service's own spelling of
// the release method.
const TService kServices[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "UnInhibit", false},
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
     "Uninhibit", true},
};
constexpr int kServiceCount = static_cast<int>(std::size(kServices));
constexpr uint kGnomeInhibitIdle = 8;

// The application ID, under which the desktop knows the program (its entry, its icon):
// GNOME names what keeps the session awake by it.
QString AppId() { return QString::fromLatin1(kApplicationId); }

} // namespace

TIdleInhibitor::TIdleInhibitor(const QDBusConnection &aBus, QObject *aParent)
    : QObject(aParent), fBus(aBus) {}

TIdleInhibitor::~TIdleInhibitor() {
  Release();
  if (fPending) {
    // The answer to Inhibit is still on its way: what it grants is given back when it
    // comes, though this object is gone by then (a window closed during a run).
    QDBusPendingCallWatcher *pending = fPending;
    // The watcher is a child whose finished signal leads to Answered. It is cut loose from both,
    // or it would be deleted with this object and the grant never given back.
    pending->disconnect(this);
    pending->setParent(nullptr);
    // Copied, because the lambda runs when the members no longer exist.
    const QDBusConnection bus = fBus;
    const int index = fPendingIndex;
    connect(pending, &QDBusPendingCallWatcher::finished, pending,
            [bus, index](QDBusPendingCallWatcher *aWatcher) {
              aWatcher->deleteLater();
              const QDBusPendingReply<uint> reply = *aWatcher;
              if (!reply.isError())
                SendRelease(bus, index, reply.value());
            });
  }
}

void TIdleInhibitor::SetWindow(QWindow *aWindow) {
  if (!fWayland && aWindow)
    fWayland = new TWaylandIdleInhibitor(aWindow, this);
}

bool TIdleInhibitor::WaylandHeld() const { return fWayland && fWayland->Held(); }

void TIdleInhibitor::Hold(const QString &aReason) {
  if (fWanted)
    return;
  fWanted = true;
  fReason = aReason;
  if (fWayland)
    fWayland->Hold();
  // After a quick Release and Hold the first call may still be pending. No second one is sent
  // then: Answered finds fWanted true again and keeps the grant.
  if (!fAsking && !Held())
    TryService(0);
}

void TIdleInhibitor::Release() {
  fWanted = false;
  if (fWayland)
    fWayland->Release();
  if (Held()) {
    SendRelease(fBus, fHolderIndex, fCookie);
    fCookie = 0;
    fHolderIndex = -1;
    fHolder.clear();
  }
}

void TIdleInhibitor::TryService(int aIndex) {
  // Reached when the last service has refused, or straight from Hold when the bus is down, so
  // Unavailable can be emitted before Hold returns. fWanted stays true: another attempt needs a
  // Release first.
  if (aIndex >= kServiceCount || !fBus.isConnected()) {
    fAsking = false;
    emit Unavailable();
    return;
  }
  const TService &service = kServices[aIndex];
  QDBusMessage call = QDBusMessage::createMethodCall(
      QLatin1String(service.Name), QLatin1String(service.Path), QLatin1String(service.Interface),
      QStringLiteral("Inhibit"));
  if (service.Gnome)
    call << AppId() << uint(0) << fReason << kGnomeInhibitIdle;
  else
    call << AppId() << fReason;
  call.setAutoStartService(false);
  fAsking = true;
  auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(call), this);
  fPending = watcher;
  fPendingIndex = aIndex;
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, aIndex](QDBusPendingCallWatcher *w) { Answered(w, aIndex); });
}

void TIdleInhibitor::Answered(QDBusPendingCallWatcher *aWatcher, int aIndex) {
  aWatcher->deleteLater();
  fPending = nullptr;
  fPendingIndex = -1;
  const QDBusPendingReply<uint> reply = *aWatcher;
  if (reply.isError()) {
    // A refusal leads to the next service only while the inhibitor is still wanted.
    if (fWanted) {
      TryService(aIndex + 1);
    } else {
      fAsking = false;
    }
    return;
  }
  fAsking = false;
  if (!fWanted) {
    // Released while the answer was on its way.
    SendRelease(fBus, aIndex, reply.value());
    return;
  }
  fCookie = reply.value();
  // The index, not the cookie, marks the inhibitor as held, so a cookie of 0 counts too.
  fHolderIndex = aIndex;
  fHolder = QLatin1String(kServices[aIndex].Name);
  emit Acquired();
}

// Static, with all it needs passed in, so that the destructor's lambda can call it after the
// object is gone.
void TIdleInhibitor::SendRelease(const QDBusConnection &aBus, int aIndex, uint aCookie) {
  const TService &service = kServices[aIndex];
  QDBusMessage call = QDBusMessage::createMethodCall(
      QLatin1String(service.Name), QLatin1String(service.Path), QLatin1String(service.Interface),
      QLatin1String(service.Release));
  call << aCookie;
  call.setAutoStartService(false);
  aBus.send(call);
}
