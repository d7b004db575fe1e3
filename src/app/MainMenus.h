// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu bar and the canvas menu. Each item carries its control name as
// objectName; its shortcut works anywhere in the window, also with the menu bar hidden.

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

struct TMainMenus {
  QMenuBar *mmTavlek = nullptr;
  QMenu *mniMenu = nullptr; // "Program"
  QAction *mniSaveSettings = nullptr;
  QAction *mniExit = nullptr;
  QMenu *mniOpcje = nullptr; // "Options"
  QAction *mniSummary = nullptr;
  QAction *mniStatistics = nullptr;
  QAction *mniHideControls = nullptr;
  QAction *mniDemoGraph = nullptr;
  QAction *mmiSaveImage = nullptr;
  QAction *mniSaveSettOnClose = nullptr;
  QAction *mniPauseWhenActive = nullptr;
  QMenu *mniInformation = nullptr;
  QAction *mniSoftwareInfo = nullptr;
  QAction *miWebsite = nullptr;
  QAction *MniDonate = nullptr;
  // The canvas menu, shown on a right click while no run is active.
  QMenu *pmCanvas = nullptr;
  QAction *miStartStop = nullptr;
  QAction *miSaveGraphFile = nullptr;
};

void CreateMainMenus(QMainWindow &aWindow, TMainMenus &aMenus);
