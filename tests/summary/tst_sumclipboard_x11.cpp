// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary window on a real X server: the keyboard's menu key opens the grid's menu,
// the arrows and Return choose "Copy All", and another X client reads the text back
// from the clipboard.
#include "SummaryFixture.h"
#include "SumTableModel.h"
#include "TestEnv.h"

#include <QMenu>
#include <QProcess>
#include <QTableView>

using namespace summary_test;

class TestSumClipboard : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

  static bool Xdotool(const QStringList &aArgs) {
    return QProcess::execute(QStringLiteral("xdotool"), aArgs) == 0;
  }

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
      QFAIL("xdotool and xclip are needed (scripts/install-deps.sh installs them)");
  }

  void copyAllFromTheKeyboardMenu() {
    TDataHome home;
    auto main = MakeMainWindow(&fPrompt, &fClock);
    const QDateTime start(QDate(2024, 3, 4), QTime(8, 0));
    main->Session().SumArrRef() = {{start, start.addSecs(90000), 3, 90000, 0},
                         {start.addSecs(3600), start.addSecs(7200), 4, 3600, 0}};
    QByteArray pasted;
    QString shown;
    QVERIFY(WithSummary(*main, [&](TSummaryForm &form) {
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      form.sgSummary->setFocus();
      QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Menu")}));
      QTRY_COMPARE(QApplication::activePopupWidget(), form.pmSGSummary);
      // Select All, Unselect All, Revert selection, then past the separator: Copy All.
      QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                       QStringLiteral("Down")}));
      QTRY_COMPARE(form.pmSGSummary->activeAction(), form.pmCopyAll);
      QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
      QTRY_VERIFY(!form.pmSGSummary->isVisible());
      shown = form.Model()->CopyText(false);

      // The event loop must run while the other client asks this one for the text.
      QProcess xclip;
      xclip.start(QStringLiteral("xclip"),
                  {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
      QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 20000);
      QCOMPARE(xclip.exitCode(), 0);
      pasted = xclip.readAllStandardOutput();
    }));
    QCOMPARE(QString::fromUtf8(pasted), shown);
    QVERIFY(pasted.startsWith("No\tStart\tEnd\tMoves\tTime\r\n1\t"));
    QVERIFY(pasted.endsWith("\r\n\t\tTotal:\t7\t26:00:00\r\n"));
    QCOMPARE(pasted.count("\r\n"), 4);
    QCOMPARE(pasted.count('\n'), 4);
  }
};

FENWO_X_TEST_MAIN(TestSumClipboard)
#include "tst_sumclipboard_x11.moc"
