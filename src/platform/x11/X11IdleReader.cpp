// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11IdleReader.h"

#include "SharedDisplay.h"
#include "XExtensionCalls.h"

// Opens the display, the extension's library and the extension in turn; the first step that fails
// drops the connection and leaves its reason in fError. fDisplay is set only after all three, so
// IdleMs needs no other check before it uses fCalls.
TX11IdleReader::TX11IdleReader(const char *aDisplayName)
    : fConnection(std::make_unique<TX11Connection>(aDisplayName)) {
  Display *display = fConnection->Display();
  if (!display) {
    fConnection.reset();
    fError = QStringLiteral("The X display cannot be opened.");
    return;
  }
  std::string why;
  fCalls = XScreenSaverCalls(&why);
  if (!fCalls) {
    fConnection.reset();
    fError = QStringLiteral("The screen-saver extension's library cannot be opened: %1")
                 .arg(QString::fromStdString(why));
    return;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!fCalls->QueryExtension(display, &eventBase, &errorBase)) {
    fConnection.reset();
    fError = QStringLiteral("The X server offers no idle time (no MIT-SCREEN-SAVER extension).");
    return;
  }
  fDisplay = display;
}

// Defined here, where TX11Connection is a complete type, as the unique_ptr needs to delete it.
TX11IdleReader::~TX11IdleReader() = default;

std::optional<qint64> TX11IdleReader::IdleMs() {
  if (!fDisplay)
    return std::nullopt;
  XScreenSaverInfo info{};
  if (!fCalls->QueryInfo(fDisplay, DefaultRootWindow(fDisplay), &info))
    return std::nullopt;
  return static_cast<qint64>(info.idle);
}
