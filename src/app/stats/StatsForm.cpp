// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics window: for a period, the active time per day as bars and the moves
// per day as a line, the totals under the chart, and the chart saved as PNG. Built as a
// module of its own (see StatsModule.h); it reaches the program only through the
// source and the prompt it is given.
#include "StatsModule.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString TimeText(qint64 aSeconds) {
  if (aSeconds <= 0)
    return QStringLiteral("00:00:00");
  return QString::asprintf("%.2lld:%.2lld:%.2lld", aSeconds / 3600, (aSeconds / 60) % 60,
                           aSeconds % 60);
}

// A round top for an axis that starts at 0: 1, 2 or 5 times a power of ten.
double NiceTop(double aValue) {
  if (aValue <= 0)
    return 1;
  const double power = std::pow(10.0, std::floor(std::log10(aValue)));
  for (const double step : {1.0, 2.0, 5.0, 10.0})
    if (aValue <= step * power)
      return step * power;
  return 10 * power;
}

struct TPeriod {
  QString Caption;
  QString Title; // above the chart
  QDate From;
  QDate To;
};

class TStatsForm final : public QDialog {
public:
  TStatsForm(const TStatsWindowArgs &aArgs, QWidget *aParent) : QDialog(aParent), fArgs(aArgs) {
    setObjectName(QStringLiteral("StatsForm"));
    setWindowTitle(QStringLiteral("Statistics"));
    setSizeGripEnabled(true);
    resize(760, 460);

    const QDate today = aArgs.Today;
    if (aArgs.SummaryFrom.isValid() && aArgs.SummaryTo.isValid())
      fPeriods.append({QStringLiteral("Summary dates (%1 - %2)")
                           .arg(QLocale().toString(aArgs.SummaryFrom, QLocale::ShortFormat),
                                QLocale().toString(aArgs.SummaryTo, QLocale::ShortFormat)),
                       QStringLiteral("Summary dates"), aArgs.SummaryFrom, aArgs.SummaryTo});
    fPeriods.append({QStringLiteral("Last 7 days"), QStringLiteral("Last 7 days"),
                     today.addDays(-6), today});
    fPeriods.append({QStringLiteral("Last 30 days"), QStringLiteral("Last 30 days"),
                     today.addDays(-29), today});
    fPeriods.append({QStringLiteral("This year"), QStringLiteral("This year"),
                     QDate(today.year(), 1, 1), today});

    cbPeriod = new QComboBox(this);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    for (const TPeriod &period : std::as_const(fPeriods))
      cbPeriod->addItem(period.Caption);
    auto *periodLabel = new QLabel(QStringLiteral("Period:"), this);
    periodLabel->setObjectName(QStringLiteral("lblPeriod"));
    periodLabel->setBuddy(cbPeriod);

    chvStatistics = new QChartView(this);
    chvStatistics->setObjectName(QStringLiteral("chvStatistics"));
    chvStatistics->setRenderHint(QPainter::Antialiasing);
    chvStatistics->setMinimumHeight(240);

    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTotals->setWordWrap(true);

    btnSavePng = new QPushButton(QStringLiteral("Save as PNG..."), this);
    btnSavePng->setObjectName(QStringLiteral("btnSavePng"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(cbPeriod);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblTotals, 1);
    bottom->addWidget(btnSavePng);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chvStatistics, 1);
    layout->addLayout(bottom);

    connect(cbPeriod, &QComboBox::currentIndexChanged, this, [this] { ShowPeriod(); });
    connect(btnSavePng, &QPushButton::clicked, this, [this] { SavePng(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    ShowPeriod();
  }

private:
  void ShowPeriod() {
    const TPeriod &period = fPeriods[qMax(0, cbPeriod->currentIndex())];
    QString error;
    const TDayStats days = fArgs.Source->Days(period.From, period.To, error);
    ShowChart(days);
    // The title goes with the chart into a saved picture.
    chvStatistics->chart()->setTitle(QStringLiteral("%1: %2 - %3")
                                         .arg(period.Title,
                                              QLocale().toString(period.From, QLocale::ShortFormat),
                                              QLocale().toString(period.To, QLocale::ShortFormat)));
    const TStatsTotals totals = SumDays(days);
    QString text = QStringLiteral("Total: %1, %2 moves.   Active days: %3 of %4.   "
                                  "Average per active day: %5, %6 moves.")
                       .arg(TimeText(totals.Seconds))
                       .arg(totals.Moves)
                       .arg(totals.ActiveDays)
                       .arg(totals.Days)
                       .arg(TimeText(totals.AverageSeconds))
                       .arg(totals.AverageMoves);
    // The unsaved records still count; the log's share is missing and the user is told.
    if (!error.isEmpty())
      text += QStringLiteral("\n") + error;
    lblTotals->setText(text);
  }

  void ShowChart(const TDayStats &aDays) {
    auto *chart = new QChart;
    chart->setObjectName(QStringLiteral("chStatistics"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto *hours = new QBarSet(QStringLiteral("Active time (hours)"));
    hours->setColor(QColor(70, 130, 180));
    auto *bars = new QBarSeries;
    bars->setBarWidth(0.8);
    auto *moves = new QLineSeries;
    moves->setName(QStringLiteral("Moves"));
    moves->setColor(QColor(0, 128, 0));
    QList<qreal> hourValues;
    QList<QPointF> movePoints;
    hourValues.reserve(aDays.size());
    movePoints.reserve(aDays.size());
    double topHours = 0;
    double topMoves = 0;
    for (qsizetype i = 0; i < aDays.size(); ++i) {
      const double h = aDays[i].Seconds / 3600.0;
      hourValues.append(h);
      movePoints.append(QPointF(static_cast<double>(i), static_cast<double>(aDays[i].Moves)));
      topHours = qMax(topHours, h);
      topMoves = qMax(topMoves, static_cast<double>(aDays[i].Moves));
    }
    hours->append(hourValues);
    bars->append(hours);
    moves->replace(movePoints);
    chart->addSeries(bars);
    chart->addSeries(moves);

    // Days along the bottom: every day for a short period, else the first of each month
    // or of each week, so the labels never crowd.
    auto *axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX->setRange(-0.5, qMax<qsizetype>(aDays.size(), 1) - 0.5);
    axisX->setGridLineVisible(false);
    const qsizetype count = aDays.size();
    for (qsizetype i = 0; i < count; ++i) {
      const QDate day = aDays[i].Day;
      const bool label = count <= 14 || (count <= 62 && (i % 5 == 0)) ||
                         (count > 62 && day.day() == 1);
      if (label)
        axisX->append(QLocale().toString(day, QStringLiteral("d MMM")), static_cast<double>(i));
    }
    auto *axisHours = new QValueAxis;
    axisHours->setTitleText(QStringLiteral("Active time (hours)"));
    axisHours->setRange(0, NiceTop(topHours));
    // Enough decimals that a period of minutes still reads as more than nothing.
    const double hoursTop = NiceTop(topHours);
    axisHours->setLabelFormat(hoursTop < 0.1   ? QStringLiteral("%.3f")
                              : hoursTop < 1.0 ? QStringLiteral("%.2f")
                                               : QStringLiteral("%.1f"));
    auto *axisMoves = new QValueAxis;
    axisMoves->setTitleText(QStringLiteral("Moves"));
    // Whole numbers of moves at every line: a few moves get a line each.
    const double movesTop = qMax(4.0, NiceTop(topMoves));
    axisMoves->setRange(0, movesTop);
    axisMoves->setTickCount(movesTop <= 10 ? int(movesTop) + 1 : 5);
    axisMoves->setLabelFormat(movesTop <= 10 || int(movesTop) % 4 == 0 ? QStringLiteral("%d")
                                                                         : QStringLiteral("%.1f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisHours, Qt::AlignLeft);
    chart->addAxis(axisMoves, Qt::AlignRight);
    bars->attachAxis(axisX);
    bars->attachAxis(axisHours);
    moves->attachAxis(axisX);
    moves->attachAxis(axisMoves);

    QChart *old = chvStatistics->chart();
    chvStatistics->setChart(chart);
    delete old;
  }

  void SavePng() {
    QString name = QDir::homePath() + QStringLiteral("/FenwoPaint-statistics.png");
    int filterIndex = 1;
    if (!fArgs.Prompt->SaveFileName(this, QStringLiteral("PNG images (*.png)"),
                                    QStringLiteral("png"), name, filterIndex) ||
        name.isEmpty())
      return;
    const QImage picture = chvStatistics->grab().toImage();
    QSaveFile file(name);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
      error = file.errorString();
    } else {
      QImageWriter writer(&file, "png");
      if (!writer.write(picture)) {
        error = writer.errorString();
        file.cancelWriting();
      } else if (!file.commit()) {
        error = file.errorString();
      }
    }
    if (!error.isEmpty())
      fArgs.Prompt->MessageBox(this, QStringLiteral("Error"),
                               QStringLiteral("The chart could not be written to '") + name +
                                   QStringLiteral("':\r\n") + error,
                               TMsgIcon::Error, QMessageBox::Ok);
  }

  TStatsWindowArgs fArgs;
  QList<TPeriod> fPeriods;
  QComboBox *cbPeriod = nullptr;
  QChartView *chvStatistics = nullptr;
  QLabel *lblTotals = nullptr;
  QPushButton *btnSavePng = nullptr;
  QPushButton *btnClose = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT QDialog *FenwoMakeStatsWindow(const TStatsWindowArgs &aArgs,
                                                      QWidget *aParent) {
  return new TStatsForm(aArgs, aParent);
}
