// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-off on a desktop of two monitors: Xorg with the dummy video driver, two
// outputs side by side (1280x1024 at 0,0 and 1024x768 at 1280,0), openbox, and two real
// processes of the program. Skipped where such a server cannot be started.
#include "AppId.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The virtual screen holds both outputs side by side: 1280 + 1024 = 2304 wide, and 1024 high as
// the taller of the two. A larger layout in initTestCase needs larger numbers here.
const char kXorgConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "mon"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "mon"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 1024
  EndSubSection
EndSection
)";

} // namespace

// The tests share one X server, one window manager and the folders under fRoot. Qt Test runs the
// slots in the order they are declared, and the first process of the hand-off test lives on until
// cleanupTestCase.
class TestTwoMonitors : public QObject {
  Q_OBJECT

  QTemporaryDir fRoot;
  // Set once in initTestCase, for example ":63", and handed to the child processes in DISPLAY; the
  // environment of the test itself stays unchanged.
  QString fDisplay;
  QProcess fXorg;
  QProcess fWm;
  // Holds what Start made, ended processes included. They are deleted in cleanupTestCase, which
  // also takes them off this object as their parent.
  QList<QProcess *> fProcesses;

  // True needs an end within 10 seconds, a normal exit and code 0. A program that is not installed
  // gives false as well.
  bool Run(const QString &aProgram, const QStringList &aArgs, QString *aOut = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", fDisplay);
    p.setProcessEnvironment(env);
    p.start(aProgram, aArgs);
    const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
                    p.exitCode() == 0;
    // The output is handed over on failure too. Windows and MaximisedAt ignore the result and then
    // work on an empty text: no windows, not maximised.
    if (aOut)
      *aOut = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return ok;
  }

  // The process gets runtime, data, config and home folders under fRoot, so that it shares no
  // settings with the user's session. With aDefault false it runs without /DEFAULT, as the tests
  // of the stored settings need.
  QProcess *Start(QStringList aArgs, bool aDefault = true) {
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", fDisplay);
    // The windows are looked for with X11 tools, so the program has to be an X client whatever
    // platform the caller's environment names.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", fRoot.filePath("runtime"));
    env.insert("XDG_DATA_HOME", fRoot.filePath("data"));
    env.insert("XDG_CONFIG_HOME", fRoot.filePath("config"));
    env.insert("HOME", fRoot.filePath("home"));
    p->setProcessEnvironment(env);
    if (aDefault)
      aArgs.prepend("/DEFAULT");
    p->start(FENWO_EXE, aArgs);
    // The result is not looked at here; a process that did not start shows up in the callers'
    // waits for its window or its end.
    p->waitForStarted(10000);
    fProcesses << p;
    return p;
  }

  // Window ids come one per line in decimal, the form UnMaximise parses. No visible window gives
  // an empty list, which callers poll for.
  QStringList Windows(qint64 aPid) {
    QString out;
    Run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(aPid)}, &out);
    return out.split('\n', Qt::SkipEmptyParts);
  }

  // The window's position and size, and whether the window manager keeps it maximised.
  bool MaximisedAt(const QString &aWindow, QPoint &aPos, QSize *aSize = nullptr) {
    // aPos and aSize keep their old values when the geometry cannot be read, so a caller that
    // polls may still hold those of an earlier call.
    QString state, geometry;
    Run("xprop", {"-id", aWindow, "_NET_WM_STATE"}, &state);
    Run("xdotool", {"getwindowgeometry", aWindow}, &geometry);
    // Matches text such as "Position: 1280,0"; the minus sign is allowed because a window can lie
    // partly off the left or top edge.
    const QRegularExpressionMatch m =
        QRegularExpression("Position: (-?\\d+),(-?\\d+)").match(geometry);
    if (m.hasMatch())
      aPos = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    const QRegularExpressionMatch g = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
    if (aSize && g.hasMatch())
      *aSize = QSize(g.captured(1).toInt(), g.captured(2).toInt());
    // Both directions are required: a window maximised only in height counts as not maximised.
    return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
           state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  // Replaces the whole file, so no key from an earlier run is left. aLines are whole INI lines
  // ending in a line break. A failed check returns from this helper only, and the calling test
  // goes on.
  void WriteSettings(const QByteArray &aLines) {
    QFile ini(fRoot.filePath("config/Tavlek.conf"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[General]\nEndTimeSet=0\n" + aLines);
  }

  // Made anew for each call, and called after EndBySignal, when the process has finished writing
  // its settings.
  QSettings::SettingsMap StoredSettings() {
    QSettings ini(fRoot.filePath("config/Tavlek.conf"), QSettings::IniFormat);
    QSettings::SettingsMap map;
    for (const QString &key : ini.allKeys())
      map.insert(key, ini.value(key));
    return map;
  }

  // Starts the program with its stored settings and answers its window's client position.
  QProcess *StartWithSettings(QString &aWindow, QPoint &aPos) {
    // Looks for a visible window for up to 20 seconds. The process is returned even when none
    // came, so callers check aWindow first.
    QProcess *p = Start({}, false);
    const auto found = [&] {
      const QStringList windows = Windows(p->processId());
      if (windows.isEmpty())
        return false;
      aWindow = windows.at(0);
      MaximisedAt(aWindow, aPos);
      return true;
    };
    // Callers reuse the same string for several processes; without clearing, the id of the
    // previous window would pass for the new one.
    if (!QTest::qWaitFor(found, 20000))
      aWindow.clear();
    return p;
  }

  // Answers 0,0 when the geometry cannot be read, which does not satisfy the waits for a place on
  // the second monitor.
  QPoint PosOf(const QString &aWindow) {
    QPoint pos;
    MaximisedAt(aWindow, pos);
    return pos;
  }

  // The program has to catch SIGTERM and leave with code 0. Waiting for the end comes before any
  // look at the settings file.
  void EndBySignal(QProcess *aProcess) {
    ::kill(static_cast<pid_t>(aProcess->processId()), SIGTERM);
    QVERIFY(aProcess->waitForFinished(20000));
    QCOMPARE(aProcess->exitCode(), 0);
  }

  // Asks the window manager to un-maximise the window, as its title-bar button does.
  bool UnMaximise(const QString &aWindow) {
    Display *display = XOpenDisplay(fDisplay.toLatin1().constData());
    if (!display)
      return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Parsed as decimal; an id written as 0x... would become 0.
    event.xclient.window = Window(aWindow.toULong());
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0; // remove
    // Both directions go in one message, so the window does not pass through a state maximised in
    // one of them.
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1; // from an application
    // The message goes to the root window with these masks because that is where a window manager
    // listens for such requests.
    const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Closing the connection also flushes it, so the event leaves without a separate XFlush.
    XCloseDisplay(display);
    // Tells that the event was sent, not that the window manager acted on it; the caller waits for
    // the state to change.
    return sent != 0;
  }

  // The second process must end by itself with code 0. The window belongs to the first process and
  // may move later, so callers poll its place. Numbers count from "00".
  void HandOff(const QString &aNumber) {
    QProcess *second = Start({"/MonitorNum=" + aNumber});
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
  }

private slots:
  void initTestCase() {
    const QString xorg = QStandardPaths::findExecutable("Xorg");
    if (xorg.isEmpty() || QStandardPaths::findExecutable("xrandr").isEmpty() ||
        !QFileInfo::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so"))
      QSKIP("Xorg with the dummy video driver and xrandr are not installed");
    // Goes up from 63 past each number with a lock file or a socket: if /tmp/.X63-lock exists, :64
    // is tried next.
    int n = 63;
    while (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)) ||
           QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
      ++n;
    fDisplay = QString(":%1").arg(n);
    QFile conf(fRoot.filePath("xorg.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(kXorgConfig);
    conf.close();
    // With -noreset the server keeps its state when its last client leaves. Otherwise the modes
    // set by xrandr could be lost before openbox connects.
    fXorg.start(xorg, {fDisplay, "-config", conf.fileName(), "-noreset", "-nolisten", "tcp",
                       "-logfile", fRoot.filePath("xorg.log")});
    // The wait ends early when the server answers or has died; the second check tells these two
    // apart.
    if (!QTest::qWaitFor([&] { return Run("xdpyinfo", {}) || fXorg.state() == QProcess::NotRunning; }, 15000) ||
        fXorg.state() == QProcess::NotRunning)
      QSKIP("Xorg with the dummy driver did not start here");

    // 63.50 MHz over 1328 x 798 pixels in total gives about 59.9 Hz, within the ranges of the
    // Monitor section.
    QVERIFY(Run("xrandr", {"--newmode", "1024x768_two", "63.50", "1024", "1072", "1176", "1328",
                           "768", "771", "775", "798", "-hsync", "+vsync"}));
    QVERIFY(Run("xrandr", {"--addmode", "DUMMY1", "1024x768_two"}));
    QVERIFY(Run("xrandr", {"--output", "DUMMY0", "--mode", "1280x1024", "--pos", "0x0",
                           "--output", "DUMMY1", "--mode", "1024x768_two", "--pos", "1280x0"}));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", fDisplay);
    fWm.setProcessEnvironment(env);
    fWm.start("openbox", {});
    QVERIFY(fWm.waitForStarted(10000));
    // A started process is not yet a window manager in charge; this gives openbox time to take
    // over the screen.
    QTest::qWait(500);
    for (const char *sub : {"runtime", "data", "config", "home"})
      QDir(fRoot.path()).mkpath(sub);
    // A runtime folder is meant to be open to its owner alone, while mkpath leaves the mode to the
    // umask.
    QFile::setPermissions(fRoot.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void cleanupTestCase() {
    for (QProcess *p : fProcesses) {
      p->kill();
      p->waitForFinished(10000);
    }
    qDeleteAll(fProcesses);
    // The window manager is a client of the X server and so goes first. After a skipped start
    // neither runs and both are passed over.
    for (QProcess *p : {&fWm, &fXorg}) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(10000)) {
          p->kill();
          p->waitForFinished(10000);
        }
      }
    }
  }

  void handOffMovesBetweenMonitors() {
    QProcess *first = Start({});
    const QString socket =
        fRoot.filePath("runtime/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.sock");
    // The socket and the window are both awaited, so that the second process finds the first one
    // ready to be reached.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) && !Windows(first->processId()).isEmpty(), 20000);
    const QString window = Windows(first->processId()).at(0);

    // The launcher entry lists both monitors in the order of the screen list.
    QFile entry(
        fRoot.filePath(QStringLiteral("data/applications/%1.desktop").arg(kApplicationId)));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    QVERIFY2(text.contains("Name=Monitor 1 (1280x1024)\nExec=" FENWO_EXE " /MonitorNum=00\n"),
             qPrintable(text));
    QVERIFY2(text.contains("Name=Monitor 2 (1024x768)\nExec=" FENWO_EXE " /MonitorNum=01\n"),
             qPrintable(text));

    QPoint pos;
    QSize normalSize;
    // The size before any hand-off is kept as the reference for the un-maximised window at the
    // end.
    QVERIFY(!MaximisedAt(window, pos, &normalSize));
    QVERIFY(normalSize.isValid());
    HandOff("01");
    QTRY_VERIFY_WITH_TIMEOUT(MaximisedAt(window, pos) && pos.x() >= 1280, 10000);

    // From maximised on the second monitor back to the first: still maximised.
    HandOff("00");
    QTRY_VERIFY_WITH_TIMEOUT(MaximisedAt(window, pos) && pos.x() < 1280, 10000);

    // An index equal to the monitor count moves nothing.
    HandOff("02");
    // There is no change to wait for here, so a fixed second gives a wrong move time to show.
    QTest::qWait(1000);
    QVERIFY(MaximisedAt(window, pos));
    QVERIFY(pos.x() < 1280);
    QCOMPARE(first->state(), QProcess::Running);

    // Un-maximised, the window has its size from before the hand-offs, whole on monitor 1.
    QVERIFY(UnMaximise(window));
    QSize size;
    QTRY_VERIFY_WITH_TIMEOUT(!MaximisedAt(window, pos, &size), 10000);
    // The size is read again on each try, since the state can change before the window has been
    // resized.
    QTRY_COMPARE_WITH_TIMEOUT((MaximisedAt(window, pos, &size), size), normalSize, 5000);
    QVERIFY2(QRect(0, 0, 1280, 1024).contains(QRect(pos, size)),
             qPrintable(QString("%1,%2 %3x%4").arg(pos.x()).arg(pos.y()).arg(size.width()).arg(size.height())));
  }

  // The monitor of the window is stored with the settings, and a start without a stored
  // place opens on that monitor, at the design place relative to its corner.
  void monitorIndexWrittenAndApplied() {
    QString window;
    QPoint pos;
    // Saved while on the second monitor only: index 1.
    WriteSettings("SaveSettings=1\nMonitorIndx=0\nAppLeft=1400\nAppTop=100\n");
    QProcess *p = StartWithSettings(window, pos);
    QVERIFY(!window.isEmpty());
    // The ranges leave room for the window frame, because the place read is that of the client
    // area inside it.
    QTRY_VERIFY_WITH_TIMEOUT((pos = PosOf(window)).x() >= 1400 && pos.x() < 1430, 10000);
    QVERIFY(pos.y() >= 100 && pos.y() < 150);
    EndBySignal(p);
    // The file said 0 before, so 1 can come only from where the window stood.
    QCOMPARE(StoredSettings().value("MonitorIndx").toString(), QString("1"));
    QCOMPARE(StoredSettings().value("AppLeft").toString(), QString("1400"));

    // Applied: shifted by the second monitor's corner (1280,0) from the design place.
    WriteSettings("MonitorIndx=1\n");
    p = StartWithSettings(window, pos);
    QVERIFY(!window.isEmpty());
    // 1360 is the corner 1280 plus 80, so the design place is 80 from the left edge.
    QTRY_VERIFY_WITH_TIMEOUT((pos = PosOf(window)).x() >= 1360 && pos.x() < 1390, 10000);
    QVERIFY2(pos.y() >= 83 && pos.y() < 133, qPrintable(QString::number(pos.y())));
    EndBySignal(p);

    // Moved where no monitor is (below the smaller second one) and saved: the stored
    // index stays as it was.
    WriteSettings("SaveSettings=1\nMonitorIndx=0\nAppLeft=1400\nAppTop=100\n");
    p = StartWithSettings(window, pos);
    QVERIFY(!window.isEmpty());
    // Column 1400 belongs to the second monitor, whose rows end at 767; the first reaches row 1023
    // but only column 1279. So 1400,800 lies on neither.
    QVERIFY(Run("xdotool", {"windowmove", window, "1400", "800"}));
    QTRY_VERIFY_WITH_TIMEOUT(PosOf(window).y() >= 800, 10000);
    EndBySignal(p);
    const QSettings::SettingsMap stored = StoredSettings();
    // Shows that the new place was saved, so the unchanged index below does not come from a save
    // that never happened.
    QVERIFY2(stored.value("AppTop").toInt() >= 768, qPrintable(stored.value("AppTop").toString()));
    QCOMPARE(stored.value("MonitorIndx").toString(), QString("0"));
  }
};

FENWO_TEST_MAIN(TestTwoMonitors)
#include "tst_twomonitors.moc"
