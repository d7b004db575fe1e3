// SPDX-License-Identifier: GPL-3.0-or-later
#include "MutterPointer.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QUuid>

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kPath = QStringLiteral("/org/gnome/Mutter/RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Start-up calls wait at most this long; a compositor that takes longer is not used.
constexpr int kStartTimeoutMs = 3000;
// A walk's steps go out together once per frame.
constexpr int kFrameMs = 16;

} // namespace

std::unique_ptr<TMutterPointer> TMutterPointer::Start() {
  return Start(QDBusConnection::sessionBus());
}

std::unique_ptr<TMutterPointer> TMutterPointer::Start(const QDBusConnection &aBus) {
  if (!aBus.isConnected())
    return nullptr;
  // Ask only a running mutter: never start a service for this.
  QDBusMessage hasOwner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  hasOwner << kService;
  const QDBusReply<bool> running = aBus.call(hasOwner, QDBus::Block, kStartTimeoutMs);
  if (!running.isValid() || !running.value())
    return nullptr;

  // The interface is mutter's own and promises nothing between versions: the calls
  // used here exist from version 1 on.
  QDBusMessage getVersion = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  getVersion << kService << QStringLiteral("Version");
  const QDBusReply<QVariant> version = aBus.call(getVersion, QDBus::Block, kStartTimeoutMs);
  if (!version.isValid() || version.value().toInt() < 1)
    return nullptr;

  return std::unique_ptr<TMutterPointer>(new TMutterPointer(aBus, version.value().toInt()));
}

TMutterPointer::TMutterPointer(const QDBusConnection &aBus, int aVersion)
    : fBus(aBus), fVersion(aVersion) {
  fFrame.setSingleShot(true);
  fFrame.setInterval(kFrameMs);
  connect(&fFrame, &QTimer::timeout, this, &TMutterPointer::SendGathered);
}

TMutterPointer::~TMutterPointer() { CloseSession(); }

bool TMutterPointer::EnsureSession() {
  if (fClosed)
    return false;
  if (!fSessionPath.isEmpty())
    return true;
  // Once runs open and close the session, nothing outside a run opens one (a move that
  // ends after its run's stop is dropped).
  if (fRunsSeen && !fInRun)
    return false;
  QDBusMessage create =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CreateSession"));
  const QDBusReply<QDBusObjectPath> session = fBus.call(create, QDBus::Block, kStartTimeoutMs);
  QString path = session.isValid() ? session.value().path() : QString();
  if (!path.isEmpty()) {
    QDBusMessage start = QDBusMessage::createMethodCall(kService, path, kSessionInterface,
                                                        QStringLiteral("Start"));
    if (fBus.call(start, QDBus::Block, kStartTimeoutMs).type() != QDBusMessage::ReplyMessage) {
      fBus.send(QDBusMessage::createMethodCall(kService, path, kSessionInterface,
                                               QStringLiteral("Stop")));
      path.clear();
    }
  }
  if (path.isEmpty()) {
    fClosed = true; // until the run ends
    ReportTrouble("GNOME refused this program a remote-control session: pointer moves do not "
                  "reach the desktop during this run.");
    return false;
  }
  fSessionPath = path;
  fBus.connect(kService, fSessionPath, kSessionInterface, QStringLiteral("Closed"), this,
               SLOT(SessionClosed()));
  return true;
}

void TMutterPointer::CloseSession() {
  fFrame.stop();
  fGatheredX = fGatheredY = 0;
  if (fSessionPath.isEmpty())
    return;
  fBus.disconnect(kService, fSessionPath, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(SessionClosed()));
  if (!fClosed)
    Send(QStringLiteral("Stop"), {});
  fSessionPath.clear();
}

void TMutterPointer::BeginRun() {
  fRunsSeen = true;
  fInRun = true;
  fClosed = false;
  EnsureSession();
}

void TMutterPointer::EndRun() {
  fInRun = false;
  CloseSession();
  fClosed = false; // the next run asks again
}

std::string TMutterPointer::Name() const {
  return "GNOME RemoteDesktop (mutter, interface version " + std::to_string(fVersion) + ")";
}

void TMutterPointer::Send(const QString &aMethod, const QVariantList &aArgs) {
  if (aMethod != QLatin1String("Stop") && !EnsureSession())
    return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, fSessionPath, kSessionInterface, aMethod);
  call.setArguments(aArgs);
  call.setAutoStartService(false);
  fBus.send(call); // the reply, if any, is dropped
}

void TMutterPointer::MoveBy(double aDx, double aDy) {
  Send(QStringLiteral("NotifyPointerMotionRelative"), {aDx, aDy});
}

void TMutterPointer::SetCursorPos(int aX, int aY) {
  SendGathered();
  int dx = 0;
  int dy = 0;
  if (!fClosed && fSteps.Step(aX, aY, dx, dy))
    MoveBy(dx, dy);
}

void TMutterPointer::SendCursorPos(int aX, int aY) {
  int dx = 0;
  int dy = 0;
  if (fClosed || !fSteps.Step(aX, aY, dx, dy))
    return;
  fGatheredX += dx;
  fGatheredY += dy;
  if (!fFrame.isActive())
    fFrame.start();
}

void TMutterPointer::SetStepOrigin(int aX, int aY) {
  SendGathered();
  fSteps.SetOrigin(aX, aY);
}

void TMutterPointer::SendGathered() {
  fFrame.stop();
  if (fClosed || (fGatheredX == 0 && fGatheredY == 0))
    return;
  MoveBy(fGatheredX, fGatheredY);
  fGatheredX = 0;
  fGatheredY = 0;
}

void TMutterPointer::mouse_event(std::uint32_t aFlags) {
  if (fClosed)
    return;
  SendGathered(); // the press lands where the walk ended
  ForEachButtonEvent(aFlags, [this](int aButton, bool aPress) {
    Send(QStringLiteral("NotifyPointerButton"), {aButton, aPress});
  });
}

bool TMutterPointer::Nudge() {
  if (fClosed)
    return false;
  SendGathered();
  MoveBy(1, 0);
  MoveBy(-1, 0);
  return true;
}

bool TMutterPointer::TapKey(TQuietKey aKey) {
  if (fClosed)
    return false;
  SendGathered();
  const uint keysym = QuietKeySym(aKey);
  Send(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true});
  Send(QStringLiteral("NotifyKeyboardKeysym"), {keysym, false});
  return true;
}

bool TMutterPointer::Flush() {
  SendGathered();
  if (!EnsureSession())
    return false;
  // Calls on one connection are handled in order, so the reply to this one comes after
  // every motion sent before it.
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, fSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kSessionInterface << QStringLiteral("SessionId");
  return fBus.call(get, QDBus::Block, kStartTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void TMutterPointer::SessionClosed() {
  if (fClosed)
    return;
  // Ended by GNOME (the user may have stopped it): not asked again before the next run.
  fClosed = true;
  CloseSession();
  ReportTrouble("GNOME ended the remote-control session of this program: pointer moves no "
                "longer reach the desktop during this run. The next run asks for one again.");
}
