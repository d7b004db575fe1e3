// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows global key under Wine: a hot key registered by the key object answers a
// key combination sent through the system's input queue, a key someone else holds is
// refused with the reason, and letting the key go frees it for others.
#include "GlobalKey.h"

#include <QSignalSpy>
#include <QtTest>
#include <QWidget>

#include <windows.h>

namespace {

// Presses the modifiers, taps aKey, releases the modifiers, in one call.
bool SendCombination(std::initializer_list<WORD> aModifiers, WORD aKey) {
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD aVk, bool aUp) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = aVk;
    input.ki.wScan = WORD(MapVirtualKeyW(aVk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = aUp ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  for (WORD modifier : aModifiers)
    add(modifier, false);
  add(aKey, false);
  add(aKey, true);
  for (auto it = std::rbegin(aModifiers); it != std::rend(aModifiers); ++it)
    add(*it, true);
  return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

class TestWinGlobalKey : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Another window has the focus, as when the user works in another program.
    fWindow.setGeometry(100, 100, 300, 200);
    fWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fWindow));
  }

  void keyActivatesWhateverHasTheFocus() {
    TGlobalKey *key = CreateGlobalKey(this);
    QVERIFY2(key->Available(), qPrintable(key->WhyUnavailable()));
    QSignalSpy bound(key, &TGlobalKey::Bound);
    QSignalSpy activated(key, &TGlobalKey::Activated);
    key->Bind(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
    QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 1, 5000);
    QVERIFY2(bound.at(0).at(0).toBool(), qPrintable(bound.at(0).at(1).toString()));
    // Another combination is not ours.
    QVERIFY(SendCombination({VK_CONTROL, VK_MENU}, VK_F8));
    QVERIFY(SendCombination({VK_CONTROL, VK_MENU}, VK_F9));
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 5000);
    QVERIFY(SendCombination({VK_CONTROL, VK_MENU}, VK_F9));
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 2, 5000);
    delete key;
  }

  // A key another holder has registered cannot be taken; the user is told why.
  void keyHeldElsewhereIsRefused() {
    QVERIFY(RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_ALT, VK_F10));
    TGlobalKey *key = CreateGlobalKey(this);
    QSignalSpy bound(key, &TGlobalKey::Bound);
    key->Bind(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F10));
    QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 1, 5000);
    UnregisterHotKey(nullptr, 7);
    QCOMPARE(bound.at(0).at(0).toBool(), false);
    QCOMPARE(bound.at(0).at(1).toString(),
             QStringLiteral("Ctrl+Alt+F10 is held by another program: choose another key"));
    delete key;
  }

  // Changing the key or clearing it gives the old one back to the system.
  void lettingGoFreesTheKey() {
    TGlobalKey *key = CreateGlobalKey(this);
    QSignalSpy bound(key, &TGlobalKey::Bound);
    key->Bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 1, 5000);
    QVERIFY(bound.at(0).at(0).toBool());
    QVERIFY(!RegisterHotKey(nullptr, 8, MOD_CONTROL | MOD_SHIFT, VK_F11));
    key->Bind(QKeySequence());
    QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 2, 5000);
    QVERIFY(bound.at(1).at(0).toBool());
    QVERIFY(RegisterHotKey(nullptr, 8, MOD_CONTROL | MOD_SHIFT, VK_F11));
    UnregisterHotKey(nullptr, 8);
    delete key;
  }

private:
  QWidget fWindow;
};

QTEST_MAIN(TestWinGlobalKey)
#include "tst_win_globalkey.moc"
