// SPDX-License-Identifier: GPL-3.0-or-later
// The pending journal seen from the main window: what a window that was never closed
// leaves comes back in the next one, a record leaves the journal when it leaves the
// list, a journal still held is not taken, made-up records never come back, and a
// journal that cannot be written is told once while the program goes on.
#include "DBMod.h"
#include "FakeClock.h"
#include "JournalKeeper.h"
#include "MainForm.h"
#include "RecordingPointer.h"
#include "RunSession.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"
#include "SumTableModel.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0));

} // namespace

class TestJournal : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fHome;
  TScriptedPrompt fPrompt;
  TFakeClock fClock{kNow};

  QString Folder() const { return fHome->filePath(QStringLiteral("state/FenwoPaint")); }
  QStringList Journals() const {
    return QDir(Folder()).entryList({QStringLiteral("pending-*.db")}, QDir::Files);
  }

  std::unique_ptr<TMainFormTavlek> MakeWindow(const QString &aFolder = {}) {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.JournalFolder = aFolder.isEmpty() ? Folder() : aFolder;
    auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
    // Ticks count time only: no pointer moves in these tests.
    window->findChild<QCheckBox *>(QStringLiteral("chkOnlyTimeCount"))->setChecked(true);
    // The start's look for journals left behind, read on a thread of its own.
    QSignalSpy recovered(window->Journal(), &TJournalKeeper::Recovered);
    if (!QTest::qWaitFor([&] { return recovered.count() > 0; }, 20000))
      qWarning("the journals left behind were not taken in");
    return window;
  }

  // A run of aSeconds on the test's clock, with real ticks in between.
  void Run(TMainFormTavlek &aWindow, int aSeconds, bool aStop = true) {
    TRunSession &session = aWindow.Session();
    session.SetInterval(10);
    session.StartRun();
    fClock.Advance(aSeconds * 1000LL);
    QTest::qWait(60);
    if (aStop)
      session.StopRun();
    fClock.Advance(1000);
  }

  QStringList MessageTitles() const {
    QStringList titles;
    for (const TPromptCall &call : fPrompt.Calls)
      titles.append(call.Title);
    return titles;
  }

private slots:
  void init() {
    fHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", fHome->filePath(QStringLiteral("data")).toLocal8Bit());
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers.clear();
    fClock.Set(kNow);
  }

  // A window that never closed (as after a kill) leaves its two closed runs and the run
  // in progress, as of its last tick; the next window takes them in and says so once.
  void comesBackInTheNextWindow() {
    auto first = MakeWindow();
    Run(*first, 60);
    Run(*first, 120);
    Run(*first, 30, false); // still running
    QVERIFY(first->Session().RunActive());
    const TSumArr closed = first->Session().SumArr();
    const QDateTime thirdStart = first->Session().SumCurrent().Start_time;
    first.reset();
    QCOMPARE(Journals().size(), 1);

    fPrompt.MessageAnswers << QMessageBox::Ok;
    auto second = MakeWindow();
    QCOMPARE(MessageTitles(), QStringList{"Recovered"});
    // Where the runs are now, and what to do with them.
    QCOMPARE(fPrompt.Calls[0].Text,
             QStringLiteral("3 unsaved runs of a session that did not close were recovered."
                            "\r\n\r\nThey are in the Summary now (Options > Summary, Ctrl+D) "
                            "with the runs of this session: move them to the data base there, "
                            "or answer Yes to \"Save it to data base?\" when you close the "
                            "window."));
    const TSumArr back = second->Session().SumArr();
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.mid(0, 2), closed);
    QCOMPARE(back[2].Start_time, thirdStart);
    QCOMPARE(back[2].End_time, thirdStart.addSecs(30)); // its last tick
    QCOMPARE(back[2].Duration, 30);
    // The old journal is gone; the records are in the new window's own.
    QCOMPARE(Journals().size(), 1);

    // The close query stores them; then nothing is pending any more.
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(second->close());
    second.reset();
    QCOMPARE(Journals(), QStringList());
    TDatMod log(kSummaryDbName);
    TSumArr stored;
    QVERIFY(log.TavlekDB_Ready(false));
    QVERIFY(log.Load_SumArr(stored, kNow.addDays(-1), kNow.addDays(1), false));
    QCOMPARE(stored.size(), 3);
  }

  // A record leaves the journal when it leaves the list.
  void leavesWithTheList_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("left");
    QTest::newRow("stored at close") << "yes" << 0;
    QTest::newRow("dropped at close") << "no" << 0;
    QTest::newRow("one deleted in the Summary") << "delete" << 2;
    QTest::newRow("two moved in the Summary") << "move" << 1;
  }
  void leavesWithTheList() {
    QFETCH(QString, how);
    QFETCH(int, left);
    auto first = MakeWindow();
    for (int i = 1; i <= 3; ++i)
      Run(*first, 10 * i);
    if (how == QLatin1String("yes") || how == QLatin1String("no")) {
      fPrompt.MessageAnswers << (how == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
      QVERIFY(first->close());
    } else {
      const bool move = how == QLatin1String("move");
      fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
      QTimer::singleShot(0, first.get(), [move] {
        auto *form = qobject_cast<TSummaryForm *>(QApplication::activeModalWidget());
        QVERIFY(form);
        form->pmUnSelectAll->trigger();
        form->Model()->SetChecked(0, true);
        if (move)
          form->Model()->SetChecked(1, true);
        (move ? form->pmMoveToDB : form->pmDeleteSelected)->trigger();
        form->close();
      });
      first->mniSummaryClick();
      QCOMPARE(first->Session().SumArr().size(), left);
    }
    const TSumArr kept = first->Session().SumArr();
    first.reset(); // not closed: what is pending stays
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    auto second = MakeWindow();
    QCOMPARE(second->Session().SumArr(), how == QLatin1String("yes") || how == QLatin1String("no")
                                             ? TSumArr()
                                             : kept);
    QCOMPARE(MessageTitles(), left ? QStringList{"Recovered"} : QStringList());
  }

  // The journal of a window that still runs (its lock held by a live process) is left
  // alone; once that window is gone, it is taken.
  void notTakenWhileItsOwnerRuns() {
    auto first = MakeWindow();
    Run(*first, 5);
    auto second = MakeWindow();
    QVERIFY(second->Session().SumArr().isEmpty());
    QVERIFY(fPrompt.Calls.isEmpty());
    second.reset();
    first.reset();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    auto third = MakeWindow();
    QCOMPARE(third->Session().SumArr().size(), 1);
  }

  // A lock whose instance died before it made its journal does not stay forever; one
  // whose owner lives does.
  void deadOwnersLockIsCleared() {
    QVERIFY(QDir().mkpath(Folder()));
    const auto writeLock = [this](const QString &aName, qint64 aPid) {
      QFile lock(Folder() + QLatin1Char('/') + aName);
      QVERIFY(lock.open(QIODevice::WriteOnly));
      lock.write(QByteArray::number(aPid) + '\n' + QCoreApplication::applicationName().toUtf8() +
                 '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    };
    writeLock(QStringLiteral("pending-1-dead.db.lock"), 2147483000);
    writeLock(QStringLiteral("pending-2-alive.db.lock"), QCoreApplication::applicationPid());
    auto window = MakeWindow();
    QVERIFY(!QFile::exists(Folder() + QStringLiteral("/pending-1-dead.db.lock")));
    QVERIFY(QFile::exists(Folder() + QStringLiteral("/pending-2-alive.db.lock")));
  }

  // A window that ends without closing, leaving aRuns closed runs in its journal.
  QString LeaveJournal(int aRuns) {
    const QStringList before = Journals();
    auto window = MakeWindow();
    for (int i = 1; i <= aRuns; ++i)
      Run(*window, 10 * i);
    window.reset();
    for (const QString &name : Journals())
      if (!before.contains(name))
        return Folder() + QLatin1Char('/') + name;
    return QString();
  }

  static QByteArray Bytes(const QString &aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A link planted at a journal's name (or at its lock's) is told and left alone, and
  // nothing is written through it: neither a table nor WAL mode into another database,
  // nor a database into a text file, nor the runs of a sibling journal a second time.
  void plantedLinkIsLeftAlone_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("to another SQLite file") << "database";
    QTest::newRow("to an empty text file") << "text";
    QTest::newRow("to a sibling journal") << "sibling";
  }
  void plantedLinkIsLeftAlone() {
    QFETCH(QString, target);
    QString targetPath = fHome->filePath(QStringLiteral("other.db"));
    int siblingRuns = 0;
    if (target == QLatin1String("sibling")) {
      siblingRuns = 3;
      targetPath = LeaveJournal(siblingRuns);
      QVERIFY(!targetPath.isEmpty());
    } else if (target == QLatin1String("text")) {
      QFile text(targetPath);
      QVERIFY(text.open(QIODevice::WriteOnly));
    } else {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
      db.setDatabaseName(targetPath);
      QVERIFY(db.open());
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    const QByteArray before = Bytes(targetPath);
    QVERIFY(QDir().mkpath(Folder()));
    const QString link = Folder() + QStringLiteral("/pending-77-planted.db");
    QVERIFY(QFile::link(targetPath, link));

    fPrompt.MessageAnswers << QMessageBox::Ok << QMessageBox::Ok;
    auto window = MakeWindow();
    QCOMPARE(window->Session().SumArr().size(), siblingRuns); // the sibling's once
    const int told = static_cast<int>(MessageTitles().indexOf(QStringLiteral("Journal")));
    QVERIFY2(told >= 0, qPrintable(MessageTitles().join(',')));
    QVERIFY2(fPrompt.Calls[told].Text.contains(link + QStringLiteral(" is a symbolic link")) &&
                 fPrompt.Calls[told].Text.contains(QStringLiteral("left alone")),
             qPrintable(fPrompt.Calls[told].Text));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), targetPath);
    if (target != QLatin1String("sibling")) {
      QCOMPARE(Bytes(targetPath), before);
      QVERIFY(!QFile::exists(targetPath + QStringLiteral("-wal")));
    }
  }

  // A journal that cannot be read is told once, with where it was put aside, and kept
  // whole there; a file at a journal's name that is another program's database is not
  // deleted either.
  void unreadableJournalIsPutAside_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << "bytes" << "file is not a database";
    QTest::newRow("truncated") << "truncated" << "malformed";
    QTest::newRow("another schema") << "schema" << "it has no table of unsaved runs";
    QTest::newRow("its lock a link") << "lock" << "is a symbolic link";
  }
  void unreadableJournalIsPutAside() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(Folder()));
    QString path = Folder() + QStringLiteral("/pending-88-unreadable.db");
    if (kind == QLatin1String("bytes")) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QByteArray bytes(16384, '\0');
      for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) % 251);
      file.write(bytes);
    } else if (kind == QLatin1String("schema")) {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
      db.setDatabaseName(path);
      QVERIFY(db.open());
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
      QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO notes VALUES ('mine')")));
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
      path = LeaveJournal(kind == QLatin1String("truncated") ? 400 : 2);
      QVERIFY(!path.isEmpty());
      if (kind == QLatin1String("truncated")) {
        // Written through into the file itself first, then cut in the middle.
        {
          QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cut"));
          db.setDatabaseName(path);
          QVERIFY(db.open());
          QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
          db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cut"));
        QFile::remove(path + QStringLiteral("-wal"));
        QFile file(path);
        QVERIFY(file.size() > 8192);
        QVERIFY(file.resize(file.size() / 2));
      } else {
        QFile::remove(path + QStringLiteral(".lock"));
        QVERIFY(QFile::link(fHome->filePath(QStringLiteral("elsewhere")), path + QStringLiteral(".lock")));
      }
    }
    const QByteArray before = Bytes(path);
    const QString name = QFileInfo(path).fileName();

    fPrompt.MessageAnswers << QMessageBox::Ok << QMessageBox::Ok;
    auto window = MakeWindow();
    QCOMPARE(MessageTitles(), QStringList{"Journal"});
    const QString aside = Folder() + QStringLiteral("/put-aside/") + name;
    QVERIFY2(fPrompt.Calls[0].Text.contains(path + QStringLiteral(" could not be read (")) &&
                 fPrompt.Calls[0].Text.contains(reason) &&
                 fPrompt.Calls[0].Text.contains(QStringLiteral("it was put aside as ") + aside),
             qPrintable(fPrompt.Calls[0].Text));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(Bytes(aside), before);
    if (kind == QLatin1String("lock"))
      QVERIFY(QFileInfo(path + QStringLiteral(".lock")).isSymLink()); // left alone
    QVERIFY(window->Session().SumArr().isEmpty());
    window.reset();

    // Told once: the next start finds nothing to tell.
    fPrompt.Calls.clear();
    auto next = MakeWindow();
    QCOMPARE(MessageTitles(), QStringList());
    QCOMPARE(Bytes(aside), before);
  }

  // The program's folders are its user's alone, its files readable and writable by the
  // user alone, also those an earlier version made open to everyone.
  void filesAreTheUsersAlone() {
    const QString logFolder = fHome->filePath(QStringLiteral("data/FenwoPaint"));
    QVERIFY(QDir().mkpath(logFolder));
    QFile::setPermissions(logFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
    auto window = MakeWindow();
    Run(*window, 10);
    const QStringList journals = Journals();
    QCOMPARE(journals.size(), 1);
    const QString journal = Folder() + QLatin1Char('/') + journals[0];
    fPrompt.MessageAnswers << QMessageBox::Yes;
    const auto mode = [](const QString &aPath) {
      struct stat info {};
      return ::lstat(QFile::encodeName(aPath).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QCOMPARE(mode(Folder()), 0700);
    QCOMPARE(mode(journal), 0600);
    QCOMPARE(mode(journal + QStringLiteral("-wal")), 0600);
    QCOMPARE(mode(journal + QStringLiteral(".lock")), 0600);
    QVERIFY(window->close());
    QCOMPARE(mode(logFolder), 0700);
    QCOMPARE(mode(logFolder + QStringLiteral("/FenwoPaint.db")), 0600);
  }

  // Made-up records (Ctrl+T) are for trying the Summary: they never come back.
  void testRecordsAreNotJournaled() {
    auto first = MakeWindow();
    first->CreateTestingData(4);
    Run(*first, 7);
    first.reset();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    auto second = MakeWindow();
    QCOMPARE(second->Session().SumArr().size(), 1);
    QCOMPARE(second->Session().SumArr()[0].Duration, 7);
  }

  // A journal folder that cannot be made: told once, and runs go on in memory and
  // reach the log as always.
  void cannotBeWritten() {
    QFile blocker(fHome->filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    auto window = MakeWindow(blocker.fileName() + QStringLiteral("/FenwoPaint"));
    Run(*window, 10);
    Run(*window, 20);
    Run(*window, 30);
    QCOMPARE(MessageTitles(), QStringList{"Journal"});
    QVERIFY(fPrompt.Calls[0].Text.startsWith(
        QStringLiteral("Unsaved runs cannot be kept on disk in case the program is stopped:")));
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Warning);
    QVERIFY(!window->Journal()->Working());
    QCOMPARE(window->Session().SumArr().size(), 3);
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(window->close());
    QCOMPARE(MessageTitles(), (QStringList{"Journal", "Runing..."}));
    TDatMod log(kSummaryDbName);
    TSumArr stored;
    QVERIFY(log.TavlekDB_Ready(false));
    QVERIFY(log.Load_SumArr(stored, kNow.addDays(-1), kNow.addDays(1), false));
    QCOMPARE(stored.size(), 3);
  }

  // A journal that stops taking writes while a run goes on (as on a disk that fills up;
  // here the process may make no file larger than it is): told once, the run goes on,
  // the journal is given up, and the runs still reach the log at close.
  void failsWhileARunGoesOn() {
    auto window = MakeWindow();
    Run(*window, 10);
    TRunSession &session = window->Session();
    session.SetInterval(10);
    session.StartRun();
    QTest::qWait(30);
    QVERIFY(window->Journal()->Working());
    qint64 largest = 0;
    for (const QFileInfo &file : QDir(Folder()).entryInfoList(QDir::Files))
      largest = std::max(largest, file.size());
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
    const rlimit before = limit;
    limit.rlim_cur = static_cast<rlim_t>(largest + 512);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    fPrompt.MessageAnswers << QMessageBox::Ok;
    fClock.Advance(20'000);
    QTest::qWait(150); // ticks that can no longer be written
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(MessageTitles(), QStringList{"Journal"});
    QVERIFY(!window->Journal()->Working());
    QVERIFY(session.RunActive());
    QCOMPARE(Journals(), QStringList()); // given up: nothing half-kept comes back later
    session.StopRun();
    Run(*window, 5);
    QCOMPARE(MessageTitles(), QStringList{"Journal"}); // once
    QCOMPARE(session.SumArr().size(), 3);
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(window->close());
    TDatMod log(kSummaryDbName);
    TSumArr stored;
    QVERIFY(log.TavlekDB_Ready(false));
    QVERIFY(log.Load_SumArr(stored, kNow.addDays(-1), kNow.addDays(1), false));
    QCOMPARE(stored.size(), 3);
  }
};

FENWO_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
