// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon against a real tray host (trayer) on a real X server: made when the tray
// appears after the window, its menu runs the run, its tooltip shows the duration, and a
// click on it brings the window back.

#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

void ClickAt(const QPoint &aAt, unsigned aButton) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return;
  XTestFakeMotionEvent(display, -1, aAt.x(), aAt.y(), CurrentTime);
  XTestFakeButtonEvent(display, aButton, True, CurrentTime);
  XTestFakeButtonEvent(display, aButton, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
}

} // namespace

class TstTrayX11 : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void iconComesWithTheTrayAndRunsTheRun();

private:
  QProcess fTrayer;
};

void TstTrayX11::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
    QSKIP("trayer is not installed (scripts/install-deps.sh installs it)");
  if (QSystemTrayIcon::isSystemTrayAvailable())
    QSKIP("another tray already runs on this display");
}

void TstTrayX11::cleanupTestCase() {
  if (fTrayer.state() != QProcess::NotRunning) {
    fTrayer.terminate();
    if (!fTrayer.waitForFinished(5000))
      fTrayer.kill();
    fTrayer.waitForFinished(5000);
  }
}

void TstTrayX11::iconComesWithTheTrayAndRunsTheRun() {
  TScriptedPrompt prompt;
  TFakeClock clock;
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &prompt;
  deps.Clock = &clock;
  TMainFormTavlek w(std::move(deps));
  Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
  QVERIFY(Ctl<QAction>(w, "mniTrayIcon")->isChecked());
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(200);
  QVERIFY(!w.Tray().Icon()); // no tray yet: nothing is shown

  fTrayer.start(QStringLiteral("trayer"),
                {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                 QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                 QStringLiteral("--height"), QStringLiteral("32")});
  QVERIFY(fTrayer.waitForStarted(10000));
  QTRY_VERIFY_WITH_TIMEOUT(w.Tray().Icon() && w.Tray().Icon()->isVisible(), 20000);
  QSystemTrayIcon *icon = w.Tray().Icon();
  // Embedded in the tray: it has a place on the screen.
  QTRY_VERIFY_WITH_TIMEOUT(!icon->geometry().isEmpty(), 20000);
  QCOMPARE(icon->toolTip(), QStringLiteral("Fenwo Paint"));
  QCOMPARE(icon->contextMenu(), Ctl<QMenu>(w, "pmTray"));
  const QList<QAction *> items = Ctl<QMenu>(w, "pmTray")->actions();
  QStringList captions;
  for (const QAction *a : items)
    if (!a->isSeparator())
      captions << a->text();
  QCOMPARE(captions, (QStringList{QStringLiteral("&Start"), QStringLiteral("Show &Window"),
                                  QStringLiteral("S&ummary"), QStringLiteral("E&xit")}));

  // Start from the tray: the run is on, with its look and its duration.
  Ctl<QAction>(w, "miTrayStartStop")->trigger();
  QVERIFY(w.Session().RunActive());
  QCOMPARE(Ctl<QAction>(w, "miTrayStartStop")->text(), QStringLiteral("&Stop"));
  QVERIFY(icon->icon().pixmap(32).toImage() !=
          QIcon(w.windowIcon()).pixmap(32).toImage()); // the running look differs
  clock.Advance(65 * 1000);
  // The duration, then when the next move comes (the live status).
  QTRY_COMPARE_WITH_TIMEOUT(icon->toolTip().section('\n', 0, 1),
                            QStringLiteral("Fenwo Paint\nDuration: 00:01:05"), 10000);
  QVERIFY2(icon->toolTip().section('\n', 2).startsWith(QStringLiteral("Next move in ")),
           qPrintable(icon->toolTip()));

  // Stop from the tray: the run's record is kept.
  Ctl<QAction>(w, "miTrayStartStop")->trigger();
  QVERIFY(!w.Session().RunActive());
  QCOMPARE(w.Session().SumArr().size(), 1);
  QCOMPARE(w.Session().SumArr().last().Duration, 65);
  QCOMPARE(icon->toolTip(), QStringLiteral("Fenwo Paint"));
  QCOMPARE(icon->icon().pixmap(32).toImage(), QIcon(w.windowIcon()).pixmap(32).toImage());

  // "Summary" opens the Summary window; while it is open a right click on the icon
  // still opens the tray's menu, which offers only "Show Window", so nothing can close
  // the window under it.
  QString modalName;
  bool menuOpened = false;
  bool exitOffered = true;
  bool showOffered = false;
  QTimer poll;
  poll.setInterval(50);
  connect(&poll, &QTimer::timeout, &w, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
      return;
    poll.stop();
    modalName = modal->objectName();
    ClickAt(icon->geometry().center(), 3);
    auto *menu = Ctl<QMenu>(w, "pmTray");
    menuOpened = QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000);
    exitOffered = Ctl<QAction>(w, "miTrayExit")->isEnabled();
    showOffered = Ctl<QAction>(w, "miTrayShowWindow")->isVisible();
    menu->hide();
    modal->close();
  });
  poll.start();
  Ctl<QAction>(w, "miTraySummary")->trigger(); // returns when the window is closed
  QCOMPARE(modalName, QStringLiteral("SummaryForm"));
  QVERIFY(menuOpened);
  QVERIFY(!exitOffered);
  QVERIFY(!showOffered); // the window is in sight: nothing to show
  emit Ctl<QMenu>(w, "pmTray")->aboutToShow();
  QVERIFY(Ctl<QAction>(w, "miTrayExit")->isEnabled());
  QCOMPARE(w.Session().SumArr().size(), 1); // the record came back from the Summary window

  // A real click on the icon brings a hidden window back; hidden, the menu offers to.
  w.hide();
  QVERIFY(!w.isVisible());
  emit Ctl<QMenu>(w, "pmTray")->aboutToShow();
  QVERIFY(Ctl<QAction>(w, "miTrayShowWindow")->isVisible());
  ClickAt(icon->geometry().center(), 1);
  QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 10000);

  // A right click opens the menu.
  ClickAt(icon->geometry().center(), 3);
  QTRY_VERIFY_WITH_TIMEOUT(Ctl<QMenu>(w, "pmTray")->isVisible(), 10000);
  Ctl<QMenu>(w, "pmTray")->hide();

  // The option off removes the icon; on again, it comes back.
  Ctl<QAction>(w, "mniTrayIcon")->setChecked(false);
  QVERIFY(!w.Tray().Icon());
  Ctl<QAction>(w, "mniTrayIcon")->setChecked(true);
  QTRY_VERIFY_WITH_TIMEOUT(w.Tray().Icon() && w.Tray().Icon()->isVisible(), 20000);
}

FENWO_X_TEST_MAIN(TstTrayX11)
#include "tst_tray_x11.moc"
