// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics window: for a period, the active time per day as bars and the moves
// per day as a line, the totals under the chart, and the chart saved as PNG. It reaches
// the program only through the source and the prompt it is given.
#include "StatsWindow.h"

#include "StatsChart.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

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
    auto *periodLabel = new QLabel(QStringLiteral("&Period:"), this);
    periodLabel->setObjectName(QStringLiteral("lblPeriod"));
    periodLabel->setBuddy(cbPeriod);

    chvStatistics = new TStatsChart(this);

    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTotals->setWordWrap(true);

    btnSavePng = new QPushButton(QStringLiteral("&Save as PNG..."), this);
    btnSavePng->setObjectName(QStringLiteral("btnSavePng"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(cbPeriod);
    top->addStretch(1);
    // The totals on a line of their own: wrapped at any width, they never run under the
    // buttons.
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSavePng);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chvStatistics, 1);
    layout->addWidget(lblTotals);
    layout->addLayout(bottom);
    // Tab goes down the window as it reads.
    setTabOrder(cbPeriod, chvStatistics);
    setTabOrder(chvStatistics, btnSavePng);
    setTabOrder(btnSavePng, btnClose);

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
    // The title goes with the chart into a saved picture.
    chvStatistics->SetDays(days, QStringLiteral("%1: %2 - %3")
                                     .arg(period.Title,
                                          QLocale().toString(period.From, QLocale::ShortFormat),
                                          QLocale().toString(period.To, QLocale::ShortFormat)));
    const TStatsTotals totals = SumDays(days);
    QString text = QStringLiteral("Total: %1, %2 moves.   Active days: %3 of %4.   "
                                  "Average per active day: %5, %6 moves.")
                       .arg(StatsTimeText(totals.Seconds))
                       .arg(totals.Moves)
                       .arg(totals.ActiveDays)
                       .arg(totals.Days)
                       .arg(StatsTimeText(totals.AverageSeconds))
                       .arg(totals.AverageMoves);
    // The unsaved records still count; the log's share is missing and the user is told.
    if (!error.isEmpty())
      text += QStringLiteral("\n") + error;
    lblTotals->setText(text);
    FitMinimumSize();
  }

  // The smallest size at which every text still has its own room: the wrapped totals
  // take more lines in a narrower window, so the least height is that of the least width.
  void FitMinimumSize() {
    QLayout *box = layout();
    box->invalidate();
    const int width = qMax(box->totalMinimumSize().width(), 520);
    setMinimumSize(width, box->totalMinimumHeightForWidth(width));
  }

  // Return in the period box (or over the chart) would press the first button, "Save as
  // PNG...": only a button that has the focus answers Return.
  void keyPressEvent(QKeyEvent *aEvent) override {
    if ((aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton *>(focusWidget())) {
      aEvent->accept();
      return;
    }
    QDialog::keyPressEvent(aEvent);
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
  TStatsChart *chvStatistics = nullptr;
  QLabel *lblTotals = nullptr;
  QPushButton *btnSavePng = nullptr;
  QPushButton *btnClose = nullptr;
};

} // namespace

QDialog *MakeStatsWindow(const TStatsWindowArgs &aArgs, QWidget *aParent) {
  return new TStatsForm(aArgs, aParent);
}
