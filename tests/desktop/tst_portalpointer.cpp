// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop portal's remote desktop on a private bus, answered by a listener that
// stands in for the portal: a grant (restore token kept and offered again, moves and
// buttons sent) and a refusal (reported in plain words, nothing sent).
#include "PrivateBus.h"
#include "TestEnv.h"
#include "dbus/PortalPointer.h"

#include <atomic>

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// Runs TPortalPointer against a fake portal: the listener lives in fPortalThread and answers D-Bus
// calls there, while the test thread drives the pointer and polls for results. Each session call
// returns a request path at once, and its outcome follows as a signal on that path. What the
// client sent collects in fRecord under fMutex. Every test gets a fresh listener from init, but
// the bus and the token file's folder last for the whole class, so a saved token carries over to
// later tests.
class TPortalListener : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")
  Q_PROPERTY(uint AvailableDeviceTypes READ AvailableDeviceTypes)
  Q_PROPERTY(uint version READ version)

public:
  // The portal answers from a thread of its own, as a real one does from its process:
  // the back end's start-up probe waits for it. Every record is read through Take.
  std::atomic<uint> StartAnswer{0}; // 0 granted, 1 refused by the user
  struct TRecord {
    QVector<QVariantMap> SelectOptions;
    QVector<QVariantList> Motions;
    QVector<QVariantList> Buttons;
  };
  // Returns a copy made under the lock and clears nothing, so indexes keep counting from the
  // listener's creation.
  TRecord Take() {
    QMutexLocker lock(&fMutex);
    return fRecord;
  }

  // 7 is keyboard (1), pointer (2) and touchscreen (4) together, so a client asking for the
  // pointer finds it on offer.
  uint AvailableDeviceTypes() const { return 7; }
  // Version 2 of this interface is the one that brought persist_mode and restore_token.
  uint version() const { return 2; }

public slots:
  QDBusObjectPath CreateSession(const QVariantMap &aOptions) {
    return Answer(aOptions, 0,
                  {{QStringLiteral("session_handle"),
                    QStringLiteral("/org/freedesktop/portal/desktop/session/1/fenwo")}});
  }
  QDBusObjectPath SelectDevices(const QDBusObjectPath &, const QVariantMap &aOptions) {
    {
      QMutexLocker lock(&fMutex);
      fRecord.SelectOptions.append(aOptions);
    }
    return Answer(aOptions, 0, {});
  }
  QDBusObjectPath Start(const QDBusObjectPath &, const QString &, const QVariantMap &aOptions) {
    // The counter rises on each call, refused or not: a fresh listener hands out tok-1, then
    // tok-2.
    return Answer(aOptions, StartAnswer,
                  {{QStringLiteral("devices"), uint(2)},
                   {QStringLiteral("restore_token"), QStringLiteral("tok-%1").arg(++fTokens)}});
  }
  void NotifyPointerMotion(const QDBusObjectPath &, const QVariantMap &, double aDx, double aDy) {
    QMutexLocker lock(&fMutex);
    fRecord.Motions.append({aDx, aDy});
  }
  void NotifyPointerButton(const QDBusObjectPath &, const QVariantMap &, int aButton,
                           uint aState) {
    QMutexLocker lock(&fMutex);
    fRecord.Buttons.append({aButton, aState});
  }

private:
  QMutex fMutex;
  TRecord fRecord;
  int fTokens = 0;

  // The request object's path, and its Response signal sent once the reply is out.
  QDBusObjectPath Answer(const QVariantMap &aOptions, uint aResponse, QVariantMap aResults) {
    // Caller ":1.5" with handle_token "abc" gets the path ".../request/1_5/abc". A client can work
    // this out beforehand and subscribe before it calls. message() is valid only during a D-Bus
    // call.
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(sender, aOptions.value(QStringLiteral("handle_token")).toString());
    // Fetched now and captured by the lambda, because connection() no longer applies once the slot
    // has returned.
    QDBusConnection bus = connection();
    // The zero timer fires from the listener's event loop, after this slot has returned its path.
    QTimer::singleShot(0, this, [bus, path, aResponse, aResults]() mutable {
      QDBusMessage response = QDBusMessage::createSignal(
          path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
      response << aResponse << aResults;
      bus.send(response);
    });
    return QDBusObjectPath(path);
  }
};

class TestPortalPointer : public QObject {
  Q_OBJECT

  TPrivateBus fDaemon;
  QString fAddress;
  QTemporaryDir fDir;
  int fCount = 0;
  QThread fPortalThread;
  TPortalListener *fPortal = nullptr;
  QString fDesktopName;

  QDBusConnection Connect(const QString &aName) {
    // connectToBus returns the existing connection when a name is reused, so the counter gives
    // each caller its own, such as "desktop1" and then "program2".
    return QDBusConnection::connectToBus(fAddress, aName + QString::number(++fCount));
  }
  QString TokenFile() const { return fDir.filePath(QStringLiteral("portal-restore-token")); }
  QString SavedToken() const {
    QFile file(TokenFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

private slots:
  void initTestCase() {
    fAddress = fDaemon.Start();
    if (fAddress.isEmpty())
      QSKIP("dbus-daemon would not start");
  }

  void noPortalNoBackEnd() {
    // Dropping the connection init made also gives up its service name. cleanup disconnects the
    // same name again, which then does nothing.
    QDBusConnection::disconnectFromBus(fDesktopName); // no portal on the bus
    QVERIFY(!TPortalPointer::Start(Connect(QStringLiteral("program")), TokenFile()));
  }

  void init() {
    fPortal = new TPortalListener;
    // Must come before registration: Qt D-Bus runs an object's slots in the thread the object
    // lives in.
    fPortal->moveToThread(&fPortalThread);
    fPortalThread.start();
    QDBusConnection desktop = Connect(QStringLiteral("desktop"));
    fDesktopName = desktop.name();
    QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), fPortal,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllProperties));
    // The name is claimed last, so whoever sees the service finds the object already in place.
    QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
  }
  void cleanup() {
    // Order matters: cut off the bus, end the thread's event loop, wait for it, and only then
    // delete the object that lived there.
    QDBusConnection::disconnectFromBus(fDesktopName);
    fPortalThread.quit();
    fPortalThread.wait();
    delete fPortal;
  }

  // Needs a folder with no saved token, so it must run before any other test that is granted one.
  void grantKeepsTheTokenAndSendsMoves() {
    {
      auto pointer = TPortalPointer::Start(Connect(QStringLiteral("program")), TokenFile());
      QVERIFY(pointer);
      QString trouble;
      pointer->SetTroubleHandler([&](const std::string &aText) { trouble = aText.c_str(); });
      // Though not sent, this position still serves as the origin: the later move to (11, 12) goes
      // out as the step (1, 2).
      pointer->SetCursorPos(10, 10); // before the start: dropped
      QTRY_VERIFY(pointer->Started());
      const auto select = fPortal->Take().SelectOptions;
      QCOMPARE(select.size(), 1);
      // Type 2 is the pointer alone; persist_mode 2 asks for a grant that lasts until it is
      // revoked.
      QCOMPARE(select[0].value(QStringLiteral("types")).toUInt(), 2u);
      QCOMPARE(select[0].value(QStringLiteral("persist_mode")).toUInt(), 2u);
      QVERIFY(!select[0].contains(QStringLiteral("restore_token")));
      QCOMPARE(SavedToken(), QStringLiteral("tok-1"));

      pointer->SetCursorPos(11, 12);
      pointer->mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
      // The buttons are sent after the motion on the same connection, so once both are here the
      // motion has been recorded too.
      QTRY_COMPARE(fPortal->Take().Buttons.size(), 2);
      const auto record = fPortal->Take();
      QCOMPARE(record.Motions, QVector<QVariantList>({{1.0, 2.0}}));
      // 0x110 is the evdev code of the left button; state 1 is pressed, 0 released.
      QCOMPARE(record.Buttons[0], QVariantList({0x110, 1u}));
      QCOMPARE(record.Buttons[1], QVariantList({0x110, 0u}));
      QVERIFY(trouble.isEmpty());
      QVERIFY(pointer->Reaches());
    }

    // The next start offers the kept token, and keeps the new one.
    auto again = TPortalPointer::Start(Connect(QStringLiteral("program")), TokenFile());
    QVERIFY(again);
    QTRY_VERIFY(again->Started());
    // Index 1, as the same listener already recorded the first start's options at index 0.
    QCOMPARE(fPortal->Take().SelectOptions[1].value(QStringLiteral("restore_token")).toString(),
             QStringLiteral("tok-1"));
    QCOMPARE(SavedToken(), QStringLiteral("tok-2"));
  }

  void refusalIsReportedInPlainWords() {
    // Set before the start, since the listener reads it when the Start call arrives.
    fPortal->StartAnswer = 1;
    auto pointer = TPortalPointer::Start(Connect(QStringLiteral("program")), TokenFile());
    QVERIFY(pointer);
    QStringList troubles;
    pointer->SetTroubleHandler([&](const std::string &aText) { troubles << aText.c_str(); });
    QTRY_COMPARE(troubles.size(), 1);
    QVERIFY2(troubles[0].startsWith(QStringLiteral("Remote control of the pointer was refused")),
             qPrintable(troubles[0]));
    QVERIFY(!pointer->Reaches());
    QVERIFY(!pointer->Started());
    // Two positions, so that a working pointer would have had a step of (4, 4) to send.
    pointer->SetCursorPos(1, 1);
    pointer->SetCursorPos(5, 5);
    pointer->mouse_event(MOUSEEVENTF_RIGHTDOWN);
    // Nothing arriving cannot be polled for, so a fixed wait gives stray calls time to show up.
    QTest::qWait(200);
    QVERIFY(fPortal->Take().Motions.isEmpty());
    QVERIFY(fPortal->Take().Buttons.isEmpty());
  }
};

FENWO_TEST_MAIN(TestPortalPointer)
#include "tst_portalpointer.moc"
