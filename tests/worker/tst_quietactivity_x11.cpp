// SPDX-License-Identifier: GPL-3.0-or-later
// Quiet activity on a real X server: a nudge and a quiet key press reach the server as
// input (xinput sees the raw events, xprintidle's idle time starts again) while the
// pointer stays where it was; a run in "Nudge" makes its moves that way, painting and
// clicking nothing.
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "RunMover.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"
#include "x11/X11Pointer.h"

#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>

Q_DECLARE_METATYPE(TQuietKey)

namespace {

// The server's idle time as xprintidle reads it; -1 when it cannot be read.
qint64 IdleMs() {
  QProcess p;
  p.start(QStringLiteral("xprintidle"), {});
  if (!p.waitForFinished(5000) || p.exitCode() != 0)
    return -1;
  return p.readAllStandardOutput().trimmed().toLongLong();
}

// Raw input events of every device, as the server reports them to another client.
class TRawEvents {
public:
  TRawEvents() {
    fXinput.start(QStringLiteral("xinput"), {QStringLiteral("test-xi2"), QStringLiteral("--root")});
    fXinput.waitForStarted(5000);
    QTest::qWait(400); // it has selected its events
  }
  ~TRawEvents() {
    fXinput.kill();
    fXinput.waitForFinished(2000);
  }
  QString Seen() {
    fSeen += QString::fromLocal8Bit(fXinput.readAllStandardOutput());
    return fSeen;
  }

private:
  QProcess fXinput;
  QString fSeen;
};

int KeyCodeOf(unsigned long aKeySym) {
  Display *display = XOpenDisplay(nullptr);
  const int code = display ? XKeysymToKeycode(display, aKeySym) : 0;
  if (display)
    XCloseDisplay(display);
  return code;
}

// Lets the idle time grow past half a second.
void BeQuiet() { QTest::qWait(700); }

} // namespace

class TestQuietActivity : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xprintidle")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xinput")).isEmpty())
      QSKIP("needs xprintidle and xinput");
  }

  void nudgeIsInputThatLeavesThePointer_data() {
    QTest::addColumn<QPoint>("at");
    QTest::newRow("inside") << QPoint(400, 300);
    QTest::newRow("left edge") << QPoint(0, 500);
    QTest::newRow("bottom right corner") << QPoint(1279, 1023);
  }

  void nudgeIsInputThatLeavesThePointer() {
    QFETCH(QPoint, at);
    TX11Pointer pointer;
    QVERIFY(pointer.Ok());
    QVERIFY(fenwo::test::XWarpPointerTo(at));
    TRawEvents raw;
    BeQuiet();
    QVERIFY(IdleMs() >= 500);
    QVERIFY(pointer.Nudge());
    QVERIFY2(IdleMs() < 300, "the nudge did not reset the server's idle time");
    QCOMPARE(fenwo::test::XPointerPos(), at);
    QTRY_VERIFY2(raw.Seen().contains(QLatin1String("(RawMotion)")), qPrintable(raw.Seen()));
  }

  void quietKeyIsInput_data() {
    QTest::addColumn<TQuietKey>("key");
    QTest::newRow("F15") << TQuietKey::F15;
    QTest::newRow("Shift") << TQuietKey::Shift;
  }

  void quietKeyIsInput() {
    QFETCH(TQuietKey, key);
    auto pointer = std::make_unique<TX11Pointer>();
    QVERIFY(fenwo::test::XWarpPointerTo(QPoint(200, 200)));
    TRawEvents raw;
    BeQuiet();
    QVERIFY(IdleMs() >= 500);
    QVERIFY(pointer->TapKey(key));
    QVERIFY2(IdleMs() < 300, "the key did not reset the server's idle time");
    QCOMPARE(fenwo::test::XPointerPos(), QPoint(200, 200));
    // The key the server has for it now (Xvfb's keymap has no F15: one is lent).
    const int code = KeyCodeOf(QuietKeySym(key));
    QVERIFY(code != 0);
    const QString press = QStringLiteral("(RawKeyPress)");
    QTRY_VERIFY2(raw.Seen().contains(QLatin1String("(RawKeyRelease)")), qPrintable(raw.Seen()));
    const QString seen = raw.Seen();
    const qsizetype at = seen.indexOf(press);
    QVERIFY(at >= 0);
    QVERIFY2(seen.mid(at, 200).contains(QStringLiteral("detail: %1").arg(code)),
             qPrintable(seen.mid(at, 200)));
    pointer.reset();
    if (key == TQuietKey::F15) // a lent key code is given back
      QCOMPARE(KeyCodeOf(QuietKeySym(key)), 0);
  }

  // A run in "Nudge" with "Also Press a Key": each move is a nudge and a key, counted;
  // the pointer stays, nothing is painted or clicked, also in graph mode.
  void nudgeRunFromTheMenu() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    TMainFormTavlek window(std::move(deps));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    Ctl<QAction>(window, "mniDemoGraph")->trigger();
    Ctl<QComboBox>(window, "cbMouseClick")->setCurrentIndex(1);
    QAction *nudge = Ctl<QAction>(window, "mniActivityNudge");
    QVERIFY(Ctl<QAction>(window, "mniActivityWalk")->isChecked()); // today's walk by default
    nudge->trigger();
    QAction *pressKey = Ctl<QAction>(window, "mniPressKey");
    QVERIFY(!pressKey->isChecked());
    pressKey->trigger();
    QVERIFY(!Ctl<QMenu>(window, "mniPath")->isEnabled()); // a nudge walks no path

    const QPoint at = window.geometry().center();
    QVERIFY(fenwo::test::XWarpPointerTo(at));
    const QImage before = window.Image()->Picture().copy();
    TRawEvents raw;
    window.Session().ToggleRun();
    for (int tick = 0; tick < 3; ++tick) {
      BeQuiet();
      QVERIFY(IdleMs() >= 500);
      window.Session().tmrSetPosTimer();
      QVERIFY2(IdleMs() < 300, "the move did not reset the server's idle time");
      QCOMPARE(fenwo::test::XPointerPos(), at);
      QVERIFY(!window.Mover().ThreadRunning()); // no walk
    }
    QCOMPARE(window.Session().SumCurrent().MoveCount, 3);
    QTRY_VERIFY(raw.Seen().count(QLatin1String("(RawKeyRelease)")) >= 3);
    QCOMPARE(raw.Seen().count(QLatin1String("(RawButtonPress)")), 0);
    QCOMPARE(window.Image()->Picture(), before);
    window.Session().ToggleRun();
  }
};

FENWO_X_TEST_MAIN(TestQuietActivity)
#include "tst_quietactivity_x11.moc"
