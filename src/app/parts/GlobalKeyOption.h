// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options > "Global Key...": a key that starts and stops a run whatever window has the
// focus (off by default). Where the desktop gives programs no global key the item says
// why; a key that another program holds is told. Stores its own settings.

#include <QKeySequence>
#include <QObject>

class IPrompt;
class QAction;
class QMenu;
class QWidget;
class TGlobalKey;
class TRunSession;
class TSettingsWriter;
class TStoredSettings;

class TGlobalKeyOption final : public QObject {
  Q_OBJECT

public:
  TGlobalKeyOption(TRunSession &aSession, IPrompt &aPrompt, QWidget &aWindow, QMenu &aOptionsMenu);

  bool On() const { return fOn; }
  QKeySequence Key() const { return fKey; }
  TGlobalKey &Backend();
  // Options > "Global Key...": the dialog; OK takes its key.
  void mniGlobalKeyClick();
  // Takes the choice: binds the key (or lets it go); a refusal is told.
  void Apply(bool aOn, const QKeySequence &aKey, bool aTellRefusal);

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;

private:
  void KeyPressed();
  void ShowState();

  TRunSession &fSession;
  IPrompt &fPrompt;
  QWidget &fWindow;
  QAction *mniGlobalKey = nullptr;
  TGlobalKey *fBackend = nullptr; // made at the first need, not at start
  bool fOn = false;
  bool fHeld = false;
  QKeySequence fKey;
};
