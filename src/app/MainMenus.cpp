// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// Builds the window's menu bar with three drop-down menus, plus a separate canvas menu, and leaves
// pointers to them and their items in aMenus. The bar is fetched first because the menu helper
// reaches it through aMenus. Items are appended in call order, so the order of the statements is
// the order on screen. No signal is connected here, so the items do nothing until other code uses
// the stored pointers.
void CreateMainMenus(QMainWindow &aWindow, TMainMenus &aMenus) {
  TMainMenus &m = aMenus;
  // menuBar() creates an empty bar when the window has none yet, so the pointer is valid from here
  // on; the window owns it.
  m.mmTavlek = aWindow.menuBar();
  m.mmTavlek->setObjectName(QStringLiteral("mmTavlek"));

  // With the default, empty aShortcut the item simply gets no key, as for mmiSaveImage below.
  const auto action = [&aWindow](QMenu *aMenu, const char *aName, const QString &aCaption,
                                 const QKeySequence &aShortcut = {}) {
    auto *a = aMenu->addAction(aCaption);
    a->setObjectName(QLatin1String(aName));
    a->setShortcut(aShortcut);
    // The shortcut fires while a window holding the action is active, which is why the action is
    // also added to aWindow itself.
    a->setShortcutContext(Qt::WindowShortcut);
    aWindow.addAction(a); // shortcuts work while the menu bar is hidden too
    return a;
  };
  const auto menu = [&m](const char *aName, const QString &aCaption) {
    QMenu *sub = m.mmTavlek->addMenu(aCaption);
    sub->setObjectName(QLatin1String(aName));
    return sub;
  };
  const auto separator = [](QMenu *aMenu, const char *aName) {
    aMenu->addSeparator()->setObjectName(QLatin1String(aName));
  };

  m.mniMenu = menu("mniMenu", QStringLiteral("&Program"));
  m.mniSaveSettings = action(m.mniMenu, "mniSaveSettings", QStringLiteral("Save Settings"),
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  separator(m.mniMenu, "mniN1");
  m.mniExit =
      action(m.mniMenu, "mniExit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_E));

  m.mniOpcje = menu("mniOpcje", QStringLiteral("&Options"));
  m.mniSummary = action(m.mniOpcje, "mniSummary", QStringLiteral("&Summary"),
                        QKeySequence(Qt::CTRL | Qt::Key_D));
  // The ampersand marks the underlined letter: here T, because "&Summary" above already uses S in
  // this menu.
  m.mniStatistics = action(m.mniOpcje, "mniStatistics", QStringLiteral("S&tatistics"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  // Groups: the records, what the window shows, the settings, how runs go, how a move
  // goes, the desktop's state; each item has a letter of its own (taken: S T H D M O P I
  // R K C L V A E Y W N). Parts that add items add a separator before their group.
  separator(m.mniOpcje, "mniN2");
  m.mniHideControls = action(m.mniOpcje, "mniHideControls", QStringLiteral("&Hide Controls"),
                             QKeySequence(Qt::CTRL | Qt::Key_H));
  m.mniHideControls->setCheckable(true);
  m.mniDemoGraph = action(m.mniOpcje, "mniDemoGraph", QStringLiteral("&DemoGraph"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
  m.mniDemoGraph->setCheckable(true);
  m.mmiSaveImage = action(m.mniOpcje, "mmiSaveImage", QStringLiteral("Save Canvas I&mage"));
  separator(m.mniOpcje, "mniN3");
  m.mniSaveSettOnClose =
      action(m.mniOpcje, "mniSaveSettOnClose", QStringLiteral("Save Settings &on Close"));
  m.mniSaveSettOnClose->setCheckable(true);
  separator(m.mniOpcje, "mniN4");
  // Added straight to the menu, not through the action helper, so it has no shortcut and is not
  // registered with the window.
  m.mniPauseWhenActive = m.mniOpcje->addAction(QStringLiteral("&Pause While I'm Active"));
  m.mniPauseWhenActive->setObjectName(QStringLiteral("mniPauseWhenActive"));
  m.mniPauseWhenActive->setCheckable(true);

  m.mniInformation = menu("mniInformation", QStringLiteral("&Information"));
  m.mniSoftwareInfo = action(m.mniInformation, "mniSoftwareInfo", QStringLiteral("About"),
                             QKeySequence(Qt::CTRL | Qt::Key_A));
  separator(m.mniInformation, "N1");
  m.miWebsite = action(m.mniInformation, "miWebsite", QStringLiteral("Website"),
                       QKeySequence(Qt::Key_F1));
  m.MniDonate = action(m.mniInformation, "MniDonate", QStringLiteral("Donate"),
                       QKeySequence(Qt::Key_F2));

  // The window is the parent for ownership only. This menu is not part of the menu bar and shows
  // up only when some code pops it up.
  m.pmCanvas = new QMenu(&aWindow);
  m.pmCanvas->setObjectName(QStringLiteral("pmCanvas"));
  m.miStartStop = m.pmCanvas->addAction(QStringLiteral("Start/Stop"));
  m.miStartStop->setObjectName(QStringLiteral("miStartStop"));
  m.miSaveGraphFile = m.pmCanvas->addAction(QStringLiteral("Save Canvas Image"));
  m.miSaveGraphFile->setObjectName(QStringLiteral("miSaveGraphFile"));
}
