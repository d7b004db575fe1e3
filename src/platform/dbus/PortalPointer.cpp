// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalPointer.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Drives the pointer through the portal's RemoteDesktop interface. Start() first reads two
// properties to see that pointer control is offered, then sets off a chain of three requests:
// CreateSession, SelectDevices, Start. Each is sent through Ask() from the answer to the one
// before, with fNext holding the step that is waiting. The last answer sets fStarted, and only
// then do SetCursorPos, mouse_event and Nudge send anything. An error reply or a nonzero response
// ends in Refuse().
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint kDevicePointer = 2;
constexpr uint kPersistUntilRevoked = 2;
constexpr int kProbeTimeoutMs = 3000;

// Blocks the caller for at most kProbeTimeoutMs. A failure of any kind gives an invalid QVariant,
// which toUInt() turns into 0.
QVariant Property(const QDBusConnection &aBus, const QString &aName) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << aName;
  get.setAutoStartService(false);
  const QDBusReply<QVariant> reply = aBus.call(get, QDBus::Block, kProbeTimeoutMs);
  return reply.isValid() ? reply.value() : QVariant();
}

} // namespace

QString TPortalPointer::DefaultTokenFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/FenwoPaint/portal-restore-token");
}

std::unique_ptr<TPortalPointer> TPortalPointer::Start() {
  return Start(QDBusConnection::sessionBus(), DefaultTokenFile());
}

std::unique_ptr<TPortalPointer> TPortalPointer::Start(const QDBusConnection &aBus,
                                                      const QString &aTokenFile) {
  if (!aBus.isConnected())
    return nullptr;
  const QVariant types = Property(aBus, QStringLiteral("AvailableDeviceTypes"));
  // The property is a bit mask: 3 & 2 leaves 2 and passes, 1 & 2 leaves 0 and there is no back
  // end.
  if (!types.isValid() || !(types.toUInt() & kDevicePointer))
    return nullptr;
  // If this read fails the version is 0, and SelectDevices() then leaves out the persistence
  // options.
  const uint version = Property(aBus, QStringLiteral("version")).toUInt();
  std::unique_ptr<TPortalPointer> pointer(new TPortalPointer(aBus, aTokenFile, version));
  // Returns before the portal has answered; the rest of the chain runs from the event loop, and
  // Started() is false until it is through.
  pointer->CreateSession();
  return pointer;
}

TPortalPointer::TPortalPointer(const QDBusConnection &aBus, QString aTokenFile, uint aVersion)
    : fBus(aBus), fTokenFile(std::move(aTokenFile)), fVersion(aVersion) {}

TPortalPointer::~TPortalPointer() {
  // The path is empty until CreateSession has been answered, so before that there is no session to
  // close.
  if (!fSession.path().isEmpty()) {
    QDBusMessage close = QDBusMessage::createMethodCall(
        kService, fSession.path(), QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close"));
    fBus.send(close);
  }
}

std::string TPortalPointer::Name() const {
  return "XDG desktop portal RemoteDesktop (version " + std::to_string(fVersion) + ")";
}

// Handles one request at a time: fRequestPath and fNext hold only the latest, so a second call
// before the answer would displace the first one's continuation.
void TPortalPointer::Ask(const QString &aMethod, QVariantList aArgs, QVariantMap aOptions,
                         std::function<void(const QVariantMap &)> aNext) {
  // The answer comes as a signal on a request object whose path follows from our name
  // and the token: listen there before calling, so no answer can come first.
  const QString token = QStringLiteral("fenwo%1").arg(++fTokenCounter);
  // The unique name ":1.42" becomes "1_42", so the first request's path ends in "/1_42/fenwo1".
  QString sender = fBus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  // Stop listening to the previous request, or a late signal from it would run the continuation
  // stored for the new one.
  if (!fRequestPath.isEmpty())
    fBus.disconnect(kService, fRequestPath, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(RequestAnswered(uint, QVariantMap)));
  fRequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  fBus.connect(kService, fRequestPath, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(RequestAnswered(uint, QVariantMap)));
  fNext = std::move(aNext);

  // The portal names the request object after this token; without it the signal would come from a
  // path nobody listens on.
  aOptions.insert(QStringLiteral("handle_token"), token);
  aArgs << aOptions;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, aMethod);
  call.setArguments(aArgs);
  call.setAutoStartService(false);
  // The reply only names the request object; what matters comes with Response. An
  // error reply (no such method, access denied) is a refusal too.
  QDBusPendingCall pending = fBus.asyncCall(call);
  // Owned by this object, so a reply still pending at destruction cannot reach the lambda.
  auto *watcher = new QDBusPendingCallWatcher(pending, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
    w->deleteLater();
    if (w->isError())
      Refuse("The desktop portal would not set up remote control of the pointer (" +
             w->error().message().toStdString() + "): pointer moves cannot reach this desktop.");
  });
}

void TPortalPointer::RequestAnswered(uint aResponse, const QVariantMap &aResults) {
  if (aResponse != 0) {
    Refuse(aResponse == 1
               ? "Remote control of the pointer was refused on this desktop: pointer moves "
                 "cannot reach it. Start the program again to be asked again."
               : "The desktop portal ended the remote control of the pointer: pointer moves "
                 "cannot reach this desktop.");
    return;
  }
  // Emptied before the call, because the continuation may itself call Ask() and store the next
  // one; clearing fNext afterwards would erase that.
  auto next = std::move(fNext);
  fNext = nullptr;
  if (next)
    next(aResults);
}

void TPortalPointer::CreateSession() {
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"), QStringLiteral("fenwo"));
  Ask(QStringLiteral("CreateSession"), {}, options, [this](const QVariantMap &aResults) {
    // The handle arrives as a string but is passed on as an object path. It must be stored first,
    // since SelectDevices() sends it as its first argument.
    fSession = QDBusObjectPath(aResults.value(QStringLiteral("session_handle")).toString());
    SelectDevices();
  });
}

void TPortalPointer::SelectDevices() {
  QVariantMap options;
  options.insert(QStringLiteral("types"), kDevicePointer);
  if (fVersion >= 2) {
    options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
    QFile file(fTokenFile);
    // A missing, unreadable or blank file only means that no token is offered; the setup goes on
    // without it.
    if (file.open(QIODevice::ReadOnly)) {
      const QString token = QString::fromUtf8(file.readAll()).trimmed();
      if (!token.isEmpty())
        options.insert(QStringLiteral("restore_token"), token);
    }
  }
  Ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(fSession)}, options,
      [this](const QVariantMap &) { StartSession(); });
}

void TPortalPointer::StartSession() {
  Ask(QStringLiteral("Start"), {QVariant::fromValue(fSession), QString()}, {},
      [this](const QVariantMap &aResults) {
        // A successful response can still lack the pointer: a mask of 1 gives 1 & 2 = 0.
        if (!(aResults.value(QStringLiteral("devices")).toUInt() & kDevicePointer)) {
          Refuse("The desktop granted remote control without the pointer: pointer moves "
                 "cannot reach this desktop.");
          return;
        }
        // A token is good for one start: keep the new one for the next.
        const QString token = aResults.value(QStringLiteral("restore_token")).toString();
        if (!token.isEmpty()) {
          QDir().mkpath(QFileInfo(fTokenFile).absolutePath());
          // The old token stays in place until commit() replaces it, and the permissions are
          // narrowed before the token is written. Failure to save does not stop the session from
          // starting.
          QSaveFile file(fTokenFile);
          if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(token.toUtf8());
            file.commit();
          }
        }
        fStarted = true;
      });
}

// Only the first trouble is reported. Nothing resets fRefused, so Reaches() stays false for the
// rest of the object's life.
void TPortalPointer::Refuse(const std::string &aText) {
  if (fRefused)
    return;
  fRefused = true;
  fStarted = false;
  ReportTrouble(aText);
}

void TPortalPointer::Notify(const QString &aMethod, const QVariantList &aArgs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, aMethod);
  // The session and an empty options map precede the method's own arguments: a motion goes out as
  // session, {}, dx, dy.
  call.setArguments(QVariantList{QVariant::fromValue(fSession), QVariantMap()} + aArgs);
  call.setAutoStartService(false);
  fBus.send(call); // the reply is dropped: the worker never waits for the desktop
}

void TPortalPointer::SetCursorPos(int aX, int aY) {
  int dx = 0;
  int dy = 0;
  // Step() stands before fStarted so that fSteps is given each position even while nothing can be
  // sent yet.
  if (fSteps.Step(aX, aY, dx, dy) && fStarted)
    Notify(QStringLiteral("NotifyPointerMotion"), {double(dx), double(dy)});
}

void TPortalPointer::mouse_event(std::uint32_t aFlags) {
  if (!fStarted)
    return;
  ForEachButtonEvent(aFlags, [this](int aButton, bool aPress) {
    Notify(QStringLiteral("NotifyPointerButton"), {aButton, uint(aPress ? 1 : 0)});
  });
}

// Moves one unit right and one back, a net change of zero. True means that both calls were sent,
// not that the desktop acted on them.
bool TPortalPointer::Nudge() {
  if (!fStarted)
    return false;
  Notify(QStringLiteral("NotifyPointerMotion"), {1.0, 0.0});
  Notify(QStringLiteral("NotifyPointerMotion"), {-1.0, 0.0});
  return true;
}
