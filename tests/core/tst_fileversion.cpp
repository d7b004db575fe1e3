// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows the program's version is the one its file carries in its version resource,
// the one Explorer and the installer show. This test's own file carries 9.8.7.6
// (fileversion.rc), where the build's numbers are 1.9.3.1.
#include "StructUnit.h"
#include "TestEnv.h"

#include <QTest>

class TestFileVersion : public QObject {
  Q_OBJECT

private slots:
  void versionIsTheFilesOwn() {
    quint16 major = 0, minor = 0, release = 0, build = 0;
    GetVersionInfo(major, minor, release, build);
    QCOMPARE(major, quint16(9));
    QCOMPARE(minor, quint16(8));
    QCOMPARE(release, quint16(7));
    QCOMPARE(build, quint16(6));
    QCOMPARE(GetAppVersion(), QStringLiteral("9.8.7.6"));
  }
};

FENWO_TEST_MAIN(TestFileVersion)
#include "tst_fileversion.moc"
