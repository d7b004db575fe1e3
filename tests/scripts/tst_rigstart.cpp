// SPDX-License-Identifier: GPL-3.0-or-later
// A headless compositor rig that cannot start here (the GNOME rig run by a user who may
// not make a private mount namespace): outside CI its tests are skipped with one line
// that says why; under CI=true that is a failure, with its reason.
#include <QProcess>
#include <QtTest>

#include <unistd.h>

class TestRigStart : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
      QSKIP("needs root and setpriv to start the rig as an unprivileged user");
  }

  void rigThatCannotStart_data() {
    QTest::addColumn<QString>("ci");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("outside CI") << "" << 77 << "rig-gnome: skipped: ";
    QTest::newRow("CI=true") << "true" << 1 << "rig-gnome: FAILED: the rig cannot start under CI: ";
  }
  void rigThatCannotStart() {
    QFETCH(QString, ci);
    QFETCH(int, status);
    QFETCH(QString, said);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CI"));
    if (!ci.isEmpty())
      env.insert(QStringLiteral("CI"), ci);
    QProcess rig;
    rig.setProcessEnvironment(env);
    rig.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups"), QStringLiteral("bash"),
               QStringLiteral(FENWO_SOURCE_DIR "/scripts/rig-gnome.sh"), QStringLiteral("true")});
    QVERIFY(rig.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(rig.readAllStandardError());
    QCOMPARE(rig.exitCode(), status);
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(said), qPrintable(errors));
    QVERIFY2(lines[0].contains(QStringLiteral("namespace")), qPrintable(errors));
  }
};

QTEST_GUILESS_MAIN(TestRigStart)
#include "tst_rigstart.moc"
