// SPDX-License-Identifier: GPL-3.0-or-later
// "Keep Screen Awake" on Windows: the thread's execution state asks for the display and
// the system while the hold lasts, and is back to normal once it is released or the
// holder is gone. The state is read back the only way the system tells it: the previous
// state that the next call answers.
#include "IdleInhibitor.h"

#include <QSignalSpy>
#include <QtTest>

#include <windows.h>

namespace {

constexpr EXECUTION_STATE kAwake = ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;

// The state in force now (put back as it was).
EXECUTION_STATE CurrentState() {
  const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
  SetThreadExecutionState(state | ES_CONTINUOUS);
  return state;
}

} // namespace

class TestWinKeepAwake : public QObject {
  Q_OBJECT

private slots:
  void init() { SetThreadExecutionState(ES_CONTINUOUS); }

  void heldUntilReleased() {
    TIdleInhibitor inhibitor;
    QSignalSpy acquired(&inhibitor, &TIdleInhibitor::Acquired);
    QCOMPARE(CurrentState() & kAwake, EXECUTION_STATE(0));
    QVERIFY(!inhibitor.Wanted());
    inhibitor.Hold(QStringLiteral("test"));
    QCOMPARE(acquired.count(), 1);
    QVERIFY(inhibitor.Held());
    QVERIFY(inhibitor.Wanted()); // the Start button's hint asks this
    QCOMPARE(inhibitor.Holder(), QStringLiteral("SetThreadExecutionState"));
    QCOMPARE(CurrentState() & kAwake, kAwake);
    inhibitor.Hold(QStringLiteral("again")); // a second hold asks nothing more
    QCOMPARE(acquired.count(), 1);
    inhibitor.Release();
    QVERIFY(!inhibitor.Held());
    QVERIFY(!inhibitor.Wanted());
    QCOMPARE(CurrentState() & kAwake, EXECUTION_STATE(0));
  }

  void releasedWhenTheHolderGoes() {
    {
      TIdleInhibitor inhibitor;
      inhibitor.Hold(QStringLiteral("test"));
      QCOMPARE(CurrentState() & kAwake, kAwake);
    }
    QCOMPARE(CurrentState() & kAwake, EXECUTION_STATE(0));
  }
};

QTEST_GUILESS_MAIN(TestWinKeepAwake)
#include "tst_win_keepawake.moc"
