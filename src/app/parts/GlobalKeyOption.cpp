// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalKeyOption.h"

#include "GlobalKey.h"
#include "GlobalKeyDialog.h"
#include "Prompt.h"
#include "RunSession.h"
#include "SettingsTable.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

// Binds one key through the backend and toggles the run when it is pressed. A choice comes from
// the dialog or from the stored settings; the stored one goes through Apply, which asks for the
// binding and learns the outcome from the Bound signal. fOn is what the user wants, fHeld whether
// the key was bound, and ShowState turns both into the menu item's hint. Loading settings with the
// key off creates no backend.
TGlobalKeyOption::TGlobalKeyOption(TRunSession &aSession, IPrompt &aPrompt, QWidget &aWindow,
                                   QMenu &aOptionsMenu)
    : QObject(&aWindow), fSession(aSession), fPrompt(aPrompt), fWindow(aWindow),
      fKey(kDefaultGlobalKey) {
  setObjectName(QStringLiteral("GlobalKeyOption"));
  mniGlobalKey = aOptionsMenu.addAction(QStringLiteral("&Global Key..."));
  mniGlobalKey->setObjectName(QStringLiteral("mniGlobalKey"));
  connect(mniGlobalKey, &QAction::triggered, this, &TGlobalKeyOption::mniGlobalKeyClick);
  aOptionsMenu.setToolTipsVisible(true);
  ShowState();
}

TGlobalKey &TGlobalKeyOption::Backend() {
  // Connected only on creation: a second connection would call KeyPressed twice for one press and
  // toggle the run back at once.
  if (!fBackend) {
    fBackend = CreateGlobalKey(this);
    connect(fBackend, &TGlobalKey::Activated, this, &TGlobalKeyOption::KeyPressed);
  }
  return *fBackend;
}

void TGlobalKeyOption::mniGlobalKeyClick() {
  TGlobalKey &backend = Backend();
  // The dialog binds the key it shows; what was held goes back if it is cancelled.
  TGlobalKeyDialog dialog(backend, fOn, fKey, &fWindow);
  KeepOtherWindowsFree(dialog);
  if (dialog.exec() == QDialog::Accepted) {
    fOn = dialog.On() && backend.Available();
    fKey = dialog.Key().isEmpty() ? fKey : dialog.Key();
    fHeld = fOn; // bound by the dialog's OK
    if (!fOn)
      backend.Bind(QKeySequence());
  } else if (fOn) {
    // Cancelled while on: the former key is bound again, and a refusal shows in the hint without a
    // message box.
    Apply(fOn, fKey, false);
  }
  ShowState();
}

void TGlobalKeyOption::Apply(bool aOn, const QKeySequence &aKey, bool aTellRefusal) {
  fOn = aOn;
  fKey = aKey.isEmpty() ? kDefaultGlobalKey : aKey;
  fHeld = false;
  if (!fOn) {
    if (fBackend)
      fBackend->Bind(QKeySequence());
    ShowState();
    return;
  }
  TGlobalKey &backend = Backend();
  // Receiver for this one request: deleting it drops the connection, so later answers do not run
  // this handler again. It is connected before Bind, so an answer given inside that call is not
  // missed.
  auto *answer = new QObject(this);
  connect(&backend, &TGlobalKey::Bound, answer,
          [this, answer, aTellRefusal](bool aOk, const QString &aWhyNot) {
            answer->deleteLater();
            fHeld = aOk;
            ShowState();
            if (!aOk && aTellRefusal)
              fPrompt.MessageBox(&fWindow, QStringLiteral("Global Key"),
                                 QStringLiteral("The global key is not in use: ") + aWhyNot,
                                 TMsgIcon::Warning, QMessageBox::Ok);
          });
  backend.Bind(fKey);
}

void TGlobalKeyOption::ShowState() {
  const QString key = fKey.toString(QKeySequence::NativeText);
  QString hint;
  if (fBackend && !fBackend->Available())
    hint = fBackend->WhyUnavailable();
  else if (fOn && fHeld)
    hint = QStringLiteral("%1 starts and stops a run from any window").arg(key);
  else if (fOn)
    hint = QStringLiteral("%1 is not in use: another program holds it, or the desktop refused it")
               .arg(key);
  else
    hint = QStringLiteral("Off: no key starts a run from other windows");
  mniGlobalKey->setToolTip(hint);
  mniGlobalKey->setStatusTip(hint);
}

void TGlobalKeyOption::KeyPressed() {
  // A question of the program's own is open: it is answered first.
  if (QApplication::activeModalWidget())
    return;
  fSession.ToggleRun();
}

void TGlobalKeyOption::LoadSettings(const TStoredSettings &aSettings) {
  const QKeySequence key = QKeySequence::fromString(aSettings.Text(QStringLiteral("GlobalKey")),
                                                    QKeySequence::PortableText);
  const bool on = aSettings.Bool(QStringLiteral("GlobalKeyOn"));
  // Set even when the key is off, so the dialog gets the stored key; an empty text gives the
  // default.
  fKey = key.isEmpty() ? kDefaultGlobalKey : key;
  if (on) {
    // Told once the window is up, so the message stands over it.
    QPointer<TGlobalKeyOption> self(this);
    QMetaObject::invokeMethod(
        this, [self, key] { if (self) self->Apply(true, key, true); }, Qt::QueuedConnection);
  }
}

void TGlobalKeyOption::SaveSettings(TSettingsWriter &aOut) const {
  // The wish is stored, not fHeld: a key refused at start stays on in the settings and is tried
  // again at the next load.
  aOut.Put(QStringLiteral("GlobalKeyOn"), fOn);
  aOut.Put(QStringLiteral("GlobalKey"), fKey.toString(QKeySequence::PortableText));
}
