// SPDX-License-Identifier: GPL-3.0-or-later
// The Options menu's run plan on a real window: "Start at Login" writing and removing
// the autostart entry (checked by the freedesktop validator), the stored values of the
// plan read and saved through the settings file, and the schedule dialog refusing a
// window that does not end after it starts.
#include "Autostart.h"
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "RunPlan.h"
#include "ScheduleDialog.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Validate(const QString &aPath, bool &aOk) {
  QProcess p;
  p.start("desktop-file-validate", {aPath});
  aOk = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class TestRunPlanWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fDir;
  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 4), QTime(7, 0))}; // a Monday morning

  QString IniPath() const { return fDir->filePath(QStringLiteral("Tavlek.conf")); }
  void WriteIni(const QByteArray &aLines) {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\n" + aLines);
  }
  std::unique_ptr<TMainFormTavlek> MakeWindow(const QStringList &aArgs = {}) {
    TMainFormDeps deps;
    deps.Args = aArgs;
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(IniPath());
    return std::make_unique<TMainFormTavlek>(std::move(deps));
  }

private slots:
  void init() {
    fDir = std::make_unique<QTemporaryDir>();
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers.clear();
    QFile::remove(AutostartEntryPath());
  }

  void autostartEntryIsValidAndStartsMinimized() {
    // A path with a space and a quote needs the Exec quoting.
    const QString exe = fDir->filePath(QStringLiteral("my apps/fenwo\"paint"));
    QString error;
    QVERIFY2(WriteAutostartEntry(exe, &error), qPrintable(error));
    const QString path = AutostartEntryPath();
    QCOMPARE(path, qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/example.fenwo_paint.FenwoPaint.desktop"));
    bool ok = false;
    const QString report = Validate(path, ok);
    QVERIFY2(ok && report.trimmed().isEmpty(), qPrintable(report));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("\nExec=\"") + fDir->path() +
                           QStringLiteral("/my apps/fenwo\\\\\"paint\" --minimized\n")),
             qPrintable(text));
    // Desktops start it after their panel, so --minimized finds the tray.
    for (const char *line : {"\nX-GNOME-Autostart-Delay=5\n", "\nX-KDE-autostart-after=panel\n",
                             "\nX-LXQt-Need-Tray=true\n"})
      QVERIFY2(text.contains(QLatin1String(line)), line);
    QVERIFY(RemoveAutostartEntry(&error));
    QVERIFY(!QFile::exists(path));
    QVERIFY(RemoveAutostartEntry(&error)); // none left is fine
  }

  void startAtLoginFromTheMenu() {
    auto w = MakeWindow({"/DEFAULT"});
    QAction *item = Ctl<QAction>(*w, "mniStartAtLogin");
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(QFile::exists(AutostartEntryPath()));
    bool ok = false;
    const QString report = Validate(AutostartEntryPath(), ok);
    QVERIFY2(ok, qPrintable(report));
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    // A folder that cannot be written: said, and the mark shows what is.
    const QString autostart = QFileInfo(AutostartEntryPath()).absolutePath();
    QFile::setPermissions(autostart, QFile::ReadOwner | QFile::ExeOwner);
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    item->trigger();
    QFile::setPermissions(autostart, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::getuid() != 0) {
      QVERIFY(!item->isChecked());
      QCOMPARE(fPrompt.Calls.size(), 1);
      QVERIFY(fPrompt.Calls[0].Text.contains(QStringLiteral("autostart entry could not be written")));
    }
    QFile::remove(AutostartEntryPath());
  }

  // The plan's values go through the settings file; a wrong part of the schedule turns
  // the schedule off, and only that.
  void storedValues_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("keepAwake");
    QTest::addColumn<bool>("scheduleOn");
    QTest::addColumn<QString>("ignored");
    QTest::newRow("good") << QByteArray("IntervalSpread=25\nKeepAwake=1\nScheduleOn=1\n"
                                        "ScheduleDays=0000011\nScheduleFrom=08:30\nScheduleTo=12:00\n")
                          << 25 << true << true << "";
    QTest::newRow("spread not offered") << QByteArray("IntervalSpread=30\nKeepAwake=1\nScheduleOn=1\n")
                                        << 0 << true << true << "IntervalSpread";
    QTest::newRow("days wrong: schedule off alone")
        << QByteArray("IntervalSpread=10\nScheduleOn=1\nScheduleDays=11111\n") << 10 << false << false
        << "ScheduleDays";
    QTest::newRow("time wrong: schedule off alone")
        << QByteArray("IntervalSpread=50\nScheduleOn=1\nScheduleFrom=8:30\n") << 50 << false << false
        << "ScheduleFrom";
    QTest::newRow("end before start: off")
        << QByteArray("ScheduleOn=1\nScheduleFrom=18:00\nScheduleTo=08:00\n") << 0 << false << false << "";
  }
  void storedValues() {
    QFETCH(QByteArray, ini);
    QFETCH(int, spread);
    QFETCH(bool, keepAwake);
    QFETCH(bool, scheduleOn);
    QFETCH(QString, ignored);
    WriteIni(ini);
    if (!ignored.isEmpty())
      fPrompt.MessageAnswers.enqueue(QMessageBox::Ok); // the ignored values are named once
    auto w = MakeWindow();
    QTest::qWait(10);
    if (!ignored.isEmpty()) {
      QCOMPARE(fPrompt.Calls.size(), 1);
      QVERIFY(fPrompt.Calls[0].Text.contains(ignored));
    }
    QCOMPARE(w->Plan().Spread(), spread);
    QVERIFY(Ctl<QAction>(*w, qPrintable(QStringLiteral("mniSpread%1").arg(spread)))->isChecked());
    QCOMPARE(w->Session().IntervalSpread(), spread);
    QCOMPARE(w->Plan().KeepAwake(), keepAwake);
    QCOMPARE(w->Plan().Keeper().Schedule().On, scheduleOn);
    QVERIFY(!w->Session().RunActive()); // 07:00 on a Monday: outside every window read here

    // Saved as read (a refused value as its default).
    w->mniSaveSettingsClick();
    QSettings saved(IniPath(), QSettings::IniFormat);
    QCOMPARE(saved.value("IntervalSpread").toInt(), spread);
    QCOMPARE(saved.value("KeepAwake").toInt(), keepAwake ? 1 : 0);
    QCOMPARE(saved.value("ScheduleOn").toInt(), scheduleOn ? 1 : 0);
    QVERIFY(ParseScheduleDays(saved.value("ScheduleDays").toString()));
    QVERIFY(ParseScheduleTime(saved.value("ScheduleFrom").toString()));
    QVERIFY(ParseScheduleTime(saved.value("ScheduleTo").toString()));
  }

  void scheduleDialogRefusesAWindowPastMidnight() {
    TSchedule s;
    TScheduleDialog dialog(fPrompt, s);
    dialog.show();
    Ctl<QCheckBox>(dialog, "chkScheduleOn")->setChecked(true);
    Ctl<QCheckBox>(dialog, "chkScheduleSat")->setChecked(true);
    Ctl<QTimeEdit>(dialog, "edtScheduleFrom")->setTime(QTime(22, 0));
    Ctl<QTimeEdit>(dialog, "edtScheduleTo")->setTime(QTime(6, 0));
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    dialog.accept();
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("Schedule"));
    QVERIFY(fPrompt.Calls[0].Text.contains(QStringLiteral("06:00 is not after 22:00")));
    QVERIFY(dialog.isVisible()); // still open, nothing taken
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    Ctl<QTimeEdit>(dialog, "edtScheduleTo")->setTime(QTime(23, 30));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TSchedule taken = dialog.Schedule();
    QVERIFY(taken.On);
    QCOMPARE(ScheduleDaysText(taken.Days), QStringLiteral("1111110"));
    QCOMPARE(taken.From, QTime(22, 0));
    QCOMPARE(taken.To, QTime(23, 30));
  }

  // The duration counts every second on the live timer, and the Start button's hint
  // says when the next move comes and when the run stops.
  void liveStatus() {
    auto w = MakeWindow({"/DEFAULT"});
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    auto *duration = Ctl<QLineEdit>(*w, "edtDuration");
    w->Session().ToggleRun();
    QCOMPARE(duration->text(), QStringLiteral("00:00:00"));
    fClock.Advance(3'000);
    QTRY_COMPARE_WITH_TIMEOUT(duration->text(), QStringLiteral("00:00:03"), 2500);
    const QString hint = Ctl<QPushButton>(*w, "btnSetMPos")->toolTip();
    // The timer runs on real time (under a second of 80 s gone); the clock says 07:00:03.
    static const QRegularExpression expected(
        QStringLiteral("^Start, Stop - Ctrl\\+S\nNext move in (79|80) s \\(at 07:01:2\\d\\)\n"
                       "No stop time: the run goes on until it is stopped$"));
    QVERIFY2(expected.match(hint).hasMatch(), qPrintable(hint));
    w->Session().StopRun();
    QCOMPARE(Ctl<QPushButton>(*w, "btnSetMPos")->toolTip(), QStringLiteral("Start, Stop - Ctrl+S"));
  }
};

FENWO_TEST_MAIN(TestRunPlanWindow)
#include "tst_runplan_window.moc"
