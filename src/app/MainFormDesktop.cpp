// Whether pointer moves reach this desktop, and what a run does when they cannot.
#include "MainForm.h"

#include "dbus/IdleInhibitor.h"

#include <QTimer>

#include <cstdio>

namespace {

const QString kCaption = QStringLiteral("Fenwo Paint");

} // namespace

void TMainFormTavlek::WatchPointerBackEnd() {
  if (fMainDiagnostic) {
    std::fprintf(stdout, "Pointer back end: %s\n", fPointer->Name().c_str());
    std::fflush(stdout);
  }
  // A back end reports from inside a pointer call or a bus signal: the message box waits
  // for the event loop, so no worker step is held up by it.
  QPointer<TMainFormTavlek> self(this);
  fPointer->SetTroubleHandler([self](const std::string &aText) {
    const QString text = QString::fromStdString(aText);
    QTimer::singleShot(0, self, [self, text] {
      if (self)
        self->fPrompt->MessageBox(self, kCaption, text, TMsgIcon::Warning, QMessageBox::Ok);
    });
  });
}

void TMainFormTavlek::DesktopRunStarted() {
  if (fPointer->Reaches())
    return;
  if (!fIdleInhibitor)
    fIdleInhibitor = new TIdleInhibitor(QDBusConnection::sessionBus(), this);
  fIdleInhibitor->Hold(QStringLiteral("A Fenwo Paint run is active"));
  if (fUnreachableTold)
    return;
  fUnreachableTold = true;
  fPrompt->MessageBox(
      this, kCaption,
      QStringLiteral("Pointer moves cannot reach this desktop: it offers this program no way "
                     "to move the mouse pointer.\r\n"
                     "The run counts its time only. While it runs, the desktop is asked not "
                     "to go idle."),
      TMsgIcon::Warning, QMessageBox::Ok);
}

void TMainFormTavlek::DesktopRunStopped() {
  if (fIdleInhibitor)
    fIdleInhibitor->Release();
}
