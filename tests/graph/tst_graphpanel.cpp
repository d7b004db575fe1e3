// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel of the main window: layout at design size, value/pixel mapping, marker
// drags through mouse events, range labels, "Changes" boxes, direction switches, the
// random colour button, the colour dialog, "Color to canvas" and the graph mode.
#include "Canvas.h"
#include "ColorShape.h"
#include "FakeClock.h"
#include "GradientBar.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "MarkerImage.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <memory>

namespace {

// Returns the same seed on each call, so two colour objects that reseed through this source make
// identical draws. randomColor uses that to predict what the button drew.
std::uint64_t FixedSeed() { return 20240305; }

struct TRowView {
  TColor Color;
  QString Name;
};

// The row's fields of the colour object, read for checks.
int ValueOf(const TChangeColor &c, TColor row) {
  // Here and in the helpers below, a row other than the three colours falls through to the size
  // fields. The tests pass clBlack for the size row, so a new colour constant needs its own case
  // or it would silently read the size.
  switch (row) {
  case clRed: return c.Red();
  case clGreen: return c.Green();
  case clBlue: return c.Blue();
  default: return c.Size();
  }
}
int FromOf(const TChangeColor &c, TColor row) {
  switch (row) {
  case clRed: return c.RedFrom;
  case clGreen: return c.GreenFrom;
  case clBlue: return c.BlueFrom;
  default: return c.SizeFrom;
  }
}
int ToOf(const TChangeColor &c, TColor row) {
  switch (row) {
  case clRed: return c.RedTo;
  case clGreen: return c.GreenTo;
  case clBlue: return c.BlueTo;
  default: return c.SizeTo;
  }
}
// Reads the flag behind the row's "Changes" box. changesBox uses it to tell the state of the
// colour object apart from the state of the check box.
bool ChangeOf(const TChangeColor &c, TColor row) {
  switch (row) {
  case clRed: return c.RedChange;
  case clGreen: return c.GreenChange;
  case clBlue: return c.BlueChange;
  default: return c.SizeChange;
  }
}
// The directions are read through getters, unlike the range fields and change flags, which are
// plain members. True stands for the "Inc" caption and false for "Dec".
bool IncOf(const TChangeColor &c, TColor row) {
  switch (row) {
  case clRed: return c.RInc();
  case clGreen: return c.GInc();
  case clBlue: return c.BInc();
  default: return c.SInc();
  }
}
// Stores range and value as given, without fitting one to the other: 200, 255 and 10 for red leave
// Red() at 10, which valueOutsideRangeShownAtEnd depends on. Nothing is redrawn here, so a test
// has to call SetColorControls before it looks at the row.
void SetRow(TChangeColor &c, TColor row, int from, int to, int value) {
  switch (row) {
  case clRed: c.RedFrom = from; c.RedTo = to; c.SetRed(value); break;
  case clGreen: c.GreenFrom = from; c.GreenTo = to; c.SetGreen(value); break;
  case clBlue: c.BlueFrom = from; c.BlueTo = to; c.SetBlue(value); break;
  default: c.SizeFrom = from; c.SizeTo = to; c.SetSize(value); break;
  }
  // The composed colour is a separate stored value and has to be rebuilt after a component
  // changes. The swatch checks compare against CurrentColor(), so they would work with the old
  // colour without this call.
  c.SetCurrenColor();
}

// A move over a marker as the window system delivers it while a button is held: X in
// the marker's own coordinates, the buttons and modifier keys of that moment.
void MoveOver(QWidget *aMarker, int aX, Qt::MouseButtons aButtons, Qt::KeyboardModifiers aMods) {
  // A y of 5 lies inside the 24-pixel range markers as well as the 11-pixel Position marker, so
  // one helper serves all three.
  const QPointF local(aX, 5);
  // A move event names no button of its own, hence NoButton. What is held travels in aButtons, and
  // that is the part the modifier and button tests vary.
  QMouseEvent move(QEvent::MouseMove, local, aMarker->mapToGlobal(local), Qt::NoButton, aButtons,
                   aMods);
  // sendEvent delivers the event before it returns, so the caller can check the marker's place on
  // the next line without waiting.
  QApplication::sendEvent(aMarker, &move);
}

// Press the left button on the marker, move by aX in its coordinates, release.
void Drag(QWidget *aMarker, int aX) {
  // The left edge shifts by the full aX; the press offset of 2 is not subtracted. From at 0 with
  // aX 50 ends at 50, and with aX 0 it stays. All expected pixels in the data tables count on
  // this.
  QTest::mousePress(aMarker, Qt::LeftButton, {}, QPoint(2, 5));
  QTest::mouseMove(aMarker, QPoint(aX, 5));
  // By now the marker has moved, so the same local x lies further along the row. The expected
  // places in the tables hold only if the release itself shifts nothing more.
  QTest::mouseRelease(aMarker, Qt::LeftButton, {}, QPoint(aX, 5));
}

} // namespace

// QtTest keeps data columns as meta types, so TColor has to be declared as one before
// addColumn<TColor> and QFETCH(TColor, ...) are used. The macro must stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(TColor)

class TestGraphPanel : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  // The window receives plain pointers to the prompt and this clock. Both are declared before w,
  // so they outlive it even when the fixture itself is destroyed.
  TFakeClock fClock;
  std::unique_ptr<TMainFormTavlek> w;
  // Points into the current window's graph panel and is not owned. It dangles once cleanup
  // destroys the window, and init fetches it again for the next test.
  TChangeColor *cc = nullptr;

  // Maps a row colour to the controls of that row, with clBlack as the size row, matching ValueOf
  // and the other helpers. The controls are looked up anew on each call, so no widget pointers
  // survive from an earlier window.
  TRowControls Row(TColor c) {
    switch (c) {
    case clRed: return RowView(*w, "Red");
    case clGreen: return RowView(*w, "Green");
    case clBlue: return RowView(*w, "Blue");
    default: return RowView(*w, "Size");
    }
  }
  // The swatch is found as a QFrame and then cast without a check, so the widget with this name
  // has to be a TColorShape.
  QColor Swatch() const { return static_cast<TColorShape *>(Ctl<QFrame>(*w, "shpCurrColor"))->BrushColor(); }

  static void AddRowColumn() { QTest::addColumn<TColor>("row"); }

  // Puts a range and a value into the colour object and shows them on the row. The size
  // row is placed by hand at the same places, since SetColorControls leaves it alone.
  void Show(TColor row, int from, int to, int value) {
    // The colour object is filled first because SetColorControls reads from it. Passing true also
    // brings the range markers, range label and "Changes" boxes up to date, not just the value.
    SetRow(*cc, row, from, to, value);
    w->Graph().SetColorControls(true);
    if (row == clBlack) {
      TRowControls r = Row(row);
      // Pixels per value step, 225 / 255 at design size. A From marker stands at from * f, while
      // To and the indicator add 12 for the bar's left edge: a range of 50 to 200 gives From 44
      // and To 12 + 176 = 188.
      const double f = w->Graph().TavlekFactor();
      r.imgFrom->move(RoundHalfEven(from * f), 0);
      r.imgTo->move(12 + RoundHalfEven(to * f), 0);
      r.shpIndicator->move(12 + RoundHalfEven(value * f), 4);
      // The Position marker is 23 pixels wide, so starting it 11 pixels left of the one-pixel
      // indicator centres it on that line. Value 100 gives indicator 100 and marker 89. The range
      // label is not rewritten here.
      r.imgPosition->move(r.shpIndicator->x() - 11, 13);
      r.lblPosition->setText(QString::number(value));
    }
  }

private slots:
  // Runs before each data row, so every row gets a new window. The prompt is shared by the whole
  // fixture, and answers or recorded calls left from an earlier row would upset the call count in
  // dialogColor.
  void init() {
    fPrompt.ColorAnswers.clear();
    fPrompt.Calls.clear();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    w = std::make_unique<TMainFormTavlek>(std::move(deps));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The action is a toggle, so each test starts with the mode on and a further trigger switches
    // it off. Several tests below rely on this starting state.
    Ctl<QAction>(*w, "mniDemoGraph")->trigger(); // the graph mode shows the panel
    QVERIFY(Ctl<QFrame>(*w, "pnlGraph")->isVisible());
    cc = w->Graph().ChangeColor();
  }
  void cleanup() {
    // The window goes first, while the prompt and clock it points to still exist. Clearing the
    // reseed source afterwards keeps the fixed seed of randomColor from reaching later tests, even
    // if that test stopped early on a failed check.
    w.reset();
    RandomSetReseedSource(nullptr);
  }

  // The rows differ in more than their vertical place: blue's panel is 454 wide where the others
  // have 450, blue alone has a hint on its value label, and size has no range hint. These values
  // are data so that the shared checks stay in one body.
  void designLayout_data() {
    AddRowColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QColor>("barEnd");
    QTest::addColumn<QString>("rangeHint");
    QTest::addColumn<QString>("positionHint");
    QTest::newRow("red") << clRed << "Red" << QRect(15, 17, 450, 24) << QColor(255, 0, 0)
                         << "Red range. Click to full range." << "";
    QTest::newRow("green") << clGreen << "Green" << QRect(15, 40, 450, 24) << QColor(0, 128, 0)
                           << "Green range. Click to full range." << "";
    QTest::newRow("blue") << clBlue << "Blue" << QRect(15, 64, 454, 24) << QColor(0, 0, 255)
                          << "Blue range. Click to full range." << "Current blue value";
    QTest::newRow("size") << clBlack << "Size" << QRect(15, 87, 450, 24)
                          << QColor(255, 255, 255) << "" << "";
  }
  void designLayout() {
    QFETCH(TColor, row);
    QFETCH(QString, name);
    QFETCH(QRect, panel);
    QFETCH(QColor, barEnd);
    QFETCH(QString, rangeHint);
    QFETCH(QString, positionHint);
    TRowControls r = Row(row);

    // Every control is found by its name, as the run control finds them.
    auto named = [&](const char *prefix, const char *suffix) {
      // Builds the object name as prefix, row name and suffix, such as "img" + "Red" + "From".
      // Comparing the result with RowView's pointers proves that both ways of finding a control
      // reach the same widget.
      return w->findChild<QWidget *>(QLatin1String(prefix) + name + QLatin1String(suffix));
    };
    QCOMPARE(named("pnl", "Range"), r.pnlRange);
    QCOMPARE(named("Jv", "Gradient"), r.Gradient);
    QCOMPARE(named("img", "From"), r.imgFrom);
    QCOMPARE(named("img", "To"), r.imgTo);
    QCOMPARE(named("img", "Position"), r.imgPosition);
    QCOMPARE(named("shp", "Indicator"), r.shpIndicator);
    QCOMPARE(named("lbl", "Range"), r.lblRange);
    QCOMPARE(named("lbl", "Position"), r.lblPosition);
    QCOMPARE(named("tgl", "Direction"), r.tglDirection);
    QCOMPARE(named("chk", "Change"), r.chkChange);

    QCOMPARE(r.pnlRange->geometry(), panel);
    // Bars laid out from the markers: left = From width + 1, width = To left - From width - 2.
    QCOMPARE(r.Gradient->geometry(), QRect(12, 4, 225, 16));
    // Each gradient runs from black to the row's own colour. Green ends at (0, 128, 0), not at
    // full 255, so clGreen here is the darker green; size runs to white.
    QCOMPARE(r.Gradient->StartColor(), QColor(Qt::black));
    QCOMPARE(r.Gradient->EndColor(), barEnd);
    QCOMPARE(r.imgFrom->geometry(), QRect(0, 0, 11, 24));
    // At creation To stands at 238, one pixel right of the 237 that SetColorControls computes for
    // 255. Both read as 255, so tests that start from the untouched layout and tests that call
    // Show expect different pixels.
    QCOMPARE(r.imgTo->geometry(), QRect(238, 0, 11, 24));
    QCOMPARE(r.imgPosition->width(), 23);
    QCOMPARE(r.imgPosition->height(), 11);
    QCOMPARE(r.imgPosition->y(), 13);
    QCOMPARE(r.shpIndicator->width(), 1);
    QCOMPARE(r.shpIndicator->y(), 4);
    QCOMPARE(r.shpIndicator->height(), 16);
    QCOMPARE(r.lblRange->pos(), QPoint(250, 5));
    QCOMPARE(r.lblPosition->pos(), QPoint(303, 5));
    QVERIFY(r.lblRange->font().bold());
    QCOMPARE(r.lblRange->toolTip(), rangeHint);
    QCOMPARE(r.lblPosition->toolTip(), positionHint);
    QCOMPARE(r.tglDirection->geometry(), QRect(327, 4, 60, 15));
    QCOMPARE(r.tglDirection->SwitchWidth(), 36);
    QCOMPARE(r.tglDirection->ThumbWidth(), 13);
    QVERIFY(r.tglDirection->isChecked());
    QCOMPARE(r.tglDirection->StateCaption(), QStringLiteral("Inc"));
    QCOMPARE(r.chkChange->geometry(), QRect(389, 4, 60, 16));
    QCOMPARE(r.chkChange->text(), QStringLiteral("Changes"));
    QVERIFY(r.chkChange->isChecked());
    for (QWidget *marker : {static_cast<QWidget *>(r.imgFrom), static_cast<QWidget *>(r.imgTo),
                            static_cast<QWidget *>(r.imgPosition)})
      QCOMPARE(marker->cursor().shape(), Qt::SizeHorCursor);

    // Design captions and hints of the markers and the range label; the size row keeps
    // them at creation, the colour rows show their random start values.
    QCOMPARE(r.imgFrom->toolTip(), row == clBlack ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(r.imgTo->toolTip(), QStringLiteral("255"));
    if (row == clBlack) {
      QCOMPARE(r.lblRange->text(), QStringLiteral(" 1 : 255"));
      QCOMPARE(r.lblPosition->text(), QStringLiteral("1"));
    } else {
      QCOMPARE(r.lblRange->text(), QStringLiteral("  0 : 255"));
      // The start value of a colour row is random, so it can only be compared with the colour
      // object, not with a fixed number.
      QCOMPARE(r.lblPosition->text(), QString::number(ValueOf(*cc, row)));
      QCOMPARE(r.imgPosition->toolTip(), QString::number(ValueOf(*cc, row)));
    }
  }

  void panelControls() {
    QCOMPARE(Ctl<QFrame>(*w, "pnlGraph")->geometry(), QRect(8, 48, 613, 121));
    // The panel is a child of the picture widget, so its geometry is measured in that widget's
    // coordinates, not in those of the main window.
    QCOMPARE(Ctl<QFrame>(*w, "pnlGraph")->parentWidget(), static_cast<QWidget *>(w->Image()));
    QCOMPARE(w->Graph().TavlekFactor(), 225.0f / 255.0f);
    QCOMPARE(w->Graph().TavlekWidth(), 11);
    QCOMPARE(w->Graph().PanelWidth(), 613);
    QCOMPARE(Ctl<QLabel>(*w, "lblColors")->text(), QStringLiteral("Color changes:"));
    QCOMPARE(Ctl<QLabel>(*w, "lblColors")->pos(), QPoint(17, 1));
    QCOMPARE(Ctl<QLabel>(*w, "lblCurrentColor")->text(), QStringLiteral("Current Color:"));
    QCOMPARE(Ctl<QLabel>(*w, "lblCurrentColor")->pos(), QPoint(475, 1));
    QCOMPARE(Ctl<QFrame>(*w, "shpCurrColor")->geometry(), QRect(475, 16, 79, 35));
    QCOMPARE(Ctl<QFrame>(*w, "shpCurrColor")->toolTip(), QStringLiteral("Click to popup"));
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));
    QCOMPARE(Ctl<QToolButton>(*w, "btnRandomColor")->geometry(), QRect(556, 4, 35, 58));
    QCOMPARE(Ctl<QToolButton>(*w, "btnRandomColor")->toolTip(), QStringLiteral("Random color"));
    QCOMPARE(Ctl<QLabel>(*w, "lblShape")->text(), QStringLiteral("Shape:"));
    QCOMPARE(Ctl<QLabel>(*w, "lblShape")->pos(), QPoint(475, 54));
    QCOMPARE(Ctl<QComboBox>(*w, "cbShape")->geometry(), QRect(475, 69, 118, 21));
    const QStringList shapes{"Fill Circle", "Circle",          "Fill Rect", "Rect",
                             "Fill Round Rect", "Round Rect", "Random"};
    QStringList items;
    // Reads the texts in index order, because other code picks a shape by index:
    // runDisablesRangeControlsAndShowsPen selects 0, which is "Fill Circle". Reordering the list
    // would change which shape that is.
    for (int i = 0; i < Ctl<QComboBox>(*w, "cbShape")->count(); ++i)
      items << Ctl<QComboBox>(*w, "cbShape")->itemText(i);
    QCOMPARE(items, shapes);
    QCOMPARE(Ctl<QComboBox>(*w, "cbShape")->currentIndex(), -1);
    // Nothing is painted until a shape is chosen: the empty box says so.
    QCOMPARE(Ctl<QComboBox>(*w, "cbShape")->placeholderText(), QStringLiteral("Choose a shape"));
    QCOMPARE(Ctl<QCheckBox>(*w, "chkRandomPen")->text(), QStringLiteral("Random Pen"));
    QCOMPARE(Ctl<QCheckBox>(*w, "chkRandomPen")->pos(), QPoint(475, 92));
    QVERIFY(!Ctl<QCheckBox>(*w, "chkRandomPen")->isChecked());
    QCOMPARE(Ctl<QLabel>(*w, "imgGraphRight")->geometry().size(), QSize(11, 24));
    // 602 is the panel width 613 minus the marker width 11, so the label sits flush with the
    // panel's right edge.
    QCOMPARE(Ctl<QLabel>(*w, "imgGraphRight")->x(), 602);
    // isHidden reads the label's own flag and isVisible also depends on its parents. The pair of
    // flags records whether the panel is expanded, as here, or collapsed, as in the last part of
    // demoGraph.
    QVERIFY(Ctl<QLabel>(*w, "imgGraphLeft")->isHidden());
    QVERIFY(!Ctl<QLabel>(*w, "imgGraphRight")->isHidden());
    QCOMPARE(Ctl<QAction>(*w, "miDialogColor")->text(), QStringLiteral("Color from dialog"));
    QCOMPARE(Ctl<QAction>(*w, "miCanvasColor")->text(), QStringLiteral("Color to canvas"));
  }

  // The button's picture has its own disabled image.
  void randomColorPicture() {
    const QIcon icon = Ctl<QToolButton>(*w, "btnRandomColor")->icon();
    // Both pictures are requested at the same size because the loop below reads them with the same
    // coordinates.
    const QImage normal = icon.pixmap(QSize(28, 28), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(28, 28), QIcon::Disabled).toImage();
    QVERIFY(!normal.isNull());
    QVERIFY(normal != disabled);
    bool colourful = false;
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QColor d = disabled.pixelColor(x, y);
        // Fully transparent pixels are skipped, since their colour is never seen. For the rest,
        // neighbouring channels may differ by up to 7, which leaves room for rounding while still
        // counting as grey.
        if (d.alpha() > 0)
          QVERIFY2(qAbs(d.red() - d.green()) < 8 && qAbs(d.green() - d.blue()) < 8,
                   "the disabled image is grey");
        const QColor n = normal.pixelColor(x, y);
        // One clearly coloured pixel is enough. Without this check a normal picture that was
        // itself grey would pass the test, as long as it differed from the disabled one.
        if (n.alpha() > 0 && qAbs(n.red() - n.blue()) > 100)
          colourful = true;
      }
    QVERIFY(colourful);
  }

  // Value and pixel at design size: f = 225 / 255 in single precision.
  void valueShownOnBar_data() {
    AddRowColumn();
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<int>("position");
    // 100 * 225 / 255 is 88.2, rounded to 88. The bar starts at 12, so the indicator is at 100 and
    // the marker 11 further left at 89. Value 0 gives 12 and 1, and 255 gives 237 and 226.
    QTest::newRow("red 100") << clRed << 100 << 100 << 89;
    QTest::newRow("green 0") << clGreen << 0 << 12 << 1;
    QTest::newRow("blue 255") << clBlue << 255 << 237 << 226;
    QTest::newRow("red 17") << clRed << 17 << 27 << 16; // 15.0 exactly
  }
  void valueShownOnBar() {
    QFETCH(TColor, row);
    QFETCH(int, value);
    QFETCH(int, indicator);
    QFETCH(int, position);
    SetRow(*cc, row, 0, 255, value);
    // False is enough for value, label, hint and swatch. The range markers and "Changes" boxes
    // need true, as the next tests show.
    w->Graph().SetColorControls(false);
    QCOMPARE(Row(row).shpIndicator->x(), indicator);
    QCOMPARE(Row(row).imgPosition->x(), position);
    QCOMPARE(Row(row).lblPosition->text(), QString::number(value));
    QCOMPARE(Row(row).imgPosition->toolTip(), QString::number(value));
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));
  }

  void rangeShownOnBar_data() {
    AddRowColumn();
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("fromLeft");
    QTest::addColumn<int>("toLeft");
    QTest::addColumn<QString>("label");
    QTest::newRow("full") << clRed << 0 << 255 << 0 << 237 << "0 : 255";
    // From has no offset, so 17 * 225 / 255 = 15 is its left edge. To adds 12, so 203 becomes 179
    // + 12 = 191. A range as narrow as 100 to 110 still leaves 109 - 88 = 21 pixels between the
    // two left edges.
    QTest::newRow("17..203") << clGreen << 17 << 203 << 15 << 191 << "17 : 203";
    QTest::newRow("narrow") << clBlue << 100 << 110 << 88 << 109 << "100 : 110";
  }
  void rangeShownOnBar() {
    QFETCH(TColor, row);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, fromLeft);
    QFETCH(int, toLeft);
    QFETCH(QString, label);
    // The midpoint keeps the value inside its range, so the markers are not held at an end and the
    // value label can be checked as well.
    SetRow(*cc, row, from, to, (from + to) / 2);
    w->Graph().SetColorControls(true);
    TRowControls r = Row(row);
    QCOMPARE(r.imgFrom->x(), fromLeft);
    QCOMPARE(r.imgTo->x(), toLeft);
    QCOMPARE(r.lblRange->text(), label);
    QCOMPARE(r.imgFrom->toolTip(), QString::number(from));
    QCOMPARE(r.imgTo->toolTip(), QString::number(to));
    QCOMPARE(r.lblPosition->text(), QString::number((from + to) / 2));
  }

  // A value far outside its range is shown at the range's end; the value itself stays.
  void valueOutsideRangeShownAtEnd() {
    SetRow(*cc, clRed, 200, 255, 10);
    w->Graph().SetColorControls(true);
    QCOMPARE(RowView(*w, "Red").imgFrom->x(), 176);
    // Unclamped, value 10 would put the line at 12 + 9 = 21. It is held next to the From marker
    // instead, one pixel right of that marker's left edge at 176, and the Position marker follows
    // 11 pixels to its left.
    QCOMPARE(RowView(*w, "Red").shpIndicator->x(), 177);
    QCOMPARE(RowView(*w, "Red").imgPosition->x(), 166);
    QCOMPARE(cc->Red(), 10);
    QCOMPARE(RowView(*w, "Red").lblPosition->text(), QStringLiteral("10"));
  }

  // SetColorControls shows the directions and the "Changes" boxes; setting them writes
  // the same values back.
  void directionsAndBoxesShown() {
    // The colour object is changed directly, bypassing the controls, so the two SetColorControls
    // calls are the only way the switch and the box can learn of it.
    cc->SetGInc(false);
    cc->BlueChange = false;
    w->Graph().SetColorControls(false);
    QVERIFY(!RowView(*w, "Green").tglDirection->isChecked());
    QCOMPARE(RowView(*w, "Green").tglDirection->StateCaption(), QStringLiteral("Dec"));
    QVERIFY(RowView(*w, "Blue").chkChange->isChecked()); // only with aExt
    w->Graph().SetColorControls(true);
    QVERIFY(!RowView(*w, "Blue").chkChange->isChecked());
    // Unchecking the box from code disables the direction switch too, just as a click on the box
    // does in changesBox.
    QVERIFY(!RowView(*w, "Blue").tglDirection->isEnabled());
    // Setting a switch or box can fire its change handler, which writes to the colour object.
    // These checks make sure that such a write during the refresh did not alter a flag.
    QVERIFY(!cc->GInc());
    QVERIFY(!cc->BlueChange);
    QVERIFY(cc->RInc());
  }

  void setColorControlsOnHiddenPanel() {
    // The mode is on after init, so this trigger hides the panel. The refresh must still work, or
    // the panel would come back with old values.
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(!Ctl<QFrame>(*w, "pnlGraph")->isVisible());
    SetRow(*cc, clRed, 0, 255, 100);
    w->Graph().SetColorControls(false);
    QCOMPARE(RowView(*w, "Red").lblPosition->text(), QStringLiteral("100"));
    QCOMPARE(RowView(*w, "Red").shpIndicator->x(), 100);
  }

  void fromDrag_data() {
    AddRowColumn();
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("valueAfter");
    QTest::addColumn<int>("positionLeft");
    // Left 50 reads 57; the range label is right-aligned in three characters.
    QTest::newRow("to 50") << clRed << 200 << 50 << 50 << 57 << " 57 : 255" << 200 << 177;
    // Stopped one pixel left of the To marker (237 - 11 - 1); the pushed value is lifted
    // from 254 to From.
    QTest::newRow("past To") << clGreen << 200 << 500 << 225 << 255 << "255 : 255" << 255 << 224;
    // Even with no movement the drag rewrites the label, here padded to "  0 : 255". Value and
    // Position marker stay as they were: 200 is placed at 1 + 176 = 177 and is not read back from
    // its pixel.
    QTest::newRow("not moved") << clBlue << 200 << 0 << 0 << 0 << "  0 : 255" << 200 << 177;
    QTest::newRow("size by 3") << clBlack << 100 << 3 << 4 << 5 << "  5 : 255" << 100 << 89;
    // The From marker pushes the Position marker: it stands one pixel left of the From
    // marker, and the value, read there as 56, is lifted to From.
    QTest::newRow("pushes") << clRed << 20 << 50 << 50 << 57 << " 57 : 255" << 57 << 49;
    // Stopping right on the Position marker's left reads one above the value: the value
    // follows From, and its marker goes with it.
    QTest::newRow("on position") << clGreen << 100 << 89 << 89 << 101 << "101 : 255" << 101 << 90;
  }
  void fromDrag() {
    QFETCH(TColor, row);
    QFETCH(int, value);
    QFETCH(int, dx);
    QFETCH(int, left);
    QFETCH(int, from);
    QFETCH(QString, label);
    QFETCH(int, valueAfter);
    QFETCH(int, positionLeft);
    // The size row starts from 1, which is pixel 1. That is why a drag by 3 ends at 4 in the table
    // and not at 3, and 4 * 255 / 225 = 4.5 reads as 5.
    Show(row, row == clBlack ? 1 : 0, 255, value);
    TRowControls r = Row(row);
    Drag(r.imgFrom, dx);
    QCOMPARE(r.imgFrom->x(), left);
    QCOMPARE(FromOf(*cc, row), from);
    QCOMPARE(r.imgFrom->toolTip(), QString::number(from));
    QCOMPARE(r.lblRange->text(), label);
    QCOMPARE(ValueOf(*cc, row), valueAfter);
    QCOMPARE(r.imgPosition->x(), positionLeft);
    QCOMPARE(r.imgPosition->toolTip(), QString::number(valueAfter));
    QCOMPARE(r.lblPosition->text(), QString::number(valueAfter));
    // The rule behind the pushing rows: a From drag must never leave the value below the range.
    // Pixel readings alone cannot promise this because of rounding, so the value is also corrected
    // after it is read.
    QVERIFY(FromOf(*cc, row) <= ValueOf(*cc, row));
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));
  }

  // Dragged left past the row's edge, the From marker stops at 0.
  void fromDragStopsAtZero() {
    TRowControls r = RowView(*w, "Red");
    // Moving away from 0 first makes the second drag meaningful, since a marker already at 0 would
    // pass without any movement. The value may be pushed on the way, so it is not checked here.
    Drag(r.imgFrom, 60);
    QCOMPARE(r.imgFrom->x(), 60);
    Drag(r.imgFrom, -200);
    QCOMPARE(r.imgFrom->x(), 0);
    QCOMPARE(cc->RedFrom, 0);
    QCOMPARE(r.lblRange->text(), QStringLiteral("  0 : 255"));
  }

  void toDrag_data() {
    AddRowColumn();
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("valueAfter");
    // Show puts To at 237, and 100 to the left is 137. Reading subtracts the marker width of 11,
    // where placing adds 12: (137 - 11) * 255 / 225 = 142.8, which gives 143. Labels written by a
    // To drag carry no leading blanks.
    QTest::newRow("left 100") << clRed << 50 << -100 << 137 << 143 << "0 : 143" << 50;
    // Stopped one pixel right of the From marker's right edge; pushes the value down.
    QTest::newRow("past From") << clGreen << 100 << -300 << 12 << 1 << "0 : 1" << 1;
    // Stopped one pixel right of the bar's end (12 + 225 + 1); a To marker at 238 reads 255.
    QTest::newRow("past end") << clBlue << 100 << 300 << 238 << 255 << "0 : 255" << 100;
    QTest::newRow("size pushes") << clBlack << 200 << -100 << 137 << 143 << "1 : 143" << 143;
  }
  void toDrag() {
    QFETCH(TColor, row);
    QFETCH(int, value);
    QFETCH(int, dx);
    QFETCH(int, left);
    QFETCH(int, to);
    QFETCH(QString, label);
    QFETCH(int, valueAfter);
    Show(row, row == clBlack ? 1 : 0, 255, value);
    TRowControls r = Row(row);
    Drag(r.imgTo, dx);
    QCOMPARE(r.imgTo->x(), left);
    QCOMPARE(ToOf(*cc, row), to);
    QCOMPARE(r.imgTo->toolTip(), QString::number(to));
    QCOMPARE(r.lblRange->text(), label);
    QCOMPARE(ValueOf(*cc, row), valueAfter);
    QCOMPARE(r.lblPosition->text(), QString::number(valueAfter));
    QVERIFY(ValueOf(*cc, row) <= ToOf(*cc, row));
    // The Position marker's left edge plus 11 is the indicator line, and after a To drag that line
    // must not lie beyond the To marker's left edge.
    QVERIFY(r.imgPosition->x() + 11 <= r.imgTo->x());
  }

  // At start the size row keeps its design place while the pen's size is drawn at
  // random: a To marker dragged below that size takes the value down to To, and the
  // value's marker and indicator line go there with it.
  void toDragTakesTheSizeMarkerAlong_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("to");
    QTest::newRow("40 down to 28") << 40 << -202 << 28;
    QTest::newRow("200 down to 143") << 200 << -101 << 143;
  }
  void toDragTakesTheSizeMarkerAlong() {
    QFETCH(int, size);
    QFETCH(int, dx);
    QFETCH(int, to);
    // Changes the size without refreshing the row, which recreates the state at start: the object
    // holds a size that the marker does not show yet.
    cc->SetSize(size);
    TRowControls r = Row(clBlack);
    // Guards the premise of the test. If the To marker ran into the Position marker, the ordinary
    // pushing would lower the value and the correction of an out-of-range value would go untested.
    QVERIFY(r.imgPosition->x() + 11 < r.imgTo->x() + dx); // the drag does not push it
    Drag(r.imgTo, dx);
    QCOMPARE(ToOf(*cc, clBlack), to);
    QCOMPARE(cc->Size(), to);
    QCOMPARE(r.lblPosition->text(), QString::number(to));
    // For 28 this is 12 + 25 = 37, with the marker at 26. The place is computed from the corrected
    // value, so it is the same wherever the marker stood before.
    const int indicator = 12 + RoundHalfEven(to * w->Graph().TavlekFactor());
    QCOMPARE(r.shpIndicator->x(), indicator);
    QCOMPARE(r.imgPosition->x(), indicator - 11);
    QCOMPARE(r.imgPosition->toolTip(), QString::number(to));
  }

  void positionDrag_data() {
    AddRowColumn();
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("value");
    // Range 50..200 puts From at 44 and To at 188; the value starts at 100 (left 89).
    QTest::newRow("right 10") << clRed << 10 << 99 << 112;
    QTest::newRow("past From") << clGreen << -500 << 44 << 50;
    // The marker stops where its indicator meets To: 188 - 11 = 177. There 177 * 255 / 225 = 200.6
    // would round to 201, one above the range, so the value is limited to 200.
    QTest::newRow("past To") << clBlue << 500 << 177 << 200; // reads 201, kept at To
    QTest::newRow("size") << clBlack << -20 << 69 << 78;
  }
  void positionDrag() {
    QFETCH(TColor, row);
    QFETCH(int, dx);
    QFETCH(int, left);
    QFETCH(int, value);
    TRowControls r = Row(row);
    // Sets both ends away from the bar's limits, so the "past" rows stop at the range markers and
    // not at the ends of the bar.
    Show(row, 50, 200, 100);
    QCOMPARE(r.imgPosition->x(), 89);
    Drag(r.imgPosition, dx);
    QCOMPARE(r.imgPosition->x(), left);
    QCOMPARE(r.shpIndicator->x(), left + 11);
    QCOMPARE(ValueOf(*cc, row), value);
    QCOMPARE(r.lblPosition->text(), QString::number(value));
    QCOMPARE(r.imgPosition->toolTip(), QString::number(value));
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));
    // Dragging the value works within the range and must not widen it. This is the opposite of the
    // range markers, which take the value along.
    QCOMPARE(FromOf(*cc, row), 50);
    QCOMPARE(ToOf(*cc, row), 200);
  }

  // Moves keep reaching a pressed marker while the pointer is far outside it, through
  // the window's own event routing.
  void dragContinuesOutsideMarker() {
    // Events go to the native window here, not to a widget as in Drag, so Qt itself has to choose
    // the receiver. That choice is what this test is about.
    QWindow *window = w->windowHandle();
    QWidget *to = RowView(*w, "Red").imgTo;
    auto inWindow = [&](QWidget *widget, QPoint p) {
      return window->mapFromGlobal(widget->mapToGlobal(p));
    };
    const QPoint press = inWindow(to, QPoint(3, 12));
    // The press makes Qt send the following moves to the To marker until the button is released,
    // whichever widget lies under the pointer.
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    // 100 pixels to the left, over the green row: the move still belongs to the To marker.
    QTest::mouseMove(window, press + QPoint(-100, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, press + QPoint(-100, 30));
    QCOMPARE(to->x(), 141); // its left edge went where the pointer went: 238 + (3 - 100) - 3
    // To ends at pixel 141, and (141 - 11) * 255 / 225 = 147.3 reads as 147.
    QCOMPARE(cc->RedTo, 147);
    // The pointer finished over the green row, so an unchanged green To marker shows that the move
    // was not handed to that row.
    QCOMPARE(RowView(*w, "Green").imgTo->x(), 238);
    QCOMPARE(cc->GreenTo, 255);
  }

  void noDragWithModifierOrOtherButton_data() {
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::newRow("shift") << Qt::MouseButtons(Qt::LeftButton)
                           << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl") << Qt::MouseButtons(Qt::LeftButton)
                          << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("alt") << Qt::MouseButtons(Qt::LeftButton)
                         << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << Qt::KeyboardModifiers();
    QTest::newRow("left+right") << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton)
                                << Qt::KeyboardModifiers();
    QTest::newRow("middle") << Qt::MouseButtons(Qt::MiddleButton) << Qt::KeyboardModifiers();
  }
  void noDragWithModifierOrOtherButton() {
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, mods);
    Show(clRed, 0, 255, 100);
    TRowControls r = RowView(*w, "Red");
    const QString range = r.lblRange->text();
    for (QWidget *marker : {static_cast<QWidget *>(r.imgFrom), static_cast<QWidget *>(r.imgTo),
                            static_cast<QWidget *>(r.imgPosition)}) {
      // Both directions are tried because From rests at 0 and cannot go left, and To at 237 has a
      // single pixel left to its right. Each marker thus gets at least one move that would shift
      // it if the drag were accepted.
      MoveOver(marker, 40, buttons, mods);
      MoveOver(marker, -40, buttons, mods);
    }
    QCOMPARE(r.imgFrom->x(), 0);
    QCOMPARE(r.imgTo->x(), 237);
    QCOMPARE(r.imgPosition->x(), 89);
    QCOMPARE(cc->Red(), 100);
    QCOMPARE(cc->RedFrom, 0);
    QCOMPARE(cc->RedTo, 255);
    QCOMPARE(r.lblRange->text(), range);
    // The same moves with the left button alone do drag.
    MoveOver(r.imgPosition, 40, Qt::LeftButton, {});
    // 89 + 40 = 129. No press was sent before this move, so the marker goes by the buttons held in
    // the move event itself. Without this check the test would pass if MoveOver did nothing at
    // all.
    QCOMPARE(r.imgPosition->x(), 129);
  }

  // During a run the markers are disabled: a disabled marker takes no drag.
  void disabledMarkerTakesNoDrag() {
    Show(clBlue, 0, 255, 100);
    RowView(*w, "Blue").imgFrom->setEnabled(false);
    RowView(*w, "Blue").imgPosition->setEnabled(false);
    // The mouse events go through the window, so the disabled state takes effect in Qt's normal
    // routing. Position (11, 5) is the middle of the 23-pixel marker, and the move to 60 would
    // shift a live marker well away from 89.
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {},
                      w->windowHandle()->mapFromGlobal(
                          RowView(*w, "Blue").imgPosition->mapToGlobal(QPoint(11, 5))));
    QTest::mouseMove(w->windowHandle(), w->windowHandle()->mapFromGlobal(
                                            RowView(*w, "Blue").imgPosition->mapToGlobal(QPoint(60, 5))));
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {},
                        w->windowHandle()->mapFromGlobal(
                            RowView(*w, "Blue").imgPosition->mapToGlobal(QPoint(60, 5))));
    QCOMPARE(RowView(*w, "Blue").imgPosition->x(), 89);
    QCOMPARE(cc->Blue(), 100);
  }

  // A drag that starts on the bare size row (here on its bar, which takes no mouse input)
  // or on its disabled From marker moves nothing.
  void bareSizeRowDoesNotDrag_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("disableFrom");
    // The bar covers x 12 to 236 and y 4 to 19 of the row. (100, 8) is on it, (180, 22) is in the
    // strip beneath, and (5, 10) is on the From marker, which is 11 pixels wide.
    QTest::newRow("bar") << QPoint(100, 8) << false;
    QTest::newRow("below bar") << QPoint(180, 22) << false;
    QTest::newRow("disabled From") << QPoint(5, 10) << true;
  }
  void bareSizeRowDoesNotDrag() {
    QFETCH(QPoint, press);
    QFETCH(bool, disableFrom);
    TRowControls r = RowView(*w, "Size");
    r.imgFrom->setEnabled(!disableFrom);
    QWindow *window = w->windowHandle();
    // Presses are given in the row panel's coordinates and converted through the screen, so they
    // stay right wherever the panel and window are placed.
    auto at = [&](QPoint p) { return window->mapFromGlobal(r.pnlRange->mapToGlobal(p)); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(press));
    QTest::mouseMove(window, at(press + QPoint(60, 0)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(press + QPoint(60, 0)));
    QCOMPARE(r.imgFrom->x(), 0);
    QCOMPARE(cc->SizeFrom, 1);
    QCOMPARE(r.lblRange->text(), QStringLiteral(" 1 : 255"));
  }

  void rangeLabelClick_data() {
    AddRowColumn();
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("from");
    QTest::newRow("red") << clRed << "0 : 255" << 0;
    QTest::newRow("green") << clGreen << "0 : 255" << 0;
    QTest::newRow("blue") << clBlue << "0 : 255" << 0;
    QTest::newRow("size") << clBlack << "1 : 255" << 1;
  }
  void rangeLabelClick() {
    QFETCH(TColor, row);
    QFETCH(QString, label);
    QFETCH(int, from);
    TRowControls r = Row(row);
    Show(row, 50, 200, 120);
    // Two real drags give the click something to undo: From goes from 44 to 84 and To from 188 to
    // 148. The Position marker at 107 lies clear of both, so the value is not pushed and 120 can
    // be checked at the end.
    Drag(r.imgFrom, 40);
    Drag(r.imgTo, -40);
    QVERIFY(r.imgFrom->x() != 0);
    const int position = r.imgPosition->x();
    QTest::mouseClick(r.lblRange, Qt::LeftButton);
    QCOMPARE(r.lblRange->text(), label);
    QCOMPARE(FromOf(*cc, row), from);
    QCOMPARE(ToOf(*cc, row), 255);
    QCOMPARE(r.imgFrom->x(), 0);
    // The click puts To back at the design place 238, not at the 237 that SetColorControls would
    // compute for 255.
    QCOMPARE(r.imgTo->x(), 238);
    QCOMPARE(r.imgFrom->toolTip(), QString::number(from));
    QCOMPARE(r.imgTo->toolTip(), QStringLiteral("255"));
    QCOMPARE(r.imgPosition->x(), position); // the value stays where it was
    QCOMPARE(ValueOf(*cc, row), 120);
  }

  void changesBox_data() {
    AddRowColumn();
    QTest::newRow("red") << clRed;
    QTest::newRow("size") << clBlack;
  }
  void changesBox() {
    QFETCH(TColor, row);
    TRowControls r = Row(row);
    // Moves the range off its default. With a full range, a click on the disabled label would look
    // the same whether it was ignored or obeyed.
    Drag(r.imgFrom, 40);
    const QString range = r.lblRange->text();
    QTest::mouseClick(r.chkChange, Qt::LeftButton);
    QVERIFY(!r.chkChange->isChecked());
    // The flag in the colour object is checked apart from the box, as this flag is what keeps
    // IncColor from stepping the row further down.
    QVERIFY(!ChangeOf(*cc, row));
    QVERIFY(!r.tglDirection->isEnabled());
    QVERIFY(!r.lblRange->isEnabled());
    QVERIFY(r.imgFrom->isEnabled());
    QVERIFY(r.imgTo->isEnabled());
    QVERIFY(r.imgPosition->isEnabled());
    // A click on the disabled range label no longer resets the range.
    QTest::mouseClick(r.lblRange, Qt::LeftButton);
    QCOMPARE(r.lblRange->text(), range);
    // More than 1 rules out a reset on every row, because a reset would give 0 for colours and 1
    // for size.
    QVERIFY(FromOf(*cc, row) > 1);
    // The row's markers still set the range.
    Drag(r.imgFrom, 10);
    // 40 from the first drag plus 10. Unchecking "Changes" stops the stepping and the range reset,
    // but the user can still set the range by hand.
    QCOMPARE(r.imgFrom->x(), 50);
    // The row stops moving.
    const int value = ValueOf(*cc, row);
    cc->IncColor();
    QCOMPARE(ValueOf(*cc, row), value);

    QTest::mouseClick(r.chkChange, Qt::LeftButton);
    QVERIFY(ChangeOf(*cc, row));
    QVERIFY(r.tglDirection->isEnabled());
    QVERIFY(r.lblRange->isEnabled());
  }

  void directionSwitch_data() {
    AddRowColumn();
    QTest::newRow("red") << clRed;
    QTest::newRow("green") << clGreen;
    QTest::newRow("blue") << clBlue;
    QTest::newRow("size") << clBlack;
  }
  void directionSwitch() {
    QFETCH(TColor, row);
    // All four directions start as increasing. The check after the click depends on it, since it
    // expects just the clicked row to differ.
    for (TColor c : {clRed, clGreen, clBlue, clBlack})
      QVERIFY(IncOf(*cc, c));
    QTest::mouseClick(Row(row).tglDirection, Qt::LeftButton);
    QVERIFY(!Row(row).tglDirection->isChecked());
    QCOMPARE(Row(row).tglDirection->StateCaption(), QStringLiteral("Dec"));
    // Looks at every row, not just the clicked one, so a switch wired to another row's flag would
    // be caught. The second click then proves that the switch works both ways.
    for (TColor c : {clRed, clGreen, clBlue, clBlack})
      QCOMPARE(IncOf(*cc, c), c != row);
    QTest::mouseClick(Row(row).tglDirection, Qt::LeftButton);
    QVERIFY(IncOf(*cc, row));
  }

  void randomColor() {
    // Must be set before the click. The button and the comparison object then draw from the same
    // seed; with a changing seed their colours would have no relation.
    RandomSetReseedSource(&FixedSeed);
    // Gives the size row values that are easy to recognise, so the checks at the end can tell that
    // the random draw left this row alone.
    cc->SizeFrom = 5;
    cc->SizeTo = 99;
    cc->SetSize(42);
    cc->SizeChange = true;
    const QString sizeRange = RowView(*w, "Size").lblRange->text();
    QTest::mouseClick(Ctl<QToolButton>(*w, "btnRandomColor"), Qt::LeftButton);

    // The same draws on a second object tell what the button drew.
    TChangeColor expected;
    expected.SetRandomColorExt();
    QCOMPARE(cc->RedFrom, expected.RedFrom);
    QCOMPARE(cc->Green(), expected.Green());
    QCOMPARE(cc->BInc(), expected.BInc());
    for (TColor row : {clRed, clGreen, clBlue}) {
      TRowControls r = Row(row);
      QCOMPARE(r.lblRange->text(),
               QStringLiteral("%1 : %2").arg(FromOf(*cc, row)).arg(ToOf(*cc, row)));
      // The button's refresh writes range labels without padding, unlike a From drag or the design
      // text, which align the first number with leading blanks.
      QVERIFY(!r.lblRange->text().startsWith(QLatin1Char(' ')));
      QCOMPARE(r.tglDirection->isChecked(), IncOf(*cc, row));
      QCOMPARE(r.chkChange->isChecked(), ChangeOf(*cc, row));
      QCOMPARE(r.lblPosition->text(), QString::number(ValueOf(*cc, row)));
      // qRound and half-even rounding agree here: the factor equals 15 / 17, so a whole value
      // never lands on an exact half where the two rules would part.
      QCOMPARE(r.imgFrom->x(), qRound(FromOf(*cc, row) * w->Graph().TavlekFactor()));
    }
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));
    // The size row is untouched.
    QCOMPARE(cc->SizeFrom, 5);
    QCOMPARE(cc->SizeTo, 99);
    QCOMPARE(cc->Size(), 42);
    QCOMPARE(RowView(*w, "Size").lblRange->text(), sizeRange);
  }

  void dialogColor() {
    SetRow(*cc, clRed, 0, 255, 5);
    // Green starts at 60 within 50 to 200, and the dialog will answer 20, below that range. Red
    // and blue get answers inside their ranges, so only green has to be widened.
    SetRow(*cc, clGreen, 50, 200, 60);
    SetRow(*cc, clBlue, 0, 100, 70);
    w->Graph().SetColorControls(true);
    QCOMPARE(RowView(*w, "Green").imgFrom->x(), 44);
    const QColor before = Swatch();
    fPrompt.ColorAnswers.enqueue(QColor(10, 20, 30));
    Ctl<QAction>(*w, "miDialogColor")->trigger();
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Kind, QStringLiteral("ChooseColor"));
    QCOMPARE(Swatch(), QColor(10, 20, 30));
    QCOMPARE(cc->Green(), 20);
    QCOMPARE(cc->GreenFrom, 20); // widened down to the colour
    QCOMPARE(cc->GreenTo, 200);
    // 20 * 225 / 255 = 17.6, so the From marker goes to 18. The widened range reaches the marker
    // and label as well as the colour object.
    QCOMPARE(RowView(*w, "Green").imgFrom->x(), 18);
    QCOMPARE(RowView(*w, "Green").lblRange->text(), QStringLiteral("20 : 200"));
    QCOMPARE(RowView(*w, "Green").lblPosition->text(), QStringLiteral("20"));
    QCOMPARE(cc->Red(), 10);
    QCOMPARE(cc->Blue(), 30);
    // Shows that the answer really changed the swatch, so the cancel check below compares with a
    // colour that came from the dialog.
    QVERIFY(before != Swatch());

    // Cancelled: nothing changes.
    fPrompt.ColorAnswers.enqueue(std::nullopt);
    Ctl<QAction>(*w, "miDialogColor")->trigger();
    QCOMPARE(Swatch(), QColor(10, 20, 30));
    QCOMPARE(cc->GreenFrom, 20);
  }

  // A press of any button on the swatch pops up its menu.
  void swatchPopsUpMenu_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
  }
  void swatchPopsUpMenu() {
    QFETCH(Qt::MouseButton, button);
    QVERIFY(!Ctl<QMenu>(*w, "pmColorShape")->isVisible());
    QTest::mousePress(Ctl<QFrame>(*w, "shpCurrColor"), button);
    // Waits with a timeout, so the menu may open either during the press or on a later turn of the
    // event loop.
    QTRY_VERIFY(Ctl<QMenu>(*w, "pmColorShape")->isVisible());
    // The menu is closed before the release is sent, so the release goes to the swatch with no
    // popup in the way and the next data row starts with the button up.
    Ctl<QMenu>(*w, "pmColorShape")->close();
    QTest::mouseRelease(Ctl<QFrame>(*w, "shpCurrColor"), button);
  }

  void colorToCanvas() {
    // A reference, not a copy: the size checks after each resize have to see the picture that the
    // window is working with at that moment.
    QImage &picture = w->Image()->Picture();
    // Make the window smaller: the picture keeps its larger size and is covered whole.
    // It grows first as far as the desktop lets it (the picture stops at its size).
    const QSize desktop = w->Image()->screen()->virtualSize();
    const int grow = qMin(80, desktop.width() - w->Image()->width());
    // On a desktop with no room to grow, the picture could not become wider than the widget. The
    // test then stops here with a clear failure and does not wait for a state that cannot come.
    QVERIFY(grow > 0);
    w->resize(w->width() + grow, w->height() + 40);
    QTRY_VERIFY(picture.width() >= w->Image()->width());
    w->resize(w->width() - grow, w->height() - 40);
    // This is the state the test needs: part of the picture now lies outside the widget. Filling
    // just the visible area would leave that part white and fail the pixel loop.
    QTRY_VERIFY(picture.width() > w->Image()->width());
    picture.fill(Qt::white);
    // A single odd pixel near the corner makes the starting picture uneven, so the fill has to
    // overwrite existing drawing and not just a plain background.
    picture.setPixelColor(3, 3, Qt::black);

    SetRow(*cc, clRed, 0, 255, 200);
    SetRow(*cc, clGreen, 0, 255, 100);
    SetRow(*cc, clBlue, 0, 255, 7);
    w->Graph().SetColorControls(false);
    Ctl<QAction>(*w, "miCanvasColor")->trigger();
    const QColor expected(200, 100, 7);
    QVERIFY(picture.width() >= w->Image()->width() && picture.height() >= w->Image()->height());
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) != expected)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2 not filled").arg(x).arg(y)));
    // The action also leaves its colour and the solid style set on the canvas brush, so whatever
    // uses that brush next starts from them.
    QCOMPARE(w->Canvas()->BrushColor(), QColorToTColor(expected));
    QVERIFY(w->Canvas()->BrushStyle() == TBrushStyle::bsSolid);
  }

  void copyChangeColor() {
    TChangeColor source;
    // Each field gets a value of its own, so a copy that swaps two fields fails. The flags can
    // take just two values, so they are mixed to differ between neighbours.
    source.RedFrom = 1; source.GreenFrom = 2; source.BlueFrom = 3; source.SizeFrom = 4;
    source.RedTo = 201; source.GreenTo = 202; source.BlueTo = 203; source.SizeTo = 204;
    source.RedChange = false; source.GreenChange = true; source.BlueChange = false;
    source.SizeChange = false;
    source.SetRInc(false); source.SetGInc(true); source.SetBInc(false); source.SetSInc(false);
    source.SetRed(11); source.SetGreen(22); source.SetBlue(33); source.SetSize(44);
    // The components are 11, 22 and 33, or 0x0B, 0x16 and 0x21. None of these bytes occurs in
    // 0x123456, so a target that rebuilt its colour from the components would show it.
    source.SetCurrentColor(0x123456); // copied as it is, not recomposed
    w->Graph().CopyChangeColor(&source, cc);
    QCOMPARE(cc->RedFrom, 1); QCOMPARE(cc->GreenFrom, 2); QCOMPARE(cc->BlueFrom, 3);
    QCOMPARE(cc->SizeFrom, 4);
    QCOMPARE(cc->RedTo, 201); QCOMPARE(cc->GreenTo, 202); QCOMPARE(cc->BlueTo, 203);
    QCOMPARE(cc->SizeTo, 204);
    QVERIFY(!cc->RedChange); QVERIFY(cc->GreenChange); QVERIFY(!cc->BlueChange);
    QVERIFY(!cc->SizeChange);
    QVERIFY(!cc->RInc()); QVERIFY(cc->GInc()); QVERIFY(!cc->BInc()); QVERIFY(!cc->SInc());
    QCOMPARE(cc->Red(), 11); QCOMPARE(cc->Green(), 22); QCOMPARE(cc->Blue(), 33);
    QCOMPARE(cc->Size(), 44);
    QCOMPARE(cc->CurrentColor(), 0x123456);

    // Source and target may be the same object. A copy that cleared or reset the target before
    // reading the source would lose the values here.
    w->Graph().CopyChangeColor(cc, cc);
    QCOMPARE(cc->Red(), 11);
    QCOMPARE(cc->SizeTo, 204);
    QCOMPARE(cc->CurrentColor(), 0x123456);
  }

  void demoGraph() {
    // init turned the mode on; off again hides the panel.
    QVERIFY(w->Graph().GraphDemo());
    QVERIFY(Ctl<QAction>(*w, "mniDemoGraph")->isChecked());
    // Each trigger flips the mode, so this sequence depends on the exact number of calls: off
    // here, on while controls are hidden, off again, and finally on with the collapsed panel.
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(!w->Graph().GraphDemo());
    QVERIFY(!Ctl<QAction>(*w, "mniDemoGraph")->isChecked());
    QVERIFY(!Ctl<QFrame>(*w, "pnlGraph")->isVisible());

    // With "Hide Controls" checked the mode and its mark are set but no panel shows.
    Ctl<QAction>(*w, "mniHideControls")->setChecked(true);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(w->Graph().GraphDemo());
    QVERIFY(Ctl<QAction>(*w, "mniDemoGraph")->isChecked());
    QVERIFY(!Ctl<QFrame>(*w, "pnlGraph")->isVisible());
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(!w->Graph().GraphDemo());

    // A collapsed panel comes back collapsed.
    Ctl<QAction>(*w, "mniHideControls")->setChecked(false);
    // The panel is hidden at this point, so show() just clears the label's hidden flag. The label
    // becomes visible later, together with the panel, and until then the flag is what marks the
    // panel as collapsed.
    Ctl<QLabel>(*w, "imgGraphLeft")->show();
    Ctl<QLabel>(*w, "imgGraphRight")->hide();
    Ctl<QFrame>(*w, "pnlGraph")->resize(400, Ctl<QFrame>(*w, "pnlGraph")->height());
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(Ctl<QFrame>(*w, "pnlGraph")->isVisible());
    // The width of 400 set above is replaced by the collapsed width of 13, so the panel decides by
    // the arrow labels' state and not by the width it had.
    QCOMPARE(Ctl<QFrame>(*w, "pnlGraph")->width(), 13);
    QVERIFY(Ctl<QLabel>(*w, "imgGraphLeft")->isVisible());
    QVERIFY(Ctl<QLabel>(*w, "imgGraphRight")->isHidden());
  }

  // During a run the range controls are disabled and the panel follows the pen after
  // each move; the range labels, swatch, shape list and "Random Pen" stay usable.
  void runDisablesRangeControlsAndShowsPen() {
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(*w, "cbShape")->setCurrentIndex(0);
    Show(clRed, 0, 255, 100);
    // Gives green a range that is not full before the run starts, as its From marker is disabled
    // afterwards. The label click during the run then has something to reset.
    Drag(RowView(*w, "Green").imgFrom, 30);
    w->Session().ToggleRun();
    QVERIFY(w->Session().RunActive());

    // The same list is used during and after the run, so a control that was disabled but never
    // enabled again is caught. Four rows of five controls plus the random colour button make 21.
    QList<QWidget *> disabled;
    for (const char *name : {"Red", "Green", "Blue", "Size"}) {
      const TRowControls r = RowView(*w, name);
      disabled << r.chkChange << r.tglDirection << r.imgFrom << r.imgPosition << r.imgTo;
    }
    disabled << Ctl<QToolButton>(*w, "btnRandomColor");
    QCOMPARE(disabled.size(), 21);
    for (QWidget *c : disabled)
      QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    for (QWidget *c : {static_cast<QWidget *>(RowView(*w, "Red").lblRange), static_cast<QWidget *>(Ctl<QFrame>(*w, "shpCurrColor")),
                       static_cast<QWidget *>(Ctl<QComboBox>(*w, "cbShape")), static_cast<QWidget *>(Ctl<QCheckBox>(*w, "chkRandomPen"))})
      QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));

    // A range-label click still works during a run.
    QTest::mouseClick(RowView(*w, "Green").lblRange, Qt::LeftButton);
    QCOMPARE(RowView(*w, "Green").lblRange->text(), QStringLiteral("0 : 255"));
    QCOMPARE(cc->GreenFrom, 0);

    // One move in graph mode: the colour object steps per point, the panel shows it after.
    w->Session().tmrSetPosTimer();
    // The move runs on its own thread. Reading the colour object or the row before that thread
    // ends would race with the stepping, and this wait also lets queued events reach the panel.
    QTRY_VERIFY(!w->Mover().ThreadRunning());
    const int red = cc->Red();
    QCOMPARE(RowView(*w, "Red").lblPosition->text(), QString::number(red));
    // The expected place comes from the red value read after the move, because the number of steps
    // is not known in advance. The checks compare panel and colour object and assume no fixed
    // colour.
    QCOMPARE(RowView(*w, "Red").shpIndicator->x(), 12 + RoundHalfEven(red * double(w->Graph().TavlekFactor())));
    QCOMPARE(RowView(*w, "Red").imgPosition->toolTip(), QString::number(red));
    QCOMPARE(Swatch(), TColorToQColor(cc->CurrentColor()));

    w->Session().ToggleRun();
    QVERIFY(!w->Session().RunActive());
    for (QWidget *c : disabled)
      QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
  }

  // After a run, a row whose "Changes" box is unchecked keeps its switch disabled.
  void switchFollowsBoxAfterRun() {
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    QTest::mouseClick(RowView(*w, "Blue").chkChange, Qt::LeftButton);
    QVERIFY(!RowView(*w, "Blue").tglDirection->isEnabled());
    // Starts the run and stops it at once. Ending a run enables the controls again, and the test
    // asks whether that step respects the box or enables everything blindly.
    w->Session().ToggleRun();
    w->Session().ToggleRun();
    QVERIFY(!w->Session().RunActive());
    QVERIFY(RowView(*w, "Blue").chkChange->isEnabled());
    QVERIFY(!RowView(*w, "Blue").tglDirection->isEnabled());
    QVERIFY(!RowView(*w, "Blue").lblRange->isEnabled());
    // Rows whose box stayed checked must get their switch back; otherwise a run end that left
    // every switch disabled would pass the blue checks above.
    QVERIFY(RowView(*w, "Red").tglDirection->isEnabled());
    QVERIFY(RowView(*w, "Size").tglDirection->isEnabled());
    // Checking the box again enables the switch, so the disabled state came from the box and was
    // not left over from the run.
    QTest::mouseClick(RowView(*w, "Blue").chkChange, Qt::LeftButton);
    QVERIFY(RowView(*w, "Blue").tglDirection->isEnabled());
    QVERIFY(cc->BlueChange);
  }

  void demoGraphShortcut() {
    QCOMPARE(Ctl<QAction>(*w, "mniDemoGraph")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    QVERIFY(Ctl<QAction>(*w, "mniDemoGraph")->isCheckable());
  }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included after
// it. Without that the meta object is undefined and the program does not link.
FENWO_TEST_MAIN(TestGraphPanel)
#include "tst_graphpanel.moc"
