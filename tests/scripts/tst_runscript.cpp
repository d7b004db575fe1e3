// scripts/run.sh as a user runs it: from a copy of the repository's scripts folder whose
// install and build steps are stand-ins that leave a mark, and whose "program" records
// what it finds on the display when it starts.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool WriteScript(const QString &aPath, const QByteArray &aText) {
  QFile f(aPath);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(aText);
  f.close();
  return f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QString ReadAll(const QString &aPath) {
  QFile f(aPath);
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

// A display number nobody uses.
int FreeDisplay() {
  int n = 181;
  while (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)) ||
         QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
    ++n;
  return n;
}

} // namespace

class TestRunScript : public QObject {
  Q_OBJECT

  QTemporaryDir fRoot;

  QString Marks() const { return fRoot.filePath("marks"); }

private slots:
  void initTestCase() {
    QVERIFY(fRoot.isValid());
    QDir root(fRoot.path());
    QVERIFY(root.mkpath("repo/scripts") && root.mkpath("build/src/app") && root.mkpath("marks"));
    QVERIFY(QFile::copy(FENWO_SOURCE_DIR "/scripts/run.sh", fRoot.filePath("repo/scripts/run.sh")));
    const QByteArray marks = QFile::encodeName(Marks());
    QVERIFY(WriteScript(fRoot.filePath("repo/scripts/install-deps.sh"),
                        "#!/bin/sh\ntouch '" + marks + "/installed'\n"));
    QVERIFY(WriteScript(fRoot.filePath("repo/scripts/build.sh"),
                        "#!/bin/sh\ntouch '" + marks + "/built'\n"));
    // The program: what the window manager has announced on the root window when it starts.
    QVERIFY(WriteScript(fRoot.filePath("build/src/app/fenwopaint"),
                        "#!/bin/sh\nxprop -root _NET_SUPPORTING_WM_CHECK > '" + marks +
                            "/wm-at-start' 2>&1\necho \"$@\" > '" + marks + "/args'\n"));
  }

  void init() {
    for (const QString &name : QDir(Marks()).entryList(QDir::Files))
      QFile::remove(QDir(Marks()).filePath(name));
  }

  void runs_data() {
    QTest::addColumn<bool>("virtualServer");
    QTest::newRow("no display") << false;
    QTest::newRow("virtual X server") << true;
  }

  // Without a display the script says so before it installs or builds anything; with
  // FENWO_XVFB=1 it starts the program only once the window manager is up, for the
  // window would otherwise never be shown.
  void runs() {
    QFETCH(bool, virtualServer);
    if (virtualServer) {
      for (const char *tool : {"Xvfb", "openbox", "xprop", "xdpyinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
          QSKIP("Xvfb, openbox and the X utilities are not installed");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("FENWO_XVFB");
    env.insert("FENWO_BUILD_DIR", fRoot.filePath("build"));
    env.insert("XDG_RUNTIME_DIR", fRoot.filePath("marks"));
    if (virtualServer) {
      env.insert("FENWO_XVFB", "1");
      env.insert("FENWO_XVFB_DISPLAY", QString::number(FreeDisplay()));
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("bash", {fRoot.filePath("repo/scripts/run.sh"), "/DEFAULT"});
    QVERIFY(run.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const QDir marks(Marks());
    if (!virtualServer) {
      QCOMPARE(run.exitCode(), 1);
      QVERIFY2(err.contains("DISPLAY is not set"), qPrintable(err));
      QVERIFY(!marks.exists("installed"));
      QVERIFY(!marks.exists("built"));
      QVERIFY(!marks.exists("args"));
      return;
    }
    QVERIFY2(run.exitCode() == 0, qPrintable(err));
    QVERIFY(marks.exists("installed"));
    QVERIFY(marks.exists("built"));
    QCOMPARE(ReadAll(marks.filePath("args")), QString("/DEFAULT"));
    const QString wm = ReadAll(marks.filePath("wm-at-start"));
    QVERIFY2(wm.contains("window id # 0x"), qPrintable(wm));
  }
};

FENWO_TEST_MAIN(TestRunScript)
#include "tst_runscript.moc"
