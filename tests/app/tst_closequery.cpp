// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window: the question about unsaved records, storing them in a real
// log file, the two failures that keep the window open, "Save Settings on Close", and a
// close asked for by a termination signal.
#include "DBMod.h"
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kAsk = QStringLiteral("There are unsaved imitations of work in memory!\r\nSave it to data base?");

// The log's rows in the order they were written: start text, moves, duration.
QStringList LogRows() {
  QStringList rows;
  const QString path = TDatMod(QStringLiteral("FenwoPaint.db")).FilePath();
  // SQLite creates a missing file when it opens it, so a log that was never written is reported as
  // no rows without being opened.
  if (!QFile::exists(path))
    return rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(QStringLiteral("SELECT date_from, moves, duration FROM TAVLEKLOG ORDER BY Id"), db);
      while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    }
  }
  // The block above has destroyed db and q by now; Qt warns of a connection still in use when it
  // is removed while either refers to it.
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
  return rows;
}

// Changes the log from outside the window, over a connection of its own. The table has to exist
// first: opening a missing file would only give an empty database.
void ExecOnLog(const QString &aSql) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
    db.setDatabaseName(TDatMod(QStringLiteral("FenwoPaint.db")).FilePath());
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY2(q.exec(aSql), qPrintable(aSql));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

} // namespace

class TestCloseQuery : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fDir;
  // Windows get plain pointers to the prompt and the clock, so both belong to the test object and
  // outlast each window, a local of its test function.
  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

  // Lies in fDir, which init makes anew, so the file exists only if the test wrote it or a window
  // saved its settings.
  QString IniPath() const { return fDir->filePath(QStringLiteral("Tavlek.conf")); }

  std::unique_ptr<TMainFormTavlek> MakeWindow() {
    TMainFormDeps deps;
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(IniPath());
    auto w = std::make_unique<TMainFormTavlek>(std::move(deps));
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    w->show();
    return w;
  }

  // A finished run in memory (test records made with Ctrl+T would not go to the log).
  void AddFinishedRun(TMainFormTavlek &aWindow) {
    TSumElem run;
    run.Start_time = fClock.Now().addSecs(-2);
    run.End_time = fClock.Now();
    run.MoveCount = 1;
    run.Duration = 2;
    aWindow.Session().SumArrRef().append(run);
  }

private slots:
  void init() {
    fDir = std::make_unique<QTemporaryDir>();
    fClock.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers.clear();
    const QString folder = TDatMod(QStringLiteral("FenwoPaint.db")).FolderPath();
    // The log's folder does not lie in fDir, so rows of an earlier test would stay and be counted
    // here.
    QDir(folder).removeRecursively();
    // removeRecursively leaves a plain file alone.
    // logThatCannotBeOpenedKeepsTheWindowAndTheRecords puts one at this path, and it remains when
    // that test fails before removing it.
    QFile::remove(folder);
  }

  void nothingUnsavedAsksNothing() {
    auto w = MakeWindow();
    QVERIFY(w->close());
    QVERIFY(fPrompt.Calls.isEmpty());
    QVERIFY(LogRows().isEmpty());
  }

  void cancelKeepsTheWindowAndSavesNothing() {
    auto w = MakeWindow();
    Ctl<QAction>(*w, "mniSaveSettOnClose")->setChecked(true);
    w->CreateTestingData(2);
    fPrompt.MessageAnswers.enqueue(QMessageBox::Cancel);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("Runing..."));
    QCOMPARE(fPrompt.Calls[0].Text, kAsk);
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Question);
    QCOMPARE(fPrompt.Calls[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(w->Session().SumArr().size(), 2);
    QVERIFY(!QFile::exists(IniPath()));
    QVERIFY(LogRows().isEmpty());
  }

  // The two test records start 2 and 3 seconds before 10:00:00, with 1 and 2 moves; the run starts
  // at 10:00:00 and gets its 7 seconds from the clock's 7000 ms. close() ends the run and appends
  // it, so it is the last of 3 rows, with no moves.
  void yesDuringARunStoresTheCurrentRunLast() {
    auto w = MakeWindow();
    w->CreateTestingData(2);
    w->Session().StartRun();
    fClock.Advance(7000);
    fPrompt.MessageAnswers.enqueue(QMessageBox::Yes);
    QVERIFY(w->close());
    QVERIFY(!w->Session().RunActive());
    const QStringList rows = LogRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], QStringLiteral("2024-03-05 09:59:58.000 1 2"));
    QCOMPARE(rows[1], QStringLiteral("2024-03-05 09:59:57.000 2 3"));
    QCOMPARE(rows[2], QStringLiteral("2024-03-05 10:00:00.000 0 7"));
    QVERIFY(w->Session().SumArr().isEmpty());
  }

  // A log that another program holds locked: the window stays open with every record,
  // and the message says why.
  void lockedLogKeepsTheRecordsAndSaysWhy() {
    // Creates the log with its table, so that the save later fails on the lock and on nothing
    // else.
    QVERIFY(TDatMod(QStringLiteral("FenwoPaint.db")).TavlekDB_Ready(true));
    auto w = MakeWindow();
    w->CreateTestingData(4);
    {
      QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
      locker.setDatabaseName(TDatMod(QStringLiteral("FenwoPaint.db")).FilePath());
      QVERIFY(locker.open());
      QSqlQuery lock(locker);
      // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would take none
      // until the first statement; other connections then cannot write.
      QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
      fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
      QVERIFY(!w->close());
      QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
      locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    QCOMPARE(fPrompt.Calls.size(), 2);
    QVERIFY2(fPrompt.Calls[1].Text.startsWith(QStringLiteral("4 of 4 records could not be saved")),
             qPrintable(fPrompt.Calls[1].Text));
    QVERIFY2(fPrompt.Calls[1].Text.contains(QStringLiteral("Reason: database is locked")),
             qPrintable(fPrompt.Calls[1].Text));
    QCOMPARE(w->Session().SumArr().size(), 4);
    QVERIFY(LogRows().isEmpty());
  }

  void noDropsTheRecords() {
    auto w = MakeWindow();
    w->CreateTestingData(1);
    w->Session().StartRun();
    fPrompt.MessageAnswers.enqueue(QMessageBox::No);
    QVERIFY(w->close());
    QVERIFY(!w->Session().RunActive());
    // init removed the folder, so this shows that No does not even create the log.
    QVERIFY(!QFile::exists(TDatMod(QStringLiteral("FenwoPaint.db")).FilePath()));
  }

  void logThatCannotBeOpenedKeepsTheWindowAndTheRecords() {
    auto w = MakeWindow();
    w->CreateTestingData(2);
    w->Session().StartRun();
    // A file where the log's folder should be: the log cannot be opened, root or not.
    const QString folder = TDatMod(QStringLiteral("FenwoPaint.db")).FolderPath();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(!w->close());
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB Error"));
    // The log's full path, and why it cannot be opened.
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("Unsuccesful connection to data base : ") +
                                        TDatMod(QStringLiteral("FenwoPaint.db")).FilePath() +
                                        QStringLiteral("\r\n") + folder + QStringLiteral(": not a folder"));
    QCOMPARE(fPrompt.Calls[1].Icon, TMsgIcon::Error);
    QCOMPARE(w->Session().SumArr().size(), 3); // the run was closed into a record and kept
    QVERIFY(!w->Session().RunActive());

    // Once the log can be opened, closing again stores them all.
    QVERIFY(QFile::remove(folder));
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(w->close());
    QCOMPARE(LogRows().size(), 3);
  }

  // A log that cannot be opened: the message names the file by its full path and gives
  // SQLite's reason, and every record stays.
  void unopenableLogSaysWhereAndWhy_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("locked by another program") << "locked" << "database is locked";
    QTest::newRow("random bytes") << "bytes" << "file is not a database";
    QTest::newRow("a folder at its path") << "folder" << "it is a folder";
  }
  void unopenableLogSaysWhereAndWhy() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QString path = TDatMod(QStringLiteral("FenwoPaint.db")).FilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (how == QLatin1String("folder")) {
      QVERIFY(QDir().mkpath(path));
    } else if (how == QLatin1String("bytes")) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QByteArray bytes(8192, '\0');
      for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
      file.write(bytes);
    } else {
      QVERIFY(TDatMod(QStringLiteral("FenwoPaint.db")).TavlekDB_Ready(true));
    }
    auto w = MakeWindow();
    w->CreateTestingData(2);
    {
      QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
      QSqlQuery lock(locker);
      if (how == QLatin1String("locked")) {
        locker.setDatabaseName(path);
        QVERIFY(locker.open());
        lock = QSqlQuery(locker);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
      }
      fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
      QVERIFY(!w->close());
      if (locker.isOpen()) {
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        lock = QSqlQuery();
        locker.close();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB Error"));
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("Unsuccesful connection to data base : ") +
                                        QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason);
    QCOMPARE(w->Session().SumArr().size(), 2);
    fPrompt.MessageAnswers << QMessageBox::No;
    QVERIFY(w->close());
  }

  void refusedInsertsKeepTheWindowWithTheRest() {
    {
      TDatMod db(QStringLiteral("FenwoPaint.db"));
      QVERIFY(db.TavlekDB_Ready(true));
    }
    // RAISE(ABORT) undoes just the insert that fired the trigger, so of the moves 1, 2 and 3 only
    // the record with 2 is refused.
    ExecOnLog(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TAVLEKLOG WHEN NEW.moves = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto w = MakeWindow();
    w->CreateTestingData(3); // moves 1, 2, 3
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(!w->close());
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB Error"));
    QVERIFY2(fPrompt.Calls[1].Text.startsWith(QStringLiteral("1 of 3 records could not be saved")),
             qPrintable(fPrompt.Calls[1].Text));
    // Records that were stored have left the session; only the refused one stays for the next try.
    QCOMPARE(w->Session().SumArr().size(), 1);
    QCOMPARE(w->Session().SumArr()[0].MoveCount, 2);
    QCOMPARE(LogRows().size(), 2);

    ExecOnLog(QStringLiteral("DROP TRIGGER refuse"));
    // The second close stores the 1 record left, and 2 + 1 make 3 rows; a session still holding
    // all three would have made 5.
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(w->close());
    QCOMPARE(LogRows().size(), 3); // nothing twice
  }

  void saveSettingsOnClose_data() {
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("records");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("checked, nothing to ask") << true << false << QMessageBox::NoButton << true;
    QTest::newRow("unchecked") << false << false << QMessageBox::NoButton << false;
    QTest::newRow("checked, Yes") << true << true << QMessageBox::Yes << true;
    QTest::newRow("checked, No") << true << true << QMessageBox::No << true;
    // The only row with the action checked that saves nothing: a close that is called off writes
    // no settings either.
    QTest::newRow("checked, Cancel") << true << true << QMessageBox::Cancel << false;
  }
  void saveSettingsOnClose() {
    QFETCH(bool, checked);
    QFETCH(bool, records);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saved);
    auto w = MakeWindow();
    Ctl<QAction>(*w, "mniSaveSettOnClose")->setChecked(checked);
    // The value 42 is set only in the window, so reading it from the file proves that this close
    // wrote it.
    Ctl<QSpinBox>(*w, "seInterval")->setValue(42);
    if (records)
      w->CreateTestingData(1);
    if (answer != QMessageBox::NoButton)
      fPrompt.MessageAnswers.enqueue(answer);
    w->close();
    QCOMPARE(QFile::exists(IniPath()), saved);
    if (saved)
      QCOMPARE(QSettings(IniPath(), QSettings::IniFormat).value(QStringLiteral("Interval")).toInt(), 42);
  }

  void uncheckingSaveOnCloseKeepsTheStoredMark() {
    QFile ini(IniPath());
    // Written before the first window is made, since a window takes its settings from the file
    // while MakeWindow runs.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nSaveSettings=1\nInterval=9\n");
    ini.close();
    {
      auto w = MakeWindow();
      QVERIFY(Ctl<QAction>(*w, "mniSaveSettOnClose")->isChecked());
      w->mniSaveSettOnCloseClick();
      QVERIFY(!Ctl<QAction>(*w, "mniSaveSettOnClose")->isChecked());
      // Must not reach the file: with the mark now off, closing writes nothing, so the second
      // window finds 9 and not 50, and the stored mark still on.
      Ctl<QSpinBox>(*w, "seInterval")->setValue(50);
      QVERIFY(w->close());
    }
    auto w = MakeWindow();
    QVERIFY(Ctl<QAction>(*w, "mniSaveSettOnClose")->isChecked());
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), 9);
  }

  void closeBySignalAsksNothingAndStoresEverything() {
    auto w = MakeWindow();
    AddFinishedRun(*w);
    w->Session().StartRun();
    fClock.Advance(3000);
    w->CloseBySignal();
    // The window may close only after CloseBySignal has returned, so the check is repeated while
    // events are processed.
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(fPrompt.Calls.isEmpty());
    const QStringList rows = LogRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1], QStringLiteral("2024-03-05 10:00:00.000 0 3"));
  }

  // Records made up with Ctrl+T never reach the log through a signal; real runs do.
  void closeBySignalLeavesTestRecordsOut() {
    auto w = MakeWindow();
    w->CreateTestingData(3);
    TSumElem run;
    run.Start_time = fClock.Now().addSecs(-10);
    run.End_time = fClock.Now();
    run.MoveCount = 7;
    run.Duration = 10;
    w->Session().SumArrRef().append(run);
    w->CloseBySignal();
    QTRY_VERIFY(!w->isVisible());
    // With the 3 test records there would be 4 rows; the one stored is the real run, begun 10
    // seconds before 10:00:00.
    QCOMPARE(LogRows(), QStringList{QStringLiteral("2024-03-05 09:59:50.000 7 10")});
  }

  void closeBySignalWaitsForTheDialogsCaller() {
    auto w = MakeWindow();
    AddFinishedRun(*w);
    TMainFormTavlek *window = w.get();
    // As in the program: the main loop runs, and a modal dialog runs its own inside it.
    QEventLoop mainLoop;
    // The signal arrives 50 ms later, inside dialog.exec(), which nothing else here ends. The
    // window has to end the dialog, let this function finish and only then store the records;
    // storing sooner would miss the late one.
    QTimer::singleShot(0, window, [window, this] {
      QDialog dialog(window);
      QTimer::singleShot(50, window, [window] { window->CloseBySignal(); });
      dialog.exec();
      // What the dialog's caller does afterwards still counts (the Summary window hands
      // its records back here).
      TSumElem late;
      late.Start_time = fClock.Now();
      late.End_time = fClock.Now();
      late.MoveCount = 9;
      window->Session().SumArrRef().append(late);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &mainLoop, [&] {
      if (!window->isVisible())
        mainLoop.quit();
    });
    poll.start(10);
    // A window that stays open fails the next check after 10 seconds and does not hang the test.
    QTimer::singleShot(10000, &mainLoop, &QEventLoop::quit);
    mainLoop.exec();
    QVERIFY(!window->isVisible());
    QVERIFY(fPrompt.Calls.isEmpty());
    const QStringList rows = LogRows();
    QCOMPARE(rows.size(), 2);
    // Row 0 is the finished run; late has 9 moves and no Duration set, so its row ends in 9 and 0.
    QVERIFY2(rows[1].endsWith(QStringLiteral(" 9 0")), qPrintable(rows[1]));
  }
};

FENWO_TEST_MAIN(TestCloseQuery)
#include "tst_closequery.moc"
