#include "X11IdleReader.h"

#include "SharedDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

TX11IdleReader::TX11IdleReader(const char *aDisplayName)
    : fConnection(std::make_unique<TX11Connection>(aDisplayName)) {
  Display *display = fConnection->Display();
  if (!display) {
    fConnection.reset();
    fError = QStringLiteral("The X display cannot be opened.");
    return;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
    fConnection.reset();
    fError = QStringLiteral("The X server offers no idle time (no MIT-SCREEN-SAVER extension).");
    return;
  }
  fDisplay = display;
}

TX11IdleReader::~TX11IdleReader() = default;

std::optional<qint64> TX11IdleReader::IdleMs() {
  if (!fDisplay)
    return std::nullopt;
  XScreenSaverInfo info{};
  if (!XScreenSaverQueryInfo(fDisplay, DefaultRootWindow(fDisplay), &info))
    return std::nullopt;
  return static_cast<qint64>(info.idle);
}
