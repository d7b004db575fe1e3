// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tray icon: shows whether a run is on and, in its tooltip, for how long; its menu
// starts and stops the run, shows the window, opens the Summary and exits. On X11 Qt
// decides when an icon is made whether a tray exists, so the icon is made once the
// window is shown, and made again when a tray appears later (the tray's coming and going
// is watched, not polled).

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;
class TRunSession;
class TSettingsWriter;
class TStoredSettings;

class TTrayIcon final : public QObject {
  Q_OBJECT

public:
  // Adds "Tray Icon" to aOptionsMenu; the icon appears once aWindow is first shown.
  TTrayIcon(TRunSession &aSession, QWidget &aWindow, QMenu &aOptionsMenu);

  QSystemTrayIcon *Icon() const { return fTrayIcon; }
  // Makes the icon when the option is on and a tray exists, removes it otherwise.
  void UpdateTrayIcon();
  // Starts following trays that come and go, and makes the icon: at the window's first
  // show, or at once for a window that starts in the tray.
  void StartFollowingTrays();
  QString TrayToolTip() const;

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;

signals:
  void ShowWindowRequested();
  void SummaryRequested();
  void CloseRequested();

private slots:
  // A tray host came or went.
  void TrayHostChanged();

private:
  void RunStateChanged();
  void WatchForTrays();

  TRunSession &fSession;
  QAction *mniTrayIcon = nullptr;
  QMenu *pmTray = nullptr;
  QAction *miTrayStartStop = nullptr;
  QAction *miTrayShowWindow = nullptr; // offered only while the window is out of sight
  QAction *miTraySummary = nullptr;
  QAction *miTrayExit = nullptr;
  QSystemTrayIcon *fTrayIcon = nullptr;
  QWidget &fWindow;
  bool fFollowing = false;
};
