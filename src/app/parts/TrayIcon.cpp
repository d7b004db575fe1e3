// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayIcon.h"

#include "Pictures.h"
#include "RunSession.h"
#include "SettingsTable.h"
#include "TrayHostWatch.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

namespace {

// Calls back the first time a window is shown, once the show has been handled.
class TShowWatcher final : public QObject {
public:
  // Owned by aOwner rather than by the window it watches.
  TShowWatcher(QWidget &aWindow, QObject *aOwner, std::function<void()> aOnShown)
      : QObject(aOwner), fOnShown(std::move(aOnShown)) {
    aWindow.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::Show) {
      // Later shows, such as a restore after hiding, must not call back again.
      aWatched->removeEventFilter(this);
      // After the show has been handled, so the window is mapped first.
      QTimer::singleShot(0, parent(), fOnShown);
    }
    // The event is only observed; the window still handles it.
    return false;
  }

private:
  std::function<void()> fOnShown;
};

} // namespace

TTrayIcon::TTrayIcon(TRunSession &aSession, QWidget &aWindow, QMenu &aOptionsMenu)
    : QObject(&aWindow), fSession(aSession), fWindow(aWindow) {
  mniTrayIcon = aOptionsMenu.addAction(QStringLiteral("Tray &Icon"));
  mniTrayIcon->setObjectName(QStringLiteral("mniTrayIcon"));
  mniTrayIcon->setCheckable(true);
  mniTrayIcon->setChecked(true);
  connect(mniTrayIcon, &QAction::toggled, this, [this] { UpdateTrayIcon(); });

  pmTray = new QMenu(&aWindow);
  pmTray->setObjectName(QStringLiteral("pmTray"));
  miTrayStartStop = pmTray->addAction(QStringLiteral("&Start"));
  miTrayStartStop->setObjectName(QStringLiteral("miTrayStartStop"));
  connect(miTrayStartStop, &QAction::triggered, this, [this] { fSession.ToggleRun(); });
  miTrayShowWindow = pmTray->addAction(QStringLiteral("Show &Window"));
  miTrayShowWindow->setObjectName(QStringLiteral("miTrayShowWindow"));
  connect(miTrayShowWindow, &QAction::triggered, this, &TTrayIcon::ShowWindowRequested);
  miTraySummary = pmTray->addAction(QStringLiteral("S&ummary"));
  miTraySummary->setObjectName(QStringLiteral("miTraySummary"));
  connect(miTraySummary, &QAction::triggered, this, [this] {
    emit ShowWindowRequested(); // the Summary window sits on the main window
    emit SummaryRequested();
  });
  pmTray->addSeparator();
  miTrayExit = pmTray->addAction(QStringLiteral("E&xit"));
  miTrayExit->setObjectName(QStringLiteral("miTrayExit"));
  connect(miTrayExit, &QAction::triggered, this, [this] {
    emit ShowWindowRequested(); // the close question needs a visible window to sit on
    emit CloseRequested();
  });
  connect(pmTray, &QMenu::aboutToShow, this, [this] {
    RunStateChanged();
    // A window in sight needs no showing.
    miTrayShowWindow->setVisible(fWindow.isHidden() || fWindow.isMinimized());
    // While a dialog waits for an answer (the stop-time question, the Summary window),
    // the run and the window must not change under it: only "Show Window" is offered,
    // and that while the window is out of sight.
    const bool free = QApplication::activeModalWidget() == nullptr;
    for (QAction *a : {miTrayStartStop, miTraySummary, miTrayExit})
      a->setEnabled(free);
  });

  // The session says once a second during a run that its live status moved on.
  connect(&fSession, &TRunSession::SecondPassed, this, [this] {
    if (fTrayIcon)
      fTrayIcon->setToolTip(TrayToolTip());
  });
  connect(&fSession, &TRunSession::PauseChanged, this, &TTrayIcon::RunStateChanged);
  connect(&fSession, &TRunSession::RunStarted, this, &TTrayIcon::RunStateChanged);
  connect(&fSession, &TRunSession::RunStopped, this, &TTrayIcon::RunStateChanged);

  if (QGuiApplication::windowIcon().isNull())
    aWindow.setWindowIcon(ProgramIcon(false));
  new TShowWatcher(aWindow, this, [this] { StartFollowingTrays(); });
}

void TTrayIcon::StartFollowingTrays() {
  if (!fFollowing) {
    fFollowing = true;
    WatchForTrays();
  }
  UpdateTrayIcon();
}

void TTrayIcon::WatchForTrays() {
  // A tray that comes or goes is told, not looked for: nothing runs while none changes.
  connect(new TTrayHostWatch(this), &TTrayHostWatch::Changed, this, [this] { TrayHostChanged(); });
}

void TTrayIcon::TrayHostChanged() {
  // The icon of a tray that went is dead; one is made afresh for the tray that came.
  if (fTrayIcon && !QSystemTrayIcon::isSystemTrayAvailable()) {
    delete fTrayIcon;
    fTrayIcon = nullptr;
  }
  UpdateTrayIcon();
}

void TTrayIcon::UpdateTrayIcon() {
  if (!mniTrayIcon->isChecked()) {
    delete fTrayIcon;
    fTrayIcon = nullptr;
    return;
  }
  // A tray may come, go and come back while the program runs: WatchForTrays calls
  // again when it does.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    delete fTrayIcon;
    fTrayIcon = nullptr;
    // A window kept in the tray (--minimized) is never left hidden without one.
    if (fWindow.isHidden())
      emit ShowWindowRequested();
    return;
  }
  if (fTrayIcon)
    return;
  fTrayIcon = new QSystemTrayIcon(this);
  fTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  fTrayIcon->setContextMenu(pmTray);
  connect(fTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason aReason) {
            if (aReason == QSystemTrayIcon::Trigger || aReason == QSystemTrayIcon::DoubleClick)
              emit ShowWindowRequested();
          });
  RunStateChanged();
  fTrayIcon->show();
}

QString TTrayIcon::TrayToolTip() const {
  if (!fSession.RunActive())
    return QStringLiteral("Fenwo Paint");
  return QStringLiteral("Fenwo Paint\nDuration: ") + fSession.DurationText() +
         QLatin1Char('\n') + fSession.LiveStatusText();
}

void TTrayIcon::RunStateChanged() {
  const bool running = fSession.RunActive();
  miTrayStartStop->setText(running ? QStringLiteral("&Stop") : QStringLiteral("&Start"));
  if (!fTrayIcon)
    return;
  fTrayIcon->setIcon(ProgramIcon(running));
  fTrayIcon->setToolTip(TrayToolTip());
}

void TTrayIcon::LoadSettings(const TStoredSettings &aSettings) {
  // A changed value emits toggled and so updates the icon; an equal one does nothing.
  mniTrayIcon->setChecked(aSettings.Bool(QStringLiteral("TrayIcon")));
}

void TTrayIcon::SaveSettings(TSettingsWriter &aOut) const {
  aOut.Put(QStringLiteral("TrayIcon"), mniTrayIcon->isChecked());
}
