#pragma once
// The main window: canvas, option panel, graph panel, start button, run timer, menus,
// and the state of the activity run.
//
// Its methods are spread over files by concern:
//   MainForm.cpp        creation, controls, menus, destruction
//   MainFormRun.cpp     starting and stopping a run, the timer tick
//   MainFormWorker.cpp  the draw host that the pointer-move worker talks to
//   MainFormGraph.cpp   the graph panel
//   MainFormHandOff.cpp the monitor hand-off and the launcher actions
//   MainFormLayout.cpp  collapsing and expanding the panels
//   MainFormSummary.cpp the Summary window's opening and hand-back
//   MainFormSettings.cpp the stored settings: loading at creation, "Save Settings"
//   MainFormClose.cpp   the close query, storing the records, a close by signal
//   MainFormPause.cpp   pausing the moves while the user is active
//   MainFormTray.cpp    the tray icon
//   MainFormCommands.cpp Hide Controls, keys, About, web addresses, saving the canvas, Exit

#include "ChangeColor.h"
#include "Clock.h"
#include "GraphPanel.h"
#include "IdleReader.h"
#include "PointerBackEnd.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "SavePictDial.h"
#include "StructUnit.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTimer;
class QToolButton;
class QFrame;
class TImage;
class TDrawPointsLineThread;
class TCanvas;
class IDrawHost;
class QSystemTrayIcon;
class TIdleInhibitor;

// What the main window is given from outside; everything left empty takes the real
// thing (Qt dialogs, the system clock, the pointer back end of this build).
struct TMainFormDeps {
  QStringList Args;                        // command-line parameters, program name excluded
  IPrompt *Prompt = nullptr;               // not owned
  IClock *Clock = nullptr;                 // not owned
  std::unique_ptr<IPointerBackEnd> Pointer; // owned
  std::unique_ptr<ISettingsStore> Settings;  // owned
};

class TMainFormTavlek : public QMainWindow {
  Q_OBJECT

public:
  explicit TMainFormTavlek(TMainFormDeps aDeps = {}, QWidget *aParent = nullptr);
  ~TMainFormTavlek() override;

  bool IncreaseWave() const { return fIncreaseWave; }
  void SetIncreaseWave(bool aValue) { fIncreaseWave = aValue; }
  int LastPenSize() const { return fLastPenSize; }
  void SetLastPenSize(int aValue) { fLastPenSize = aValue; }
  TChangeColor *ChangeColor() const { return fChangeColor; }
  void SetChangeColor(TChangeColor *aValue) { fChangeColor = aValue; }

  // Graph panel (MainFormGraph.cpp).
  void SetColorControls(bool aExt);
  void CopyChangeColor(TChangeColor *aCCFrom, TChangeColor *aCCTo);

  // Run control (MainFormRun.cpp).
  void StartRun();
  void StopRun();
  void ToggleRun();
  void LineThreadTerminated(QObject *aSender);
  bool RunActive() const;
  // One tick of the run timer (tmrSetPos); public so tests can drive the run step by step.
  void tmrSetPosTimer();
  // The moment at which the current run stops by itself: the first time the stop time
  // of day comes round after the run started. Invalid when "Stop Time:" is unchecked.
  QDateTime StopMoment() const;

  // Window layout (MainFormLayout.cpp): puts a panel into its collapsed (a strip as wide
  // as its expand arrow) or expanded layout; the arrows show which one it is in.
  void SetPanelCollapsed(QLabel *aLeftArrow, QLabel *aRightArrow, QFrame *aPanel, bool aCollapse);

  // Settings (MainFormSettings.cpp): "Save Settings" (Ctrl+Alt+S), which shows
  // "Save settings unsuccesful :(" when the store cannot be written, and "Save Settings
  // on Close", which inverts its check mark.
  void mniSaveSettingsClick();
  void mniSaveSettOnCloseClick();
  ISettingsStore &Settings() const { return *fSettings; }
  // What was read from the store at creation (nothing with "/DEFAULT": every value then
  // reads as its default). A value added to the table is read here and written by a line
  // in SaveSettings (MainFormSettings.cpp).
  const TStoredSettings &StoredSettings() const { return fStoredSettings; }

  // Closing (MainFormClose.cpp): closes the window through its close query without
  // asking anything; the unsaved records (the current run too) go to the log. For
  // termination signals.
  void CloseBySignal();
  // Commands (MainFormCommands.cpp).
  void mniHideControlsClick();
  void mniSoftwareInfoClick();
  void miWebsiteClick();
  void MniDonateClick();
  void mmiSaveImageClick();
  void mniExitClick();

  // Test records (MainFormLog.cpp).
  void CreateTestingData(int n);
  // Opens the Summary window (MainFormSummary.cpp).
  void mniSummaryClick();

  // Pause while the user is active (MainFormPause.cpp). The pointer through which the
  // worker's moves and clicks go: it notes when the last one was made.
  IPointerBackEnd &OwnInputPointer();
  // True when the session saw input since the last tick (or the run's start) and since
  // this window's last synthetic event. Each call starts the next interval.
  bool UserActiveDuringInterval();
  // A run started or stopped: the tray's look, and the start of the first interval.
  void RunStateChanged();
  // "PauseWhenActive" and "TrayIcon" from a reading of the settings store, and into an
  // open store (with the other values on "Save Settings"). False when a write failed.
  void ApplyLivingSettings(const TStoredSettings &aRead);
  bool WriteLivingSettings(ISettingsStore &aStore) const;
  QAction *mniPauseWhenActive = nullptr;

  // Tray icon (MainFormTray.cpp).
  QAction *mniTrayIcon = nullptr;
  QMenu *pmTray = nullptr;
  QAction *miTrayStartStop = nullptr;
  QAction *miTrayShowWindow = nullptr;
  QAction *miTraySummary = nullptr;
  QAction *miTrayExit = nullptr;
  QSystemTrayIcon *TrayIcon() const { return fTrayIcon; }
  // Makes the tray icon when the option is on and a tray exists, removes it otherwise;
  // when no tray exists yet, looks again now and then.
  void UpdateTrayIcon();
  // The tooltip text and the look for the current run state.
  QString TrayToolTip() const;
  void TrayRunStateChanged();

  // Monitor hand-off: answers 1 when the record has the right form, else 0.
  int HandOffReceived(quint64 aKind, const QByteArray &aPayload);

  // Read access for tests and the other windows.
  const TSumArr &SumArr() const { return fSumArr; }
  TSumArr &SumArrRef() { return fSumArr; }
  const TSumElem &SumCurrent() const { return fSumCurrent; }
  TPoint Pt() const { return fPt; }
  QDateTime WorkTime() const { return fWorkTime; }
  bool ThreadRunning() const { return fThreadRunning; }
  bool GraphDemo() const { return fGraphDemo; }
  bool MainDiagnostic() const { return fMainDiagnostic; }
  bool MainDefault() const { return fMainDefault; }
  float TavlekFactor() const { return fTavlekFactor; }
  int TavlekWidth() const { return fTavlekWidth; }
  int PanelWidth() const { return fPanelWidth; }
  TImage *Image() const { return ImgMain; }
  TCanvas *Canvas() const { return fCanvas.get(); }
  IPointerBackEnd &Pointer() const { return *fPointer; }
  // Held during a run on a desktop that moves cannot reach; null until first needed.
  TIdleInhibitor *IdleInhibitor() const { return fIdleInhibitor; }
  IClock &Clock() const { return *fClock; }
  IPrompt &Prompt() const { return *fPrompt; }

  // Controls, named as their objectName.
  TImage *ImgMain = nullptr;
  QPushButton *btnSetMPos = nullptr;
  QFrame *pnlOption = nullptr;
  QFrame *pnlGraph = nullptr;
  QTimer *tmrSetPos = nullptr;
  QMenuBar *mmTavlek = nullptr;
  QMenu *pmColorShape = nullptr;
  QAction *miDialogColor = nullptr;
  QAction *miCanvasColor = nullptr;
  QMenu *pmCanvas = nullptr;
  QAction *miStartStop = nullptr;
  QAction *miSaveGraphFile = nullptr;

  QLabel *lblInterval = nullptr;
  QSpinBox *seInterval = nullptr;
  QCheckBox *chkStopTime = nullptr;
  QTimeEdit *edtStopTime = nullptr;
  QLabel *lblDuration = nullptr;
  QLineEdit *edtDuration = nullptr;
  QCheckBox *chkMoveDelay = nullptr;
  QComboBox *cbMouseClick = nullptr;
  QCheckBox *chkOnlyTimeCount = nullptr;
  QLabel *imgOptionRight = nullptr;
  QLabel *imgOptionLeft = nullptr;
  QLabel *imgGraphRight = nullptr;
  QLabel *imgGraphLeft = nullptr;

  QMenu *mniMenu = nullptr;
  QAction *mniSaveSettings = nullptr;
  QAction *mniN1 = nullptr;
  QAction *mniExit = nullptr;
  QMenu *mniOpcje = nullptr;
  QAction *mniSummary = nullptr;
  QAction *mniHideControls = nullptr;
  QAction *mniDemoGraph = nullptr;
  QAction *mmiSaveImage = nullptr;
  QAction *mniSaveSettOnClose = nullptr;
  QMenu *mniInformation = nullptr;
  QAction *mniSoftwareInfo = nullptr;
  QAction *N1 = nullptr;
  QAction *miWebsite = nullptr;
  QAction *MniDonate = nullptr;

  // Graph panel controls (made in MainFormGraph.cpp).
  TGraphRow fRedRow, fGreenRow, fBlueRow, fSizeRow;
  QLabel *lblColors = nullptr;
  QLabel *lblCurrentColor = nullptr;
  QFrame *shpCurrColor = nullptr;
  QToolButton *btnRandomColor = nullptr;
  QLabel *lblShape = nullptr;
  QComboBox *cbShape = nullptr;
  QCheckBox *chkRandomPen = nullptr;

  TSavePictDial SavePictDial;

  // The information window made at start-up and never shown.
  QWidget *Form1 = nullptr;

protected:
  void closeEvent(QCloseEvent *aEvent) override;
  void resizeEvent(QResizeEvent *aEvent) override;
  // Menu shortcuts win over the editing keys of a focused field (Ctrl+A, Ctrl+E ...).
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
  // Creation (MainForm.cpp).
  void FormCreate();
  void FormDestroy();
  void CreateControls();
  void CreateMenus();
  void CreateOptionPanel();
  void FormResize();
  // Fonts of the captions picked so each text fits its design place (MainFormCaptions.cpp).
  void FitCaptions();

  // Run control (MainFormRun.cpp).
  void btnSetMPosClick();
  void miStartStopClick();
  void seIntervalChange();
  void chkStopTimeClick();
  void EnableColorControls(bool aEnable);
  bool AskStopTime();

  // Worker (MainFormWorker.cpp).
  void CreateWorkerSupport();   // makes fCanvas and fDrawHost, at creation
  // Answers false when no worker was launched (the window is waiting for one to end).
  bool LaunchWorker(const TPoint &aEndPoint);
  // Tells a running worker to stop and keeps the event loop going until its end
  // notification has arrived.
  void StopWorkerAndWait();

  // Graph panel (MainFormGraph.cpp).
  void CreateGraphPanel();
  void LayoutGraphBars();
  int PixelToValue(int aX, TColor aColor, bool aInRange);
  void SetChannelValue(TColor aColor, quint8 aValue);
  void ApplyChangeCheck(TColor aColor);
  void DragFromMarker(TGraphRow &aRow, Qt::MouseButtons aButtons,
                      Qt::KeyboardModifiers aModifiers, int X, TColor aColor);
  void DragToMarker(TGraphRow &aRow, Qt::MouseButtons aButtons, Qt::KeyboardModifiers aModifiers,
                    int X, TColor aColor);
  void DragPositionMarker(TGraphRow &aRow, Qt::MouseButtons aButtons,
                          Qt::KeyboardModifiers aModifiers, int X, TColor aColor);
  void SetFullRange(TGraphRow &aRow, TColor aColor);
  void ToggleGraphDemo();
  TGraphRow *RowOf(TColor aColor);

  // Window layout (MainFormLayout.cpp): the four arrows' clicks.
  void ConnectPanelArrows();

  // Commands (MainFormCommands.cpp).
  void ConnectCommands();
  // The key table, run on the release of a key anywhere in the window.
  void FormKeyUp(int aKey, Qt::KeyboardModifiers aShift);
  int AskTestingRowCount();
  void OpenSummary();
  // The addresses of "Website" and "Donate" as the settings read at creation name them.
  void ReadWebAddressSettings();
  // Reaching the desktop (MainFormDesktop.cpp): the pointer back end's troubles, and the
  // idle inhibitor of a run whose moves cannot reach the desktop.
  void WatchPointerBackEnd();
  void DesktopRunStarted();
  void DesktopRunStopped();

  // Launcher actions (MainFormHandOff.cpp).
  void PublishLauncherActions();

  // Pause while active and tray icon (MainFormPause.cpp, MainFormTray.cpp).
  void CreatePauseSupport();
  void CreateTraySupport();
  void ShowFromTray();

  // Settings (MainFormSettings.cpp).
  void LoadSettings();
  bool SaveSettings();
  void KeepTitleBarReachable();
  void ReportIgnoredSettings(const QStringList &aNames);
  int MenuBarHeight() const;
  int ClientHeight() const;
  void SetClientSize(int aWidth, int aHeight);

  // Closing (MainFormClose.cpp).
  void FormCloseQuery(bool &CanClose);
  bool StoreRecords();
  void CloseFromMainLoop();
  // A message box with OK; to the error output instead during a close by signal.
  void ReportMessage(const QString &aTitle, const QString &aText, TMsgIcon aIcon);

  // Fields, in the order of the design.
  bool fGraphDemo = false;
  TPoint fPt;
  bool fIncreaseWave = true;
  int fLastPenSize = 2;
  QDateTime fWorkTime;
  TSumArr fSumArr;
  TSumElem fSumCurrent;
  TChangeColor *fChangeColor = nullptr;
  QPointer<TDrawPointsLineThread> fLineThread;
  int fPanelWidth = 0;
  float fTavlekFactor = 0.0f;
  int fTavlekWidth = 0;
  bool fMainDiagnostic = false;
  bool fMainDefault = false;
  bool fThreadRunning = false;

  QStringList fArgs;
  QString fWebsiteAddress; // opened by "Website"
  QString fDonateAddress;  // opened by "Donate"
  std::unique_ptr<IPrompt> fOwnPrompt;
  IPrompt *fPrompt = nullptr;
  IClock *fClock = nullptr;
  std::unique_ptr<IPointerBackEnd> fPointer;
  TIdleInhibitor *fIdleInhibitor = nullptr; // a child of this window
  bool fUnreachableTold = false;
  std::unique_ptr<ISettingsStore> fSettings;
  TStoredSettings fStoredSettings;
  bool fClosingBySignal = false;
  bool fInCloseQuery = false;
  // The canvas operations on ImgMain's picture, and the worker's view of this window
  // (both made in MainFormWorker.cpp).
  std::unique_ptr<TCanvas> fCanvas;
  std::unique_ptr<IDrawHost> fDrawHost;

  // Pause while active: the idle reader (null where none can be had), and when this
  // window last moved the pointer or pressed a button, on fOwnInputClock (-1: never).
  std::unique_ptr<IIdleReader> fIdleReader;
  std::unique_ptr<IPointerBackEnd> fOwnInputPointer;
  QElapsedTimer fOwnInputClock;
  qint64 fLastOwnInputMs = -1;
  qint64 fIntervalStartMs = 0; // on fOwnInputClock
  // The tray icon while one is shown, the timers that look for a tray and refresh the
  // tooltip.
  QSystemTrayIcon *fTrayIcon = nullptr;
  QTimer *fTrayWatch = nullptr;
  QTimer *fTrayToolTipTimer = nullptr;
};
