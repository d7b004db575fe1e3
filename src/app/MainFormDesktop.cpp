// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor hand-off, the launcher actions, and whether pointer moves reach this
// desktop (and what a run does when they cannot).
#include "MainForm.h"

#include "HandOffRecord.h"
#include "LauncherActions.h"
#include "PointerBackEnd.h"
#include "DesktopWatch.h"
#include "RunPlan.h"
#include "RunSession.h"
#include "IdleInhibitor.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

Q_LOGGING_CATEGORY(lcMonitorHandOff, "fenwo.handoff.window", QtInfoMsg)

int TMainFormTavlek::HandOffReceived(quint64 aKind, const QByteArray &aPayload) {
  const std::optional<qint32> index = DecodeMonitorIndex(aKind, aPayload);
  if (!index)
    return 0;
  const QList<QScreen *> screens = QGuiApplication::screens();
  qCDebug(lcMonitorHandOff) << "monitor hand-off: index" << *index << "of" << screens.size();
  if (*index >= 0 && *index < screens.size()) {
    QScreen *screen = screens[*index];
    // The window's own size, not the maximised one: on X11 showNormal() takes effect only
    // when the window manager answers, so size() would still be the maximised size here.
    // Never larger than the target monitor, so that un-maximising leaves it whole there.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize normalSize = normalGeometry().size().boundedTo(
        screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0)));
    if (isMaximized())
      showNormal();
    if (windowHandle())
      windowHandle()->setScreen(screen);
    // The monitor's top-left corner with the normal size; maximising then fills that monitor
    // and un-maximising brings that size back.
    resize(normalSize);
    move(screen->geometry().topLeft());
    showMaximized();
  }
  return 1;
}

void TMainFormTavlek::PublishLauncherActions() {
  QString path;
  QString error;
  const bool published = PublishLauncherEntry(&path, &error);
  if (!published)
    qCWarning(lcMonitorHandOff) << "launcher actions not written:" << path << error;
  if (fMainDiagnostic) {
    // Where the system offers no place for them (Wine has no jump list), the program goes
    // on without: /DIAG says which.
    std::fprintf(stdout, "Launcher actions: %s\n",
                 qPrintable(published ? path : QStringLiteral("none (%1)").arg(error)));
    std::fflush(stdout);
  }
}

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

namespace {

// What keeps the desktop awake during a run that moves cannot reach, as the user is told.
QString IdleHoldText(const TIdleInhibitor &aInhibitor) {
  const QString service = aInhibitor.Holder();
  if (!service.isEmpty() && aInhibitor.WaylandHeld())
    return QStringLiteral("While it runs, %1 and the compositor's idle inhibitor on this "
                          "window keep the desktop from going idle.")
        .arg(service);
  if (!service.isEmpty())
    return QStringLiteral("While it runs, %1 keeps the desktop from going idle.").arg(service);
  if (aInhibitor.WaylandHeld())
    return QStringLiteral("While it runs, the compositor's idle inhibitor on this window keeps "
                          "the desktop from going idle as long as the window is visible.");
  return QStringLiteral("Nothing keeps the desktop from going idle while it runs: it offers "
                        "this program no idle inhibitor.");
}

} // namespace

void TMainFormTavlek::DesktopRunStarted() {
  if (fPointer->Reaches()) {
    if (fPlan->KeepAwake() && !fWatch->BatteryHold())
      HoldIdleInhibitor();
    return;
  }
  HoldIdleInhibitor();
  if (fWatch->BatteryHold())
    fIdleInhibitor->Release(); // asked for, so the message can name it; held from AC on
  if (fUnreachableTold)
    return;
  fUnreachableTold = true;
  // The message names what holds the desktop awake, so it waits for the bus's answer
  // (which comes at once from a bus without the service); user input waits meanwhile.
  if (fIdleInhibitor->Asking()) {
    QEventLoop answered;
    connect(fIdleInhibitor, &TIdleInhibitor::Acquired, &answered, &QEventLoop::quit);
    connect(fIdleInhibitor, &TIdleInhibitor::Unavailable, &answered, &QEventLoop::quit);
    QTimer::singleShot(3000, &answered, &QEventLoop::quit);
    answered.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!fSession->RunActive()) {
    fUnreachableTold = false; // stopped meanwhile: the next start tells
    return;
  }
  fPrompt->MessageBox(
      this, kCaption,
      QStringLiteral("Pointer moves cannot reach this desktop: it offers this program no way "
                     "to move the mouse pointer.\r\n"
                     "The run counts its time only. ") +
          IdleHoldText(*fIdleInhibitor),
      TMsgIcon::Warning, QMessageBox::Ok);
}
