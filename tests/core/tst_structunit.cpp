// SPDX-License-Identifier: GPL-3.0-or-later
#include "Random.h"
#include "StructUnit.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>

class TestStructUnit : public QObject {
  Q_OBJECT

private slots:
  // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2 while 1.5 gives 2; rounding away
  // from zero would fail on the first and third.
  void roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    // The product is worked out in float and only then widened to double.
    QTest::newRow("88.235") << double(100 * (225.0f / 255.0f)) << 88;
  }
  void roundHalfEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundHalfEven(value), expected);
  }

  void secToTimeStr_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    // A negative count is shown as zero, without a minus sign.
    QTest::newRow("negative") << -5 << "00:00:00";
    QTest::newRow("zero") << 0 << "00:00:00";
    QTest::newRow("59 s") << 59 << "00:00:59";
    QTest::newRow("one hour") << 3600 << "01:00:00";
    QTest::newRow("mixed") << 3723 << "01:02:03";
    // Hours are not wrapped into days and may take more than two digits: 360000 / 3600 = 100.
    QTest::newRow("100 hours") << 360000 << "100:00:00";
  }
  void secToTimeStr() {
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(SecToTimeStr(seconds), expected);
  }

  // [a, b): the upper end never comes, the lower does; reversed ends swap; equal ends
  // give that value.
  void randomRangeBounds_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("0..3") << 0 << 3 << 0 << 2;
    QTest::newRow("reversed 3..0") << 3 << 0 << 0 << 2;
    QTest::newRow("equal") << 7 << 7 << 7 << 7;
    QTest::newRow("one value") << 5 << 6 << 5 << 5;
    QTest::newRow("negative") << -4 << -1 << -4 << -2;
  }
  void randomRangeBounds() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, low);
    QFETCH(int, high);
    // With a fixed seed the check that every value turns up gives the same result on each run.
    RandomSeed(42);
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int r = RandomRange(a, b);
      QVERIFY2(r >= low && r <= high, qPrintable(QString::number(r)));
      seen.insert(r);
    }
    QCOMPARE(seen.size(), high - low + 1); // every value of the range comes up
  }

  void randomSeedRepeats() {
    RandomSeed(7);
    QList<int> first;
    for (int i = 0; i < 10; ++i)
      first << RandomRange(0, 1000);
    // Seeding again with the same number must restart the series from its first value, not go on
    // from the eleventh.
    RandomSeed(7);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(RandomRange(0, 1000), first.at(i));
  }

  void reseedSourceMakesRandomizeRepeatable() {
    RandomSetReseedSource([]() -> std::uint64_t { return 99; });
    Randomize();
    // The range is so wide that two unrelated draws would agree only about once in a billion.
    const int a = RandomRange(0, 1 << 30);
    Randomize();
    QCOMPARE(RandomRange(0, 1 << 30), a);
    RandomSetReseedSource(nullptr);
  }

  void dayCountRoundTrip_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("days");
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon of day one") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, 6 of 24
    // hours being 0.25. The fractions in these rows are exact in binary, so the way back can be
    // compared exactly.
    QTest::newRow("2023-05-16 06:00") << QDateTime(QDate(2023, 5, 16), QTime(6, 0)) << 45062.25;
  }
  void dayCountRoundTrip() {
    QFETCH(QDateTime, moment);
    QFETCH(double, days);
    QCOMPARE(DateTimeToDays(moment), days);
    QCOMPARE(DaysToDateTime(days), moment);
  }

  void wholeSecondsDropsTheFraction() {
    const QDateTime a(QDate(2024, 1, 1), QTime(10, 0, 0, 0));
    QCOMPARE(WholeSecondsBetween(a, a.addMSecs(2999)), 2);
    // The order of the two moments does not matter: the result is the distance, with 2999 ms still
    // counting as 2 seconds.
    QCOMPARE(WholeSecondsBetween(a.addMSecs(2999), a), 2);
    QCOMPARE(WholeSecondsBetween(a, a.addDays(2)), 172800);
  }

  void versionComesFromTheBuild() {
    quint16 major = 0, minor = 0, release = 0, build = 0;
    GetVersionInfo(major, minor, release, build);
    // These numbers are written out here, so a new version in the build needs them changed along
    // with the text below.
    QCOMPARE(major, quint16(1));
    QCOMPARE(minor, quint16(9));
    QCOMPARE(release, quint16(3));
    QCOMPARE(build, quint16(1));
    QCOMPARE(GetAppVersion(), QStringLiteral("1.9.3.1"));
  }

  void systemColourResolvesThroughThePalette() {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    // The palette's red 0x12 ends up in the low byte and blue 0x56 at the top.
    QCOMPARE(ColorToRGB(clBtnFace), TColor(0x563412));
    QCOMPARE(ColorToRGB(clRed), clRed); // a plain colour is taken as it is
  }
};

FENWO_TEST_MAIN(TestStructUnit)
#include "tst_structunit.moc"
