// SPDX-License-Identifier: GPL-3.0-or-later
// On the headless GNOME, KWin and sway rigs (scripts/rig-*.sh), with another program's
// window beside this one and the back end chosen for the session: a run with "Left
// Click" clicks only on the program's canvas, never reaches the other window (it sees
// neither the pointer nor a click), and every move resets the desktop's idle time; once
// with the pointer in the program's window when the run starts, once with it parked
// outside. The other window is this executable started again with FENWO_OTHER_WINDOW.
#include "CanvasPresses.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "PointerBackEnd.h"
#include "GraphPanel.h"
#include "RunMover.h"
#include "ScriptedPrompt.h"
#include "SwayIdleLog.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QMouseEvent>
#include <QProcess>
#include <QSinglePointEvent>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdio>

namespace {

// The other program's window: tells on its output each pointer entry and button press.
class TOtherWindow final : public QWidget {
protected:
  void enterEvent(QEnterEvent *) override { Say("enter"); }
  void mousePressEvent(QMouseEvent *) override { Say("press"); }
  void showEvent(QShowEvent *) override { Say("shown"); }

private:
  static void Say(const char *aWhat) {
    std::printf("%s\n", aWhat);
    std::fflush(stdout);
  }
};

int RunOtherWindow(int argc, char **argv) {
  QApplication app(argc, argv);
  TOtherWindow window;
  window.setWindowTitle(QStringLiteral("Other window"));
  window.resize(320, 260);
  window.show();
  return app.exec();
}

// The session's back end, counting the presses it sends.
class TCountingPointer final : public IPointerBackEnd {
public:
  explicit TCountingPointer(std::unique_ptr<IPointerBackEnd> aInner) : fInner(std::move(aInner)) {}
  void SetCursorPos(int aX, int aY) override { fInner->SetCursorPos(aX, aY); }
  void SendCursorPos(int aX, int aY) override { fInner->SendCursorPos(aX, aY); }
  void Push() override { fInner->Push(); }
  void SetStepOrigin(int aX, int aY) override { fInner->SetStepOrigin(aX, aY); }
  bool Nudge() override { return fInner->Nudge(); }
  void BeginRun() override { fInner->BeginRun(); }
  void EndRun() override { fInner->EndRun(); }
  bool PlaceInLayout(int aX, int aY) override { return fInner->PlaceInLayout(aX, aY); }
  void mouse_event(std::uint32_t aFlags) override {
    if (aFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN))
      ++Presses;
    fInner->mouse_event(aFlags);
  }
  std::string Name() const override { return fInner->Name(); }
  bool Flush() override { return fInner->Flush(); }
  bool Reaches() const override { return fInner->Reaches(); }
  bool KnowsPosition() const override { return fInner->KnowsPosition(); }
  void SetTroubleHandler(std::function<void(const std::string &)> aHandler) override {
    fInner->SetTroubleHandler(std::move(aHandler));
  }
  int Presses = 0;

private:
  std::unique_ptr<IPointerBackEnd> fInner;
};

// Where the window's own pointer events last put the pointer, in its own coordinates.
class TSeenPointer final : public QObject {
public:
  QPoint At{-1, -1};

protected:
  bool eventFilter(QObject *, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::MouseMove || aEvent->type() == QEvent::Enter)
      At = static_cast<QSinglePointEvent *>(aEvent)->position().toPoint();
    return false;
  }
};

bool OnGnome() { return qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("GNOME"); }

// GNOME's idle time in milliseconds, or -1.
qint64 GnomeIdleMs() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.gnome.Mutter.IdleMonitor"),
      QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
      QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
  const QDBusReply<quint64> reply = QDBusConnection::sessionBus().call(call);
  return reply.isValid() ? static_cast<qint64>(reply.value()) : -1;
}

// The desktop has seen no input for a second (swayidle's timeout on the sway and KWin
// rigs; GNOME's own idle time there).
bool DesktopIdle() { return OnGnome() ? GnomeIdleMs() > 1000 : InIdle(); }
// Input came in the last moments.
bool DesktopActive() { return OnGnome() ? (GnomeIdleMs() >= 0 && GnomeIdleMs() < 700) : !InIdle(); }

constexpr int kFar = 100000;

} // namespace

class TstRigWalk : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void runBesideAnotherWindow_data();
  void runBesideAnotherWindow();
  void graphModePaintsUnderThePointer();

private:
  // The pointer, moved by the back end itself (as the user's hand would).
  void JumpToCorner(bool aBottomRight);
  void JumpBy(int aDx, int aDy);
  // Puts the pointer where neither window has it; false when no corner is free.
  bool ParkOutside();
  // Puts the pointer on the program's bare canvas, found by trying points of the screen.
  bool PutOnCanvas();
  bool OtherSaw(const char *aWhat) const { return fOtherSays.contains(aWhat); }
  void ReadOther() { fOtherSays += fOther.readAllStandardOutput(); }

  QProcess fOther;
  QByteArray fOtherSays;
  TScriptedPrompt fPrompt;
  TCountingPointer *fPointer = nullptr;
  std::unique_ptr<TMainFormTavlek> fWindow;
};

void TstRigWalk::initTestCase() {
  if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
    QSKIP("needs a headless compositor rig (scripts/rig-gnome.sh, rig-kwin.sh, rig-sway.sh)");
  QVERIFY2(OnGnome() ? GnomeIdleMs() >= 0 : SwayIdleLines(QStringLiteral("idle")) >= 0,
           "the rig gives no idle time");

  // The other window first: the program's window comes up over it, and on sway beside it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FENWO_OTHER_WINDOW"), QStringLiteral("1"));
  fOther.setProcessEnvironment(env);
  fOther.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(&fOther, &QProcess::readyReadStandardOutput, this, &TstRigWalk::ReadOther);
  fOther.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(fOther.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(OtherSaw("shown"), 10000);

  auto pointer = std::make_unique<TCountingPointer>(CreatePointerBackEnd());
  fPointer = pointer.get();
  QVERIFY2(fPointer->Reaches(), fPointer->Name().c_str());
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &fPrompt;
  deps.Pointer = std::move(pointer);
  fWindow = std::make_unique<TMainFormTavlek>(std::move(deps));
  fWindow->resize(900, 700);
  fWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
  QTest::qWait(500); // the compositor settles the windows
  Ctl<QCheckBox>(*fWindow, "chkStopTime")->setChecked(false);
  Ctl<QComboBox>(*fWindow, "cbMouseClick")->setCurrentIndex(1); // "Left Click"
  qInfo("back end: %s, window: %s", fPointer->Name().c_str(),
        qPrintable(QGuiApplication::platformName()));
}

void TstRigWalk::cleanupTestCase() {
  if (fWindow) {
    if (fWindow->Session().RunActive())
      fWindow->Session().StopRun();
    fPrompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the records
    fWindow->close();
    fWindow.reset();
  }
  fOther.terminate();
  fOther.waitForFinished(5000);
}

void TstRigWalk::JumpToCorner(bool aBottomRight) {
  fPointer->SetStepOrigin(aBottomRight ? 0 : kFar, aBottomRight ? 0 : kFar);
  fPointer->SetCursorPos(aBottomRight ? kFar : 0, aBottomRight ? kFar : 0);
  fPointer->Flush();
}

void TstRigWalk::JumpBy(int aDx, int aDy) {
  fPointer->SetStepOrigin(0, 0);
  fPointer->SetCursorPos(aDx, aDy);
  fPointer->Flush();
}

bool TstRigWalk::ParkOutside() {
  // From the window first: mutter's Xwayland tells an X11 window that the pointer left
  // only once a device of the session has moved it over that window.
  if (!PutOnCanvas())
    return false;
  for (bool bottomRight : {false, true}) {
    fOtherSays.clear();
    JumpToCorner(bottomRight);
    // An X11 window (through Xwayland) hears of it a good while later.
    QDeadlineTimer heard(2000);
    while (fWindow->underMouse() && !heard.hasExpired())
      QTest::qWait(50);
    QTest::qWait(300);
    ReadOther();
    if (!fWindow->underMouse() && !OtherSaw("enter"))
      return true;
    // Back to a free place before the next try: a window that has the pointer would not
    // see it enter again.
  }
  return false;
}

bool TstRigWalk::PutOnCanvas() {
  TImage *canvas = fWindow->Image();
  for (int y = 100; y < 1024; y += 150) {
    for (int x = 100; x < 1280; x += 180) {
      JumpToCorner(false);
      JumpBy(x, y);
      // An X11 window (through Xwayland) hears of the pointer a good while later.
      QTest::qWait(400);
      if (!canvas->underMouse())
        continue;
      // On the canvas itself, not on one of the panels that lie on it.
      const QList<QWidget *> panels = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
      if (std::none_of(panels.begin(), panels.end(), [](QWidget *p) { return p->underMouse(); }))
        return true;
    }
  }
  return false;
}

void TstRigWalk::runBesideAnotherWindow_data() {
  QTest::addColumn<bool>("parkedOutside");
  QTest::newRow("pointer in the window") << false;
  QTest::newRow("pointer parked outside") << true;
}

void TstRigWalk::runBesideAnotherWindow() {
  QFETCH(bool, parkedOutside);
  TMainFormTavlek &w = *fWindow;
  TImage *canvas = w.Image();
  fPointer->BeginRun(); // the test's own moves need the desktop session (GNOME's) too
  if (parkedOutside)
    QVERIFY2(ParkOutside(), "no corner of the screen is free of windows");
  else
    QVERIFY2(PutOnCanvas(), "the pointer could not be put on the canvas");

  TCanvasPresses presses(canvas);
  canvas->installEventFilter(&presses);
  const int sentBefore = fPointer->Presses;
  ReadOther();
  fOtherSays.clear();

  constexpr int Moves = 5;
  int walks = 0;
  int bareEnds = 0;
  w.Session().StartRun();
  for (int i = 0; i < Moves; ++i) {
    QTRY_VERIFY_WITH_TIMEOUT(DesktopIdle(), 10000);
    w.Session().tmrSetPosTimer();
    const bool walked = w.Mover().ThreadRunning();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
    // Every move, a walk or a step and back, is input to the desktop.
    QTRY_VERIFY_WITH_TIMEOUT(DesktopActive(), 3000);
    if (walked) {
      ++walks;
      const TPoint end = w.Mover().Pt();
      bareEnds += canvas->childAt(QPoint(end.X, end.Y)) ? 0 : 1;
    }
    // Each click sent arrives on the canvas within a moment.
    QTRY_COMPARE_WITH_TIMEOUT(presses.Count, fPointer->Presses - sentBefore, 2000);
  }
  QTest::qWait(300);
  ReadOther();
  w.Session().StopRun();
  canvas->removeEventFilter(&presses);
  qInfo("%s: %d moves, %d walks over the window, %d ending on the bare canvas, %d clicks "
        "sent, %d on the canvas; the other window said: %s",
        parkedOutside ? "parked outside" : "in the window", Moves, walks, bareEnds,
        fPointer->Presses - sentBefore, presses.Count,
        fOtherSays.isEmpty() ? "nothing" : fOtherSays.simplified().constData());

  QCOMPARE(w.Session().SumCurrent().MoveCount, Moves);
  // A click after every walk that ends on the bare canvas, and no other.
  QCOMPARE(presses.Count, bareEnds);
  QCOMPARE(fPointer->Presses - sentBefore, bareEnds);
  // The other window never had the pointer nor a click.
  QVERIFY2(!OtherSaw("enter") && !OtherSaw("press"), fOtherSays.constData());
  if (!parkedOutside) {
    QCOMPARE(walks, Moves);
    QVERIFY(bareEnds > 0);
  } else if (!qEnvironmentVariable("SWAYSOCK").isEmpty()) {
    // sway says where the window is, and takes absolute motion: the pointer is brought in.
    QCOMPARE(walks, Moves);
  } else {
    // Elsewhere the window's place is not known: the pointer stays out, the moves only
    // keep the session active.
    QCOMPARE(walks, 0);
    QVERIFY(!w.underMouse());
  }
}

// The graph mode: each move ends with the pointer over what it painted there; on sway a
// screenshot with the pointer (grim) is left for a look.
void TstRigWalk::graphModePaintsUnderThePointer() {
  TMainFormTavlek &w = *fWindow;
  TImage *canvas = w.Image();
  fPointer->BeginRun();
  QVERIFY2(PutOnCanvas(), "the pointer could not be put on the canvas");
  if (!w.Graph().GraphDemo())
    Ctl<QAction>(w, "mniDemoGraph")->trigger();
  Ctl<QComboBox>(w, "cbShape")->setCurrentIndex(0); // "Fill Circle", growing and shrinking
  Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(0); // "No Click"
  QTest::qWait(300); // the graph panel shows; the canvas beside it
  TSeenPointer seen;
  w.windowHandle()->installEventFilter(&seen);
  const QRgb background = canvas->Picture().pixel(canvas->width() - 20, canvas->height() - 20);
  w.Session().StartRun();
  for (int i = 0; i < 4; ++i) {
    w.Session().tmrSetPosTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
    const TPoint end = w.Mover().Pt();
    // The window sees the pointer arrive over the end point, painted.
    QTRY_COMPARE_WITH_TIMEOUT(canvas->mapFrom(&w, seen.At), QPoint(end.X, end.Y), 3000);
    QVERIFY(canvas->Picture().pixel(end.X, end.Y) != background);
  }
  w.Session().StopRun();
  w.windowHandle()->removeEventFilter(&seen);
  if (!qEnvironmentVariable("SWAYSOCK").isEmpty() &&
      !QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty()) {
    QTest::qWait(200); // the last shapes on the screen
    const QString shot = QDir::temp().filePath(QStringLiteral("fenwo-graph-sway.png"));
    QCOMPARE(QProcess::execute(QStringLiteral("grim"), {QStringLiteral("-c"), shot}), 0);
    qInfo("screenshot with the pointer: %s", qPrintable(shot));
  }
  Ctl<QAction>(w, "mniDemoGraph")->trigger();
}

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsSet("FENWO_OTHER_WINDOW"))
    return RunOtherWindow(argc, argv);
  fenwo::test::IsolateUserFolders();
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TstRigWalk tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_rig_walk.moc"
