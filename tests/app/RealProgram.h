// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built program started on the test's X server with its user folders in a temporary
// folder, driven from outside (xdotool) as a user drives it, and its files read with
// connections of the test's own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace realprogram {

inline QString RunTool(const QStringList &aArgs) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), aArgs);
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches aName (a regular expression), or
// nothing within aMs.
inline QString WaitForNamedWindow(const QString &aName, int aMs = 20000) {
  QString window;
  (void)QTest::qWaitFor([&] {
    window = RunTool({"search", "--onlyvisible", "--name", aName}).section('\n', 0, 0);
    return !window.isEmpty();
  }, aMs);
  return window;
}

// Keys pressed on a window, held as a person holds them.
inline void Keys(const QString &aWindow, const QStringList &aKeys) {
  RunTool({"windowactivate", "--sync", aWindow});
  RunTool(QStringList{"key", "--clearmodifiers"} + aKeys);
}

class TProgram {
public:
  // One second between ticks, no stop time, settings not saved.
  explicit TProgram(const QTemporaryDir &aRoot,
                    QByteArray aIni = "[General]\nEndTimeSet=0\nInterval=1\n")
      : fRoot(aRoot), fIni(std::move(aIni)) {}
  ~TProgram() {
    if (fProcess.state() != QProcess::NotRunning) {
      Signal(SIGKILL);
      fProcess.waitForFinished(5000);
    }
  }
  bool Start() {
    for (const char *sub : {"runtime", "data", "config", "home", "state"})
      if (!QDir(fRoot.path()).mkpath(QLatin1String(sub)))
        return false;
    QFile::setPermissions(fRoot.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(fRoot.filePath("config/Tavlek.conf"));
    if (!ini.exists() && (!ini.open(QIODevice::WriteOnly) || ini.write(fIni) != fIni.size()))
      return false;
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", fRoot.filePath("runtime"));
    env.insert("XDG_DATA_HOME", fRoot.filePath("data"));
    env.insert("XDG_CONFIG_HOME", fRoot.filePath("config"));
    env.insert("XDG_STATE_HOME", fRoot.filePath("state"));
    env.insert("HOME", fRoot.filePath("home"));
    fProcess.setProcessEnvironment(env);
    fProcess.start(QStringLiteral(FENWO_EXE), {});
    if (!fProcess.waitForStarted(10000))
      return false;
    const QString pid = QString::number(fProcess.processId());
    (void)QTest::qWaitFor([&] {
      fWindow = RunTool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Fenwo Paint"})
                    .section('\n', 0, 0);
      return !fWindow.isEmpty();
    }, 20000);
    return !fWindow.isEmpty();
  }
  QString Window() const { return fWindow; }
  // Everything written to the error output so far.
  QString ErrorOutput() {
    fError += QString::fromLocal8Bit(fProcess.readAllStandardError());
    return fError;
  }
  // Only to a program that still runs: the id of one that has ended reads 0, and kill(0)
  // would signal the test's own process group (CTest and the shell with it).
  void Signal(int aSignal) {
    const qint64 pid = fProcess.processId();
    if (pid > 0 && fProcess.state() == QProcess::Running)
      ::kill(static_cast<pid_t>(pid), aSignal);
  }
  bool WaitForEnd(int aMs = 20000) {
    return fProcess.state() == QProcess::NotRunning || fProcess.waitForFinished(aMs);
  }
  QProcess &Process() { return fProcess; }

private:
  const QTemporaryDir &fRoot;
  QByteArray fIni;
  QProcess fProcess;
  QString fWindow;
  QString fError;
};

// One value of a query on a SQLite file, read by a connection of the test's own; the
// fallback when the file or the table is not there (or the query fails).
inline QVariant QueryValue(const QString &aPath, const QString &aSql, const QVariant &aFallback = {}) {
  QVariant value = aFallback;
  if (!QFile::exists(aPath))
    return value;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(aPath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(aSql) && q.next())
        value = q.value(0);
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return value;
}

} // namespace realprogram
