// SPDX-License-Identifier: GPL-3.0-or-later
// "PauseWhenActive" and "TrayIcon" in the settings store: written by "Save Settings" with
// the other values, applied to the Options menu at the next start, and their defaults
// when nothing is stored.

#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TstLivingSettings : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls this before each test function and each data row. Replacing fDir deletes the
  // previous folder, so no row sees settings saved by another.
  void init();
  void defaultsWhenNothingIsStored();
  void savedAndRestored_data();
  void savedAndRestored();

private:
  // Every window gets a store of its own on the same file, which is how a second window plays the
  // next start. The prompt is passed as a plain pointer to a member, so it outlives the windows.
  std::unique_ptr<TMainFormTavlek> MakeWindow() {
    TMainFormDeps deps;
    deps.Prompt = &fPrompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(IniPath());
    return std::make_unique<TMainFormTavlek>(std::move(deps));
  }
  QString IniPath() const { return fDir->filePath(QStringLiteral("Tavlek.conf")); }

  TScriptedPrompt fPrompt;
  std::unique_ptr<QTemporaryDir> fDir;
};

void TstLivingSettings::init() { fDir = std::make_unique<QTemporaryDir>(); }

void TstLivingSettings::defaultsWhenNothingIsStored() {
  auto w = MakeWindow();
  QVERIFY(!Ctl<QAction>(*w, "mniPauseWhenActive")->isChecked());
  QVERIFY(Ctl<QAction>(*w, "mniTrayIcon")->isChecked());
}

// The first row reverses both defaults. The second equals them, and still has to appear in the
// file as explicit values.
void TstLivingSettings::savedAndRestored_data() {
  QTest::addColumn<bool>("pause");
  QTest::addColumn<bool>("tray");
  QTest::newRow("pause, no tray") << true << false;
  QTest::newRow("no pause, tray") << false << true;
}

void TstLivingSettings::savedAndRestored() {
  QFETCH(bool, pause);
  QFETCH(bool, tray);
  {
    // The inner scope destroys this window before the file is checked and the second window is
    // built.
    auto w = MakeWindow();
    Ctl<QAction>(*w, "mniPauseWhenActive")->setChecked(pause);
    Ctl<QAction>(*w, "mniTrayIcon")->setChecked(tray);
    w->mniSaveSettingsClick();
  }
  QVERIFY(fPrompt.Calls.isEmpty()); // no error box
  // Read separately from the program's store to check the stored form itself: the row "pause, no
  // tray" must give PauseWhenActive "1" and TrayIcon "0".
  QSettings ini(IniPath(), QSettings::IniFormat);
  QCOMPARE(ini.value(QStringLiteral("PauseWhenActive")).toString(), pause ? "1" : "0");
  QCOMPARE(ini.value(QStringLiteral("TrayIcon")).toString(), tray ? "1" : "0");

  auto w = MakeWindow();
  QCOMPARE(Ctl<QAction>(*w, "mniPauseWhenActive")->isChecked(), pause);
  QCOMPARE(Ctl<QAction>(*w, "mniTrayIcon")->isChecked(), tray);
}

FENWO_TEST_MAIN(TstLivingSettings)
#include "tst_livingsettings.moc"
