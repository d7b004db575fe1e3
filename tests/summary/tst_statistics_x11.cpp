// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics window on a real X server with a window manager: it opens over the
// window it was asked from (the main window, or the Summary), whole on the screen.
#include "SummaryFixture.h"
#include "TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QScreen>

using namespace summary_test;

namespace {

// Where the Statistics window stood once shown, and where aOver stood then.
struct TSeen {
  QRect Window;
  QRect Over;
};

void OnStatistics(QObject *aContext, QWidget *aOver, std::optional<TSeen> &aSeen) {
  QTimer::singleShot(0, aContext, [aOver, &aSeen] {
    auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!window || window->objectName() != QLatin1String("StatsForm"))
      return;
    // The window manager places and frames the window after it maps.
    QTest::qWait(300);
    aSeen = TSeen{window->frameGeometry(), aOver->frameGeometry()};
    window->close();
  });
}

void CheckOver(const TSeen &aSeen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(aSeen.Over.contains(aSeen.Window.center()),
           qPrintable(QStringLiteral("window %1,%2 %3x%4, under it %5,%6 %7x%8")
                          .arg(aSeen.Window.x())
                          .arg(aSeen.Window.y())
                          .arg(aSeen.Window.width())
                          .arg(aSeen.Window.height())
                          .arg(aSeen.Over.x())
                          .arg(aSeen.Over.y())
                          .arg(aSeen.Over.width())
                          .arg(aSeen.Over.height())));
  QVERIFY(screen.contains(aSeen.Window));
}

} // namespace

class TestStatisticsX11 : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

private slots:
  void overTheMainWindow_data() {
    QTest::addColumn<QPoint>("place");
    QTest::newRow("top left") << QPoint(40, 40);
    QTest::newRow("bottom right") << QPoint(500, 650);
  }
  void overTheMainWindow() {
    QFETCH(QPoint, place);
    TDataHome home;
    auto main = MakeMainWindow(&fPrompt, &fClock);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    main->move(place);
    QTRY_VERIFY((main->pos() - place).manhattanLength() < 4);
    std::optional<TSeen> seen;
    OnStatistics(main.get(), main.get(), seen);
    main->findChild<QAction *>(QStringLiteral("mniStatistics"))->trigger();
    QVERIFY(seen);
    CheckOver(*seen);
  }

  void overTheSummary() {
    TDataHome home;
    auto main = MakeMainWindow(&fPrompt, &fClock);
    main->Session().SumArrRef() = {{QDateTime(QDate(2024, 3, 5), QTime(8, 0)),
                                    QDateTime(QDate(2024, 3, 5), QTime(8, 30)), 12, 1800, 0}};
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    std::optional<TSeen> seen;
    QVERIFY(WithSummary(*main, [&](TSummaryForm &form) {
      OnStatistics(&form, &form, seen);
      form.pmStatistics->trigger();
    }));
    QVERIFY(seen);
    CheckOver(*seen);
  }
};

FENWO_X_TEST_MAIN(TestStatisticsX11)
#include "tst_statistics_x11.moc"
