// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QSignalSpy>
#include <QSpinBox>

// On X11 a focused text field claims Ctrl+A and Ctrl+E (start and end of line); the
// window's menu shortcuts must still win, as they do whatever control has the focus.
class TestShortcuts : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;

private slots:
  void menuShortcutWinsOverAFocusedField_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+E: Exit") << "mniExit" << int(Qt::Key_E);
    QTest::newRow("Ctrl+A: About") << "mniSoftwareInfo" << int(Qt::Key_A);
  }
  void menuShortcutWinsOverAFocusedField() {
    QFETCH(QString, action);
    QFETCH(int, key);
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Ctl<QSpinBox>(w, "seInterval")->setFocus();
    QTRY_VERIFY(Ctl<QSpinBox>(w, "seInterval")->hasFocus());
    auto *item = w.findChild<QAction *>(action);
    QVERIFY(item);
    QSignalSpy triggered(item, &QAction::triggered);
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok); // for the About box
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
    fPrompt.MessageAnswers.clear();
  }
};

FENWO_X_TEST_MAIN(TestShortcuts)
#include "tst_shortcuts_x11.moc"
