// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel's small widgets: toggle switch, gradient bar, marker pictures and the
// colour swatch, each driven by real mouse and key events and checked by what it paints.
#include "ColorShape.h"
#include "GradientBar.h"
#include "MarkerImage.h"
#include "TestEnv.h"
#include "ToggleSwitch.h"

#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>

namespace {

// QWidget::grab paints the widget into a pixmap whether or not it is shown, so tests without a
// show() can read pixels too. The coordinates match widget coordinates at a device pixel ratio of
// 1.
QImage Render(QWidget &aWidget) { return aWidget.grab().toImage(); }

// Compares channel by channel with the limit included, and ignores alpha. With the default
// tolerance of 6, a green of 128 accepts 122 to 134.
bool Near(const QColor &a, const QColor &b, int tolerance = 6) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The slots share no state: each builds its widgets on its own stack, so a slot can run alone or
// in another order.
class TestGraphWidgets : public QObject {
  Q_OBJECT

private slots:
  void toggleSwitchFlipsOnClickAndKey() {
    QWidget host;
    // Declared after its host, the switch is destroyed first and leaves the parent. In the other
    // order the host would delete an object that lives on the stack.
    TToggleSwitch sw(&host);
    sw.setGeometry(0, 0, 60, 15);
    sw.SetSwitchSize(36, 15, 13);
    sw.SetStateCaptions(QStringLiteral("Inc"), QStringLiteral("Dec"));
    sw.setChecked(true);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The spy starts after setChecked(true), so the starting state is not counted among the
    // toggles below.
    QSignalSpy toggled(&sw, &QAbstractButton::toggled);

    QCOMPARE(sw.StateCaption(), QStringLiteral("Inc"));
    // Taken while the switch is on, as the reference for where the thumb stands after the click.
    const QRect onThumb = sw.ThumbRect();
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, 7));
    QVERIFY(!sw.isChecked());
    QCOMPARE(sw.StateCaption(), QStringLiteral("Dec"));
    QVERIFY(sw.ThumbRect().left() < onThumb.left()); // the thumb went to the left end
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), false);

    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    QVERIFY(sw.isChecked());

    // A state set by code is reported too; setting the same state is not.
    sw.setChecked(false);
    sw.setChecked(false);
    // Three so far: the click, the space key and the first setChecked(false). The repeated call
    // adds none.
    QCOMPARE(toggled.size(), 3);

    // Disabled, a click changes nothing.
    sw.setEnabled(false);
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, 7));
    QVERIFY(!sw.isChecked());
    QCOMPARE(toggled.size(), 3);
  }

  // The painted thumb sits at the right end when on and at the left end when off.
  void toggleSwitchPaintsItsState() {
    TToggleSwitch sw;
    sw.resize(60, 15);
    sw.SetSwitchSize(36, 15, 13);
    sw.setChecked(true);
    // Both pictures are read at x 29. That point lies on the thumb when the switch is on and on
    // the bare track when it is off, so a thumb that stays put fails one of the two.
    const QImage on = Render(sw);
    sw.setChecked(false);
    const QImage off = Render(sw);
    QVERIFY(on != off);
    const QPalette &pal = sw.palette();
    // On: a filled track with the thumb at the right end.
    QVERIFY(Near(on.pixelColor(8, 7), pal.color(QPalette::Highlight), 20));
    QVERIFY(Near(on.pixelColor(29, 7), pal.color(QPalette::HighlightedText), 20));
    // Off: an empty track with the thumb at the left end.
    QVERIFY(Near(off.pixelColor(6, 7), pal.color(QPalette::WindowText), 20));
    QVERIFY(Near(off.pixelColor(29, 7), pal.color(QPalette::Base), 20));
  }

  // At a width of 225 the end pixels are 0 and 224 and the exact middle is 112, where green should
  // be 128 * 112 / 224 = 64. Neighbouring pixels may be equal, since 225 pixels share at most 129
  // green levels.
  void gradientBarRamp() {
    TGradientBar bar;
    bar.resize(225, 16);
    bar.SetColors(Qt::black, QColor(0, 128, 0));
    bar.SetSteps(256);
    const QImage img = Render(bar);
    QVERIFY(Near(img.pixelColor(0, 8), Qt::black));
    QVERIFY(Near(img.pixelColor(224, 8), QColor(0, 128, 0)));
    QVERIFY(Near(img.pixelColor(112, 8), QColor(0, 64, 0), 8));
    // Left to right, the green channel never falls.
    for (int x = 1; x < 225; ++x)
      QVERIFY(img.pixelColor(x, 8).green() >= img.pixelColor(x - 1, 8).green());
    // Mouse events pass through the bar to whatever lies under it.
    QVERIFY(bar.testAttribute(Qt::WA_TransparentForMouseEvents));
  }

  // Four steps over 100 pixels must give exactly four colours, with pure black and pure white
  // among them. A blended pixel between two bands would be a fifth colour and fail the count.
  void gradientBarBands() {
    TGradientBar bar;
    bar.resize(100, 10);
    bar.SetColors(Qt::black, Qt::white);
    bar.SetSteps(4);
    const QImage img = Render(bar);
    QSet<QRgb> colours;
    for (int x = 0; x < 100; ++x)
      colours.insert(img.pixel(x, 5));
    QCOMPARE(colours.size(), 4);
    QVERIFY(Near(img.pixelColor(0, 5), Qt::black));
    QVERIFY(Near(img.pixelColor(99, 5), Qt::white));
  }

  // Each row names one point that must be painted and one that must be see-through. "from" and
  // "to" swap these points, so a picture facing the wrong way fails. The kind travels as an int
  // and is cast back in markerPictures.
  void markerPictures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("solid");
    QTest::addColumn<QPoint>("clear");
    QTest::newRow("from") << int(TMarkerImage::TKind::From) << QSize(11, 24) << QPoint(10, 1)
                          << QPoint(0, 1);
    QTest::newRow("to") << int(TMarkerImage::TKind::To) << QSize(11, 24) << QPoint(0, 1)
                        << QPoint(10, 1);
    QTest::newRow("position") << int(TMarkerImage::TKind::Position) << QSize(23, 11)
                              << QPoint(11, 6) << QPoint(1, 1);
    QTest::newRow("collapse") << int(TMarkerImage::TKind::ArrowLeft) << QSize(11, 24)
                              << QPoint(3, 12) << QPoint(10, 1);
    QTest::newRow("expand") << int(TMarkerImage::TKind::ArrowRight) << QSize(11, 24)
                            << QPoint(8, 12) << QPoint(0, 1);
  }
  void markerPictures() {
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(QPoint, solid);
    QFETCH(QPoint, clear);
    const QImage img =
        TMarkerImage::Picture(static_cast<TMarkerImage::TKind>(kind), size).toImage();
    QCOMPARE(img.size(), size);
    // The painted point may be slightly smoothed, so an alpha above 200 will do; the clear point
    // must be fully transparent.
    QVERIFY(img.pixelColor(solid).alpha() > 200);
    QCOMPARE(img.pixelColor(clear).alpha(), 0);
  }

  void markerReportsMovesAndClicks() {
    QWidget host;
    host.resize(300, 40);
    TMarkerImage marker(TMarkerImage::TKind::From, QRect(100, 0, 11, 24), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(marker.cursor().shape(), Qt::SizeHorCursor);
    QSignalSpy moved(&marker, &TMarkerImage::MouseMoved);
    QSignalSpy clicked(&marker, &TMarkerImage::Clicked);

    // Through the window, so the press grabs the mouse for the marker.
    QWindow *window = host.windowHandle();
    // The press lands at x 3 inside the marker, whose left edge is at 100 in the host.
    QTest::mousePress(window, Qt::LeftButton, Qt::ShiftModifier, QPoint(103, 10));
    QTest::mouseMove(window, QPoint(20, 30)); // far outside the marker
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(20, 30));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.at(0).at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));
    // The reported x is measured from the marker's own left edge: 20 - 100 = -80. Measured from
    // the press point it would be 20 - 103 = -83.
    QCOMPARE(moved.at(0).at(2).toInt(), -80);
    QCOMPARE(clicked.size(), 0); // released outside

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(105, 10));
    QCOMPARE(clicked.size(), 1);
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(105, 10));
    // The count stays at 1 because a right click is not reported as a click.
    QCOMPARE(clicked.size(), 1);
  }

  void colourShape() {
    QWidget host;
    TColorShape shape(&host);
    shape.setGeometry(0, 0, 79, 35);
    shape.SetBrushColor(QColor(12, 200, 99));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QImage img = Render(shape);
    QCOMPARE(img.pixelColor(40, 17), QColor(12, 200, 99));
    QVERIFY(img.pixelColor(0, 0) != QColor(12, 200, 99)); // rounded corner
    QSignalSpy down(&shape, &TColorShape::MouseDown);
    QTest::mousePress(&shape, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&shape, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(down.size(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    // The position arrives in screen coordinates, so the local point is mapped before comparing.
    // The count of one above also shows that the release sends no MouseDown.
    QCOMPARE(down.at(0).at(1).toPoint(), shape.mapToGlobal(QPoint(5, 5)));
  }
};

FENWO_TEST_MAIN(TestGraphWidgets)
#include "tst_graphwidgets.moc"
