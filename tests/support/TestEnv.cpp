// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fenwo::test {

QString IsolateUserFolders() {
  static QTemporaryDir root;
  const QString base = root.path();
  for (const char *name :
       {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME"}) {
    const QString dir = base + QLatin1Char('/') + QString::fromLatin1(name).toLower();
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(name, dir.toLocal8Bit());
  }
#ifdef Q_OS_WIN
  // Windows' per-user folders are the system's known folders, which no variable moves:
  // Qt's test folders stand in for them (the Wine prefix is the test run's own).
  QStandardPaths::setTestModeEnabled(true);
#endif
  return base;
}

void UseTimeZone(const char *aZone) {
#ifdef Q_OS_WIN
  // Windows' C library would read TZ as a rule of its own (with the United States' change
  // days); without it local time follows the system's zone, which Wine takes from the
  // TZ it was started with (the test's CTest environment).
  Q_UNUSED(aZone);
  qunsetenv("TZ");
  _tzset();
#else
  qputenv("TZ", aZone);
  tzset();
#endif
}

void RequireXServer() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no X server for this test (DISPLAY is not set): skipped\n");
    std::exit(77);
  }
}

} // namespace fenwo::test
