// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the composition root of the program's parts (the run session, the
// option and graph panels, the mover, the tray icon; see the README's code layout). It
// makes them, the menus, the canvas image and the start button, and keeps the key table,
// the settings' loading order, the close query, the monitor hand-off and the Summary's
// hand-back. MainForm.cpp: creation and wiring; MainFormSettings.cpp; MainFormCommands.cpp
// (menu commands, keys, the Summary); MainFormClose.cpp; MainFormDesktop.cpp (hand-off,
// launcher actions, reaching the desktop).

#include "MainMenus.h"
#include "PointerBackEnd.h"
#include "Prompt.h"
#include "SavePictDial.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "StructUnit.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class IClock;
class IIdleReader;
class TBusControl;
class QPushButton;
class TCanvas;
class TDesktopWatch;
class TGlobalKeyOption;
class TGraphPanel;
class TIdleInhibitor;
class TJournalKeeper;
class TImage;
class TMoveStyle;
class TOptionPanel;
class TRemoteControl;
class TRunMover;
class TRunPlan;
class TRunSession;
class TTrayIcon;

// What the main window is given from outside; everything left empty takes the real
// thing (Qt dialogs, the system clock, the pointer back end of this build).
struct TMainFormDeps {
  QStringList Args;                          // command-line parameters, program name excluded
  IPrompt *Prompt = nullptr;                 // not owned
  IClock *Clock = nullptr;                   // not owned
  std::unique_ptr<IPointerBackEnd> Pointer;  // owned
  std::unique_ptr<ISettingsStore> Settings;  // owned
  QString JournalFolder;                     // where unsaved runs are journaled; empty: nowhere
};

class TMainFormTavlek : public QMainWindow {
  Q_OBJECT

public:
  explicit TMainFormTavlek(TMainFormDeps aDeps = {}, QWidget *aParent = nullptr);
  ~TMainFormTavlek() override;

  // The parts.
  TRunSession &Session() const { return *fSession; }
  TOptionPanel &Options() const { return *fOptions; }
  TGraphPanel &Graph() const { return *fGraph; }
  TRunMover &Mover() const { return *fMover; }
  TTrayIcon &Tray() const { return *fTray; }
  TRunPlan &Plan() const { return *fPlan; }
  TRemoteControl &Remote() const { return *fRemote; }
  TMoveStyle &Style() const { return *fStyle; }
  TDesktopWatch &Watch() const { return *fWatch; }
  TGlobalKeyOption &GlobalKey() const { return *fGlobalKey; }
  // On the session bus; null where there is none.
  TBusControl *Bus() const { return fBus; }
  TImage *Image() const { return fImage; }
  TCanvas *Canvas() const;

  // What the window was given, and what it read at creation.
  IClock &Clock() const { return *fClock; }
  IPrompt &Prompt() const { return *fPrompt; }
  IPointerBackEnd &Pointer() const { return *fPointer; }
  ISettingsStore &Settings() const { return *fSettings; }
  const TStoredSettings &StoredSettings() const { return fStoredSettings; }
  bool MainDiagnostic() const { return fMainDiagnostic; }
  bool MainDefault() const { return fMainDefault; }
  // Held during a run on a desktop that moves cannot reach; null until first needed.
  TIdleInhibitor *IdleInhibitor() const { return fIdleInhibitor; }
  // The pending journal of unsaved runs; null when none was asked for.
  TJournalKeeper *Journal() const { return fJournal; }
  void SetInfoForm(QWidget *aForm) { fInfoForm = aForm; } // made at start-up, never shown

  // Commands, as the menus and keys run them.
  void mniSaveSettingsClick();
  void mniSaveSettOnCloseClick();
  void mniHideControlsClick();
  void mniSoftwareInfoClick();
  void miWebsiteClick();
  void MniDonateClick();
  void mmiSaveImageClick();
  void mniExitClick();
  void mniSummaryClick();
  void mniStatisticsClick();
  void CreateTestingData(int n);
  // Closes through the close query without asking: the unsaved records, the current
  // run's too, go to the log. For termination signals.
  void CloseBySignal();
  // The desktop connection is gone and the program ends right after this: the run is
  // ended and every unsaved run stored, as a close by a termination signal does, without
  // the window (which can no longer be shown or closed).
  void CloseForLostDisplay();
  // Monitor hand-off: answers 1 when the record has the right form, else 0.
  int HandOffReceived(quint64 aKind, const QByteArray &aPayload);
  // Shows the window at start; "--minimized" keeps it in the tray when there is one.
  void ShowAtStart(bool aMinimized);

signals:
  // The window has agreed to close: the program ends, also when the window was never
  // shown (started in the tray), where Qt would not see a last window close.
  void Closed();

protected:
  void closeEvent(QCloseEvent *aEvent) override;
  void resizeEvent(QResizeEvent *aEvent) override;
  // Menu shortcuts and the key table win over the editing keys of a focused field.
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
  void CreateControls();
  void ConnectParts();
  void ConnectCommands();
  void FormCreate();
  void FormResize();
  void FillCanvas(const QColor &aColor);
  void ShowFromTray();
  void OpenWebAddressOrSay(const QString &aAddress);
  void FormKeyUp(int aKey, Qt::KeyboardModifiers aShift);
  int AskTestingRowCount();
  void UpdatePauseRule();
  void MakeIdleReader(); // once: at the Options menu's first showing or the item's check
  void LoadSettings();
  bool SaveSettings();
  void LoadWindowSettings(const TStoredSettings &aSettings);
  void KeepOnScreen();
  void ReportSettingsTrouble(); // once: an unreadable file, or values that were ignored
  int ClientHeight() const;
  void SetClientSize(int aWidth, int aHeight);
  void FormCloseQuery(bool &CanClose);
  bool StoreRecords();
  void CloseFromMainLoop();
  // A message box with OK; to the error output instead during a close by signal.
  void ReportMessage(const QString &aTitle, const QString &aText, TMsgIcon aIcon);
  void WatchPointerBackEnd();
  void DesktopRunStarted();
  void PublishLauncherActions();
  // MainFormRunPlan.cpp: "Keep Screen Awake" and the live status.
  void ConnectRunPlan();
  void HoldIdleInhibitor();
  // What holds the desktop awake during this run, as the desktop answered; empty when
  // nothing is asked for.
  QString KeepAwakeStatus() const;
  // Holds or releases the idle inhibitor as the run, "Keep Screen Awake", the moves'
  // reach and the battery say.
  void FollowIdleInhibitor();
  void UpdateLiveStatus();
  void JournalFollowList(); // the unsaved list changed
  // The run in progress as a record that ends now; empty when no run goes on.
  TSumArr RunSoFar() const;

  QStringList fArgs;
  std::unique_ptr<IPrompt> fOwnPrompt;
  IPrompt *fPrompt = nullptr;
  IClock *fClock = nullptr;
  std::unique_ptr<IPointerBackEnd> fPointer;
  std::unique_ptr<ISettingsStore> fSettings;
  std::unique_ptr<IIdleReader> fIdleReader; // null where the idle time cannot be read
  bool fIdleReaderTried = false;
  TStoredSettings fStoredSettings;
  TMainMenus fMenus;
  TImage *fImage = nullptr;        // ImgMain
  QPushButton *fStartButton = nullptr; // btnSetMPos
  TOptionPanel *fOptions = nullptr;
  TGraphPanel *fGraph = nullptr;
  std::unique_ptr<TRunMover> fMover;
  TRunSession *fSession = nullptr;
  TTrayIcon *fTray = nullptr;
  TRunPlan *fPlan = nullptr;
  TMoveStyle *fStyle = nullptr;
  TDesktopWatch *fWatch = nullptr;
  TGlobalKeyOption *fGlobalKey = nullptr;
  TBusControl *fBus = nullptr;
  std::unique_ptr<TRemoteControl> fRemote;
  TIdleInhibitor *fIdleInhibitor = nullptr; // a child of this window
  TJournalKeeper *fJournal = nullptr;       // a child of this window
  QWidget *fInfoForm = nullptr;
  TSavePictDial fSavePictDial;
  TSumArr fTestRecords; // made by Ctrl+T, never stored by a close on a signal
  QString fWebsiteAddress; // opened by "Website"
  QString fDonateAddress;  // opened by "Donate"
  bool fMainDiagnostic = false;
  bool fMainDefault = false;
  bool fUnreachableTold = false;
  bool fClosingBySignal = false;
  bool fInCloseQuery = false;
  bool fClosed = false;
};
