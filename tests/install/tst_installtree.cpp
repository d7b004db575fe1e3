// SPDX-License-Identifier: GPL-3.0-or-later
// The installed tree, as `cmake --install` lays it out under a temporary DESTDIR: every
// file in its place, each checked by the validator the desktop uses for it.
#include "AppId.h"
#include "LauncherActions.h"
#include "Pictures.h"
#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The application id names the desktop entry, bus service, AppStream file and icons, so the
// expected paths below are built from it.
const QString kId = QString::fromLatin1(kApplicationId);

// The defaults describe a program that never ran, which is what Run returns when it cannot find
// one.
struct TRun {
  // True when the program ended by itself within the time limit, did not crash and returned 0.
  bool Ok = false;
  int Code = -1;
  QString Out;
  QString Err;
};

// Runs a program to its end and collects its result. A missing program comes back as a failed run
// with the reason in Err, so the caller's QVERIFY2 prints it through Report. The two output
// streams stay apart because some tests demand that one of them is empty.
TRun Run(const QString &aProgram, const QStringList &aArgs,
         const QProcessEnvironment &aEnv = QProcessEnvironment::systemEnvironment()) {
  TRun r;
  if (QStandardPaths::findExecutable(aProgram).isEmpty() && !QFileInfo(aProgram).isExecutable()) {
    r.Err = aProgram + " is not installed (scripts/install-deps.sh test installs it)";
    return r;
  }
  QProcess p;
  p.setProcessEnvironment(aEnv);
  p.start(aProgram, aArgs);
  // Waits up to 60 seconds. After a timeout Ok is false, and the QProcess destructor kills the
  // program when p goes out of scope.
  r.Ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
  r.Code = p.exitCode();
  r.Out = QString::fromUtf8(p.readAllStandardOutput());
  r.Err = QString::fromUtf8(p.readAllStandardError());
  r.Ok = r.Ok && r.Code == 0;
  return r;
}

QString Report(const TRun &aRun) { return aRun.Out + aRun.Err; }

// The keys of the [Desktop Entry] group, as written.
QMap<QString, QString> EntryKeys(const QString &aPath) {
  // Stays empty when the file cannot be opened; desktopEntries then fails on its first key, as it
  // wants non-empty values.
  QMap<QString, QString> keys;
  QFile f(aPath);
  if (!f.open(QIODevice::ReadOnly))
    return keys;
  bool inEntry = false;
  // A line starting with "[" opens a new group, and keys count while that group is exactly
  // [Desktop Entry]. Without this, a Name in a later action group would overwrite the program's
  // own. The line is cut at its first "=", so "Exec=a b=c" gives the key Exec and the value "a
  // b=c".
  for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
    if (line.startsWith('['))
      inEntry = line == "[Desktop Entry]";
    else if (inEntry && line.contains('='))
      keys.insert(line.section('=', 0, 0), line.section('=', 1));
  }
  return keys;
}

// Mean difference per channel (0 to 255) of two images of one size.
double MeanDifference(const QImage &aA, const QImage &aB) {
  // One common format with four bytes per pixel lets the loop compare plain bytes. Rows are
  // fetched by constScanLine, and b is read by the measures of a, so the caller must make sure
  // that both images have the same size and are not empty.
  const QImage a = aA.convertToFormat(QImage::Format_RGBA8888);
  const QImage b = aB.convertToFormat(QImage::Format_RGBA8888);
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar *pa = a.constScanLine(y);
    const uchar *pb = b.constScanLine(y);
    for (int x = 0; x < a.width() * 4; ++x)
      sum += std::abs(int(pa[x]) - int(pb[x]));
  }
  // For 64 x 64 pixels the divisor is 16384. If one channel is off by 255 in a quarter of the
  // pixels, the result is 1024 * 255 / 16384, about 15.9.
  return sum / (a.width() * a.height() * 4.0);
}

} // namespace

// initTestCase installs once into fDest, and the tests then read that tree; if it fails, Qt Test
// skips them. Files that tests write go to temporary folders of their own, so nothingElse sees
// just what the install made. The tree is removed with fDest.
class TestInstallTree : public QObject {
  Q_OBJECT

  QTemporaryDir fDest;
  // Set once the install has succeeded. It ends in a slash, so relative paths are simply appended.
  QString fShare;

  // Maps a path below the prefix to its place in the temporary tree. An empty string gives the
  // prefix folder itself.
  QString Installed(const QString &aRelative) const {
    return fDest.filePath("usr/local/" + aRelative);
  }

private slots:
  void initTestCase() {
    QVERIFY(fDest.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR is put in front of the prefix for copying only: /usr/local/bin/fenwopaint lands in
    // usr/local/bin below fDest, while paths written inside the files still say /usr/local.
    env.insert("DESTDIR", fDest.path());
    // cmake --install copies what is already built and does not build it, so the build folder must
    // be complete before this test runs.
    const TRun install =
        Run(FENWO_CMAKE, {"--install", FENWO_BUILD_DIR, "--prefix", "/usr/local"}, env);
    QVERIFY2(install.Ok, qPrintable(Report(install)));
    fShare = Installed("share/");
  }

  void filesInPlace_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("program") << "bin/fenwopaint";
    QTest::newRow("desktop entry") << "share/applications/" + kId + ".desktop";
    QTest::newRow("session bus service") << "share/dbus-1/services/" + kId + ".service";
    QTest::newRow("AppStream data") << "share/metainfo/" + kId + ".metainfo.xml";
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/" + kId + ".svg";
    QTest::newRow("manual page") << "share/man/man1/fenwopaint.1.gz";
    QTest::newRow("copyright") << "share/doc/fenwopaint/copyright";
  }

  // Everything under the prefix DESTDIR names, nothing beside it.
  void filesInPlace() {
    QFETCH(QString, file);
    QVERIFY2(QFileInfo(Installed(file)).isFile(), qPrintable(Installed(file)));
    QCOMPARE(QDir(fDest.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"usr"});
  }

  // Nothing else is installed: no headers, test programs or other libraries of the build.
  void nothingElse() {
    QStringList expected{"bin/fenwopaint",
                         "share/applications/" + kId + ".desktop",
                         "share/dbus-1/services/" + kId + ".service",
                         "share/metainfo/" + kId + ".metainfo.xml",
                         "share/icons/hicolor/scalable/apps/" + kId + ".svg",
                         "share/man/man1/fenwopaint.1.gz",
                         "share/doc/fenwopaint/copyright",
                         "share/doc/fenwopaint/changelog.gz"};
    // FENWO_ICON_SIZES is a comma-separated list, the same one iconSizes_data uses. Both %1 take
    // the side, so 48 would give 48x48.
    for (const int side : {FENWO_ICON_SIZES})
      expected << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(kId);
    QStringList found;
    const QDir prefix(Installed(QString()));
    // Hidden files are listed too, so a stray dot file fails the comparison. Folders are not
    // listed themselves.
    QDirIterator it(prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      found << prefix.relativeFilePath(it.next());
    // The iterator promises no order, so both lists are sorted before they are compared.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
  }

  void programAnswers() {
    QVERIFY(QFileInfo(Installed("bin/fenwopaint")).isExecutable());
    // The full path makes sure that the installed copy answers, not another one found through
    // PATH.
    const TRun version = Run(Installed("bin/fenwopaint"), {"--version"});
    QVERIFY2(version.Ok, qPrintable(Report(version)));
    QCOMPARE(version.Out.trimmed(), QString("Fenwo Paint " FENWO_VERSION));
  }

  // Each size of the icon, drawn by the code that draws the window icon.
  void iconSizes_data() {
    QTest::addColumn<int>("side");
    for (const int side : {FENWO_ICON_SIZES})
      QTest::addRow("%dx%d", side, side) << side;
  }

  void iconSizes() {
    QFETCH(int, side);
    const QString path =
        fShare + QString("icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(kId);
    QImage image;
    QVERIFY2(image.load(path, "PNG"), qPrintable(path));
    QCOMPARE(image.size(), QSize(side, side));
    // PNG keeps pixels without loss, so the match must be exact. Both sides are converted because
    // QImage treats images of different formats as unequal.
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
             ProgramIconImage(side).convertToFormat(QImage::Format_ARGB32));
  }

  // The scalable icon, as a desktop renders it, is the picture of the window icon.
  void scalableIconIsTheSamePicture() {
    QTemporaryDir dir;
    const QString png = dir.filePath("svg.png");
    const TRun render = Run("rsvg-convert", {"-w", "64", "-h", "64", "-o", png,
                                             fShare + "icons/hicolor/scalable/apps/" + kId + ".svg"});
    QVERIFY2(render.Ok, qPrintable(Report(render)));
    QImage fromSvg(png);
    // Must come before MeanDifference, which reads both images by the size of the first.
    QCOMPARE(fromSvg.size(), QSize(64, 64));
    // Two different renderers smooth edges differently, so a small mean difference is allowed here
    // instead of demanding equal pixels.
    const double same = MeanDifference(fromSvg, ProgramIconImage(64));
    QVERIFY2(same < 4.0, qPrintable(QString::number(same)));
    // A different picture (the running badge) is far off by this measure.
    const double other = MeanDifference(fromSvg, ProgramIconImage(64, true));
    // Shows that the measure can tell pictures apart: if the matching pair differs by 2, the badge
    // picture must differ by more than 8.
    QVERIFY2(other > 4 * same, qPrintable(QString::number(other)));
  }

  // The installed entry, and the one the program writes for itself, which takes its place
  // in the user's menu: both valid, under one name, and saying the same of the program.
  void desktopEntries() {
    const QString installed = fShare + "applications/" + kId + ".desktop";
    const TRun valid = Run("desktop-file-validate", {installed});
    // An exit code of 0 is not enough, since the validator can print hints and still return 0.
    // Anything printed fails the test.
    QVERIFY2(valid.Ok && valid.Out.isEmpty(), qPrintable(Report(valid)));

    QTemporaryDir home;
    // The fresh folder has no applications folder yet, so the writer has to create it.
    const QString written = home.filePath("applications/" + kId + ".desktop");
    QString error;
    QVERIFY2(WriteLauncherEntry(written, Installed("bin/fenwopaint"),
                                {QSize(1920, 1080), QSize(1280, 1024)}, &error),
             qPrintable(error));
    const TRun validWritten = Run("desktop-file-validate", {written});
    QVERIFY2(validWritten.Ok && validWritten.Out.isEmpty(), qPrintable(Report(validWritten)));
    QCOMPARE(QFileInfo(written).fileName(), QFileInfo(installed).fileName());

    const QMap<QString, QString> a = EntryKeys(installed);
    const QMap<QString, QString> b = EntryKeys(written);
    // Exec is not among the compared keys: the written entry is given the program's path in the
    // temporary tree, while the installed one has the bare name.
    for (const char *key : {"Type", "Name", "GenericName", "Comment", "Icon", "Categories",
                            "Keywords", "StartupWMClass", "X-KDE-Wayland-Interfaces"}) {
      // A missing key reads as an empty string, so without this check a key absent from both
      // entries would pass as equal.
      QVERIFY2(!a.value(key).isEmpty(), key);
      QVERIFY2(a.value(key) == b.value(key),
               qPrintable(QString("%1: %2 / %3").arg(key, a.value(key), b.value(key))));
    }
    // An icon name without folder or extension, which the desktop looks up in the hicolor theme
    // where the icons were installed.
    QCOMPARE(a.value("Icon"), kId);
    QCOMPARE(a.value("Categories"), QString("Utility;"));
    QCOMPARE(a.value("X-KDE-Wayland-Interfaces"), QString("org_kde_kwin_fake_input"));
    QCOMPARE(a.value("Exec"), QString("fenwopaint"));
    // Launchers may start it over the session bus, by the service file of its name.
    QCOMPARE(a.value("DBusActivatable"), QString("true"));
    QFile service(fShare + "dbus-1/services/" + kId + ".service");
    QVERIFY(service.open(QIODevice::ReadOnly));
    const QString serviceText = QString::fromUtf8(service.readAll());
    // The bus name has to equal the desktop entry's name for activation to work. The program path
    // is the final one, without DESTDIR. Further lines may follow these three.
    QVERIFY2(serviceText.startsWith("[D-BUS Service]\nName=" + kId + "\nExec=/usr/local/bin/fenwopaint\n"),
             qPrintable(serviceText));
  }

  void appStreamData() {
    const QString path = fShare + "metainfo/" + kId + ".metainfo.xml";
    // With --no-net the validator does not try to reach the addresses in the file, so the result
    // does not depend on a connection.
    const TRun valid = Run("appstreamcli", {"validate", "--no-net", "--explain", path});
    QVERIFY2(valid.Ok, qPrintable(Report(valid)));
    // Findings are printed one to a line behind a severity letter. Warnings and errors fail the
    // test, while lines marked as information pass.
    QVERIFY2(!valid.Out.contains("\nW: ") && !valid.Out.contains("\nE: "),
             qPrintable(Report(valid)));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // A plain text search, so spacing and attribute order must match. The parts without a closing
    // bracket leave room for more attributes or content.
    for (const QString &part :
         {"<id>" + kId + "</id>", "<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>",
          QString("<binary>fenwopaint</binary>"), QString("<release version=\"" FENWO_VERSION "\""),
          QString("<content_rating type=\"oars-1.1\""), QString("<screenshot type=\"default\">")})
      QVERIFY2(text.contains(part), qPrintable(part));
  }

  void manualPage() {
    const QString path = fShare + "man/man1/fenwopaint.1.gz";
    // At this level any message from the linter, on either stream, fails the page.
    const TRun lint = Run("mandoc", {"-T", "lint", "-W", "all", path});
    QVERIFY2(lint.Ok && lint.Out.isEmpty() && lint.Err.isEmpty(), qPrintable(Report(lint)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width and locale keep line breaks and characters the same on every machine, so the
    // phrases searched for below are not split differently.
    env.insert("MANWIDTH", "80");
    env.insert("LC_ALL", "C.UTF-8");
    // With -l the page is read from the given file instead of being searched for by name.
    // Formatting warnings go to the error stream, which must therefore stay empty.
    const TRun man = Run("man", {"--warnings", "-l", path}, env);
    QVERIFY2(man.Ok && man.Err.isEmpty(), qPrintable(Report(man)));
    for (const char *part : {"FENWOPAINT(1)", "SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT",
                             "SIGNALS", "EXIT STATUS", "FENWO_POINTER", "/MonitorNum=NN",
                             "--status", "Tavlek.conf", "FenwoPaint.db", "SIGTERM"})
      QVERIFY2(man.Out.contains(QString::fromUtf8(part)), part);
    QVERIFY2(man.Out.contains(kId + ".desktop"), qPrintable(man.Out));
  }
};

FENWO_TEST_MAIN(TestInstallTree)
#include "tst_installtree.moc"
