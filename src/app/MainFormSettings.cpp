// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings: each part reads and writes its own values; the window calls
// them in their loading order and keeps its own (geometry, menus), and says once which
// stored values were ignored.
#include "MainForm.h"

#include "SettingsStore.h"
#include "WebAddresses.h"
#include "GraphPanel.h"
#include "OptionPanel.h"
#include "DesktopWatch.h"
#include "MoveStyle.h"
#include "RunPlan.h"
#include "TrayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kDesignLeft = 80;
constexpr int kDesignTop = 83;

} // namespace

int TMainFormTavlek::ClientHeight() const {
  return height() - (fMenus.mmTavlek->isHidden() ? 0 : fMenus.mmTavlek->sizeHint().height());
}

void TMainFormTavlek::SetClientSize(int aWidth, int aHeight) {
  resize(aWidth, aHeight + height() - ClientHeight());
}

void TMainFormTavlek::LoadSettings() {
  fStoredSettings = TStoredSettings::Read(*fSettings);
  const TStoredSettings &s = fStoredSettings;
  const TWebAddresses addresses = ReadWebAddresses(s);
  fWebsiteAddress = addresses.Website;
  fDonateAddress = addresses.Donate;
  fOptions->LoadSettings(s);
  ReportSettingsTrouble();
  if (!s.KeyFound())
    return;
  fGraph->LoadSettings(s);
  if (s.Has("SaveSettings"))
    fMenus.mniSaveSettOnClose->setChecked(s.Bool("SaveSettings"));
  fMenus.mniDemoGraph->setChecked(fGraph->GraphDemo());
  // Missing values read as false.
  const bool hideControls = s.Bool("HideControl");
  fMenus.mniHideControls->setChecked(hideControls);
  fOptions->setVisible(!hideControls);
  fStartButton->setVisible(!hideControls);
  fGraph->setVisible(fGraph->GraphDemo() && !hideControls);
  LoadWindowSettings(s);
  // Kept also where the idle time cannot be read, so a later save does not lose it.
  fMenus.mniPauseWhenActive->setChecked(s.Bool("PauseWhenActive"));
  fTray->LoadSettings(s);
  fPlan->LoadSettings(s);
  fStyle->LoadSettings(s);
  fWatch->LoadSettings(s);
}

// Geometry: the shift to the stored monitor, then the absolute values.
void TMainFormTavlek::LoadWindowSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (s.Has("MonitorIndx")) {
    const int index = s.Integer("MonitorIndx");
    if (index >= 0 && index < screens.size()) {
      const QPoint origin = screens[index]->geometry().topLeft();
      move(origin.x() + x(), origin.y() + y());
    }
  }
  if (s.Has("AppTop"))
    move(x(), s.Integer("AppTop"));
  if (s.Has("AppLeft"))
    move(s.Integer("AppLeft"), y());
  // A stored size never exceeds the desktop's available area: the canvas picture takes
  // the window's size, and a window of 20000 pixels square would take gigabytes.
  const QScreen *primary = QGuiApplication::primaryScreen();
  const QSize room = primary ? primary->availableVirtualGeometry().size() : QSize(16384, 16384);
  const int menuBar = height() - ClientHeight();
  if (s.Has("AppHeight"))
    SetClientSize(width(), qMin(s.Integer("AppHeight"), room.height() - menuBar));
  if (s.Has("AppWidth"))
    SetClientSize(qMin(s.Integer("AppWidth"), room.width()), ClientHeight());
  KeepTitleBarReachable();
}

// A window saved on a monitor that has gone since would open where nobody can reach
// it: when no part of its title bar lies on a monitor, it takes its design place on the
// primary monitor.
void TMainFormTavlek::KeepTitleBarReachable() {
  const int titleHeight = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight), 8);
  const QRect strip(pos(), QSize(width(), qMax(1, titleHeight)));
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->geometry().intersects(strip))
      return;
  const QScreen *primary = QGuiApplication::primaryScreen();
  const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
  move(origin.x() + kDesignLeft, origin.y() + kDesignTop);
}

void TMainFormTavlek::ReportSettingsTrouble() {
  QStringList texts;
  if (fSettings->Unreadable())
    texts << QStringLiteral("The settings file could not be read; the built-in settings are "
                            "used:\r\n") +
                 fSettings->Location() +
                 QStringLiteral("\r\n\r\nBefore settings are next saved there, the file is "
                                "kept as ") +
                 fSettings->BackupLocation();
  else if (!fStoredSettings.Ignored().isEmpty())
    texts << QStringLiteral("These stored settings were not of the expected kind and were "
                            "ignored (their default values are used):\r\n") +
                 fStoredSettings.Ignored().join(QStringLiteral(", ")) +
                 QStringLiteral("\r\n\r\nSettings file: ") + fSettings->Location();
  // Once the window is up, so that the message stands over it.
  for (const QString &text : std::as_const(texts))
    QTimer::singleShot(0, this, [this, text] {
      ReportMessage(QStringLiteral("Warning"), text, TMsgIcon::Warning);
    });
}

bool TMainFormTavlek::SaveSettings() {
  ISettingsStore &store = *fSettings;
  if (!store.Open(true))
    return false;
  TSettingsWriter out(store);
  fOptions->SaveSettings(out);
  fGraph->SaveSettings(out);
  out.Put("SaveSettings", fMenus.mniSaveSettOnClose->isChecked());
  out.Put("HideControl", fMenus.mniHideControls->isChecked());
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (screens.size() > 1) {
    // The first monitor that holds part of the window; none: the stored one stays.
    const QRect frame = frameGeometry();
    for (int i = 0; i < screens.size(); ++i) {
      if (screens[i]->geometry().intersects(frame)) {
        out.Put("MonitorIndx", i);
        break;
      }
    }
  }
  out.Put("AppTop", y());
  out.Put("AppLeft", x());
  out.Put("AppHeight", ClientHeight());
  out.Put("AppWidth", width());
  out.Put("PauseWhenActive", fMenus.mniPauseWhenActive->isChecked());
  fTray->SaveSettings(out);
  fPlan->SaveSettings(out);
  fStyle->SaveSettings(out);
  fWatch->SaveSettings(out);
  return store.Close() && out.Ok();
}

void TMainFormTavlek::mniSaveSettingsClick() {
  if (!SaveSettings())
    ReportMessage(QStringLiteral("Error"), QStringLiteral("Save settings unsuccesful :("),
                  TMsgIcon::Error);
}

void TMainFormTavlek::mniSaveSettOnCloseClick() {
  // The menu item is a checkable action, which inverts its own mark when chosen; this
  // does the same for callers outside the menu.
  fMenus.mniSaveSettOnClose->toggle();
}
