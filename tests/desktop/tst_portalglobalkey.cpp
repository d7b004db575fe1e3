// SPDX-License-Identifier: GPL-3.0-or-later
// The global key through the desktop portal's GlobalShortcuts, against a stand-in portal
// of the test's own on a private session bus: a session, one shortcut bound with the
// preferred key, its Activated (only the portal's own, only for this session and
// shortcut) toggling a run; a refusal and a missing portal are said.
#include "GlobalKey.h"
#include "GlobalKeyDialog.h"
#include "GlobalKeyOption.h"
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "dbus/PortalGlobalKey.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {
// Plays the desktop portal on the session bus and checks the global key that talks to it, first
// alone and then inside the main window. The key opens a session and binds a shortcut; each call
// returns a request path at once, and the result follows as a Response signal on that path.
// Activate then sends the key press as a signal. The tests share one portal object, which lives in
// its own thread, and they run in the order they are declared.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/test/fenwokey");
} // namespace

class TShortcutsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

public:
  QDBusConnection Bus{QString()};
  // False makes BindShortcuts answer with an empty list.
  bool Give = true;
  // Written in the portal's thread; the test reads it only after Bound has arrived, which follows
  // the bind's answer.
  TPortalShortcuts Asked;
  uint version() const { return 1; }

  // Builds the signal by hand, so that a test can name a session or shortcut that is not the key's
  // own.
  void Activate(const QString &aId, const QString &aSession = kSessionPath) {
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kShortcuts, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(aSession)) << aId << qulonglong(1) << QVariantMap();
    Bus.send(signal);
  }

public slots:
  QDBusObjectPath CreateSession(const QVariantMap &aOptions) {
    return Answer(aOptions, {{QStringLiteral("session_handle"), kSessionPath}});
  }
  QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const TPortalShortcuts &aShortcuts,
                                const QString &, const QVariantMap &aOptions) {
    Asked = aShortcuts;
    QVariantMap results;
    // A refusal still carries response code 0, so only the missing shortcut tells the key that it
    // was not bound.
    results.insert(QStringLiteral("shortcuts"),
                   QVariant::fromValue(Give ? aShortcuts : TPortalShortcuts()));
    return Answer(aOptions, results);
  }

private:
  // The request object's path, and its Response once the reply has gone.
  QDBusObjectPath Answer(const QVariantMap &aOptions, const QVariantMap &aResults) {
    // The path follows the portal's rule, so a caller can work it out and listen before it calls.
    // Sender ":1.42" with token "t" loses its colon, turns the dot into an underscore and ends in
    // request/1_42/t.
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(sender, aOptions.value(QStringLiteral("handle_token")).toString());
    // Path and results are captured by value because the call is over when the timer fires. The
    // timer needs the event loop of the portal's thread.
    QTimer::singleShot(20, this, [this, path, aResults] {
      QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
      response << uint(0) << aResults;
      Bus.send(response);
    });
    return QDBusObjectPath(path);
  }
};

class TestPortalGlobalKey : public QObject {
  Q_OBJECT

  TShortcutsPortal fPortal;
  // A second connection with its own unique name, which never owns the portal's name.
  QDBusConnection fStranger{QString()};
  // The portal answers from a thread of its own, as from another program: the key's
  // first question waits for the answer.
  QThread fPortalThread;

private slots:
  void initTestCase() {
    // Both types must be registered before the object is exported, or Qt D-Bus cannot marshal the
    // argument of BindShortcuts.
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<TPortalShortcuts>();
    const QString address = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    fPortal.Bus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
    fStranger = QDBusConnection::connectToBus(address, QStringLiteral("stranger"));
    QVERIFY(fPortal.Bus.registerObject(kPortalPath, &fPortal,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllProperties));
    QVERIFY(fPortal.Bus.registerService(kPortal));
    // Qt D-Bus runs the slots in the thread the object lives in, so from here on the portal can
    // answer while the test's thread is blocked in Start.
    fPortal.moveToThread(&fPortalThread);
    fPortalThread.start();
  }

  void cleanupTestCase() {
    // The thread must have ended before its QThread member is destroyed; destroying a running one
    // aborts the program.
    fPortalThread.quit();
    fPortalThread.wait();
  }

  void triggerText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("trigger");
    // Modifiers are written in capitals but a letter in lower case: F becomes f, while the
    // function key below stays F9.
    QTest::newRow("default") << "Ctrl+Alt+Shift+F" << "CTRL+ALT+SHIFT+f";
    QTest::newRow("function key") << "Meta+F9" << "LOGO+F9";
    QTest::newRow("digit") << "Ctrl+7" << "CTRL+7";
    // A key that has no trigger text gives an empty string.
    QTest::newRow("not offered") << "Ctrl+Tab" << "";
  }
  void triggerText() {
    QFETCH(QString, key);
    QFETCH(QString, trigger);
    QCOMPARE(PortalTrigger(QKeySequence(key)), trigger);
  }

  void bindAndActivate() {
    QString why;
    std::unique_ptr<TPortalGlobalKey> key(TPortalGlobalKey::Start(QDBusConnection::sessionBus(), nullptr, &why));
    QVERIFY2(key, qPrintable(why));
    QSignalSpy bound(key.get(), &TGlobalKey::Bound);
    QSignalSpy activated(key.get(), &TGlobalKey::Activated);
    key->Bind(kDefaultGlobalKey);
    QVERIFY(bound.wait(5000));
    QCOMPARE(bound[0][0].toBool(), true);
    QCOMPARE(fPortal.Asked.size(), 1);
    QCOMPARE(fPortal.Asked[0].Id, QStringLiteral("toggle-run"));
    QCOMPARE(fPortal.Asked[0].Properties.value(QStringLiteral("preferred_trigger")).toString(),
             QStringLiteral("CTRL+ALT+SHIFT+f"));

    QTest::qWait(300);
    fPortal.Activate(QStringLiteral("toggle-run"));
    QTRY_COMPARE(activated.size(), 1);
    // Another shortcut, another session, or the same signal from a program that does not
    // own the portal's name: nothing.
    fPortal.Activate(QStringLiteral("something-else"));
    // The right shortcut under a foreign session handle: the id alone must not be enough.
    fPortal.Activate(QStringLiteral("toggle-run"), QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"));
    QDBusMessage forged = QDBusMessage::createSignal(kPortalPath, kShortcuts, QStringLiteral("Activated"));
    forged << QVariant::fromValue(QDBusObjectPath(kSessionPath)) << QStringLiteral("toggle-run")
           << qulonglong(2) << QVariantMap();
    QVERIFY(fStranger.send(forged));
    // There is no event to wait for when nothing should happen, so the test gives the three
    // signals a fixed time to arrive and then checks that the count is still 1.
    QTest::qWait(300);
    QCOMPARE(activated.size(), 1);
    // A genuine signal still counts after the ignored ones.
    fPortal.Activate(QStringLiteral("toggle-run"));
    QTRY_COMPARE(activated.size(), 2);
  }

  void refusalIsSaid() {
    fPortal.Give = false;
    QString why;
    std::unique_ptr<TPortalGlobalKey> key(TPortalGlobalKey::Start(QDBusConnection::sessionBus(), nullptr, &why));
    // Start succeeds even though the portal will refuse: the refusal comes later, through Bound
    // with false and a reason.
    QVERIFY(key);
    QSignalSpy bound(key.get(), &TGlobalKey::Bound);
    key->Bind(kDefaultGlobalKey);
    QVERIFY(bound.wait(5000));
    QCOMPARE(bound[0][0].toBool(), false);
    QVERIFY(bound[0][1].toString().contains(QStringLiteral("did not give")));
    // The portal is shared, and the window test that follows needs its shortcut granted.
    fPortal.Give = true;
  }

  // A Wayland session: the window's global key goes through the portal and toggles runs.
  void windowOnWayland() {
    qputenv("XDG_SESSION_TYPE", "wayland");
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek window(std::move(deps));
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    window.GlobalKey().Apply(true, kDefaultGlobalKey, true);
    QAction *item = Ctl<QAction>(window, "mniGlobalKey");
    // The tooltip shows that the binding has finished. An Activated sent earlier could arrive
    // before the key has its session.
    QTRY_VERIFY2(item->toolTip().contains(QStringLiteral("starts and stops a run")), qPrintable(item->toolTip()));
    fPortal.Activate(QStringLiteral("toggle-run"));
    QTRY_VERIFY(window.Session().RunActive());
    fPortal.Activate(QStringLiteral("toggle-run"));
    QTRY_VERIFY(!window.Session().RunActive());
    // Neither the binding nor the two toggles may ask the user anything.
    QVERIFY(prompt.Calls.isEmpty());
    qunsetenv("XDG_SESSION_TYPE");
  }

  // Last: the portal leaves the bus.
  void noPortalIsSaid() {
    // Only the name is given up; the object stays exported, but calls addressed to the portal's
    // name no longer reach it. Start must then return null and fill in the reason.
    QVERIFY(fPortal.Bus.unregisterService(kPortal));
    QString why;
    QVERIFY(!TPortalGlobalKey::Start(QDBusConnection::sessionBus(), nullptr, &why));
    QVERIFY2(why.contains(QStringLiteral("no global keys")), qPrintable(why));
  }
};

FENWO_PRIVATE_BUS_TEST_MAIN(TestPortalGlobalKey)
#include "tst_portalglobalkey.moc"
