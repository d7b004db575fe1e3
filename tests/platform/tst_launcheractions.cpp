// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user desktop entry with one launcher action per monitor, checked by the
// freedesktop validator and read back the way a launcher reads it.
#include "LauncherActions.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs desktop-file-validate; answers its output, empty when the file is valid.
QString Validate(const QString &aPath, bool &aOk) {
  QProcess p;
  p.start("desktop-file-validate", {aPath});
  // A validator that is missing, hangs for 20 seconds, crashes or exits with an error all make aOk
  // false, so the tests fail and are not skipped when the tool is not installed.
  aOk = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// The value of aKey in group aGroup, as written in the file.
QString Value(const QString &aText, const QString &aGroup, const QString &aKey) {
  // Remembers the latest group header, because keys such as Name and Exec occur in several groups.
  // The first match wins.
  QString group;
  for (const QString &line : aText.split('\n')) {
    if (line.startsWith('[') && line.endsWith(']')) {
      // Drops the two brackets: "[Desktop Entry]" becomes "Desktop Entry".
      group = line.mid(1, line.size() - 2);
    } else if (group == aGroup && line.startsWith(aKey + '=')) {
      return line.mid(aKey.size() + 1);
    }
  }
  // A missing key gives a null string, which compares equal to an empty one, so callers use
  // QString() to check that a key is absent.
  return QString();
}

// Undoes the escapes of a string value, then splits an Exec line into arguments by the
// quoting rule, as a launcher does.
QStringList ExecArguments(const QString &aExec) {
  // The order of the two passes matters, since a backslash is escaped once by the quoting and
  // again as part of a string value. Four backslashes in the file become two in this pass and one
  // in the quoting pass below.
  QString unescaped;
  for (int i = 0; i < aExec.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (aExec[i] == '\\' && i + 1 < aExec.size()) {
      const QChar n = aExec[++i];
      unescaped += n == 'n' ? QChar('\n') : n == 't' ? QChar('\t') : n == 'r' ? QChar('\r') : n;
    } else {
      unescaped += aExec[i];
    }
  }
  QStringList args;
  QString cur;
  // The flag any records that an argument has begun, even if it has no characters yet. An empty
  // pair of quotes thus counts as an argument, while repeated spaces add none.
  bool inQuotes = false, any = false;
  for (int i = 0; i < unescaped.size(); ++i) {
    const QChar c = unescaped[i];
    if (inQuotes) {
      // Inside quotes a backslash takes the next character literally, so an escaped double quote
      // does not end the quoted part.
      if (c == '\\' && i + 1 < unescaped.size())
        cur += unescaped[++i];
      else if (c == '"')
        inQuotes = false;
      else
        cur += c;
    } else if (c == '"') {
      inQuotes = any = true;
    } else if (c == ' ') {
      if (any)
        args << cur;
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  // The last argument has no space after it and is added here.
  if (any)
    args << cur;
  // Percent signs are folded after splitting: "/a%%b" becomes "/a%b". Other percent codes are left
  // alone and would show up as a difference in the comparison.
  for (QString &a : args)
    a.replace("%%", "%");
  return args;
}

} // namespace

// Each written entry is checked from two sides: the validator judges the format, and Value with
// ExecArguments shows what a launcher would run. Comparing the arguments read back, and not the
// raw text, proves that the escaping can be undone. Some tests write to the entry's real place
// below XDG_DATA_HOME and share that file, so they remove or overwrite what an earlier one left.
class TestLauncherActions : public QObject {
  Q_OBJECT

private slots:
  void twoMonitors() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fenwopaint.desktop");
    const QString exe = "/opt/fenwo/bin/fenwopaint";
    QString error;
    QVERIFY2(WriteLauncherEntry(path, exe, {QSize(1920, 1080), QSize(1280, 1024)}, &error),
             qPrintable(error));
    bool valid = false;
    const QString report = Validate(path, valid);
    QVERIFY2(valid, qPrintable(report));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The fixed run actions come first, then one action per monitor in list order.
    QCOMPARE(Value(text, "Desktop Entry", "Actions"), QString("start;stop;toggle;summary;statistics;Monitor00;Monitor01;"));
    QCOMPARE(Value(text, "Desktop Entry", "X-FenwoPaint-ActionsCategory"),
             QString("Maximize App on:"));
    // The visible name counts from one, while the group and the switch count from zero in two
    // digits: the first screen is "Monitor 1" in group Monitor00 with /MonitorNum=00.
    QCOMPARE(Value(text, "Desktop Action Monitor00", "Name"), QString("Monitor 1 (1920x1080)"));
    QCOMPARE(ExecArguments(Value(text, "Desktop Action Monitor00", "Exec")),
             QStringList({exe, "/MonitorNum=00"}));
    QCOMPARE(Value(text, "Desktop Action Monitor01", "Name"), QString("Monitor 2 (1280x1024)"));
    QCOMPARE(ExecArguments(Value(text, "Desktop Action Monitor01", "Exec")),
             QStringList({exe, "/MonitorNum=01"}));
    // The main entry runs the program without arguments; the monitor switch belongs to the actions
    // alone.
    QCOMPARE(ExecArguments(Value(text, "Desktop Entry", "Exec")), QStringList({exe}));
    QCOMPARE(Value(text, "Desktop Entry", "X-KDE-Wayland-Interfaces"),
             QString("org_kde_kwin_fake_input"));
    QCOMPARE(Value(text, "Desktop Entry", "Icon"), QString(kApplicationId));
  }

  // The run's actions, with their switches; launchers may start the program over the
  // session bus only where the bus's service file for its name is installed.
  void runActionsAndBusActivation_data() {
    QTest::addColumn<bool>("serviceInstalled");
    QTest::newRow("service file installed") << true;
    QTest::newRow("no service file") << false;
  }
  void runActionsAndBusActivation() {
    QFETCH(bool, serviceInstalled);
    QTemporaryDir dir;
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    // Points the search at a folder of this test's own, so a service file installed on the machine
    // cannot change the outcome of either row.
    qputenv("XDG_DATA_DIRS", dir.filePath("share").toLocal8Bit());
    if (serviceInstalled) {
      QVERIFY(QDir().mkpath(dir.filePath("share/dbus-1/services")));
      // The file object goes out of scope with this block, which closes and flushes it before
      // WriteLauncherEntry looks for it.
      QFile service(dir.filePath("share/dbus-1/services/example.fenwo_paint.FenwoPaint.service"));
      QVERIFY(service.open(QIODevice::WriteOnly));
      service.write("[D-BUS Service]\nName=example.fenwo_paint.FenwoPaint\nExec=/opt/fenwo/bin/fenwopaint\n");
    }
    const QString path = dir.filePath("example.fenwo_paint.FenwoPaint.desktop");
    const QString exe = "/opt/fenwo/bin/fenwopaint";
    QString error;
    const bool written = WriteLauncherEntry(path, exe, {QSize(800, 600)}, &error);
    // Put back before the checks below, because a failing check returns at once and would leave
    // the changed variable to the tests that follow.
    qputenv("XDG_DATA_DIRS", oldDirs);
    QVERIFY2(written, qPrintable(error));
    bool valid = false;
    const QString report = Validate(path, valid);
    QVERIFY2(valid, qPrintable(report));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Without the service file the key has to be absent altogether, which Value reports as an
    // empty string.
    QCOMPARE(Value(text, "Desktop Entry", "DBusActivatable"),
             serviceInstalled ? QString("true") : QString());
    const QList<QPair<QString, QString>> actions{{"start", "--start"}, {"stop", "--stop"},
                                                 {"toggle", "--toggle"}, {"summary", "--summary"},
                                                 {"statistics", "--statistics"}};
    for (const auto &[id, option] : actions)
      QCOMPARE(ExecArguments(Value(text, "Desktop Action " + id, "Exec")), QStringList({exe, option}));
  }

  void awkwardExecutablePaths_data() {
    QTest::addColumn<QString>("exe");
    QTest::newRow("space and double quote") << QString("/home/a b/say \"hi\"/fenwopaint");
    QTest::newRow("single quote") << QString("/home/o'brien/fenwopaint");
    QTest::newRow("backslash") << QString("/tmp/back\\slash/fenwopaint");
    QTest::newRow("dollar backtick percent") << QString("/tmp/$HOME`x`/100%/fenwopaint");
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/zo\u00eb/\u0142\u00f3d\u017a/fenwopaint");
  }

  void awkwardExecutablePaths() {
    QFETCH(QString, exe);
    QTemporaryDir dir;
    const QString path = dir.filePath("fenwopaint.desktop");
    // Three monitors, so that an action with a higher number is read back too: index 02 carries
    // the name "Monitor 3".
    QVERIFY(WriteLauncherEntry(path, exe, {QSize(800, 600), QSize(1024, 768), QSize(640, 480)}));
    bool valid = false;
    const QString report = Validate(path, valid);
    QVERIFY2(valid, qPrintable(report));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // One comparison covers the quotes, backslashes, dollar signs and percent signs: whatever form
    // was written, reading it must give exactly the original path as a single argument.
    QCOMPARE(ExecArguments(Value(text, "Desktop Entry", "Exec")), QStringList({exe}));
    QCOMPARE(ExecArguments(Value(text, "Desktop Action Monitor02", "Exec")),
             QStringList({exe, "/MonitorNum=02"}));
    QCOMPARE(Value(text, "Desktop Action Monitor02", "Name"), QString("Monitor 3 (640x480)"));
  }

  void execQuoting_data() {
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "/usr/bin/fenwopaint" << "/usr/bin/fenwopaint";
    QTest::newRow("space") << "/a b/x" << "\"/a b/x\"";
    // Quoted and escaped, then the backslash of the escape doubled as in any string value.
    QTest::newRow("double quote") << "/a\"b" << "\"/a\\\\\"b\"";
    // The argument holds one backslash. Quoting makes it two, and the string value doubles these
    // to the four that stand in the file.
    QTest::newRow("backslash") << "/a\\b" << "\"/a\\\\\\\\b\"";
    // A percent sign is doubled but calls for no quotes, so the result stays bare.
    QTest::newRow("percent") << "/a%b" << "/a%%b";
  }

  void execQuoting() {
    QFETCH(QString, arg);
    QFETCH(QString, written);
    QCOMPARE(DesktopExecArgument(arg), std::optional<QString>(written));
  }

  void controlCharacterInPathIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fenwopaint.desktop");
    QString error;
    // The control character is added as a QChar because in a literal "\x07b" the b would be taken
    // as a further hex digit.
    QVERIFY(!WriteLauncherEntry(path, QString("/tmp/a") + QChar(0x07) + "b", {QSize(800, 600)},
                                &error));
    QVERIFY(!error.isEmpty());
    // Refusal must come without leaving a partial or empty entry behind.
    QVERIFY(!QFile::exists(path));
  }

  void noMonitorsStillValid() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fenwopaint.desktop");
    QVERIFY(WriteLauncherEntry(path, "/usr/bin/fenwopaint", {}));
    bool valid = false;
    const QString report = Validate(path, valid);
    QVERIFY2(valid, qPrintable(report));
  }

  // Rewriting replaces the old entry whole.
  void rewriteReplacesTheEntry() {
    const QString path = LauncherEntryPath(kDesktopFileName);
    QCOMPARE(path, qEnvironmentVariable("XDG_DATA_HOME") + "/applications/" +
                       QLatin1String(kApplicationId) + ".desktop");
    QVERIFY(WriteLauncherEntry(path, "/usr/bin/fenwopaint", {QSize(800, 600), QSize(640, 480)}));
    // The second list is shorter on purpose: an update that merely overwrote matching groups would
    // leave Monitor01 behind, which the last check rules out.
    QVERIFY(WriteLauncherEntry(path, "/usr/bin/fenwopaint", {QSize(1024, 768)}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(Value(text, "Desktop Entry", "Actions"),
             QString("start;stop;toggle;summary;statistics;Monitor00;"));
    QCOMPARE(Value(text, "Desktop Action Monitor00", "Name"), QString("Monitor 1 (1024x768)"));
    QVERIFY(!text.contains("Monitor01"));
  }

  // Before the display: the entry names this executable and carries KWin's line; one that
  // already does is kept with its monitor actions, any other is replaced.
  void beforeDisplay_data() {
    QTest::addColumn<QString>("existingExec"); // empty: no entry yet
    QTest::addColumn<bool>("kept");
    const QString self = QCoreApplication::applicationFilePath();
    QTest::newRow("first start") << QString() << false;
    QTest::newRow("this executable") << self << true;
    QTest::newRow("another executable") << QString("/opt/old/fenwopaint") << false;
  }

  void beforeDisplay() {
    QFETCH(QString, existingExec);
    QFETCH(bool, kept);
    const QString path = LauncherEntryPath(kDesktopFileName);
    // The path is shared with rewriteReplacesTheEntry and the other rows, so the "first start" row
    // needs any leftover entry gone.
    QFile::remove(path);
    if (!existingExec.isEmpty())
      QVERIFY(WriteLauncherEntry(path, existingExec, {QSize(800, 600)}));

    QString written;
    QString error;
    QVERIFY2(PublishLauncherEntryBeforeDisplay(&written, &error), qPrintable(error));
    QCOMPARE(written, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(ExecArguments(Value(text, "Desktop Entry", "Exec")),
             QStringList{QCoreApplication::applicationFilePath()});
    QCOMPARE(Value(text, "Desktop Entry", "X-KDE-Wayland-Interfaces"),
             QString("org_kde_kwin_fake_input"));
    // The monitor action tells the two cases apart. A kept entry still has the 800x600 action
    // written above; a new one has none, as no monitors are known before the display, and Value
    // gives an empty string.
    QCOMPARE(Value(text, "Desktop Action Monitor00", "Name"),
             kept ? QString("Monitor 1 (800x600)") : QString());
    bool valid = false;
    const QString report = Validate(path, valid);
    QVERIFY2(valid, qPrintable(report));
  }

  // At start the entry an earlier version wrote under the former name goes, so that the
  // program is not shown twice; a file of that name the user made stays.
  void formerEntry_data() {
    QTest::addColumn<QByteArray>("former"); // empty: none there
    QTest::addColumn<bool>("removed");
    QTest::newRow("none") << QByteArray() << true;
    QTest::newRow("written by an earlier version")
        << QByteArray("[Desktop Entry]\nType=Application\nName=Fenwo Paint\nExec=/opt/old/fenwopaint\n"
                      "X-FenwoPaint-ActionsCategory=Maximize App on:\nActions=Monitor00;\n\n"
                      "[Desktop Action Monitor00]\nName=Monitor 1 (800x600)\n"
                      "Exec=/opt/old/fenwopaint /MonitorNum=00\n")
        << true;
    QTest::newRow("the user's own")
        << QByteArray("[Desktop Entry]\nType=Application\nName=My Fenwo\nExec=fenwopaint /DEFAULT\n")
        << false;
  }

  void formerEntry() {
    QFETCH(QByteArray, former);
    QFETCH(bool, removed);
    const QString formerPath = FormerLauncherEntryPath();
    QCOMPARE(formerPath, qEnvironmentVariable("XDG_DATA_HOME") + "/applications/fenwopaint.desktop");
    QVERIFY(formerPath != LauncherEntryPath(kDesktopFileName));
    // The row with the user's own file leaves it in place by design, so each row starts by
    // clearing the path.
    QFile::remove(formerPath);
    if (!former.isEmpty()) {
      // The applications folder may not exist yet when this test runs alone, and QFile does not
      // create missing folders.
      QVERIFY(QDir().mkpath(QFileInfo(formerPath).absolutePath()));
      QFile f(formerPath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(former);
    }
    QString written;
    QString error;
    QVERIFY2(PublishLauncherEntryBeforeDisplay(&written, &error), qPrintable(error));
    // The file should remain only if there was one and it is the user's: false for "none" and for
    // the earlier version's entry, true for the user's own.
    QCOMPARE(QFile::exists(formerPath), !removed && !former.isEmpty());
    QVERIFY(QFile::exists(written));
  }
};

FENWO_TEST_MAIN(TestLauncherActions)
#include "tst_launcheractions.moc"
