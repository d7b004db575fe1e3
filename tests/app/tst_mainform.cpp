// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"
#include "FakeClock.h"
#include "Image.h"
#include "InfoForm.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// The window gets the prompt and the clock as plain pointers to objects the test keeps, so both
// must outlive it. The pointer double is handed over through a unique_ptr, which is also why the
// deps are moved: a struct that holds one can't be copied.
std::unique_ptr<TMainFormTavlek> MakeWindow(const QStringList &aArgs, IPrompt *aPrompt,
                                            IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = aArgs;
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}
} // namespace

// Each test builds a window of its own, but Qt Test runs all slots on one object, so the prompt
// and clock below are shared by all tests and data rows: whatever a test changes in them is still
// there for the next.
class TestMainForm : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;

private slots:
  // The version is spelled out in full here, so a change of the program's version has to be made
  // in this string too.
  void captionCarriesTheVersion() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenwo Paint - v.1.9.3.1"));
    QCOMPARE(w->objectName(), QStringLiteral("MainFormTavlek"));
  }

  // The form needs no main window and has to be built hidden; its size is checked before it is
  // shown.
  void informationWindow() {
    TForm1 form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Information"));
    QCOMPARE(form.size(), QSize(438, 274));
    QVERIFY(form.isHidden());
    QCOMPARE(form.lblInfo->objectName(), QStringLiteral("lblInfo"));
    // The two blanks at the end belong to the expected caption; an editor that trims them makes
    // this fail.
    QCOMPARE(form.lblInfo->text(), QStringLiteral("PC activity simulator - Version:  "));
    // Shown, the caption has its whole width.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.lblInfo->size(), form.lblInfo->sizeHint());
    // Measured with the font really in use, and without the trailing blanks, so the check is that
    // the readable text isn't cut off, whichever face the system supplies.
    QVERIFY(form.lblInfo->width() >=
            form.lblInfo->fontMetrics().horizontalAdvance(form.lblInfo->text().trimmed()));
  }

  void switches_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("diag");
    QTest::addColumn<bool>("defaults");
    QTest::newRow("none") << QStringList{} << false << false;
    QTest::newRow("/DIAG") << QStringList{"/DIAG"} << true << false;
    // The comparison is case-sensitive: the lower-case form must leave both flags off.
    QTest::newRow("/diag is not the switch") << QStringList{"/diag"} << false << false;
    QTest::newRow("/DEFAULT") << QStringList{"/DEFAULT"} << false << true;
    // Neither position nor neighbours matter: the two switches stand second and fourth, among
    // parameters that are not checked here.
    QTest::newRow("both, among others") << QStringList{"x", "/DEFAULT", "/MonitorNum=01", "/DIAG"}
                                        << true << true;
    // One row for each kind of partial match: "/DIAGX" would pass a test for a prefix, "-/DEFAULT"
    // one for a suffix.
    QTest::newRow("only the whole parameter counts") << QStringList{"/DIAGX", "-/DEFAULT"}
                                                     << false << false;
  }
  void switches() {
    QFETCH(QStringList, args);
    QFETCH(bool, diag);
    QFETCH(bool, defaults);
    auto w = MakeWindow(args, &fPrompt, &fClock);
    QCOMPARE(w->MainDiagnostic(), diag);
    QCOMPARE(w->MainDefault(), defaults);
  }

  // The state right after construction, with the window not yet shown and no run started.
  void startState() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    QVERIFY(w->Mover().IncreaseWave());
    QCOMPARE(w->Mover().LastPenSize(), 2);
    QVERIFY(!w->Mover().ThreadRunning());
    QVERIFY(!w->Session().RunActive());
    QVERIFY(w->Graph().ChangeColor() != nullptr);
    // 30 December 1899, midnight, is the zero of Delphi's TDateTime, so this stands for no time
    // worked yet.
    QCOMPARE(w->Session().WorkTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // The start point is taken from the window's own position, 5 right and 30 down. The
    // parentheses round the braced value keep its comma from splitting the macro's arguments.
    QCOMPARE(w->Mover().Pt(), (TPoint{w->x() + 5, w->y() + 30}));
    // In milliseconds: 80 s, the same 80 that the interval box shows in optionPanelControls. The
    // two have to change together.
    QCOMPARE(Ctl<QTimer>(*w, "tmrSetPos")->interval(), 80'000);
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->minimum(), 1);
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->maximum(), 300);
    QCOMPARE(Ctl<QPushButton>(*w, "btnSetMPos")->text(), QStringLiteral("Start"));
    QCOMPARE(Ctl<QComboBox>(*w, "cbMouseClick")->currentIndex(), 0);
    QCOMPARE(w->Image()->PopupMenu(), Ctl<QMenu>(*w, "pmCanvas"));
    QVERIFY(w->Session().SumArr().isEmpty());
  }

  void firstFocusIsTheStartButton() {
    // A focused text box blinks its cursor, which wakes the program all the time it sits
    // idle; the window opens with the start button focused, and Tab still walks the
    // controls from there.
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *start = Ctl<QPushButton>(*w, "btnSetMPos");
    // Focus arrives with window activation, through the event loop, hence the retrying compare.
    // The cast gives both sides the same pointer type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    QVERIFY(!Ctl<QSpinBox>(*w, "seInterval")->hasFocus());
  }

  // The tests find controls by object name, so renaming one breaks them at run time and not at
  // compile time; this test points at the name that is gone.
  void controlsCarryTheirNames() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    for (const char *name :
         {"ImgMain", "btnSetMPos", "pnlOption", "pnlGraph", "lblInterval", "seInterval",
          "chkStopTime", "edtStopTime", "lblDuration", "edtDuration", "chkMoveDelay",
          "cbMouseClick", "chkOnlyTimeCount", "imgOptionRight", "imgOptionLeft"}) {
      // The name doubles as the failure message, since the loop would otherwise not tell which
      // control is missing.
      QVERIFY2(w->findChild<QWidget *>(QLatin1String(name)), name);
    }
    QVERIFY(w->findChild<QTimer *>(QStringLiteral("tmrSetPos")));
    QVERIFY(w->findChild<QMenuBar *>(QStringLiteral("mmTavlek")));
    // The window is never shown here, so isVisible() would be false for every control.
    // isVisibleTo() asks whether the panel would appear once the window does.
    QVERIFY(!Ctl<QFrame>(*w, "pnlGraph")->isVisibleTo(w.get())); // hidden until DemoGraph
  }

  // The option panel and the start button: place (and fixed size), caption, hint.
  void optionPanelControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // an empty size: the width follows the caption
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Positions are relative to the control's parent: those of the controls in the panel count
    // from the panel's corner, those of the panel and the start button from the canvas.
    QTest::newRow("panel") << "pnlOption" << QRect(7, 7, 613, 35) << "" << "";
    QTest::newRow("interval label") << "lblInterval" << QRect(13, 9, 0, 0) << "Interval (.s):" << "";
    QTest::newRow("interval") << "seInterval" << QRect(78, 7, 39, 22) << "80" << "";
    QTest::newRow("stop time box") << "chkStopTime" << QRect(125, 9, 0, 0) << "Stop Time:" << "";
    // The caption is empty because a QTimeEdit is none of the types optionPanelControls reads a
    // text from; the time itself is checked in stopTimeStartsAtStartUp.
    QTest::newRow("stop time") << "edtStopTime" << QRect(188, 7, 46, 21) << "" << "";
    QTest::newRow("duration label") << "lblDuration" << QRect(243, 11, 0, 0) << "Duration:" << "";
    QTest::newRow("duration") << "edtDuration" << QRect(288, 7, 53, 21) << "00:00:00" << "";
    QTest::newRow("move delay") << "chkMoveDelay" << QRect(347, 9, 0, 0) << "Move Delay" << "";
    QTest::newRow("click") << "cbMouseClick" << QRect(424, 7, 65, 21) << "No Click"
                           << "Mouse click after move";
    QTest::newRow("time count only") << "chkOnlyTimeCount" << QRect(496, 9, 0, 0)
                                     << "Time Count Only" << "";
    QTest::newRow("collapse arrow") << "imgOptionRight" << QRect(603, 0, 11, 22) << "" << "";
    // With the 745 x 252 canvas this leaves 7 pixels on both sides: 745 - (646 + 92) and 252 -
    // (223 + 22).
    QTest::newRow("start button") << "btnSetMPos" << QRect(646, 223, 92, 22) << "Start"
                                  << "Start, Stop - Ctrl+S";
  }
  void optionPanelControls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The start button's place in the table holds for this canvas size only, as the button follows
    // the bottom right corner.
    QCOMPARE(w->Image()->size(), QSize(745, 252)); // the design client area
    auto *c = w->findChild<QWidget *>(name);
    QVERIFY(c);
    // A caption wider than its design place (the face standing in for Tahoma is wider)
    // moves the controls after it right and widens the panel; nothing is narrower or
    // left of its design place.
    const bool flows = c->parentWidget()->objectName() == QLatin1String("pnlOption") ||
                       name == QLatin1String("pnlOption");
    // Controls inside the panel may stand right of their design x, never left of it; the panel
    // itself and the start button must match theirs exactly.
    if (flows && name != QLatin1String("pnlOption"))
      QVERIFY2(c->x() >= place.x(), qPrintable(QString::number(c->x())));
    else if (name != QLatin1String("imgOptionRight"))
      QCOMPARE(c->x(), place.x());
    if (name != QLatin1String("imgOptionRight")) // its top is centred on the panel
      QCOMPARE(c->y(), place.y());
    // Rows with a 0 x 0 size skip this. In the panel a control may grow wider but must keep its
    // height; the start button keeps both.
    if (!place.size().isEmpty() && flows) {
      QVERIFY(c->width() >= place.width());
      QCOMPARE(c->height(), place.height());
    } else if (!place.size().isEmpty()) {
      QCOMPARE(c->size(), place.size());
    }
    // The design distance is 613 - 603 = 10 from the arrow's left edge to the panel's right edge.
    // It holds for a widened panel too: at 650 the arrow has to be at 640.
    if (name == QLatin1String("imgOptionRight")) // at the panel's right edge, as designed
      QCOMPARE(c->parentWidget()->width() - c->x(), 613 - place.x());
    // Stays empty for a control of none of the types below, which is what rows with an empty
    // caption expect. QAbstractButton covers check boxes and push buttons alike.
    QString text;
    if (auto *label = qobject_cast<QLabel *>(c))
      text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
      text = button->text();
    else if (auto *combo = qobject_cast<QComboBox *>(c))
      text = combo->currentText();
    else if (auto *spin = qobject_cast<QSpinBox *>(c))
      text = spin->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(c))
      text = edit->text();
    QCOMPARE(text, caption);
    QCOMPARE(c->toolTip(), hint);
  }

  void optionPanelDetails() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    QStringList items;
    for (int i = 0; i < Ctl<QComboBox>(*w, "cbMouseClick")->count(); ++i)
      items << Ctl<QComboBox>(*w, "cbMouseClick")->itemText(i);
    // Order counts as well as wording: startState expects index 0 to be selected, which is "No
    // Click" here.
    QCOMPARE(items, (QStringList{"No Click", "Left Click", "Right Click"}));
    QVERIFY(Ctl<QCheckBox>(*w, "chkStopTime")->isChecked());
    QVERIFY(!Ctl<QCheckBox>(*w, "chkMoveDelay")->isChecked());
    QVERIFY(!Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->isChecked());
    QVERIFY(Ctl<QLineEdit>(*w, "edtDuration")->isReadOnly());
    // A 24-hour field with two digits to each part; the digits typed in typingATimeAfterOneClick
    // rely on it.
    QCOMPARE(Ctl<QTimeEdit>(*w, "edtStopTime")->displayFormat(), QStringLiteral("HH:mm"));
    QCOMPARE(Ctl<QCheckBox>(*w, "chkStopTime")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    QVERIFY(Ctl<QPushButton>(*w, "btnSetMPos")->font().bold());
  }

  // Captions are compared with their ampersands, so moving a menu letter fails a row. An empty
  // QKeySequence is a requirement as well: that item must have no shortcut.
  void menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("save settings") << "mniSaveSettings" << "Save Settings" << QKeySequence("Ctrl+Alt+S");
    QTest::newRow("exit") << "mniExit" << "Exit" << QKeySequence("Ctrl+E");
    QTest::newRow("summary") << "mniSummary" << "&Summary" << QKeySequence("Ctrl+D");
    QTest::newRow("hide") << "mniHideControls" << "&Hide Controls" << QKeySequence("Ctrl+H");
    QTest::newRow("demo") << "mniDemoGraph" << "&DemoGraph" << QKeySequence("Ctrl+Shift+G");
    QTest::newRow("image") << "mmiSaveImage" << "Save Canvas I&mage" << QKeySequence();
    QTest::newRow("on close") << "mniSaveSettOnClose" << "Save Settings &on Close" << QKeySequence();
    QTest::newRow("about") << "mniSoftwareInfo" << "About" << QKeySequence("Ctrl+A");
    QTest::newRow("website") << "miWebsite" << "Website" << QKeySequence("F1");
    QTest::newRow("donate") << "MniDonate" << "Donate" << QKeySequence("F2");
    QTest::newRow("start/stop") << "miStartStop" << "Start/Stop" << QKeySequence();
    QTest::newRow("canvas image") << "miSaveGraphFile" << "Save Canvas Image" << QKeySequence();
    QTest::newRow("dialog colour") << "miDialogColor" << "Color from dialog" << QKeySequence();
    QTest::newRow("canvas colour") << "miCanvasColor" << "Color to canvas" << QKeySequence();
  }
  void menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    auto *action = Find<QAction>(*w, name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
  }

  // The stop-time field starts at the time of start-up, to the minute.
  void stopTimeStartsAtStartUp() {
    // A clock of this test's own, declared before the window so that it is destroyed after it. The
    // 42 seconds are there to be dropped: 14:37:42 must give exactly 14:37:00, neither rounded up
    // to 14:38 nor with the seconds kept.
    TFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 37, 42)));
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &clock);
    QCOMPARE(Ctl<QTimeEdit>(*w, "edtStopTime")->time(), QTime(14, 37));
  }

  // One click into the stop-time field, then Home and digits, sets the time.
  void typingATimeAfterOneClick_data() {
    QTest::addColumn<int>("clickX"); // where in the field, as a share of its width in %
    QTest::addColumn<bool>("home");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QTime>("time");
    // The click lands on the minutes; Home goes back to the hour, so 23 fills the hour and 59 the
    // minutes.
    QTest::newRow("Home, 2359") << 80 << true << "2359" << QTime(23, 59);
    QTest::newRow("on the hour, 0745") << 20 << false << "0745" << QTime(7, 45);
    // Only the minutes are typed, so the hour must stay the clock's 14.
    QTest::newRow("on the minute, 30") << 80 << false << "30" << QTime(14, 30);
  }
  void typingATimeAfterOneClick() {
    QFETCH(int, clickX);
    QFETCH(bool, home);
    QFETCH(QString, keys);
    QFETCH(QTime, time);
    TFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &clock);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *field = Ctl<QTimeEdit>(*w, "edtStopTime");
    // The click goes where the window system would send it: to the widget under it.
    const QPoint at(field->width() * clickX / 100, field->height() / 2);
    QWidget *target = field->childAt(at) ? field->childAt(at) : field;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(field, at));
    QVERIFY(field->hasFocus());
    // Lets events the click may have posted run before the first key, so that they can't change
    // the selection in the middle of typing.
    QTest::qWait(20);
    if (home)
      QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, keys);
    QCOMPARE(Ctl<QTimeEdit>(*w, "edtStopTime")->time(), time);
  }

  // The canvas menu opens over the bare canvas only, not over the controls on it.
  void canvasMenuOnlyOverTheCanvas_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("shown");
    QTest::newRow("bare canvas") << "ImgMain" << true;
    QTest::newRow("start button") << "btnSetMPos" << false;
    QTest::newRow("option panel") << "pnlOption" << false;
    QTest::newRow("interval label") << "lblInterval" << false;
    QTest::newRow("move delay box") << "chkMoveDelay" << false;
  }
  void canvasMenuOnlyOverTheCanvas() {
    QFETCH(QString, target);
    QFETCH(bool, shown);
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *widget = w->findChild<QWidget *>(target);
    QVERIFY(widget);
    // A bare point of the canvas below the panels, or the control's own middle.
    const QPoint local = target == QLatin1String("ImgMain") ? QPoint(300, 200)
                                                           : widget->rect().center();
    // Guards the fixed point: if a control ever came to lie at (300, 200), the canvas row would no
    // longer test bare canvas.
    QVERIFY(target != QLatin1String("ImgMain") || !w->Image()->childAt(local));
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, widget->mapToGlobal(local));
    // Qt passes a context menu event that a widget ignores on to its parent, so a control's row
    // also covers the event climbing to the canvas. The menu must open without blocking, or this
    // call would not return until it closed.
    QApplication::sendEvent(widget, &event);
    QCOMPARE(Ctl<QMenu>(*w, "pmCanvas")->isVisible(), shown);
    Ctl<QMenu>(*w, "pmCanvas")->hide();
  }

  // The canvas menu's "Start/Stop" does what the button does.
  void canvasMenuStartsAndStops() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    // The box is checked by default; cleared, it keeps the stop time out of this run.
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    Ctl<QAction>(*w, "miStartStop")->trigger();
    QVERIFY(w->Session().RunActive());
    // Stops through the session directly, so the menu item is tested for starting; one start and
    // one stop must leave exactly one summary row.
    w->Session().ToggleRun();
    QVERIFY(!w->Session().RunActive());
    QCOMPARE(w->Session().SumArr().size(), 1);
  }

  // The picture behind the canvas grows with the window and never shrinks.
  void pictureFollowsTheCanvas() {
    auto w = MakeWindow({}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->Image()->Picture().size(), w->Image()->size());
    const QSize before = w->Image()->Picture().size();
    w->resize(w->width() + 100, w->height() + 50);
    QTRY_COMPARE(w->Image()->Picture().size(), w->Image()->size());
    w->resize(500, 200);
    // Waits until the canvas really is narrower than at the start; otherwise the next check could
    // read the picture before the shrink took effect.
    QTRY_VERIFY(w->Image()->width() < before.width());
    // The enlarged width has to survive: a canvas that began 745 wide went to 845, and the picture
    // must still be at least that.
    QVERIFY(w->Image()->Picture().width() >= before.width() + 100);
  }

  // The window's picture gets its pixels when the first shape is drawn on it: the shape
  // is there, on the white the canvas showed until then.
  void firstShapeMakesThePicture() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(!w->Image()->PictureMade());
    // Grabbed before anything is drawn, at the very point the ellipse will cover, so the later red
    // can only come from the drawing.
    QCOMPARE(w->Image()->grab().toImage().pixelColor(300, 200), QColor(Qt::white));
    TCanvas *canvas = w->Canvas();
    canvas->SetPenColor(clRed);
    canvas->SetBrushColor(clRed);
    // The solid brush matters: the pen colours only the outline, and the pixel checked is the
    // centre.
    canvas->SetBrushStyle(TBrushStyle::bsSolid);
    // A circle 20 across centred on (300, 200); x = 10 below is far outside it and must show the
    // white background.
    canvas->Ellipse(290, 190, 310, 210);
    QVERIFY(w->Image()->PictureMade());
    const QImage &picture = w->Image()->Picture();
    QCOMPARE(picture.size(), w->Image()->size());
    QCOMPARE(picture.pixelColor(300, 200), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(10, 200), QColor(Qt::white));
  }

  // The start button keeps its distance from the bottom right corner.
  void startButtonIsAnchored() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // QRect::right() is x + width - 1, so the distance reads one more than the gap: 745 - 737 = 8
    // for a gap of 7. The same holds for bottom(), and as both sides of the comparison are
    // measured alike it does no harm.
    const int right = w->Image()->width() - Ctl<QPushButton>(*w, "btnSetMPos")->geometry().right();
    const int bottom = w->Image()->height() - Ctl<QPushButton>(*w, "btnSetMPos")->geometry().bottom();
    // From the design size, the button should go from (646, 223) to (766, 283).
    w->resize(w->width() + 120, w->height() + 60);
    QTRY_COMPARE(w->Image()->width() - Ctl<QPushButton>(*w, "btnSetMPos")->geometry().right(), right);
    QCOMPARE(w->Image()->height() - Ctl<QPushButton>(*w, "btnSetMPos")->geometry().bottom(), bottom);
  }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it; without
// that the class has no meta-object and the test doesn't link.
FENWO_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
