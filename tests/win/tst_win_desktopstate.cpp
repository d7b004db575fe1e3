// SPDX-License-Identifier: GPL-3.0-or-later
// What a run follows of the desktop on Windows: the session's lock as the system tells it
// (WM_WTSSESSION_CHANGE to a top-level window of the watch's own), and the power source as
// GetSystemPowerStatus gives it, read again at the system's broadcast of a change.
#include "DesktopState.h"

#include <QSignalSpy>
#include <QtTest>

#include <windows.h>
#include <wtsapi32.h>

namespace {

// The watch's window, as the system finds it to tell it.
HWND WatchWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND aWindow, LPARAM aFound) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(aWindow, &pid);
        wchar_t name[64] = {};
        GetClassNameW(aWindow, name, 63);
        if (pid == GetCurrentProcessId() && QString::fromWCharArray(name) == QLatin1String("FenwoPaintDesktopState")) {
          *reinterpret_cast<HWND *>(aFound) = aWindow;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

} // namespace

class TestWinDesktopState : public QObject {
  Q_OBJECT

private slots:
  void lockAndUnlockAsTheSystemTellsThem() {
    QObject owner;
    TSessionLockWatch *watch = CreateSessionLockWatch(&owner);
    QSignalSpy changed(watch, &TSessionLockWatch::LockedChanged);
    QVERIFY(!watch->Locked());
    const HWND window = WatchWindow();
    QVERIFY(window);
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1);
    QVERIFY(watch->Locked());
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1); // told twice: one change
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 1); // not about the lock
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1);
    QVERIFY(!watch->Locked());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
  }

  // The first answer comes after the caller has connected, and agrees with the system.
  void powerSourceAsTheSystemGivesIt() {
    QObject owner;
    TPowerSourceWatch *watch = CreatePowerSourceWatch(&owner);
    QSignalSpy changed(watch, &TPowerSourceWatch::Changed);
    QVERIFY(changed.wait(5000));
    QVERIFY(watch->Answered());
    SYSTEM_POWER_STATUS status{};
    QVERIFY(GetSystemPowerStatus(&status));
    const bool known = status.BatteryFlag != 128 && status.ACLineStatus != 255;
    QCOMPARE(watch->Available(), known);
    QCOMPARE(watch->WhyNot().isEmpty(), known);
    QCOMPARE(watch->OnBattery(), known && status.ACLineStatus == 0);
    // A broadcast that changes nothing is no change.
    SendMessageW(WatchWindow(), WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
    QTest::qWait(100);
    QCOMPARE(changed.count(), 1);
  }
};

QTEST_MAIN(TestWinDesktopState)
#include "tst_win_desktopstate.moc"
