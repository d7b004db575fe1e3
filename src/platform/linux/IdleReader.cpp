// SPDX-License-Identifier: GPL-3.0-or-later
#include "IdleReader.h"

#include "MutterIdleReader.h"
#include "x11/X11IdleReader.h"

#include <QGuiApplication>

TIdleReaderChoice CreateIdleReader() {
  TIdleReaderChoice choice;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) {
    auto x11 = std::make_unique<TX11IdleReader>();
    if (x11->Ok())
      choice.Reader = std::move(x11);
    else
      choice.WhyNot = x11->Error();
    return choice;
  }
  if (platform.startsWith(QLatin1String("wayland"))) {
    // Xwayland's screen-saver time sees no input that goes to Wayland windows, so only
    // the compositor can tell.
    auto mutter = std::make_unique<TMutterIdleReader>();
    QString error;
    if (mutter->Probe(&error)) {
      choice.Reader = std::move(mutter);
    } else {
      choice.WhyNot = QStringLiteral("This Wayland session does not tell its idle time; "
                                     "only GNOME's is read. ") +
                      error;
    }
    return choice;
  }
  choice.WhyNot =
      QStringLiteral("The idle time cannot be read on the \"%1\" display platform.").arg(platform);
  return choice;
}
