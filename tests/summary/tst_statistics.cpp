// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics window and its chart: the time axis in minutes or hours, texts that keep
// apart at any size, the desktop's palette, what screen readers hear, and the keys of the
// window. The days come from the program's own source over unsaved runs (and a log file
// that cannot be read, where the test says so).
#include "Contrast.h"
#include "DBMod.h"
#include "DarkPalette.h"
#include "SumForm.h"
#include "ScriptedPrompt.h"
#include "Statistics.h"
#include "StatsChart.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>

#include <memory>

namespace {

const QDate kToday(2024, 3, 5);

// One run a day for aDays days up to kToday, of aSeconds and aMoves each.
TSumArr Runs(int aDays, int aSeconds, int aMoves) {
  TSumArr list;
  for (int i = 0; i < aDays; ++i) {
    const QDateTime start(kToday.addDays(-i), QTime(9, 0));
    list.append({start, start.addSecs(aSeconds), aMoves, aSeconds, 0});
  }
  return list;
}

TDayStats Days(const TSumArr &aRuns, int aDays) {
  return AggregateDays(aRuns, kToday.addDays(1 - aDays), kToday);
}

QString LastText(const TStatsChart::TLayout &aLayout, TStatsChart::TTextKind aKind) {
  QString text;
  for (const TStatsChart::TText &t : aLayout.Texts)
    if (t.Kind == aKind)
      text = t.Text;
  return text;
}

// The colour that differs most from aBackground inside aRect of aImage: the core of the
// text or the mark drawn there.
QColor StrongestIn(const QImage &aImage, const QRect &aRect, const QColor &aBackground) {
  QColor best = aBackground;
  double bestRatio = 1;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x) {
      const QColor c = aImage.pixelColor(x, y);
      const double ratio = ContrastRatio(c, aBackground);
      if (ratio > bestRatio) {
        bestRatio = ratio;
        best = c;
      }
    }
  return best;
}

struct TWindow {
  TLogStatsSource Source;
  TScriptedPrompt Prompt;
  std::unique_ptr<QDialog> Dialog;
  explicit TWindow(const TSumArr &aUnsaved) : Source(aUnsaved) {
    TStatsWindowArgs args;
    args.Source = &Source;
    args.Prompt = &Prompt;
    args.Today = kToday;
    Dialog.reset(MakeStatsWindow(args, nullptr));
  }
  template <class T> T *Child(const char *aName) {
    return Dialog->findChild<T *>(QLatin1String(aName));
  }
};

} // namespace

class TestStatistics : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

  // A period whose busiest day has under an hour reads in minutes, not in 0.003 h.
  void timeAxisUnit_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("top");
    QTest::newRow("12 seconds") << 12 << "Active time (minutes)"
                                << "0.20";
    QTest::newRow("10 minutes") << 600 << "Active time (minutes)"
                                << "20";
    QTest::newRow("59 minutes") << 3540 << "Active time (minutes)"
                                << "80";
    QTest::newRow("an hour") << 3600 << "Active time (hours)"
                             << "2.0";
    QTest::newRow("nine hours") << 9 * 3600 << "Active time (hours)"
                                << "20";
  }
  void timeAxisUnit() {
    QFETCH(int, seconds);
    QFETCH(QString, title);
    QFETCH(QString, top);
    TStatsChart chart;
    chart.SetDays(Days(Runs(3, seconds, 5), 7), QStringLiteral("Last 7 days"));
    const TStatsChart::TLayout layout = chart.LayoutFor(QSize(700, 320));
    QCOMPARE(LastText(layout, TStatsChart::TTextKind::AxisTitle), QStringLiteral("Moves"));
    QCOMPARE(layout.Texts[1].Text, title); // the left axis
    QCOMPARE(LastText(layout, TStatsChart::TTextKind::TimeTick), top);
    // The legend names the same unit.
    QCOMPARE(layout.Texts[layout.Texts.size() - 2].Text, title);
  }

  // Every text has a place of its own, inside the chart, at its least size as at a large
  // one, for a day, a week, a month and a year, with big figures too.
  void textsKeepApart_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("least");
    for (const int days : {1, 7, 30, 62, 365})
      for (const bool least : {true, false})
        QTest::addRow("%d days, %s", days, least ? "least size" : "800 x 400")
            << days << 40 << least;
    QTest::newRow("a million moves a day, least size") << 30 << 1'000'000 << true;
  }
  void textsKeepApart() {
    QFETCH(int, days);
    QFETCH(int, moves);
    QFETCH(bool, least);
    TStatsChart chart;
    chart.SetDays(Days(Runs(days, 5400, moves), days),
                  QStringLiteral("Summary dates: 05/02/2024 - 05/03/2024"));
    const QSize size = least ? chart.minimumSizeHint() : QSize(800, 400);
    const TStatsChart::TLayout layout = chart.LayoutFor(size);
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    QVERIFY(layout.Plot.width() > 50 && layout.Plot.height() > 50);
    int dayLabels = 0;
    for (qsizetype i = 0; i < layout.Texts.size(); ++i) {
      const TStatsChart::TText &a = layout.Texts[i];
      dayLabels += a.Kind == TStatsChart::TTextKind::Day;
      QVERIFY2(whole.contains(a.Rect), qPrintable(a.Text));
      QVERIFY2(!a.Text.isEmpty() && !a.Text.endsWith(QChar(0x2026)), qPrintable(a.Text));
      for (qsizetype j = i + 1; j < layout.Texts.size(); ++j)
        QVERIFY2(!a.Rect.intersects(layout.Texts[j].Rect),
                 qPrintable(a.Text + QStringLiteral(" / ") + layout.Texts[j].Text));
    }
    QVERIFY(dayLabels >= 1);
  }

  // On a light and on a dark desktop the chart is drawn on the palette's base colour,
  // its texts read (4.5:1) and its bars and line show (3:1).
  void followsThePalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("qt6ct darker") << true;
  }
  void followsThePalette() {
    QFETCH(bool, dark);
    TStatsChart chart;
    chart.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    chart.setPalette(dark ? fenwo::test::DarkerPalette() : QPalette(Qt::white));
    chart.SetDays(Days(Runs(7, 5400, 40), 7),
                  QStringLiteral("Last 7 days: 28/02/2024 - 05/03/2024"));
    chart.resize(700, 320);
    const QImage image = chart.grab().toImage();
    const QColor base = chart.palette().color(QPalette::Base);
    QCOMPARE(image.pixelColor(1, 1), base);
    QCOMPARE(RelativeLuminance(base) < 0.2, dark);
    const TStatsChart::TLayout layout = chart.LayoutFor(chart.size());
    for (const TStatsChart::TText &t : layout.Texts) {
      const QColor ink = StrongestIn(image, t.Rect.toAlignedRect(), base);
      QVERIFY2(ContrastRatio(ink, base) >= kTextContrast, qPrintable(t.Text));
    }
    const QColor bar = image.pixelColor(layout.BarSwatch.center().toPoint());
    QVERIFY2(ContrastRatio(bar, base) >= kGraphicContrast, qPrintable(bar.name()));
    const QColor line = StrongestIn(image, layout.LineSwatch.toAlignedRect(), base);
    QVERIFY2(ContrastRatio(line, base) >= kGraphicContrast, qPrintable(line.name()));
    // A bar of the plot is drawn in the legend's colour.
    const QPointF inBar(layout.Plot.right() - layout.Plot.width() / 14, layout.Plot.bottom() - 3);
    QCOMPARE(image.pixelColor(inBar.toPoint()), bar);
  }

  // A screen reader hears a chart with a name and the figures in words.
  void screenReadersHearTheFigures() {
    TStatsChart chart;
    TSumArr runs = Runs(2, 1800, 20);
    runs[0].Duration = 3600;
    runs[0].End_time = runs[0].Start_time.addSecs(3600);
    chart.SetDays(Days(runs, 7), QStringLiteral("Last 7 days"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&chart);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Chart);
    QVERIFY(!face->text(QAccessible::Name).isEmpty());
    const QString description = face->text(QAccessible::Description);
    QVERIFY2(description.contains(
                 QStringLiteral("7 days, 2 of them active. Total: 01:30:00, 40 moves.")),
             qPrintable(description));
    QVERIFY2(description.contains(
                 QStringLiteral("Most active day: Tuesday, 5 March 2024, 01:00:00, 20 moves.")),
             qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("4 Mar: 00:30:00, 20 moves")),
             qPrintable(description));
  }

  // Return in the period box presses no button; on a button it presses that one.
  void returnInThePeriodBox() {
    TWindow window(Runs(3, 600, 5));
    window.Dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.Dialog.get()));
    auto *period = window.Child<QComboBox>("cbPeriod");
    period->setFocus();
    QTest::keyClick(period, Qt::Key_Return);
    QTest::keyClick(period, Qt::Key_Enter);
    QVERIFY(window.Prompt.Calls.isEmpty()); // "Save as PNG..." asked for no file
    QVERIFY(window.Dialog->isVisible());
    auto *close = window.Child<QPushButton>("btnClose");
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(!window.Dialog->isVisible());
    QCOMPARE(window.Dialog->result(), int(QDialog::Accepted));
  }

  // At its least size, with the longest totals (the log's error line too), no text of the
  // window runs into another and each has the height it needs.
  void leastSizeKeepsTextsApart() {
    // A log that cannot be read: the totals get a second line.
    TDatMod mod(kSummaryDbName);
    QDir().mkpath(QFileInfo(mod.FilePath()).path());
    QFile junk(mod.FilePath());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    TWindow window(Runs(30, 5400, 123456));
    window.Child<QComboBox>("cbPeriod")->setCurrentIndex(1); // the last 30 days
    QFile::remove(mod.FilePath());
    auto *totals = window.Child<QLabel>("lblTotals");
    QVERIFY2(totals->text().contains(QStringLiteral("Data Base connection error")),
             qPrintable(totals->text()));
    window.Dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.Dialog.get()));
    window.Dialog->resize(window.Dialog->minimumSize());
    QTRY_COMPARE(window.Dialog->size(), window.Dialog->minimumSize());
    QCoreApplication::processEvents();

    QList<QWidget *> leaves;
    for (QWidget *w : window.Dialog->findChildren<QWidget *>())
      if (w->isVisible() && w->parentWidget() == window.Dialog.get() && !w->inherits("QSizeGrip"))
        leaves << w;
    QVERIFY(leaves.size() >= 5); // label, box, chart, totals, two buttons
    for (qsizetype i = 0; i < leaves.size(); ++i) {
      QVERIFY2(window.Dialog->rect().contains(leaves[i]->geometry()),
               qPrintable(leaves[i]->objectName()));
      for (qsizetype j = i + 1; j < leaves.size(); ++j)
        QVERIFY2(
            !leaves[i]->geometry().intersects(leaves[j]->geometry()),
            qPrintable(leaves[i]->objectName() + QStringLiteral(" / ") + leaves[j]->objectName()));
    }
    QVERIFY2(totals->height() >= totals->heightForWidth(totals->width()),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(totals->height())
                            .arg(totals->heightForWidth(totals->width()))));
    auto *chart = window.Child<TStatsChart>("chvStatistics");
    QVERIFY(chart->width() >= chart->minimumSizeHint().width());
    QVERIFY(chart->height() >= chart->minimumSizeHint().height());
  }
};

FENWO_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
