// SPDX-License-Identifier: GPL-3.0-or-later
// The GNOME back end against a stand-in for mutter's RemoteDesktop service on a private
// session bus: a walk's one-pixel steps go out as one relative motion a frame, adding
// up to the walk, and a click or a Flush sends what was gathered first.

#include "PrivateBus.h"
#include "dbus/MutterPointer.h"

#include <QDBusObjectPath>
#include <QMutex>
#include <QThread>

namespace {
const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionPath = QStringLiteral("/org/gnome/Mutter/RemoteDesktop/Session/s1");
} // namespace

// What the session was asked, in order: "motion dx dy" or "button code pressed".
class TCallLog {
public:
  void Add(const QString &aCall) {
    QMutexLocker lock(&fLock);
    fCalls.append(aCall);
  }
  QStringList Calls() const {
    QMutexLocker lock(&fLock);
    return fCalls;
  }

private:
  mutable QMutex fLock;
  QStringList fCalls;
};

class TFakeSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.RemoteDesktop.Session")
  Q_PROPERTY(QString SessionId READ SessionId)

public:
  explicit TFakeSession(TCallLog &aLog) : fLog(aLog) {}
  QString SessionId() const { return QStringLiteral("s1"); }

public slots:
  void Start() { fLog.Add(QStringLiteral("start")); }
  void Stop() { fLog.Add(QStringLiteral("stop")); }
  void NotifyPointerMotionRelative(double aDx, double aDy) {
    fLog.Add(QStringLiteral("motion %1 %2").arg(aDx).arg(aDy));
  }
  void NotifyPointerButton(int aButton, bool aPressed) {
    fLog.Add(QStringLiteral("button %1 %2").arg(aButton).arg(aPressed ? 1 : 0));
  }

private:
  TCallLog &fLog;
};

class TFakeRemoteDesktop : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.RemoteDesktop")
  Q_PROPERTY(int Version READ Version)

public:
  explicit TFakeRemoteDesktop(TCallLog &aLog) : fLog(aLog) {}
  int Version() const { return 1; }

public slots:
  QDBusObjectPath CreateSession() {
    fLog.Add(QStringLiteral("create"));
    return QDBusObjectPath(kSessionPath);
  }

private:
  TCallLog &fLog;
};

class TestMutterPointer : public QObject {
  Q_OBJECT

  TPrivateBus fDaemon;
  QString fAddress;
  QThread fServiceThread;
  TCallLog fLog;
  TFakeRemoteDesktop *fDesktop = nullptr;
  TFakeSession *fSession = nullptr;
  QString fServiceName;

  std::unique_ptr<TMutterPointer> StartPointer() {
    return TMutterPointer::Start(QDBusConnection::connectToBus(fAddress, QStringLiteral("program")));
  }

  // The calls logged since aFrom that are motions or buttons (a session's opening and
  // closing left out).
  QStringList InputSince(int aFrom) const {
    QStringList input;
    for (const QString &call : fLog.Calls().mid(aFrom))
      if (call.startsWith(QLatin1String("motion")) || call.startsWith(QLatin1String("button")))
        input << call;
    return input;
  }

  // The motions logged so far, summed.
  static QPoint Sum(const QStringList &aCalls) {
    QPoint sum;
    for (const QString &call : aCalls) {
      const QStringList words = call.split(QLatin1Char(' '));
      if (words.first() == QLatin1String("motion"))
        sum += QPoint(words[1].toInt(), words[2].toInt());
    }
    return sum;
  }

private slots:
  void initTestCase() {
    fAddress = fDaemon.Start();
    if (fAddress.isEmpty())
      QSKIP("dbus-daemon would not start");
    // The service answers from a thread of its own: the back end's start waits for it.
    fDesktop = new TFakeRemoteDesktop(fLog);
    fSession = new TFakeSession(fLog);
    fDesktop->moveToThread(&fServiceThread);
    fSession->moveToThread(&fServiceThread);
    fServiceThread.start();
    QDBusConnection service = QDBusConnection::connectToBus(fAddress, QStringLiteral("mutter"));
    fServiceName = service.name();
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    QVERIFY(service.registerObject(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), fDesktop,
                                   exported));
    QVERIFY(service.registerObject(kSessionPath, fSession, exported));
    QVERIFY(service.registerService(kService));
  }
  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(fServiceName);
    fServiceThread.quit();
    fServiceThread.wait();
    delete fSession;
    delete fDesktop;
  }

  void walkGoesOutAsOneMotionAFrame() {
    auto pointer = StartPointer();
    QVERIFY(pointer);
    const int before = fLog.Calls().size();
    // The first position only sets where the walk starts; then 100 one-pixel steps,
    // sent the way a walk sends them, within much less than a frame.
    pointer->SendCursorPos(400, 300);
    for (int i = 1; i <= 100; ++i)
      pointer->SendCursorPos(400 + i, 300 + i / 2);
    QVERIFY(pointer->Flush());
    const QStringList calls = InputSince(before);
    QCOMPARE(calls, QStringList{QStringLiteral("motion 100 50")});
  }

  void stepsGoOutWithinAFrameWithoutAFlush() {
    auto pointer = StartPointer();
    QVERIFY(pointer);
    const int before = fLog.Calls().size();
    pointer->SendCursorPos(10, 10);
    pointer->SendCursorPos(11, 10);
    pointer->SendCursorPos(12, 11);
    // Nothing waits: the frame's motion goes out from the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(InputSince(before), QStringList{QStringLiteral("motion 2 1")}, 2000);
  }

  void clickFollowsTheGatheredSteps() {
    auto pointer = StartPointer();
    QVERIFY(pointer);
    const int before = fLog.Calls().size();
    pointer->SendCursorPos(50, 50);
    for (int i = 1; i <= 7; ++i)
      pointer->SendCursorPos(50 - i, 50);
    pointer->mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
    QVERIFY(pointer->Flush());
    const QStringList calls = InputSince(before);
    QCOMPARE(calls, (QStringList{QStringLiteral("motion -7 0"), QStringLiteral("button 272 1"),
                                 QStringLiteral("button 272 0")}));
    QCOMPARE(Sum(calls), QPoint(-7, 0));
  }

  // The remote-control session (which GNOME Shell shows as the screen being shared) is
  // opened for a run and closed when it stops; between runs nothing opens one.
  void sessionLivesForARun() {
    auto pointer = StartPointer();
    QVERIFY(pointer);
    const int before = fLog.Calls().size();
    QVERIFY(!pointer->SessionOpen());
    pointer->BeginRun();
    QVERIFY(pointer->SessionOpen());
    pointer->SetCursorPos(10, 10);
    pointer->SetCursorPos(13, 10);
    QVERIFY(pointer->Flush());
    pointer->EndRun();
    QVERIFY(!pointer->SessionOpen());
    pointer->SetCursorPos(20, 10); // after the run: dropped, no session opened for it
    pointer->BeginRun();
    QVERIFY(pointer->Flush());
    pointer->EndRun();
    QTRY_COMPARE(fLog.Calls().mid(before),
                 (QStringList{"create", "start", "motion 3 0", "stop", "create", "start", "stop"}));
  }
};

FENWO_TEST_MAIN(TestMutterPointer)
#include "tst_mutterpointer.moc"
