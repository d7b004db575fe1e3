// SPDX-License-Identifier: GPL-3.0-or-later
// On a headless sway or KWin watched by swayidle (scripts/rig-sway.sh, rig-kwin.sh): a
// nudge and a quiet key press through the compositor's own virtual devices are input the
// compositor counts, so swayidle sees the session resume from idle at each of them.
#include "PointerBackEnd.h"
#include "SwayIdleLog.h"
#include "TestEnv.h"

#include <QtTest>

Q_DECLARE_METATYPE(TQuietKey)

class TestRigQuiet : public QObject {
  Q_OBJECT

  std::unique_ptr<IPointerBackEnd> fPointer;

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("FENWO_SWAYIDLE_LOG").isEmpty())
      QSKIP("needs the headless sway or KWin rig (scripts/rig-sway.sh, rig-kwin.sh)");
    fPointer = CreatePointerBackEnd();
    QVERIFY2(fPointer->Reaches(), fPointer->Name().c_str());
    QVERIFY2(fPointer->HasKeyboard(), fPointer->Name().c_str());
  }

  void nudgeResumes() {
    for (int round = 0; round < 2; ++round) {
      QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
      const int resumed = SwayIdleLines(QStringLiteral("resume"));
      QVERIFY(fPointer->Nudge());
      QTRY_VERIFY_WITH_TIMEOUT(SwayIdleLines(QStringLiteral("resume")) > resumed, 10000);
    }
  }

  void keyResumes_data() {
    QTest::addColumn<TQuietKey>("key");
    QTest::newRow("F15") << TQuietKey::F15;
    QTest::newRow("Shift") << TQuietKey::Shift;
  }

  void keyResumes() {
    QFETCH(TQuietKey, key);
    QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
    const int resumed = SwayIdleLines(QStringLiteral("resume"));
    QVERIFY(fPointer->TapKey(key));
    QTRY_VERIFY_WITH_TIMEOUT(SwayIdleLines(QStringLiteral("resume")) > resumed, 10000);
  }

  void cleanupTestCase() { fPointer.reset(); }
};

FENWO_TEST_MAIN(TestRigQuiet)
#include "tst_rig_quiet.moc"
