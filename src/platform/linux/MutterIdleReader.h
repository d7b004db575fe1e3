// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GNOME's idle time on Wayland (and X11): org.gnome.Mutter.IdleMonitor on the session
// bus. Mutter counts injected input as activity, so the program's own moves reset it.

#include "IdleReader.h"

#include <QDBusConnection>

class TMutterIdleReader : public IIdleReader {
public:
  explicit TMutterIdleReader(const QDBusConnection &aBus = QDBusConnection::sessionBus());

  // Asks once; false with a reason when the monitor does not answer.
  bool Probe(QString *aError);

  std::optional<qint64> IdleMs() override;
  QString Name() const override { return QStringLiteral("GNOME Mutter IdleMonitor"); }

private:
  QDBusConnection fBus;
};
