// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers that every test executable may use.

#include <QApplication>
#include <QString>
#include <QTest>

namespace fenwo::test {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, XDG_STATE_HOME and HOME into a
// fresh temporary folder that lives until the process ends, so no test touches the real
// home folder; on Windows it turns on Qt's test folders as well.
// Call before QApplication is created. Returns that folder.
QString IsolateUserFolders();

// Local time in aZone (a name such as "Europe/Warsaw") for the whole process, for tests of
// local time across changes of the clocks. Call before QCoreApplication is created. On
// Windows the zone comes from the test's CTest environment instead (TZ=aZone there).
void UseTimeZone(const char *aZone);

// For tests that need a real X server (scripts/test.sh starts Xvfb and exports DISPLAY):
// without a display the process exits with 77, which CTest reports as skipped.
void RequireXServer();

} // namespace fenwo::test

// QTEST_MAIN with the user folders isolated first.
#define FENWO_TEST_MAIN(TestObject)                                                        \
  int main(int argc, char **argv) {                                                        \
    fenwo::test::IsolateUserFolders();                                                     \
    QApplication app(argc, argv);                                                          \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
    TestObject tc;                                                                         \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&tc, argc, argv);                                                  \
  }

// The same for tests that run against a real X server.
#define FENWO_X_TEST_MAIN(TestObject)                                                      \
  int main(int argc, char **argv) {                                                        \
    fenwo::test::RequireXServer();                                                         \
    fenwo::test::IsolateUserFolders();                                                     \
    QApplication app(argc, argv);                                                          \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
    TestObject tc;                                                                         \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&tc, argc, argv);                                                  \
  }
