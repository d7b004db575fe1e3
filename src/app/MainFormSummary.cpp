// The Summary command: opens the Summary window on the records of this session, or on
// the log database when there are none, and takes the changed records back afterwards.
#include "DBMod.h"
#include "MainForm.h"
#include "SumForm.h"
#include "ToggleSwitch.h"

void TMainFormTavlek::mniSummaryClick() {
  const bool onMainList = !fSumArr.isEmpty();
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
  const qsizetype handedOut = fSumArr.size();
  if (onMainList) {
    form->SetSumArr(fSumArr);
    form->LoadFromSummArr(form->SumArr());
  } else {
    form->tsMode->setChecked(true);
  }
  form->exec();
  if (onMainList) {
    // A run may have ended while the window was open (its stop time came): its record
    // was appended here meanwhile and is kept behind the window's list.
    TSumArr back = form->SumArr();
    back.append(fSumArr.mid(handedOut));
    fSumArr = back;
  }
  delete form;
}
