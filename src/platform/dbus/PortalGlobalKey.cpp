// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalGlobalKey.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

// Obtains one global key through the desktop portal and reports its presses. Start checks that the
// portal offers the interface; Bind then opens a session if there is none and asks for the
// shortcut in it. The portal answers such a request in two parts, a method reply and a later
// Response signal, so Ask stores the next step in fNext and RequestAnswered runs it. The outcome
// of Bind is told by the Bound signal, and presses arrive in ShortcutActivated, which passes on
// those of our own session.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

// Writes the shortcut as a D-Bus structure, the ID before the properties. The reading operator
// below must keep the same order.
QDBusArgument &operator<<(QDBusArgument &aArg, const TPortalShortcut &aShortcut) {
  aArg.beginStructure();
  aArg << aShortcut.Id << aShortcut.Properties;
  aArg.endStructure();
  return aArg;
}

const QDBusArgument &operator>>(const QDBusArgument &aArg, TPortalShortcut &aShortcut) {
  aArg.beginStructure();
  aArg >> aShortcut.Id >> aShortcut.Properties;
  aArg.endStructure();
  return aArg;
}

// Builds the portal's text for a key, from the first combination of the sequence. Ctrl+Shift+F9
// gives "CTRL+SHIFT+F9", and Ctrl+K gives "CTRL+k", as K lies 10 after Key_A and 'a' + 10 is 'k'.
// An empty result means that the key is not a letter, digit or function key; Bind turns such a key
// down.
QString PortalTrigger(const QKeySequence &aKey) {
  if (aKey.isEmpty())
    return {};
  const QKeyCombination combination = aKey[0];
  const int key = combination.key();
  QString name;
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    name = QChar(QLatin1Char(char('a' + (key - Qt::Key_A))));
  else if (key >= Qt::Key_0 && key <= Qt::Key_9)
    name = QChar(QLatin1Char(char('0' + (key - Qt::Key_0))));
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
  else
    return {};
  QStringList parts;
  const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
  if (mods & Qt::ControlModifier)
    parts << QStringLiteral("CTRL");
  if (mods & Qt::AltModifier)
    parts << QStringLiteral("ALT");
  if (mods & Qt::ShiftModifier)
    parts << QStringLiteral("SHIFT");
  if (mods & Qt::MetaModifier)
    parts << QStringLiteral("LOGO");
  parts << name;
  return parts.join(QLatin1Char('+'));
}

TPortalGlobalKey *TPortalGlobalKey::Start(const QDBusConnection &aBus, QObject *aParent,
                                          QString *aWhyNot) {
  // Registered before any call, since Qt can only marshal the shortcut types once it knows them.
  qDBusRegisterMetaType<TPortalShortcut>();
  qDBusRegisterMetaType<TPortalShortcuts>();
  if (!aBus.isConnected()) {
    *aWhyNot = QStringLiteral("The session bus cannot be reached, so no global key can be had");
    return nullptr;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  // Waits for the reply, at most 3 seconds. An error, such as a missing portal or interface, is
  // treated like version 0.
  const QDBusReply<QDBusVariant> version = aBus.call(get, QDBus::Block, 3000);
  if (!version.isValid() || version.value().variant().toUInt() < 1) {
    *aWhyNot = QStringLiteral("This desktop gives programs no global keys (its desktop portal "
                              "offers no GlobalShortcuts)");
    return nullptr;
  }
  return new TPortalGlobalKey(aBus, aParent);
}

TPortalGlobalKey::TPortalGlobalKey(const QDBusConnection &aBus, QObject *aParent)
    : TGlobalKey(aParent), fBus(aBus) {
  // Heard only from the portal's owner, named by its unique name: a connection by the
  // well-known name misses the signals until Qt has learnt the owner by itself.
  const QString owner = fBus.interface() ? fBus.interface()->serviceOwner(kService).value() : QString();
  // A slot that takes the message: Qt's matching of typed arguments can refuse the first
  // connection of a process (seen with Qt 6.4); the arguments are checked here instead.
  fBus.connect(owner.isEmpty() ? kService : owner, kPath, kInterface, QStringLiteral("Activated"),
               this, SLOT(ShortcutActivated(QDBusMessage)));
}

TPortalGlobalKey::~TPortalGlobalKey() { CloseSession(); }

// Clearing fSession also makes ShortcutActivated ignore signals still on their way, and the next
// Bind open a new session.
void TPortalGlobalKey::CloseSession() {
  if (fSession.path().isEmpty())
    return;
  QDBusMessage close = QDBusMessage::createMethodCall(
      kService, fSession.path(), QStringLiteral("org.freedesktop.portal.Session"),
      QStringLiteral("Close"));
  fBus.send(close);
  fSession = QDBusObjectPath();
}

// Sends one portal request and keeps aNext for its Response. The last element of aArgs must be the
// options map, because the token is added there. One request is followed at a time: a new one
// replaces both fRequestPath and fNext.
void TPortalGlobalKey::Ask(const QString &aMethod, QVariantList aArgs,
                           std::function<void(uint, const QVariantMap &)> aNext) {
  // The answer comes on a request object whose path follows from our name and the
  // token: listened to before the call, so it cannot come first.
  const QString token = QStringLiteral("fenwokey%1").arg(++fTokenCounter);
  // The unique name without its colon and with dots replaced: ":1.42" becomes "1_42", so the token
  // fenwokey1 gives a path ending in request/1_42/fenwokey1.
  QString sender = fBus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  if (!fRequestPath.isEmpty())
    fBus.disconnect(kService, fRequestPath, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(RequestAnswered(uint, QVariantMap)));
  fRequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  fBus.connect(kService, fRequestPath, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(RequestAnswered(uint, QVariantMap)));
  fNext = std::move(aNext);
  QVariantMap options = aArgs.takeLast().toMap();
  options.insert(QStringLiteral("handle_token"), token);
  aArgs << options;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, aMethod);
  call.setArguments(aArgs);
  auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(call), this);
  // A successful reply only says that the request was accepted; the result follows in Response. A
  // failed call brings no Response, so the failure is reported here and the waiting step dropped.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
    w->deleteLater();
    if (w->isError()) {
      fNext = nullptr;
      emit Bound(false, QStringLiteral("The desktop portal refused the global key (%1)")
                            .arg(w->error().message()));
    }
  });
}

void TPortalGlobalKey::RequestAnswered(uint aResponse, const QVariantMap &aResults) {
  // Taken out of fNext before it runs, because the step after CreateSession calls Ask again and
  // stores a new one. Clearing fNext afterwards would lose that.
  auto next = std::move(fNext);
  fNext = nullptr;
  if (next)
    next(aResponse, aResults);
}

// An empty key gives up the global key and counts as success. Answers known at once are queued, so
// that Bound comes after Bind has returned, as it does when the portal is asked.
void TPortalGlobalKey::Bind(const QKeySequence &aKey) {
  fKey = aKey;
  if (aKey.isEmpty()) {
    CloseSession();
    QMetaObject::invokeMethod(this, [this] { emit Bound(true, QString()); }, Qt::QueuedConnection);
    return;
  }
  if (PortalTrigger(aKey).isEmpty()) {
    const QString text = aKey.toString(QKeySequence::NativeText);
    QMetaObject::invokeMethod(this, [this, text] {
      emit Bound(false, QStringLiteral("%1 cannot be used as a global key: choose a letter, a "
                                       "digit or a function key with modifiers").arg(text));
    }, Qt::QueuedConnection);
    return;
  }
  if (!fSession.path().isEmpty()) {
    BindShortcut();
    return;
  }
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"), QStringLiteral("fenwokey"));
  Ask(QStringLiteral("CreateSession"), {options}, [this](uint aResponse, const QVariantMap &aResults) {
    if (aResponse != 0) {
      emit Bound(false, QStringLiteral("The desktop did not give the program a global key"));
      return;
    }
    // The handle comes as a string and is turned into an object path, the type BindShortcuts
    // takes. A path that is not empty marks the session as open.
    fSession = QDBusObjectPath(aResults.value(QStringLiteral("session_handle")).toString());
    BindShortcut();
  });
}

void TPortalGlobalKey::BindShortcut() {
  TPortalShortcut shortcut;
  shortcut.Id = QLatin1String(kToggleRunShortcut);
  shortcut.Properties.insert(QStringLiteral("description"), QStringLiteral("Start or stop a Fenwo Paint run"));
  shortcut.Properties.insert(QStringLiteral("preferred_trigger"), PortalTrigger(fKey));
  const TPortalShortcuts shortcuts{shortcut};
  Ask(QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(fSession), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
      [this](uint aResponse, const QVariantMap &aResults) {
        TPortalShortcuts bound;
        // With any other response bound stays empty, and the loop falls through to the failure
        // below.
        if (aResponse == 0)
          qvariant_cast<QDBusArgument>(aResults.value(QStringLiteral("shortcuts"))) >> bound;
        // A response of 0 alone is not enough: the shortcut must be in the list that the desktop
        // returns.
        for (const TPortalShortcut &s : std::as_const(bound))
          if (s.Id == QLatin1String(kToggleRunShortcut)) {
            emit Bound(true, QString());
            return;
          }
        emit Bound(false, QStringLiteral("The desktop did not give the program the global key"));
      });
}

// The arguments are checked by hand, as the slot takes the raw message: the session first, then
// the shortcut's ID. A signal for another session or ID, or one that comes while no session is
// open, is ignored.
void TPortalGlobalKey::ShortcutActivated(const QDBusMessage &aMessage) {
  const QVariantList args = aMessage.arguments();
  if (args.size() < 2 || fSession.path().isEmpty())
    return;
  if (qvariant_cast<QDBusObjectPath>(args[0]) == fSession &&
      args[1].toString() == QLatin1String(kToggleRunShortcut))
    emit Activated();
}
