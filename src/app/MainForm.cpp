// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainForm.h"

#include "Anchor.h"
#include "Canvas.h"
#include "Clock.h"
#include "IdleReader.h"
#include "JournalKeeper.h"
#include "Image.h"
#include "PixelFont.h"
#include "PointerBackEnd.h"
#include "Random.h"
#include "RunSession.h"
#include "CaptionFit.h"
#include "GraphPanel.h"
#include "OptionPanel.h"
#include "RemoteControl.h"
#include "RunMover.h"
#include "DesktopWatch.h"
#include "GlobalKeyOption.h"
#ifdef FENWO_SESSION_BUS
#include "BusControl.h"
#endif
#include "MoveStyle.h"
#include "RunPlan.h"
#include "TrayIcon.h"
#include "IdleInhibitor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>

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
  const QString journalFolder = aDeps.JournalFolder;

  // Tahoma is rarely installed on Linux; a face of similar width keeps the captions
  // within their design places.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  setObjectName(QStringLiteral("MainFormTavlek"));
  setWindowTitle(QStringLiteral("-+"));
  setFont(PixelFont(QFont(QStringLiteral("Tahoma")), 11));
  setMinimumSize(480, 44);
  // A resize of the window repaints what it uncovers and the controls it moves or
  // resizes, not the whole window at every step of a drag.
  setAttribute(Qt::WA_StaticContents);
  CreateControls();
  ConnectParts();
  ConnectCommands();
  FormCreate();
  WatchPointerBackEnd();
  qApp->installEventFilter(this);
  if (!journalFolder.isEmpty()) {
    fJournal = new TJournalKeeper(journalFolder, *fSession, *fClock, *fPrompt, this);
    // Once the window is up: runs left by an instance that did not close come back.
    QTimer::singleShot(0, fJournal, [this] { fJournal->RecoverLeftovers(); });
  }
}

TMainFormTavlek::~TMainFormTavlek() {
  // A worker's steps run on this window and its pen: it must be gone before they are,
  // and the events that flow while it ends still find every part in place.
  fMover->StopWorkerAndWait();
  fMover.reset();
}

TCanvas *TMainFormTavlek::Canvas() const { return fMover->Canvas(); }

void TMainFormTavlek::CreateControls() {
  CreateMainMenus(*this, fMenus);

  fImage = new TImage(this);
  fImage->setObjectName(QStringLiteral("ImgMain"));
  fImage->setAutoFillBackground(true);
  setCentralWidget(fImage);
  fImage->resize(kDesignClientWidth, kDesignClientHeight);
  fImage->SetPopupMenu(fMenus.pmCanvas);

  fOptions = new TOptionPanel(*fPrompt, *fClock, fImage);

  fStartButton = new QPushButton(QStringLiteral("Start"), fImage);
  fStartButton->setObjectName(QStringLiteral("btnSetMPos"));
  fStartButton->setGeometry(646, 223, 92, 22);
  fStartButton->setFont(PixelFont(font(), 10, true));
  fStartButton->setToolTip(QStringLiteral("Start, Stop - Ctrl+S"));
  new TAnchor(fStartButton, TAnchor::Right | TAnchor::Bottom);
  // The first focus: a text box would blink its cursor (and wake the program and the X
  // server several times a second) the whole time the window sits there.
  fStartButton->setFocus();

  fGraph = new TGraphPanel(*fPrompt, fImage);
  fOptions->SetContentRight(fGraph->ContentRight());

  fMover = std::make_unique<TRunMover>(*fImage, *fGraph, *fOptions, *this);
  fSession = new TRunSession(*fClock, *fOptions, *fMover, *fPointer, this);
  fMover->SetPointer(fSession->OwnInputPointer());
  fTray = new TTrayIcon(*fSession, *this, *fMenus.mniOpcje);
  fPlan = new TRunPlan(*fSession, *fOptions, *fClock, *fPrompt, *this, *fMenus.mniOpcje);
  fStyle = new TMoveStyle(*fMover, *fPointer, *fMenus.mniOpcje);
  fWatch = new TDesktopWatch(*fSession, *fMover, *fMenus.mniOpcje, this);
  fGlobalKey = new TGlobalKeyOption(*fSession, *fPrompt, *this, *fMenus.mniOpcje);
  fRemote = std::make_unique<TRemoteControl>(*fSession, *fOptions);
#ifdef FENWO_SESSION_BUS
  fBus = new TBusControl(*this, QDBusConnection::sessionBus());
#endif

  // Tab reads the window as it is laid out: the option panel with its arrow last, the
  // graph panel likewise (its controls, made when first needed, go before its arrows),
  // then Start.
  const auto child = [this](const char *aName) { return findChild<QWidget *>(QLatin1String(aName)); };
  const char *const after[][2] = {{"chkOnlyTimeCount", "imgOptionRight"},
                                  {"imgOptionRight", "imgOptionLeft"},
                                  {"imgGraphRight", "imgGraphLeft"},
                                  {"imgGraphLeft", "btnSetMPos"}};
  for (const auto &pair : after)
    setTabOrder(child(pair[0]), child(pair[1]));
  fOptions->FitCaptions();
  FitCaption(fStartButton, {QStringLiteral("Start"), QStringLiteral("Stop")});
  fGraph->FitCaptions();

  move(kDesignLeft, kDesignTop);
  resize(kDesignClientWidth, kDesignClientHeight + menuBar()->sizeHint().height());
}

void TMainFormTavlek::ConnectParts() {
  TRunSession *session = fSession;
  connect(fOptions, &TOptionPanel::IntervalChanged, session, &TRunSession::SetInterval);
  connect(session, &TRunSession::DurationChanged, fOptions, &TOptionPanel::ShowDuration);
  connect(fStartButton, &QPushButton::clicked, session, &TRunSession::ToggleRun);
  connect(fMenus.miStartStop, &QAction::triggered, session, &TRunSession::ToggleRun);
  connect(session, &TRunSession::RunStarted, this, [this] {
    fStartButton->setText(QStringLiteral("Stop"));
    fImage->SetPopupMenu(nullptr);
    DesktopRunStarted();
  });
  connect(session, &TRunSession::StartedByToggle, fGraph,
          [this] { fGraph->EnableColorControls(false); });
  connect(session, &TRunSession::RunStopped, this, [this] {
    fStartButton->setText(QStringLiteral("Start"));
    fGraph->EnableColorControls(true);
    fImage->SetPopupMenu(fMenus.pmCanvas);
    if (fIdleInhibitor)
      fIdleInhibitor->Release();
  });
  connect(fGraph, &TGraphPanel::CanvasColorRequested, this, &TMainFormTavlek::FillCanvas);
  connect(fMenus.mniDemoGraph, &QAction::triggered, this, [this] {
    fGraph->SetGraphDemo(!fGraph->GraphDemo(), fMenus.mniHideControls->isChecked());
    fMenus.mniDemoGraph->setChecked(fGraph->GraphDemo());
  });

  connect(fTray, &TTrayIcon::ShowWindowRequested, this, &TMainFormTavlek::ShowFromTray);
  connect(fTray, &TTrayIcon::SummaryRequested, this, &TMainFormTavlek::mniSummaryClick);
  connect(fTray, &TTrayIcon::CloseRequested, this, &QWidget::close);

  // "Pause While I'm Active" needs the session's idle time. Its reader (on X11, the
  // screen-saver extension) is made when the item is first seen or checked, not at start.
  QAction *pause = fMenus.mniPauseWhenActive;
  connect(fMenus.mniOpcje, &QMenu::aboutToShow, this, &TMainFormTavlek::MakeIdleReader);
  connect(pause, &QAction::toggled, this, &TMainFormTavlek::UpdatePauseRule);
  connect(pause, &QAction::changed, this, &TMainFormTavlek::UpdatePauseRule);
  ConnectRunPlan();
}

void TMainFormTavlek::MakeIdleReader() {
  if (fIdleReaderTried)
    return;
  fIdleReaderTried = true;
  TIdleReaderChoice choice = CreateIdleReader();
  fIdleReader = std::move(choice.Reader);
  if (!fIdleReader) {
    QAction *pause = fMenus.mniPauseWhenActive;
    pause->setEnabled(false);
    pause->setToolTip(choice.WhyNot);
    pause->setStatusTip(choice.WhyNot);
    fMenus.mniOpcje->setToolTipsVisible(true);
  }
}

void TMainFormTavlek::UpdatePauseRule() {
  const QAction *pause = fMenus.mniPauseWhenActive;
  if (pause->isChecked())
    MakeIdleReader();
  if (pause->isChecked() && pause->isEnabled() && fIdleReader)
    fSession->SetIdleReader([reader = fIdleReader.get()] { return reader->IdleMs(); });
  else
    fSession->SetIdleReader({});
}

void TMainFormTavlek::FormCreate() {
  // 1-2: a fresh random sequence, then the pen.
  Randomize();
  fGraph->CreatePen();
  // 3-5: the graph panel's bars and the factors derived from them.
  fGraph->LayoutGraphBars();
  // 6-7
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
    fImage->GrowPicture(fImage->size());
  }
  // 9-11
  fOptions->seIntervalChange();
  fGraph->SetColorControls(false);
  // 12: the first move starts near the window's corner.
  TPoint start{x() + 5, y() + 30};
  if (fMenus.mniHideControls->isChecked())
    start.Y += fOptions->y() + fOptions->height();
  fMover->SetPt(start);
  // 13: arrows centred on their panels.
  fOptions->CentreArrows(fGraph->TavlekWidth());
  fGraph->CentreArrows(fGraph->TavlekWidth());
  // 14-16
  fMover->SetIncreaseWave(true);
  fMover->SetLastPenSize(2);
  setWindowTitle(QStringLiteral("Fenwo Paint - v.") + GetAppVersion());
  PublishLauncherActions();
}

void TMainFormTavlek::FormResize() {
  // The picture grows with the canvas and never shrinks; new area takes the brush colour.
  const QColor fill = fMover ? TColorToQColor(fMover->Canvas()->BrushColor()) : QColor(Qt::white);
  fImage->GrowPicture(fImage->size(), fill);
}

void TMainFormTavlek::resizeEvent(QResizeEvent *aEvent) {
  QMainWindow::resizeEvent(aEvent);
  FormResize();
}

// "Color to canvas": the whole picture takes the colour; the canvas keeps that brush.
void TMainFormTavlek::FillCanvas(const QColor &aColor) {
  TCanvas *canvas = Canvas();
  // A picture not yet sized takes the canvas control's size now, and one larger than
  // the control (the window was made smaller) is covered completely as well.
  fImage->GrowPicture(fImage->size());
  const QImage &picture = fImage->Picture();
  canvas->SetBrushStyle(TBrushStyle::bsSolid);
  canvas->SetBrushColor(QColorToTColor(aColor));
  canvas->FillRect(0, 0, std::max(fImage->width(), picture.width()),
                   std::max(fImage->height(), picture.height()));
  canvas->Flush(); // one fill, not a stream of shapes: written now
  fImage->update();
}

void TMainFormTavlek::JournalFollowList() {
  if (fJournal)
    fJournal->Follow(fSession->SumArr(), fTestRecords);
}

void TMainFormTavlek::ReportMessage(const QString &aTitle, const QString &aText, TMsgIcon aIcon) {
  if (fClosingBySignal) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(aTitle),
                 qPrintable(QString(aText).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return;
  }
  fPrompt->MessageBox(this, aTitle, aText, aIcon, QMessageBox::Ok);
}

void TMainFormTavlek::ShowFromTray() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

bool TMainFormTavlek::eventFilter(QObject *aWatched, QEvent *aEvent) {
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
