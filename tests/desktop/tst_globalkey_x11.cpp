// SPDX-License-Identifier: GPL-3.0-or-later
// The global key on a real X server: pressed (xdotool) while another program's window
// has the focus, it starts and then stops a run; a key another program holds is told
// and not silently lost; the dialog binds the key it shows and says when it cannot.
#include "GlobalKey.h"
#include "GlobalKeyDialog.h"
#include "GlobalKeyOption.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>

namespace {

QString Xdotool(const QStringList &aArgs) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), aArgs);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Another client's grab of Ctrl+Alt+Shift+F, as a program that uses that key would hold it.
class TOtherGrab {
public:
  TOtherGrab() {
    fDisplay = XOpenDisplay(nullptr);
    fCode = XKeysymToKeycode(fDisplay, XStringToKeysym("f"));
    XGrabKey(fDisplay, fCode, ControlMask | Mod1Mask | ShiftMask, DefaultRootWindow(fDisplay),
             False, GrabModeAsync, GrabModeAsync);
    XSync(fDisplay, False);
  }
  ~TOtherGrab() { XCloseDisplay(fDisplay); }

private:
  Display *fDisplay = nullptr;
  KeyCode fCode = 0;
};

} // namespace

class TestGlobalKeyX11 : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainFormTavlek> MakeWindow(TScriptedPrompt &aPrompt) {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &aPrompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
    window->show();
    Ctl<QCheckBox>(*window, "chkStopTime")->setChecked(false);
    return window;
  }

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty())
      QSKIP("needs xdotool and xmessage");
  }

  void keyFromAnotherProgramsWindow() {
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    TGlobalKeyOption &option = window->GlobalKey();
    QVERIFY(!option.On()); // off by default
    QCOMPARE(option.Key(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F")));
    option.Apply(true, option.Key(), true);
    QAction *item = Ctl<QAction>(*window, "mniGlobalKey");
    QTRY_VERIFY2(item->toolTip().contains(QStringLiteral("starts and stops a run")),
                 qPrintable(item->toolTip()));

    // Another program's window takes the focus.
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("otherprogram"),
                                             QStringLiteral("another program")});
    QVERIFY(other.waitForStarted(5000));
    const QString otherWindow =
        Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"),
                 QStringLiteral("otherprogram")}).section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!otherWindow.isEmpty());
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow});
    QTRY_COMPARE(Xdotool({QStringLiteral("getwindowfocus")}), otherWindow);
    QTRY_VERIFY(!window->isActiveWindow());

    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+f")});
    QTRY_VERIFY(window->Session().RunActive());
    QCOMPARE(Xdotool({QStringLiteral("getwindowfocus")}), otherWindow); // the focus stayed
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+f")});
    QTRY_VERIFY(!window->Session().RunActive());
    // With Caps Lock on as well.
    Xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+f")});
    QTRY_VERIFY(window->Session().RunActive());
    Xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    window->Session().ToggleRun();

    // Off: the key goes back to the desktop.
    option.Apply(false, option.Key(), true);
    QTest::qWait(200);
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+f")});
    QTest::qWait(300);
    QVERIFY(!window->Session().RunActive());
    QVERIFY(prompt.Calls.isEmpty());
    other.kill();
    other.waitForFinished(2000);
  }

  void keyHeldByAnotherProgramIsTold() {
    TOtherGrab grab;
    TScriptedPrompt prompt;
    prompt.MessageAnswers.enqueue(QMessageBox::Ok);
    auto window = MakeWindow(prompt);
    window->GlobalKey().Apply(true, kDefaultGlobalKey, true);
    QTRY_COMPARE(prompt.Calls.size(), 1);
    QVERIFY2(prompt.Calls[0].Text.contains(QStringLiteral("is held by another program")),
             qPrintable(prompt.Calls[0].Text));
    QVERIFY(Ctl<QAction>(*window, "mniGlobalKey")->toolTip().contains(QStringLiteral("not in use")));
  }

  // The dialog: a key held elsewhere keeps it open with the reason; another key is taken.
  void dialogBindsTheKeyItShows() {
    TOtherGrab grab;
    TGlobalKey *key = CreateGlobalKey(this);
    QVERIFY(key->Available());
    TGlobalKeyDialog dialog(*key, true, kDefaultGlobalKey);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->click();
    auto *state = Ctl<QLabel>(dialog, "lblGlobalKeyState");
    QTRY_VERIFY2(state->text().contains(QStringLiteral("held by another program")),
                 qPrintable(state->text()));
    QVERIFY(dialog.isVisible());
    Ctl<QKeySequenceEdit>(dialog, "edtGlobalKey")->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+J")));
    QSignalSpy activated(key, &TGlobalKey::Activated);
    ok->click();
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Key(), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+J")));
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+j")});
    QTRY_COMPARE(activated.size(), 1);
    delete key;
  }
};

FENWO_X_TEST_MAIN(TestGlobalKeyX11)
#include "tst_globalkey_x11.moc"
