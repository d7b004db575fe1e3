// SPDX-License-Identifier: GPL-3.0-or-later
// The very first start of the real program on a headless KWin (scripts/rig-kwin.sh), with
// no launcher entry of its own yet: KWin offers its fake-input protocol only to a program
// whose entry it finds when the program connects, so the entry must be there by then and
// the KWin pointer back end is chosen at once.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TestKWinFirstStart : public QObject {
  Q_OBJECT

  QString EntryPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/" FENWO_APP_ID ".desktop");
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("KDE") ||
        qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty())
      QSKIP("needs the headless KWin rig (scripts/rig-kwin.sh)");
  }

  void firstStartFindsTheKWinBackEnd() {
    QVERIFY2(!QFile::exists(EntryPath()), qPrintable(EntryPath()));

    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(FENWO_EXE), {QStringLiteral("/DIAG"), QStringLiteral("/DEFAULT")});
    QVERIFY(program.waitForStarted(10000));
    // The line /DIAG prints once the window has its pointer back end.
    QByteArray out;
    QByteArray line;
    QDeadlineTimer deadline(30000);
    while (line.isEmpty() && !deadline.hasExpired() &&
           program.state() == QProcess::Running) {
      program.waitForReadyRead(1000);
      out += program.readAllStandardOutput();
      const int at = out.indexOf("Pointer back end: ");
      if (at >= 0 && out.indexOf('\n', at) > at)
        line = out.mid(at, out.indexOf('\n', at) - at);
    }
    program.terminate();
    QVERIFY(program.waitForFinished(15000));

    QVERIFY2(line.startsWith("Pointer back end: KWin fake input"),
             (line + "\n" + program.readAllStandardError()).constData());
    // The window has since written the entry with its monitors; KWin's line is kept.
    QFile entry(EntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY(text.contains("\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"));
    QVERIFY(text.contains("\n[Desktop Action Monitor00]\n"));
  }
};

QTEST_GUILESS_MAIN(TestKWinFirstStart)
#include "tst_kwin_firststart.moc"
