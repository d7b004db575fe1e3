// Commands on the window as a whole: Hide Controls, the keys released with Ctrl, About,
// the two web addresses, Save Canvas Image and Exit.
#include "MainForm.h"

#include "Canvas.h"
#include "Image.h"
#include "SavePictDial.h"
#include "SettingsTable.h"
#include "WebAddresses.h"

#include <QAction>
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

  connect(mniExit, &QAction::triggered, this, &TMainFormTavlek::mniExitClick);
  connect(mniHideControls, &QAction::triggered, this, [this] {
    // The action has flipped its own check mark already; the handler reads the old one.
    mniHideControls->setChecked(!mniHideControls->isChecked());
    mniHideControlsClick();
  });
  connect(mniSoftwareInfo, &QAction::triggered, this, &TMainFormTavlek::mniSoftwareInfoClick);
  connect(miWebsite, &QAction::triggered, this, &TMainFormTavlek::miWebsiteClick);
  connect(MniDonate, &QAction::triggered, this, &TMainFormTavlek::MniDonateClick);
  connect(mmiSaveImage, &QAction::triggered, this, &TMainFormTavlek::mmiSaveImageClick);
  connect(miSaveGraphFile, &QAction::triggered, this, &TMainFormTavlek::mmiSaveImageClick);
}

void TMainFormTavlek::mniHideControlsClick() {
  if (mniHideControls->isChecked()) {
    pnlOption->show();
    btnSetMPos->show();
    mniHideControls->setChecked(false);
    if (mniDemoGraph->isChecked())
      pnlGraph->show();
  } else {
    pnlOption->hide();
    pnlGraph->hide();
    btnSetMPos->hide();
    mniHideControls->setChecked(true);
  }
}

void TMainFormTavlek::FormKeyUp(int aKey, Qt::KeyboardModifiers aShift) {
  if (!aShift.testFlag(Qt::ControlModifier))
    return;
  const bool shift = aShift.testFlag(Qt::ShiftModifier);
  switch (aKey) {
  case Qt::Key_Q:
    if (shift)
      mniExitClick();
    else if (RunActive())
      StopRun();
    break;
  case Qt::Key_S:
    if (RunActive())
      StopRun();
    else
      ToggleRun();
    break;
  case Qt::Key_T:
    if (fSumArr.isEmpty())
      CreateTestingData(shift ? AskTestingRowCount() : 10);
    OpenSummary();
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

void TMainFormTavlek::OpenSummary() { mniSummaryClick(); }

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

void TMainFormTavlek::ReadWebAddressSettings() {
  const TWebAddresses addresses = ReadWebAddresses(fStoredSettings);
  fWebsiteAddress = addresses.Website;
  fDonateAddress = addresses.Donate;
}

void TMainFormTavlek::miWebsiteClick() { OpenWebAddress(fWebsiteAddress); }

void TMainFormTavlek::MniDonateClick() { OpenWebAddress(fDonateAddress); }

void TMainFormTavlek::mmiSaveImageClick() {
  if (!SavePictDial.Execute(*fPrompt, this))
    return;
  const QString name = SavePictDial.FileName;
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
  if (!WriteCanvasImage(ImgMain->Picture(), name, SavePictDial.FilterIndex, error))
    fPrompt->MessageBox(this, QStringLiteral("Error"),
                        QStringLiteral("The canvas image could not be written to '") + name +
                            QStringLiteral("':\r\n") + error,
                        TMsgIcon::Error, QMessageBox::Ok);
}

void TMainFormTavlek::mniExitClick() { close(); }
