// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeColor.h"
#include "Random.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// A pen with the red channel set up and every other channel frozen.
TChangeColor RedOnly(int aFrom, int aTo, int aValue, bool aInc) {
  TChangeColor c;
  c.GreenChange = c.BlueChange = c.SizeChange = false;
  c.RedFrom = static_cast<std::int16_t>(aFrom);
  c.RedTo = static_cast<std::int16_t>(aTo);
  c.SetRed(static_cast<std::int16_t>(aValue));
  c.SetRInc(aInc);
  return c;
}

QList<int> RedSteps(TChangeColor &aColor, int aCount) {
  QList<int> values;
  for (int i = 0; i < aCount; ++i) {
    aColor.IncColor();
    values << aColor.Red();
  }
  return values;
}

} // namespace

// Covers the pen's colour and size state: how IncColor walks a channel between From and To, how
// the random draws fill it, and how SetColor fits the ranges to a colour. Red stands in for the
// other channels in the stepping tests.
class TestChangeColor : public QObject {
  Q_OBJECT

private slots:
  // The constant source gives each reseed the same seed, so a failing draw repeats on the next
  // run. Tests that need varied draws replace it with a counter.
  void init() { RandomSetReseedSource([]() -> std::uint64_t { return 12345; }); }
  // Runs after a failed check too, where the rest of the test is skipped, so no test's counter
  // stays installed.
  void cleanup() { RandomSetReseedSource(nullptr); }

  void createState() {
    TChangeColor c;
    QVERIFY(c.Red() >= 0 && c.Red() <= 254);
    QVERIFY(c.Size() >= 1 && c.Size() <= 254);
    QCOMPARE(c.RedFrom, std::int16_t(0));
    QCOMPARE(c.SizeFrom, std::int16_t(1));
    QCOMPARE(c.BlueTo, std::int16_t(255));
    QCOMPARE(c.SizeTo, std::int16_t(255));
    QVERIFY(c.RInc() && c.GInc() && c.BInc() && c.SInc());
    QVERIFY(c.RedChange && c.GreenChange && c.BlueChange && c.SizeChange);
    QCOMPARE(c.CurrentColor(), TColor(c.Red() | (c.Green() << 8) | (c.Blue() << 16)));
  }

  // The triangle wave and its turns at the range ends.
  void triangleWave_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("inc");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("0..3 from 0 up") << 0 << 3 << 0 << true << QList<int>{1, 2, 3, 2, 1, 0, 1, 2};
    QTest::newRow("5..6 flips every step") << 5 << 6 << 5 << true << QList<int>{6, 5, 6, 5};
    QTest::newRow("at To while rising") << 10 << 20 << 20 << true << QList<int>{19, 18};
    QTest::newRow("at From while falling") << 10 << 20 << 10 << false << QList<int>{11, 12};
    // A value left above To (or below From) turns at once instead of running through
    // the whole 16-bit range.
    QTest::newRow("above To while rising") << 10 << 20 << 25 << true << QList<int>{19, 18};
    // The step counts from the range end and not from the stray value: 48 falling under 50..60
    // turns to rising and gives 50 + 1 = 51.
    QTest::newRow("below From while falling") << 50 << 60 << 48 << false << QList<int>{51, 52};
    // Rising already leads back into the range, so there is no jump: 48, then 49, 50, 51.
    QTest::newRow("below From while rising") << 50 << 60 << 48 << true << QList<int>{49, 50, 51};
    // 15 is above To, so it falls to 10 - 1 = 9; 9 is below From, so it rises to 20 + 1 = 21, and
    // so on between these two.
    QTest::newRow("From above To stays bounded") << 20 << 10 << 15 << true
                                                 << QList<int>{9, 21, 9, 21};
  }
  void triangleWave() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, value);
    QFETCH(bool, inc);
    QFETCH(QList<int>, expected);
    TChangeColor c = RedOnly(from, to, value, inc);
    QCOMPARE(RedSteps(c, static_cast<int>(expected.size())), expected);
  }

  void turnFlipsTheDirection() {
    TChangeColor c = RedOnly(10, 20, 20, true);
    c.IncColor();
    QVERIFY(!c.RInc());
    c = RedOnly(10, 20, 10, false);
    c.IncColor();
    QVERIFY(c.RInc());
  }

  // A frozen channel neither moves nor turns, even on a range end.
  void frozenChannel_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("value");
    // Rising on To, red would go to 254 and turn on the first step if the flag were ignored.
    QTest::newRow("change off, on To") << false << 0 << 255 << 255;
    QTest::newRow("change off, inside") << false << 0 << 255 << 100;
    QTest::newRow("From = To") << true << 40 << 40 << 40;
    // A range of one value freezes the channel where it stands: 90 is not pulled to 40.
    QTest::newRow("From = To, value elsewhere") << true << 40 << 40 << 90;
  }
  void frozenChannel() {
    QFETCH(bool, change);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, value);
    TChangeColor c = RedOnly(from, to, value, true);
    c.RedChange = change;
    for (int i = 0; i < 5; ++i)
      c.IncColor();
    QCOMPARE(int(c.Red()), value);
    QVERIFY(c.RInc());
  }

  void sizeStepLeavesTheColour() {
    TChangeColor c = RedOnly(0, 255, 10, true);
    c.RedChange = false;
    c.SizeChange = true;
    // Composes the colour from the channels first, so that the later comparison shows only what
    // the size step did.
    c.SetCurrenColor();
    const TColor before = c.CurrentColor();
    const int size = c.Size();
    c.IncColor();
    QCOMPARE(c.CurrentColor(), before);
    QVERIFY(c.Size() != size);
  }

  void incColorRecomposesTheColour() {
    TChangeColor c = RedOnly(0, 255, 10, true);
    c.SetGreen(0x22);
    c.SetBlue(0x33);
    c.IncColor();
    // Red steps from 10 to 11, 0x0B in the low byte; 0x22 and 0x33 keep their places above it.
    QCOMPARE(c.CurrentColor(), TColor(0x33220B));
  }

  void randomColourNeverReachesTheTop() {
    // SetRandomColor reseeds itself: each pass gets the next seed through the source.
    static std::uint64_t seed = 0;
    // The initializer of a static runs once per process, so the start is set again here.
    seed = 0;
    RandomSetReseedSource([]() -> std::uint64_t { return seed++; });
    TChangeColor c;
    for (int i = 0; i < 3000; ++i) {
      c.SetRandomColor();
      QVERIFY(c.Red() <= 254 && c.Green() <= 254 && c.Blue() <= 254);
      QVERIFY(c.Size() >= 1 && c.Size() <= 254);
      QVERIFY(c.Red() >= 0 && c.Green() >= 0 && c.Blue() >= 0);
    }
  }

  void randomColourExtRanges() {
    static std::uint64_t seed = 0;
    RandomSetReseedSource([]() -> std::uint64_t { return ++seed; });
    TChangeColor c;
    // Values unlike the constructor's, so that a draw touching the size would show in the checks
    // after the loop.
    c.SizeFrom = 3;
    c.SizeTo = 9;
    c.SetSize(5);
    c.SizeChange = false;
    for (int i = 0; i < 2000; ++i) {
      c.SetRandomColorExt();
      const std::int16_t froms[] = {c.RedFrom, c.GreenFrom, c.BlueFrom};
      const std::int16_t tos[] = {c.RedTo, c.GreenTo, c.BlueTo};
      const std::int16_t values[] = {c.Red(), c.Green(), c.Blue()};
      for (int k = 0; k < 3; ++k) {
        QVERIFY(froms[k] >= 0 && froms[k] <= 229);
        QVERIFY(tos[k] >= froms[k] + 10 && tos[k] <= 254);
        // Keeps the value off both ends: in 0..10, the narrowest width, it lies in 1..8, so the
        // first step cannot turn it.
        QVERIFY(values[k] >= froms[k] + 1 && values[k] <= tos[k] - 2);
      }
      QCOMPARE(c.CurrentColor(), TColor(c.Red() | (c.Green() << 8) | (c.Blue() << 16)));
    }
    // The size is not part of it.
    QCOMPARE(c.SizeFrom, std::int16_t(3));
    QCOMPARE(c.SizeTo, std::int16_t(9));
    QCOMPARE(c.Size(), std::int16_t(5));
    QVERIFY(!c.SizeChange);
  }

  // "Random color" also draws each colour row's change flag and direction, with their
  // odds (8 in 11 changing, 4 in 9 increasing), each row on its own.
  void randomColourExtDrawsFlagsAndDirections() {
    static std::uint64_t seed = 0;
    seed = 100;
    RandomSetReseedSource([]() -> std::uint64_t { return ++seed; });
    TChangeColor c;
    const int n = 3000;
    int change[3] = {0, 0, 0};
    int inc[3] = {0, 0, 0};
    int rowsDiffer = 0;
    for (int i = 0; i < n; ++i) {
      c.SetRandomColorExt();
      const bool changes[3] = {c.RedChange, c.GreenChange, c.BlueChange};
      const bool incs[3] = {c.RInc(), c.GInc(), c.BInc()};
      for (int k = 0; k < 3; ++k) {
        change[k] += changes[k] ? 1 : 0;
        inc[k] += incs[k] ? 1 : 0;
      }
      // Compares the change flags of red and green and the directions of green and blue.
      // Independent draws differ in about 69 percent of passes, 1 - (73/121)(41/81), well over the
      // third asked for below; one draw shared by the rows would never differ.
      rowsDiffer += (changes[0] != changes[1] || incs[1] != incs[2]) ? 1 : 0;
    }
    RandomSetReseedSource(nullptr);
    for (int k = 0; k < 3; ++k) {
      // The margin of 0.04 is 120 of 3000 passes around the expected 2182, nearly five standard
      // deviations.
      QVERIFY2(qAbs(change[k] / double(n) - 8.0 / 11.0) < 0.04, qPrintable(QString::number(change[k])));
      QVERIFY2(qAbs(inc[k] / double(n) - 4.0 / 9.0) < 0.04, qPrintable(QString::number(inc[k])));
    }
    QVERIFY(rowsDiffer > n / 3);
  }

  void randomFlagsHaveTheirOdds() {
    // The expected counts are 44000 and 72000 of 99000, each with a margin of 990; the fixed seed
    // makes the result the same on each run.
    RandomSeed(2024);
    int inc = 0;
    int change = 0;
    const int n = 99000;
    for (int i = 0; i < n; ++i) {
      inc += RandomIncFlag() ? 1 : 0;
      change += RandomChangeFlag() ? 1 : 0;
    }
    QVERIFY(qAbs(inc / double(n) - 4.0 / 9.0) < 0.01);
    QVERIFY(qAbs(change / double(n) - 8.0 / 11.0) < 0.01);
  }

  void setColorWidensRanges() {
    TChangeColor c;
    c.RedFrom = 50;
    c.RedTo = 100;
    c.GreenFrom = 0;
    c.GreenTo = 255;
    c.BlueFrom = 40;
    c.BlueTo = 60;
    // Red 10 lies below 50..100 and pulls From down to 10; blue 30 does the same to 40..60. Green
    // 200 is inside 0..255, so its range stays.
    c.SetColor(10 | (200 << 8) | (30 << 16));
    QCOMPARE(c.RedFrom, std::int16_t(10));
    QCOMPARE(c.RedTo, std::int16_t(100));
    QCOMPARE(c.GreenFrom, std::int16_t(0));
    QCOMPARE(c.GreenTo, std::int16_t(255));
    QCOMPARE(c.BlueFrom, std::int16_t(30));
    QCOMPARE(c.BlueTo, std::int16_t(60));
    QCOMPARE(c.Red(), std::int16_t(10));
    QCOMPARE(c.Green(), std::int16_t(200));
    QCOMPARE(c.Blue(), std::int16_t(30));
    QCOMPARE(c.CurrentColor(), TColor(10 | (200 << 8) | (30 << 16)));
  }

  void setColorRepairsAnInvertedRange() {
    TChangeColor c;
    c.RedFrom = 200;
    c.RedTo = 100;
    c.SetColor(150);
    QVERIFY(c.RedFrom <= 150 && c.RedTo >= 150);
  }

  void setColorResolvesASystemColour() {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Button, QColor(0xE0, 0xD0, 0xC0));
    QGuiApplication::setPalette(palette);
    TChangeColor c;
    // A system colour constant names a palette role and not a mix of channels, so it must be
    // looked up before it is split: the button colour E0 D0 C0 becomes 0xC0D0E0, with red lowest.
    c.SetColor(clBtnFace);
    QCOMPARE(c.CurrentColor(), TColor(0xC0D0E0));
    QCOMPARE(c.Red(), std::int16_t(0xE0));
    QCOMPARE(c.Green(), std::int16_t(0xD0));
    QCOMPARE(c.Blue(), std::int16_t(0xC0));
  }

  void onlyTheLowByteReachesTheColour() {
    TChangeColor c;
    c.SetGreen(0);
    c.SetBlue(0);
    c.SetRed(300);
    c.SetCurrenColor();
    // 300 is 0x12C; its low byte 0x2C is 44, so the value is cut and not limited to 255.
    QCOMPARE(c.CurrentColor() & 0xFF, 44);
  }
};

FENWO_TEST_MAIN(TestChangeColor)
#include "tst_changecolor.moc"
