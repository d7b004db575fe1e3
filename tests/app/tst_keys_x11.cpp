// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys typed on a real X server as people type them: with the modifier held
// throughout, with the modifier let go before the letter, and as xdotool's "key ctrl+s"
// sends them; with the focus in a field, nowhere, and back after the About box.
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "SumForm.h"
#include "TestEnv.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

namespace {

// Runs xdotool and keeps this program's events flowing meanwhile, so that a dialog the
// keys open can take the keys that follow.
bool Type(const QStringList &aArgs) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), aArgs);
  if (!tool.waitForStarted(5000))
    return false;
  return QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 10000) &&
         tool.exitCode() == 0;
}

// The xdotool words for a key with Ctrl (and Shift) in one of three orders.
QStringList Keys(const QString &aLetter, bool aShift, const QString &aOrder) {
  const QString combo = QStringLiteral("ctrl+") + (aShift ? QStringLiteral("shift+") : QString()) + aLetter;
  if (aOrder == QLatin1String("xdotool key"))
    return {"key", combo};
  QStringList down{"keydown", "ctrl"};
  QStringList up{"keyup", "ctrl"};
  if (aShift) {
    down << "keydown" << "shift";
    up.prepend("shift");
    up.prepend("keyup");
  }
  if (aOrder == QLatin1String("held"))
    return down + QStringList{"key", aLetter} + up;
  // The modifiers go up before the letter does.
  return down + QStringList{"keydown", aLetter} + up + QStringList{"keyup", aLetter};
}

// Closes every Summary window that opens, and counts them.
class TSummaryCloser : public QObject {
public:
  TSummaryCloser() {
    connect(&fTimer, &QTimer::timeout, this, [this] {
      if (auto *form = qobject_cast<TSummaryForm *>(QApplication::activeModalWidget())) {
        ++Opened;
        form->reject();
      }
    });
    fTimer.start(20);
  }
  int Opened = 0;

private:
  QTimer fTimer;
};

} // namespace

class TestKeys : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainFormTavlek> MakeShownWindow() {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Pointer = std::make_unique<TRecordingPointer>(); // the real dialogs, the real clock
    auto w = std::make_unique<TMainFormTavlek>(std::move(deps));
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false); // no stop-time question
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
      return nullptr;
    return w;
  }

  // Puts the focus where a row wants it: in the interval box, nowhere, or where the
  // About box (opened and closed with real keys) leaves it.
  bool PlaceFocus(TMainFormTavlek &aWindow, const QString &aFocus) {
    if (aFocus == QLatin1String("in a field")) {
      Ctl<QSpinBox>(aWindow, "seInterval")->setFocus();
      return QTest::qWaitFor([&] { return Ctl<QSpinBox>(aWindow, "seInterval")->hasFocus(); });
    }
    if (QWidget *focused = QApplication::focusWidget())
      focused->clearFocus();
    if (aFocus == QLatin1String("nowhere"))
      return QApplication::focusWidget() == nullptr;
    // The About box: Ctrl+A opens it, Return closes it.
    QTimer closer;
    bool seen = false;
    connect(&closer, &QTimer::timeout, this, [&seen] {
      if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) && !seen) {
        seen = true;
        QProcess::startDetached(QStringLiteral("xdotool"), {"key", "Return"});
      }
    });
    closer.start(50);
    if (!Type({"keydown", "ctrl", "key", "a", "keyup", "ctrl"}))
      return false;
    return QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }, 10000) &&
           QTest::qWaitForWindowActive(&aWindow);
  }

private slots:
  void keysActWhenTheyGoDown_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("focus");
    const struct {
      const char *Name;
      const char *Letter;
      bool Shift;
    } keys[] = {{"Ctrl+S", "s", false}, {"Ctrl+Q", "q", false}, {"Ctrl+Shift+Q", "q", true},
                {"Ctrl+T", "t", false}, {"Ctrl+H", "h", false}, {"Ctrl+Shift+G", "g", true}};
    for (const auto &key : keys)
      for (const char *order : {"held", "modifier let go first", "xdotool key"})
        for (const char *focus : {"in a field", "nowhere", "after the About box"})
          QTest::addRow("%s, %s, focus %s", key.Name, order, focus)
              << QString::fromLatin1(key.Letter) << key.Shift << QString::fromLatin1(order)
              << QString::fromLatin1(focus);
  }
  void keysActWhenTheyGoDown() {
    QFETCH(QString, letter);
    QFETCH(bool, shift);
    QFETCH(QString, order);
    QFETCH(QString, focus);
    auto w = MakeShownWindow();
    QVERIFY(w);
    QVERIFY(PlaceFocus(*w, focus));
    auto *hide = Ctl<QAction>(*w, "mniHideControls");
    auto *graph = Ctl<QAction>(*w, "mniDemoGraph");
    const bool stopping = letter == QLatin1String("q") && !shift;
    if (stopping)
      w->Session().StartRun();
    TSummaryCloser summaries;

    QVERIFY(Type(Keys(letter, shift, order)));
    QTest::qWait(100);

    if (letter == QLatin1String("s"))
      QVERIFY(w->Session().RunActive());
    else if (stopping)
      QVERIFY(!w->Session().RunActive());
    else if (letter == QLatin1String("q"))
      QTRY_VERIFY(!w->isVisible());
    else if (letter == QLatin1String("t"))
      QTRY_COMPARE(summaries.Opened, 1);
    else if (letter == QLatin1String("h"))
      QVERIFY(hide->isChecked());
    else
      QVERIFY(graph->isChecked());
    // Every key acted once: nothing else moved.
    if (letter != QLatin1String("t"))
      QCOMPARE(summaries.Opened, 0);
    if (letter != QLatin1String("h"))
      QVERIFY(!hide->isChecked());
    if (letter != QLatin1String("g"))
      QVERIFY(!graph->isChecked());
    if (letter != QLatin1String("s") && !stopping)
      QVERIFY(!w->Session().RunActive());
  }

  // A key that the Summary takes (Ctrl+S, Ctrl+Q close it) does nothing in the main
  // window, however it is let go.
  void summaryKeysStayInTheSummary_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("running");
    for (const char *order : {"held", "modifier let go first", "xdotool key"}) {
      QTest::addRow("Ctrl+S, %s", order) << "s" << QString::fromLatin1(order) << false;
      QTest::addRow("Ctrl+Q during a run, %s", order) << "q" << QString::fromLatin1(order) << true;
    }
  }
  void summaryKeysStayInTheSummary() {
    QFETCH(QString, letter);
    QFETCH(QString, order);
    QFETCH(bool, running);
    auto w = MakeShownWindow();
    QVERIFY(w);
    if (running)
      w->Session().StartRun();
    w->CreateTestingData(3);
    // Once the Summary is up and active, the key goes to it.
    bool typed = false;
    QTimer typist;
    connect(&typist, &QTimer::timeout, this, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!typed && qobject_cast<TSummaryForm *>(modal) && modal->isActiveWindow()) {
        typed = true;
        QProcess::startDetached(QStringLiteral("xdotool"), Keys(letter, false, order));
      }
    });
    typist.start(50);
    QTimer::singleShot(0, w.get(), [&] { w->mniSummaryClick(); });
    QTRY_VERIFY_WITH_TIMEOUT(typed && !QApplication::activeModalWidget(), 10000);
    QTest::qWait(300); // the key's release, had it reached the main window
    QCOMPARE(w->Session().RunActive(), running);
    QVERIFY(w->isVisible());
  }
};

FENWO_X_TEST_MAIN(TestKeys)
#include "tst_keys_x11.moc"
