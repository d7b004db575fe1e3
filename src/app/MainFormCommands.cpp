// SPDX-License-Identifier: GPL-3.0-or-later
// Commands on the window as a whole: Hide Controls, the keys released with Ctrl, About,
// the two web addresses, Save Canvas Image, Exit, and the Summary with its hand-back.
#include "MainForm.h"

#include "JournalKeeper.h"

#include "DBMod.h"
#include "Image.h"
#include "RunSession.h"
#include "Statistics.h"
#include "SumForm.h"
#include "TestingData.h"
#include "ToggleSwitch.h"
#include "WebAddresses.h"
#include "GraphPanel.h"
#include "OptionPanel.h"

#include <QAction>
#include <QPointer>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// More test records than this would take the program a long time and much memory.
constexpr int kMaxTestingRows = 100'000;

} // namespace

void TMainFormTavlek::ConnectCommands() {
  const TWebAddresses addresses = DefaultWebAddresses();
  fWebsiteAddress = addresses.Website;
  fDonateAddress = addresses.Donate;

  const TMainMenus &m = fMenus;
  connect(m.mniSaveSettings, &QAction::triggered, this, &TMainFormTavlek::mniSaveSettingsClick);
  connect(m.mniExit, &QAction::triggered, this, &TMainFormTavlek::mniExitClick);
  connect(m.mniSummary, &QAction::triggered, this, &TMainFormTavlek::mniSummaryClick);
  connect(m.mniStatistics, &QAction::triggered, this, &TMainFormTavlek::mniStatisticsClick);
  connect(m.mniHideControls, &QAction::triggered, this, [this] {
    // The action has flipped its own check mark already; the handler reads the old one.
    fMenus.mniHideControls->setChecked(!fMenus.mniHideControls->isChecked());
    mniHideControlsClick();
  });
  connect(m.mniSoftwareInfo, &QAction::triggered, this, &TMainFormTavlek::mniSoftwareInfoClick);
  connect(m.miWebsite, &QAction::triggered, this, &TMainFormTavlek::miWebsiteClick);
  connect(m.MniDonate, &QAction::triggered, this, &TMainFormTavlek::MniDonateClick);
  connect(m.mmiSaveImage, &QAction::triggered, this, &TMainFormTavlek::mmiSaveImageClick);
  connect(m.miSaveGraphFile, &QAction::triggered, this, &TMainFormTavlek::mmiSaveImageClick);

  // The key table acts when its key goes down, as the menu shortcuts do: whatever has
  // the focus, in whichever order the keys are let go, and only in this window.
  const struct {
    const char *Name;
    QKeyCombination Keys;
  } keys[] = {
      {"actKeyStartStop", Qt::CTRL | Qt::Key_S},
      {"actKeyStartStopShift", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
      {"actKeyStop", Qt::CTRL | Qt::Key_Q},
      {"actKeyExit", Qt::CTRL | Qt::SHIFT | Qt::Key_Q},
      {"actKeyTestRecords", Qt::CTRL | Qt::Key_T},
      {"actKeyTestRecordsAsk", Qt::CTRL | Qt::SHIFT | Qt::Key_T},
  };
  for (const auto &k : keys) {
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(k.Name));
    a->setShortcut(QKeySequence(k.Keys));
    a->setShortcutContext(Qt::WindowShortcut);
    a->setAutoRepeat(false); // a key held down starts or stops a run once
    addAction(a);
    const QKeyCombination keys = k.Keys;
    connect(a, &QAction::triggered, this,
            [this, keys] { FormKeyUp(keys.key(), keys.keyboardModifiers()); });
  }
}

void TMainFormTavlek::mniHideControlsClick() {
  QAction *hide = fMenus.mniHideControls;
  if (hide->isChecked()) {
    fOptions->show();
    fStartButton->show();
    hide->setChecked(false);
    if (fMenus.mniDemoGraph->isChecked())
      fGraph->show();
  } else {
    fOptions->hide();
    fGraph->hide();
    fStartButton->hide();
    hide->setChecked(true);
  }
}

void TMainFormTavlek::FormKeyUp(int aKey, Qt::KeyboardModifiers aShift) {
  if (!aShift.testFlag(Qt::ControlModifier))
    return;
  const bool shift = aShift.testFlag(Qt::ShiftModifier);
  TRunSession &session = *fSession;
  switch (aKey) {
  case Qt::Key_Q:
    if (shift)
      mniExitClick();
    else if (session.RunActive())
      session.StopRun();
    break;
  case Qt::Key_S:
    if (session.RunActive())
      session.StopRun();
    else
      session.ToggleRun();
    break;
  case Qt::Key_T:
    if (session.SumArr().isEmpty()) {
      const int count = shift ? AskTestingRowCount() : 10;
      if (fClosingBySignal)
        break; // the question was closed by a termination signal: nothing is made
      CreateTestingData(count);
    }
    mniSummaryClick();
    break;
  default:
    break;
  }
}

int TMainFormTavlek::AskTestingRowCount() {
  static const QRegularExpression wholeNumber(QStringLiteral("^\\+?[0-9]+$"));
  QString prompt = QStringLiteral("Row count:");
  QString value = QStringLiteral("10");
  for (;;) {
    QString answer = value;
    if (!fPrompt->InputQuery(this, QStringLiteral("Creating testing data"), prompt, answer))
      return 10;
    bool ok = false;
    const int count = answer.toInt(&ok);
    if (ok && count <= kMaxTestingRows)
      return count;
    if (!ok && !wholeNumber.match(answer).hasMatch())
      return 10; // not a whole number
    // Too many: asked again, with the limit in the prompt.
    value = answer;
    prompt = QStringLiteral("Row count (at most %1):").arg(kMaxTestingRows);
  }
}

void TMainFormTavlek::mniSoftwareInfoClick() {
  QString text = QStringLiteral("Application for mouse moving and random painting.\r\n\r\n"
                                "Version: ") +
                 GetAppVersion();
  if (fMainDiagnostic)
    text += QStringLiteral("\r\n\r\nDPI: ") +
            QString::number(qRound(logicalDpiX() * devicePixelRatioF()));
  fPrompt->MessageBox(this, QStringLiteral("About..."), text, TMsgIcon::Information,
                      QMessageBox::Ok);
}

void TMainFormTavlek::miWebsiteClick() { OpenWebAddressOrSay(fWebsiteAddress); }

void TMainFormTavlek::MniDonateClick() { OpenWebAddressOrSay(fDonateAddress); }

// Without a browser or an opener for it nothing would happen at all: that is said.
void TMainFormTavlek::OpenWebAddressOrSay(const QString &aAddress) {
  const auto say = [this, aAddress](const QString &aWhy) {
    fPrompt->MessageBox(this, QStringLiteral("Error"),
                        QStringLiteral("The address could not be opened:\r\n") + aAddress +
                            QStringLiteral("\r\n\r\n") + aWhy +
                            QStringLiteral(" Open it in a web browser by hand."),
                        TMsgIcon::Error, QMessageBox::Ok);
  };
  if (!OpenWebAddress(aAddress, say, this))
    say(QStringLiteral("No web browser was found to open it (on Linux, xdg-open hands "
                       "addresses to the browser)."));
}

void TMainFormTavlek::mmiSaveImageClick() {
  if (!fSavePictDial.Execute(*fPrompt, this))
    return;
  const QString name = fSavePictDial.FileName;
  const auto reportFailure = [this, &name](const QString &aReason) {
    fPrompt->MessageBox(this, QStringLiteral("Error"),
                        QStringLiteral("The canvas image could not be written to '") + name +
                            QStringLiteral("':\r\n") + aReason,
                        TMsgIcon::Error, QMessageBox::Ok);
  };
  // A pipe, a device or a place of the system is refused before anything touches it.
  if (const QString problem = CanvasTargetProblem(name); !problem.isEmpty()) {
    reportFailure(problem);
    return;
  }
  if (QFileInfo::exists(name) &&
      fPrompt->MessageBox(this, QStringLiteral("Existing file"),
                          QStringLiteral("File '") + name +
                              QStringLiteral("' exists!\r\nDo you want to overwrite it?"),
                          TMsgIcon::Question,
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // A picture not sized yet (started with /DEFAULT) takes the canvas's size first.
  FormResize();
  QString error;
  if (!WriteCanvasImage(fImage->Picture(), name, fSavePictDial.FilterIndex, error))
    reportFailure(error);
}

void TMainFormTavlek::mniExitClick() { close(); }

void TMainFormTavlek::mniSummaryClick() {
  if (fClosingBySignal)
    return; // the window is on its way out
  const bool onMainList = !fSession->SumArr().isEmpty();
  if (!onMainList) {
    TDatMod mod(kSummaryDbName);
    if (!mod.TavlekDB_Ready(false)) {
      fPrompt->MessageBox(this, QStringLiteral("Warrning"),
                          QStringLiteral("There is not found Data Base and program activity."),
                          TMsgIcon::Warning, QMessageBox::Ok);
      return;
    }
  }
  auto *form = new TSummaryForm(*fPrompt, *fClock, this);
  const qsizetype handedOut = fSession->SumArr().size();
  // Its Statistics count what this window gets meanwhile: runs that end, the run so far.
  form->SetOtherUnsaved(
      [this, handedOut] { return fSession->SumArr().mid(handedOut) + RunSoFar(); });
  if (fJournal) {
    QPointer<TJournalKeeper> journal = fJournal;
    form->SetJournalRows(
        [journal](const TSumArr &aList, const QList<int> &aWhich) {
          return journal ? journal->RefsFor(aList, aWhich) : QList<TJournalRef>();
        },
        [journal](const QList<TJournalRef> &aStored, const TSumArr &aRecords) {
          if (journal)
            journal->Stored(aStored, aRecords);
        });
  }
  if (onMainList) {
    form->SetSumArr(fSession->SumArr());
    form->LoadFromSummArr(form->SumArr());
  } else {
    form->tsMode->setChecked(true);
  }
  KeepOtherWindowsFree(*form);
  form->exec();
  if (onMainList) {
    // A run may have ended while the window was open (its stop time came): its record
    // was appended here meanwhile and is kept behind the window's list.
    TSumArr back = form->SumArr();
    back.append(fSession->SumArr().mid(handedOut));
    fSession->SumArrRef() = back;
    JournalFollowList();
  }
  delete form;
}

void TMainFormTavlek::mniStatisticsClick() {
  if (fClosingBySignal)
    return;
  TStatisticsRequest request;
  request.Unsaved = fSession->SumArr() + RunSoFar(); // the run so far counts too
  ShowStatisticsWindow(this, *fPrompt, *fClock, request);
}

TSumArr TMainFormTavlek::RunSoFar() const {
  if (!fSession->RunActive())
    return {};
  TSumElem current = fSession->SumCurrent();
  current.End_time = fClock->Now();
  current.Duration = WholeSecondsBetween(current.Start_time, current.End_time);
  return {current};
}

void TMainFormTavlek::CreateTestingData(int n) {
  MakeTestingData(fSession->SumArrRef(), n, *fClock);
  fTestRecords += fSession->SumArr().mid(0, qMax(n, 0)); // the list now starts with them
}
