#include "MainForm.h"

#include "Anchor.h"
#include "Canvas.h"
#include "DrawHost.h"
#include "DrawLineThread.h"
#include "Image.h"
#include "MarkerImage.h"
#include "PixelFont.h"
#include "Random.h"
#include "SpinEdit.h"
#include "TimeEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kDesignLeft = 80;
constexpr int kDesignTop = 83;
constexpr int kDesignClientWidth = 745;
constexpr int kDesignClientHeight = 252;

} // namespace

TMainFormTavlek::TMainFormTavlek(TMainFormDeps aDeps, QWidget *aParent)
    : QMainWindow(aParent), fArgs(std::move(aDeps.Args)) {
  if (aDeps.Prompt) {
    fPrompt = aDeps.Prompt;
  } else {
    fOwnPrompt = std::make_unique<QtPrompt>();
    fPrompt = fOwnPrompt.get();
  }
  fClock = aDeps.Clock ? aDeps.Clock : &SystemClock();
  fPointer = aDeps.Pointer ? std::move(aDeps.Pointer) : CreatePointerBackEnd();
  fSettings = aDeps.Settings ? std::move(aDeps.Settings) : CreateSettingsStore();

  // Tahoma is rarely installed on Linux; a face of similar width keeps the captions
  // within their design places.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  setObjectName(QStringLiteral("MainFormTavlek"));
  setWindowTitle(QStringLiteral("-+"));
  setFont(PixelFont(QFont(QStringLiteral("Tahoma")), 11));
  setMinimumSize(480, 44);
  CreateControls();
  CreatePauseSupport();
  CreateTraySupport();
  FormCreate();
  WatchPointerBackEnd();
  qApp->installEventFilter(this);
}

TMainFormTavlek::~TMainFormTavlek() {
  // A worker's steps run on this window: it must be gone before the window is.
  StopWorkerAndWait();
  FormDestroy();
  ImgMain->SetCanvas(nullptr); // the canvas goes before the widget
}

void TMainFormTavlek::CreateControls() {
  CreateMenus();

  ImgMain = new TImage(this);
  ImgMain->setObjectName(QStringLiteral("ImgMain"));
  ImgMain->setAutoFillBackground(true);
  setCentralWidget(ImgMain);
  ImgMain->resize(kDesignClientWidth, kDesignClientHeight);
  ImgMain->SetPopupMenu(pmCanvas);

  CreateOptionPanel();

  btnSetMPos = new QPushButton(QStringLiteral("Start"), ImgMain);
  btnSetMPos->setObjectName(QStringLiteral("btnSetMPos"));
  btnSetMPos->setGeometry(646, 223, 92, 22);
  btnSetMPos->setFont(PixelFont(font(), 10, true));
  btnSetMPos->setToolTip(QStringLiteral("Start, Stop - Ctrl+S"));
  connect(btnSetMPos, &QPushButton::clicked, this, &TMainFormTavlek::btnSetMPosClick);
  new TAnchor(btnSetMPos, TAnchor::Right | TAnchor::Bottom);

  CreateGraphPanel();
  ConnectPanelArrows();
  ConnectCommands();

  tmrSetPos = new QTimer(this);
  tmrSetPos->setObjectName(QStringLiteral("tmrSetPos"));
  tmrSetPos->setInterval(80000);
  connect(tmrSetPos, &QTimer::timeout, this, &TMainFormTavlek::tmrSetPosTimer);

  CreateWorkerSupport();
  FitCaptions();

  move(kDesignLeft, kDesignTop);
  resize(kDesignClientWidth, kDesignClientHeight + menuBar()->sizeHint().height());
}

void TMainFormTavlek::CreateMenus() {
  mmTavlek = menuBar();
  mmTavlek->setObjectName(QStringLiteral("mmTavlek"));

  auto action = [this](QMenu *aMenu, const char *aName, const QString &aCaption,
                       const QKeySequence &aShortcut = {}) {
    auto *a = aMenu->addAction(aCaption);
    a->setObjectName(QLatin1String(aName));
    a->setShortcut(aShortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a); // shortcuts work while the menu bar is hidden too
    return a;
  };
  auto separator = [](QMenu *aMenu, const char *aName) {
    auto *a = aMenu->addSeparator();
    a->setObjectName(QLatin1String(aName));
    return a;
  };

  mniMenu = mmTavlek->addMenu(QStringLiteral("&Program"));
  mniMenu->setObjectName(QStringLiteral("mniMenu"));
  mniSaveSettings = action(mniMenu, "mniSaveSettings", QStringLiteral("Save Settings"),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  mniN1 = separator(mniMenu, "mniN1");
  mniExit = action(mniMenu, "mniExit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(mniSaveSettings, &QAction::triggered, this, &TMainFormTavlek::mniSaveSettingsClick);

  mniOpcje = mmTavlek->addMenu(QStringLiteral("&Options"));
  mniOpcje->setObjectName(QStringLiteral("mniOpcje"));
  mniSummary = action(mniOpcje, "mniSummary", QStringLiteral("Summary"),
                      QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(mniSummary, &QAction::triggered, this, &TMainFormTavlek::mniSummaryClick);
  mniHideControls = action(mniOpcje, "mniHideControls", QStringLiteral("Hide Controls"),
                           QKeySequence(Qt::CTRL | Qt::Key_H));
  mniHideControls->setCheckable(true);
  mniDemoGraph = action(mniOpcje, "mniDemoGraph", QStringLiteral("DemoGraph"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
  mniDemoGraph->setCheckable(true);
  mmiSaveImage = action(mniOpcje, "mmiSaveImage", QStringLiteral("Save Canvas Image"));
  mniSaveSettOnClose =
      action(mniOpcje, "mniSaveSettOnClose", QStringLiteral("Save Settings on Close"));
  mniSaveSettOnClose->setCheckable(true);

  mniInformation = mmTavlek->addMenu(QStringLiteral("&Information"));
  mniInformation->setObjectName(QStringLiteral("mniInformation"));
  mniSoftwareInfo = action(mniInformation, "mniSoftwareInfo", QStringLiteral("About"),
                           QKeySequence(Qt::CTRL | Qt::Key_A));
  N1 = separator(mniInformation, "N1");
  miWebsite = action(mniInformation, "miWebsite", QStringLiteral("Website"), QKeySequence(Qt::Key_F1));
  MniDonate = action(mniInformation, "MniDonate", QStringLiteral("Donate"), QKeySequence(Qt::Key_F2));

  // The canvas menu, shown on a right click while no run is active.
  pmCanvas = new QMenu(this);
  pmCanvas->setObjectName(QStringLiteral("pmCanvas"));
  miStartStop = pmCanvas->addAction(QStringLiteral("Start/Stop"));
  miStartStop->setObjectName(QStringLiteral("miStartStop"));
  connect(miStartStop, &QAction::triggered, this, &TMainFormTavlek::miStartStopClick);
  miSaveGraphFile = pmCanvas->addAction(QStringLiteral("Save Canvas Image"));
  miSaveGraphFile->setObjectName(QStringLiteral("miSaveGraphFile"));

  // The swatch's menu; the graph panel connects its items.
  pmColorShape = new QMenu(this);
  pmColorShape->setObjectName(QStringLiteral("pmColorShape"));
  miDialogColor = pmColorShape->addAction(QStringLiteral("Color from dialog"));
  miDialogColor->setObjectName(QStringLiteral("miDialogColor"));
  miCanvasColor = pmColorShape->addAction(QStringLiteral("Color to canvas"));
  miCanvasColor->setObjectName(QStringLiteral("miCanvasColor"));
}

void TMainFormTavlek::CreateOptionPanel() {
  pnlOption = new QFrame(ImgMain);
  pnlOption->setObjectName(QStringLiteral("pnlOption"));
  pnlOption->setGeometry(7, 7, 613, 35);
  pnlOption->setAutoFillBackground(true);
  pnlOption->setBackgroundRole(QPalette::Button);

  lblInterval = new QLabel(QStringLiteral("Interval (.s):"), pnlOption);
  lblInterval->setObjectName(QStringLiteral("lblInterval"));
  lblInterval->move(13, 9);
  lblInterval->adjustSize();

  auto *interval = new TSpinEdit(pnlOption);
  seInterval = interval;
  seInterval->setObjectName(QStringLiteral("seInterval"));
  seInterval->setGeometry(78, 7, 39, 22);
  seInterval->setRange(1, 300);
  seInterval->setValue(80);
  // Every edit counts, also a text that is not (yet) a number: it reads as the minimum.
  connect(interval, &TSpinEdit::TextChanged, this, &TMainFormTavlek::seIntervalChange);

  chkStopTime = new QCheckBox(QStringLiteral("Stop Time:"), pnlOption);
  chkStopTime->setObjectName(QStringLiteral("chkStopTime"));
  chkStopTime->move(125, 9);
  chkStopTime->setChecked(true);
  chkStopTime->setFont(PixelFont(font(), 10));
  QPalette maroon = chkStopTime->palette();
  maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  chkStopTime->setPalette(maroon);
  chkStopTime->adjustSize();
  connect(chkStopTime, &QCheckBox::toggled, this, &TMainFormTavlek::chkStopTimeClick);

  edtStopTime = new TTimeEdit(pnlOption);
  edtStopTime->setObjectName(QStringLiteral("edtStopTime"));
  edtStopTime->setGeometry(188, 7, 46, 21);
  edtStopTime->setDisplayFormat(QStringLiteral("HH:mm"));
  // The time of start-up, to the minute.
  const QTime startUp = fClock->Now().time();
  edtStopTime->setTime(QTime(startUp.hour(), startUp.minute()));
  edtStopTime->setButtonSymbols(QAbstractSpinBox::NoButtons);

  lblDuration = new QLabel(QStringLiteral("Duration:"), pnlOption);
  lblDuration->setObjectName(QStringLiteral("lblDuration"));
  lblDuration->move(243, 11);
  lblDuration->adjustSize();

  edtDuration = new QLineEdit(QStringLiteral("00:00:00"), pnlOption);
  edtDuration->setObjectName(QStringLiteral("edtDuration"));
  edtDuration->setGeometry(288, 7, 53, 21);
  edtDuration->setReadOnly(true);

  chkMoveDelay = new QCheckBox(QStringLiteral("Move Delay"), pnlOption);
  chkMoveDelay->setObjectName(QStringLiteral("chkMoveDelay"));
  chkMoveDelay->move(347, 9);
  chkMoveDelay->adjustSize();

  cbMouseClick = new QComboBox(pnlOption);
  cbMouseClick->setObjectName(QStringLiteral("cbMouseClick"));
  cbMouseClick->setGeometry(424, 7, 65, 21);
  cbMouseClick->addItems({QStringLiteral("No Click"), QStringLiteral("Left Click"),
                          QStringLiteral("Right Click")});
  cbMouseClick->setCurrentIndex(0);
  cbMouseClick->setToolTip(QStringLiteral("Mouse click after move"));

  chkOnlyTimeCount = new QCheckBox(QStringLiteral("Time Count Only"), pnlOption);
  chkOnlyTimeCount->setObjectName(QStringLiteral("chkOnlyTimeCount"));
  chkOnlyTimeCount->move(496, 9);
  chkOnlyTimeCount->adjustSize();

  imgOptionRight =
      new TMarkerImage(TMarkerImage::TKind::ArrowLeft, QRect(603, 6, 11, 22), pnlOption);
  imgOptionRight->setObjectName(QStringLiteral("imgOptionRight"));
  new TAnchor(imgOptionRight, TAnchor::Right);
  imgOptionLeft =
      new TMarkerImage(TMarkerImage::TKind::ArrowRight, QRect(0, 6, 12, 22), pnlOption);
  imgOptionLeft->setObjectName(QStringLiteral("imgOptionLeft"));
  imgOptionLeft->hide();
}

void TMainFormTavlek::FormCreate() {
  // 1-2: a fresh random sequence, then the pen.
  Randomize();
  fChangeColor = new TChangeColor();
  // 3-5: the graph panel's bars and the factors derived from them.
  LayoutGraphBars();
  // 6-7
  fThreadRunning = false;
  fMainDiagnostic = false;
  fMainDefault = false;
  for (const QString &arg : std::as_const(fArgs)) {
    if (arg == QLatin1String("/DIAG"))
      fMainDiagnostic = true;
    else if (arg == QLatin1String("/DEFAULT"))
      fMainDefault = true;
  }
  // 8: stored settings are applied here (unless /DEFAULT), then the picture takes the
  // canvas's size.
  if (!fMainDefault) {
    LoadSettings();
    ReadWebAddressSettings();
    ImgMain->GrowPicture(ImgMain->size());
  }
  // 9-11
  seIntervalChange();
  SetColorControls(false);
  fWorkTime = DaysToDateTime(0);
  // 12: the first move starts near the window's corner.
  fPt = TPoint{x() + 5, y() + 30};
  if (mniHideControls->isChecked())
    fPt.Y += pnlOption->y() + pnlOption->height();
  // 13: arrows centred on their panels.
  imgOptionLeft->move(imgOptionLeft->x(), pnlOption->height() / 2 - fTavlekWidth);
  imgOptionRight->move(imgOptionRight->x(), imgOptionLeft->y());
  if (imgGraphLeft && imgGraphRight) {
    imgGraphLeft->move(imgGraphLeft->x(), pnlGraph->height() / 2 - fTavlekWidth);
    imgGraphRight->move(imgGraphRight->x(), imgGraphLeft->y());
  }
  // 14-16
  fIncreaseWave = true;
  fLastPenSize = 2;
  setWindowTitle(QStringLiteral("Fenwo Paint - v.") + GetAppVersion());
  PublishLauncherActions();
}

void TMainFormTavlek::FormDestroy() {
  delete fChangeColor;
  fChangeColor = nullptr;
}

void TMainFormTavlek::FormResize() {
  // The picture grows with the canvas and never shrinks; new area takes the brush colour.
  const QColor fill = fCanvas ? TColorToQColor(fCanvas->BrushColor()) : QColor(Qt::white);
  ImgMain->GrowPicture(ImgMain->size(), fill);
}

void TMainFormTavlek::resizeEvent(QResizeEvent *aEvent) {
  QMainWindow::resizeEvent(aEvent);
  FormResize();
}

bool TMainFormTavlek::eventFilter(QObject *aWatched, QEvent *aEvent) {
  // Every key of this window reaches its QWindow before any control.
  if (aEvent->type() == QEvent::KeyRelease && aWatched == windowHandle()) {
    const auto *key = static_cast<QKeyEvent *>(aEvent);
    if (!key->isAutoRepeat())
      FormKeyUp(key->key(), key->modifiers());
  }
  if (aEvent->type() == QEvent::ShortcutOverride && aWatched->isWidgetType() &&
      static_cast<QWidget *>(aWatched)->window() == this) {
    const auto *key = static_cast<QKeyEvent *>(aEvent);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction *a : actions()) {
      // Left unaccepted, the key goes to the shortcut instead of the field.
      if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
        return true;
    }
  }
  return QMainWindow::eventFilter(aWatched, aEvent);
}
