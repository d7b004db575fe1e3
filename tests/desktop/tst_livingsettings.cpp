// "PauseWhenActive" and "TrayIcon" in the settings store: written with the other values,
// read back into the Options menu, and their defaults when nothing is stored.

#include "MainForm.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "TestEnv.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

namespace {

std::unique_ptr<TMainFormTavlek> MakeWindow(TScriptedPrompt &aPrompt) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &aPrompt;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

} // namespace

class TstLivingSettings : public QObject {
  Q_OBJECT

private slots:
  void defaultsWhenNothingIsStored();
  void roundTrip_data();
  void roundTrip();
};

void TstLivingSettings::defaultsWhenNothingIsStored() {
  QTemporaryDir dir;
  auto store = CreateSettingsStore(dir.filePath(QStringLiteral("Tavlek.conf")));
  const TStoredSettings read = TStoredSettings::Read(*store);
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  w->mniPauseWhenActive->setChecked(true);
  w->mniTrayIcon->setChecked(false);
  w->ApplyLivingSettings(read);
  QVERIFY(!w->mniPauseWhenActive->isChecked());
  QVERIFY(w->mniTrayIcon->isChecked());
}

void TstLivingSettings::roundTrip_data() {
  QTest::addColumn<bool>("pause");
  QTest::addColumn<bool>("tray");
  QTest::newRow("pause, no tray") << true << false;
  QTest::newRow("no pause, tray") << false << true;
}

void TstLivingSettings::roundTrip() {
  QFETCH(bool, pause);
  QFETCH(bool, tray);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
  TScriptedPrompt prompt;
  {
    auto w = MakeWindow(prompt);
    w->mniPauseWhenActive->setChecked(pause);
    w->mniTrayIcon->setChecked(tray);
    auto store = CreateSettingsStore(path);
    QVERIFY(store->Open(true));
    QVERIFY(w->WriteLivingSettings(*store));
    QVERIFY(store->Close());
  }
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains(QByteArray("PauseWhenActive=") + (pause ? "1" : "0")));
  QVERIFY(text.contains(QByteArray("TrayIcon=") + (tray ? "1" : "0")));

  auto store = CreateSettingsStore(path);
  const TStoredSettings read = TStoredSettings::Read(*store);
  auto w = MakeWindow(prompt);
  w->mniPauseWhenActive->setChecked(!pause);
  w->mniTrayIcon->setChecked(!tray);
  w->ApplyLivingSettings(read);
  QCOMPARE(w->mniPauseWhenActive->isChecked(), pause);
  QCOMPARE(w->mniTrayIcon->isChecked(), tray);
}

FENWO_TEST_MAIN(TstLivingSettings)
#include "tst_livingsettings.moc"
