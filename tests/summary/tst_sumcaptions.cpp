// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary's footer with whichever face stands in for Tahoma: every caption and date
// is shown whole at the window's text size, and no control runs into the next. Run once
// with the system's fonts and once without the substitute face (FENWO_EXPECT_FAMILY
// names the face that must be in use).
#include "FakeClock.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"
#include "SummaryFixture.h"
#include "TestEnv.h"
#include "ToggleSwitch.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace summary_test;

class TestSumCaptions : public QObject {
  Q_OBJECT

  std::unique_ptr<TDataHome> fHome;
  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2026, 12, 26), QTime(10, 0))};
  std::unique_ptr<TSummaryForm> fForm;

  // The footer's controls left to right, in the log's mode where all of them show.
  QList<QWidget *> FooterRow() const {
    return {fForm->tsMode, fForm->tsReportMode, fForm->dtpDateFrom, fForm->dtpDateTo,
            fForm->btnLoadDB, fForm->btnExit};
  }

private slots:
  void initTestCase() {
    fHome = std::make_unique<TDataHome>();
    fForm = std::make_unique<TSummaryForm>(fPrompt, fClock);
    fForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(fForm.get()));
    fForm->tsMode->setChecked(true); // the log's mode: the dates and the report switch show
    QCoreApplication::processEvents();
  }
  void cleanupTestCase() { fForm.reset(); }

  void faceInUse() {
    const QString family = QFontInfo(fForm->lblDataType->font()).family();
    qInfo("Tahoma is drawn with %s", qPrintable(family));
    const QString expected = qEnvironmentVariable("FENWO_EXPECT_FAMILY");
    if (!expected.isEmpty())
      QCOMPARE(family, expected);
    QCOMPARE(fForm->lblDataType->font().pixelSize(), 11);
  }

  // Both captions of each switch have room beside it.
  void switchCaptionsFit() {
    for (TToggleSwitch *ts : {fForm->tsMode, fForm->tsReportMode})
      for (const QString &caption : {ts->CaptionOn(), ts->CaptionOff()}) {
        const int need = ts->CaptionLeft() + ts->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(need <= ts->width(), qPrintable(QStringLiteral("%1 \"%2\": %3 px in %4 px")
                                                     .arg(ts->objectName(), caption)
                                                     .arg(need)
                                                     .arg(ts->width())));
      }
  }

  // A date of every month fits the date edits' text fields.
  void everyDateFits() {
    for (QDateEdit *dtp : {fForm->dtpDateFrom, fForm->dtpDateTo}) {
      const int room = dtp->findChild<QLineEdit *>()->width() - 4; // 2 px each side
      for (int month = 1; month <= 12; ++month) {
        dtp->setDate(QDate(2026, month, 28));
        const int need = dtp->fontMetrics().horizontalAdvance(dtp->text());
        QVERIFY2(need <= room, qPrintable(QStringLiteral("%1 \"%2\": %3 px in %4 px")
                                              .arg(dtp->objectName(), dtp->text())
                                              .arg(need)
                                              .arg(room)));
      }
    }
  }

  // Captions stand over their controls, no caption reaches the next column, and the row
  // of controls never overlaps, even at the narrowest the window allows.
  void nothingOverlaps() {
    fForm->resize(fForm->minimumWidth(), fForm->height());
    QCoreApplication::processEvents();
    const QList<QWidget *> row = FooterRow();
    for (int i = 0; i + 1 < row.size(); ++i)
      QVERIFY2(row[i]->geometry().right() < row[i + 1]->x(),
               qPrintable(row[i]->objectName() + " runs into " + row[i + 1]->objectName()));
    const QList<QLabel *> captions{fForm->lblDataType, fForm->lblTypRaport, fForm->lblDateFrom,
                                   fForm->lblDateTo};
    for (int i = 0; i < captions.size(); ++i) {
      QCOMPARE(captions[i]->x(), row[i]->x());
      QVERIFY(captions[i]->width() >= captions[i]->sizeHint().width());
      QVERIFY2(captions[i]->geometry().right() < row[i + 1]->x(),
               qPrintable(captions[i]->objectName() + " runs into " + row[i + 1]->objectName()));
    }
  }

  // The grid's "No" column shows the last row's number whole, as the grid itself measures
  // the cells in sight at the bottom; a short list keeps the design width of 35 px.
  void rowNumbersShowWhole_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("nine") << 9;
    QTest::newRow("ten thousand") << 10'000;
    QTest::newRow("a million") << 1'000'000;
  }
  void rowNumbersShowWhole() {
    QFETCH(int, records);
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    const TSumElem run{start, start.addSecs(60), 3, 60, 0};
    fForm->LoadFromSummArr(TSumArr(records, run));
    QCoreApplication::processEvents();
    QTableView *grid = fForm->sgSummary;
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    const int width = grid->horizontalHeader()->sectionSize(0);
    const int need = static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(0);
    qInfo("%d records: \"No\" is %d px, its cells in sight need %d px", records, width, need);
    QVERIFY2(width >= need, qPrintable(QStringLiteral("%1 px for %2 px").arg(width).arg(need)));
    if (records < 100)
      QCOMPARE(width, 35);
    // The other columns keep their widths, and the window shows them all.
    QCOMPARE(grid->horizontalHeader()->sectionSize(1), 170);
    QVERIFY(fForm->width() >= grid->horizontalHeader()->length());
  }
};

QTEST_MAIN(TestSumCaptions)
#include "tst_sumcaptions.moc"
