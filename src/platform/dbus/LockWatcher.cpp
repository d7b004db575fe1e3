// SPDX-License-Identifier: GPL-3.0-or-later
#include "LockWatcher.h"

#include "x11/X11LockWatch.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

namespace {

// Combines four lock flags (logind, two screen savers, the X server) into one state and announces
// it only when the combination changes. The constructor subscribes to the screen savers and asks
// for their present state, while logind first has to be asked which session is ours. The D-Bus
// answers arrive later through the event loop; each handler sets its own flag and calls Update,
// which compares the result with fLocked, the state last announced. A source that does not answer
// leaves its flag as it was, false at the start, and so does not hide the others.
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kFreedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kFreedesktopSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kGnomeSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString kGnomeSaverPath = QStringLiteral("/org/gnome/ScreenSaver");

// Calls without starting a service that is not running: nobody is asked to lock.
QDBusMessage Call(const QString &aService, const QString &aPath, const QString &aInterface,
                  const QString &aMethod, const QVariantList &aArgs = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(aService, aPath, aInterface, aMethod);
  call.setArguments(aArgs);
  call.setAutoStartService(false);
  return call;
}

} // namespace

TLockWatcher::TLockWatcher(const QDBusConnection &aSystemBus, const QDBusConnection &aSessionBus,
                           bool aWatchX11, QObject *aParent)
    : TSessionLockWatch(aParent), fSystem(aSystemBus), fSession(aSessionBus) {
  // Each bus is optional: without the system bus the screen savers are still followed, and the
  // other way round.
  if (fSystem.isConnected())
    WatchLogind();
  if (fSession.isConnected()) {
    // Naming the service makes Qt deliver only what its owner sends.
    fSession.connect(kFreedesktopSaver, kFreedesktopSaverPath, kFreedesktopSaver,
                     QStringLiteral("ActiveChanged"), this, SLOT(FreedesktopActiveChanged(bool)));
    fSession.connect(kGnomeSaver, kGnomeSaverPath, kGnomeSaver, QStringLiteral("ActiveChanged"),
                     this, SLOT(GnomeActiveChanged(bool)));
    // Asked after the signals are connected, so that a change between the two is not missed.
    AskActive(kFreedesktopSaver, kFreedesktopSaverPath, fFreedesktopSaver);
    AskActive(kGnomeSaver, kGnomeSaverPath, fGnomeSaver);
  }
  if (aWatchX11) {
    fX11Watch = new TX11LockWatch(nullptr, this);
    // When the X watch could not be set up, fX11 stays false and the other sources decide alone.
    if (fX11Watch->Ok()) {
      fX11 = fX11Watch->Locked();
      connect(fX11Watch, &TX11LockWatch::LockedChanged, this, [this](bool aLocked) {
        fX11 = aLocked;
        Update();
      });
    }
  }
  // Sets the starting point without a signal. The D-Bus questions are still unanswered here, so a
  // session locked through one of them is announced by LockedChanged once the answer is in.
  fLocked = Locked();
}

TLockWatcher::~TLockWatcher() = default;

// Names the sources that report a lock at this moment, not those being watched; empty when the
// session is unlocked.
QString TLockWatcher::Sources() const {
  QStringList names;
  if (fLogind)
    names << QStringLiteral("logind");
  if (fFreedesktopSaver)
    names << QStringLiteral("ScreenSaver");
  if (fGnomeSaver)
    names << QStringLiteral("GNOME ScreenSaver");
  if (fX11)
    names << QStringLiteral("X server");
  return names.join(QStringLiteral(", "));
}

// Two asynchronous steps: the second question is sent only when the first fails. If both fail, no
// session is followed and fLogind stays false. The watchers are children of this object, so no
// answer reaches it after its end.
void TLockWatcher::WatchLogind() {
  // This program's session: the one of its process, else the user's display session.
  auto *byPid = new QDBusPendingCallWatcher(
      fSystem.asyncCall(Call(kLogind, kLogindPath, kLogindManager,
                             QStringLiteral("GetSessionByPID"), {uint(::getpid())})),
      this);
  connect(byPid, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *aCall) {
    aCall->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *aCall;
    if (reply.isValid()) {
      FollowLogindSession(reply.value().path());
      return;
    }
    auto *automatic = new QDBusPendingCallWatcher(
        fSystem.asyncCall(Call(kLogind, kLogindPath, kLogindManager, QStringLiteral("GetSession"),
                               {QStringLiteral("auto")})),
        this);
    connect(automatic, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *aAuto) {
              aAuto->deleteLater();
              const QDBusPendingReply<QDBusObjectPath> found = *aAuto;
              if (found.isValid())
                FollowLogindSession(found.value().path());
            });
  });
}

void TLockWatcher::FollowLogindSession(const QString &aPath) {
  fSessionPath = aPath;
  // Subscribed before the first read, so that a lock set in between still arrives as a signal.
  fSystem.connect(kLogind, fSessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(LogindPropertiesChanged(QString, QVariantMap, QStringList)));
  ReadLockedHint();
}

// Used for the first value and again when logind reports the property as changed without its
// value. An error keeps the last known flag.
void TLockWatcher::ReadLockedHint() {
  auto *get = new QDBusPendingCallWatcher(
      fSystem.asyncCall(Call(kLogind, fSessionPath, kProperties, QStringLiteral("Get"),
                             {kLogindSession, QStringLiteral("LockedHint")})),
      this);
  connect(get, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *aCall) {
    aCall->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *aCall;
    if (!reply.isValid())
      return;
    fLogind = reply.value().variant().toBool();
    Update();
  });
}

void TLockWatcher::LogindPropertiesChanged(const QString &aInterface, const QVariantMap &aChanged,
                                           const QStringList &aInvalidated) {
  // PropertiesChanged on this path is sent for each interface of the object; only the session's
  // own properties matter here.
  if (aInterface != kLogindSession)
    return;
  // The signal carries a property either with its new value or merely as invalidated. In the
  // second case the value has to be fetched.
  if (aChanged.contains(QStringLiteral("LockedHint"))) {
    fLogind = aChanged.value(QStringLiteral("LockedHint")).toBool();
    Update();
  } else if (aInvalidated.contains(QStringLiteral("LockedHint"))) {
    ReadLockedHint();
  }
}

// aService serves as the interface name too, since both screen savers use one name for the two.
// aFlag must be a member of this object: the lambda keeps the reference until the answer comes,
// and the connection ends with the object.
void TLockWatcher::AskActive(const QString &aService, const QString &aPath, bool &aFlag) {
  auto *ask = new QDBusPendingCallWatcher(
      fSession.asyncCall(Call(aService, aPath, aService, QStringLiteral("GetActive"))), this);
  connect(ask, &QDBusPendingCallWatcher::finished, this, [this, &aFlag](QDBusPendingCallWatcher *aCall) {
    aCall->deleteLater();
    const QDBusPendingReply<bool> reply = *aCall;
    if (!reply.isValid())
      return; // no such screen saver here, or it does not say
    aFlag = reply.value();
    Update();
  });
}

void TLockWatcher::FreedesktopActiveChanged(bool aActive) {
  fFreedesktopSaver = aActive;
  Update();
}

void TLockWatcher::GnomeActiveChanged(bool aActive) {
  fGnomeSaver = aActive;
  Update();
}

// Example: with fLogind already true, GNOME's saver turning active changes nothing and no signal
// goes out. When logind then clears its hint, fGnomeSaver still holds the state at locked;
// LockedChanged(false) follows only when that flag falls as well.
void TLockWatcher::Update() {
  const bool locked = Locked();
  if (locked == fLocked)
    return;
  // Stored before the signal, so that a slot which leads back into Update finds the new state and
  // does not announce it twice.
  fLocked = locked;
  emit LockedChanged(locked);
}
