// SPDX-License-Identifier: GPL-3.0-or-later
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
    QVERIFY(QFile::copy(FENWO_SOURCE_DIR "/scripts/window-manager.sh",
                        fRoot.filePath("repo/scripts/window-manager.sh")));
    const QByteArray marks = QFile::encodeName(Marks());
    // The install step notes which lists it was asked for.
    QVERIFY(WriteScript(fRoot.filePath("repo/scripts/install-deps.sh"),
                        "#!/bin/sh\necho \"$@\" > '" + marks + "/installed'\n"));
    QVERIFY(WriteScript(fRoot.filePath("repo/scripts/build.sh"),
                        "#!/bin/sh\ntouch '" + marks + "/built'\n"));
    // The program: what the window manager has announced on the root window when it
    // starts, its arguments and its runtime folder.
    QVERIFY(WriteScript(fRoot.filePath("build/src/app/fenwopaint"),
                        "#!/bin/sh\n[ -n \"$DISPLAY\" ] && xprop -root _NET_SUPPORTING_WM_CHECK > '" +
                            marks + "/wm-at-start' 2>&1\necho \"$@\" > '" + marks +
                            "/args'\necho \"$XDG_RUNTIME_DIR\" > '" + marks +
                            "/runtime'\n[ -d \"$XDG_RUNTIME_DIR\" ] && touch '" + marks +
                            "/runtime-there'\nexit 0\n"));
  }

  void init() {
    for (const QString &name : QDir(Marks()).entryList(QDir::Files))
      QFile::remove(QDir(Marks()).filePath(name));
  }

  void runs_data() {
    QTest::addColumn<QString>("session"); // "none", "virtual" (FENWO_XVFB=1) or "wayland"
    QTest::addColumn<bool>("runtimeGiven"); // XDG_RUNTIME_DIR set by the caller
    QTest::newRow("no display") << "none" << true;
    QTest::newRow("virtual X server") << "virtual" << true;
    QTest::newRow("virtual X server, own runtime folder") << "virtual" << false;
    QTest::newRow("Wayland session without DISPLAY") << "wayland" << true;
  }

  // Without a desktop session the script says so before it installs or builds anything;
  // a Wayland session is one. With FENWO_XVFB=1 it starts the program only once the
  // window manager is up, for the window would otherwise never be shown, and a runtime
  // folder it made for the virtual server is gone when it ends. It installs what running
  // needs, not the tests' list.
  void runs() {
    QFETCH(QString, session);
    QFETCH(bool, runtimeGiven);
    const bool virtualServer = session == "virtual";
    if (virtualServer) {
      for (const char *tool : {"Xvfb", "openbox", "xprop", "xdpyinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
          QSKIP("Xvfb, openbox and the X utilities are not installed");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("FENWO_XVFB");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("FENWO_BUILD_DIR", fRoot.filePath("build"));
    if (runtimeGiven)
      env.insert("XDG_RUNTIME_DIR", fRoot.filePath("marks"));
    if (virtualServer) {
      env.insert("FENWO_XVFB", "1");
      env.insert("FENWO_XVFB_DISPLAY", QString::number(FreeDisplay()));
    }
    if (session == "wayland")
      env.insert("WAYLAND_DISPLAY", "wayland-0");
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("bash", {fRoot.filePath("repo/scripts/run.sh"), "/DEFAULT"});
    QVERIFY(run.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const QDir marks(Marks());
    if (session == "none") {
      QCOMPARE(run.exitCode(), 1);
      QVERIFY2(err.contains("neither DISPLAY nor WAYLAND_DISPLAY is set"), qPrintable(err));
      QVERIFY(!marks.exists("installed"));
      QVERIFY(!marks.exists("built"));
      QVERIFY(!marks.exists("args"));
      return;
    }
    QVERIFY2(run.exitCode() == 0, qPrintable(err));
    QCOMPARE(ReadAll(marks.filePath("installed")),
             virtualServer ? QString("run virtual") : QString("run"));
    QVERIFY(marks.exists("built"));
    QCOMPARE(ReadAll(marks.filePath("args")), QString("/DEFAULT"));
    QVERIFY(marks.exists("runtime-there"));
    const QString runtime = ReadAll(marks.filePath("runtime"));
    if (runtimeGiven) {
      QCOMPARE(runtime, Marks());
    } else {
      QVERIFY(!runtime.isEmpty());
      QVERIFY2(!QFileInfo::exists(runtime), qPrintable(runtime));
    }
    if (virtualServer) {
      const QString wm = ReadAll(marks.filePath("wm-at-start"));
      QVERIFY2(wm.contains("window id # 0x"), qPrintable(wm));
    } else {
      QVERIFY(!marks.exists("wm-at-start"));
    }
  }

  // The virtual server's number may be written with its colon; what is not a number is
  // refused before anything is installed or built.
  void virtualDisplayNumber_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("taken");
    QTest::newRow("with its colon") << QString(":%1").arg(FreeDisplay()) << true;
    QTest::newRow("not a number") << QString("seventy") << false;
    QTest::newRow("a display name") << QString("localhost:5") << false;
  }
  void virtualDisplayNumber() {
    QFETCH(QString, written);
    QFETCH(bool, taken);
    for (const char *tool : {"Xvfb", "openbox", "xprop", "xdpyinfo"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP("Xvfb, openbox and the X utilities are not installed");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_RUNTIME_DIR", fRoot.filePath("marks"));
    env.insert("FENWO_BUILD_DIR", fRoot.filePath("build"));
    env.insert("FENWO_XVFB", "1");
    env.insert("FENWO_XVFB_DISPLAY", written);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("bash", {fRoot.filePath("repo/scripts/run.sh")});
    QVERIFY(run.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const QDir marks(Marks());
    if (!taken) {
      QCOMPARE(run.exitCode(), 2);
      QVERIFY2(err.contains("FENWO_XVFB_DISPLAY is a display number"), qPrintable(err));
      QVERIFY(!marks.exists("installed"));
      QVERIFY(!marks.exists("built"));
      return;
    }
    QVERIFY2(run.exitCode() == 0, qPrintable(err));
    const QString wm = ReadAll(marks.filePath("wm-at-start"));
    QVERIFY2(wm.contains("window id # 0x"), qPrintable(wm));
  }

  // A window manager that cannot start: the script says so and leaves neither the
  // virtual server nor its runtime folder behind.
  void windowManagerFails() {
    for (const char *tool : {"Xvfb", "xprop", "xdpyinfo"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP("Xvfb and the X utilities are not installed");
    QTemporaryDir tools;
    QVERIFY(WriteScript(tools.filePath("openbox"), "#!/bin/sh\nexit 1\n"));
    const QStringList runtimesBefore =
        QDir("/tmp").entryList({"fenwo-runtime-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    const int display = FreeDisplay();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("PATH", tools.path() + ":" + env.value("PATH"));
    env.insert("FENWO_BUILD_DIR", fRoot.filePath("build"));
    env.insert("FENWO_XVFB", "1");
    env.insert("FENWO_XVFB_DISPLAY", QString::number(display));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("bash", {fRoot.filePath("repo/scripts/run.sh")});
    QVERIFY(run.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(err.contains("The window manager did not start"), qPrintable(err));
    QVERIFY(!QDir(Marks()).exists("args"));
    QVERIFY2(!QFileInfo::exists(QString("/tmp/.X%1-lock").arg(display)),
             "the virtual X server is still running");
    QCOMPARE(QDir("/tmp").entryList({"fenwo-runtime-*"}, QDir::Dirs | QDir::NoDotAndDotDot),
             runtimesBefore);
  }

  // A window manager that leaves at its first start is started once more, and the
  // program then finds it managing windows.
  void windowManagerLeavingOnceIsStartedAgain() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    for (const char *tool : {"Xvfb", "xprop", "xdpyinfo"})
      if (QStandardPaths::findExecutable(tool).isEmpty() || openbox.isEmpty())
        QSKIP("Xvfb, openbox and the X utilities are not installed");
    QTemporaryDir tools;
    const QByteArray once = QFile::encodeName(tools.filePath("left-once"));
    QVERIFY(WriteScript(tools.filePath("openbox"),
                        "#!/bin/sh\nif [ ! -e '" + once + "' ]; then touch '" + once +
                            "'; echo 'leaving at once' >&2; exit 1; fi\nexec '" +
                            QFile::encodeName(openbox) + "' \"$@\"\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_RUNTIME_DIR", Marks());
    env.insert("PATH", tools.path() + ":" + env.value("PATH"));
    env.insert("FENWO_BUILD_DIR", fRoot.filePath("build"));
    env.insert("FENWO_XVFB", "1");
    env.insert("FENWO_XVFB_DISPLAY", QString::number(FreeDisplay()));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start("bash", {fRoot.filePath("repo/scripts/run.sh")});
    QVERIFY(run.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitCode() == 0, qPrintable(err));
    QVERIFY(QFileInfo::exists(QString::fromLocal8Bit(once)));
    const QString wm = ReadAll(QDir(Marks()).filePath("wm-at-start"));
    QVERIFY2(wm.contains("window id # 0x"), qPrintable(wm));
  }

  // A clone that was moved, or is reached through another path, builds again where CMake
  // alone would stop on the cache of the former path.
  void cloneBuildsFromAnotherPath_data() {
    QTest::addColumn<bool>("moved"); // else reached through a symbolic link
    QTest::newRow("moved") << true;
    QTest::newRow("through a link") << false;
  }

  void cloneBuildsFromAnotherPath() {
    QFETCH(bool, moved);
    if (QStandardPaths::findExecutable("cmake").isEmpty())
      QSKIP("cmake is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("first/scripts"));
    QVERIFY(QFile::copy(FENWO_SOURCE_DIR "/scripts/build.sh", dir.filePath("first/scripts/build.sh")));
    QFile project(dir.filePath("first/CMakeLists.txt"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write("cmake_minimum_required(VERSION 3.25)\nproject(Moved NONE)\n"
                  "add_custom_target(mark ALL COMMAND ${CMAKE_COMMAND} -E touch built)\n");
    project.close();

    auto build = [&](const QString &aClone, QString *aErr) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove("FENWO_BUILD_DIR");
      p.setProcessEnvironment(env);
      p.start("bash", {aClone + "/scripts/build.sh"});
      const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                      p.exitCode() == 0;
      *aErr = QString::fromLocal8Bit(p.readAllStandardError());
      return ok;
    };
    QString err;
    QVERIFY2(build(dir.filePath("first"), &err), qPrintable(err));
    QVERIFY(QFile::remove(dir.filePath("first/build/built")));

    const QString second = dir.filePath("second");
    if (moved)
      QVERIFY(QDir(dir.path()).rename("first", "second"));
    else
      QVERIFY(QFile::link(dir.filePath("first"), second));
    QVERIFY2(build(second, &err), qPrintable(err));
    QVERIFY2(QFileInfo::exists(second + "/build/built"), qPrintable(err));
    QVERIFY2(!err.contains("CMake Error"), qPrintable(err));
  }
};

FENWO_TEST_MAIN(TestRunScript)
#include "tst_runscript.moc"
