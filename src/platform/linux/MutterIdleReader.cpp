// SPDX-License-Identifier: GPL-3.0-or-later
#include "MutterIdleReader.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {

constexpr char kService[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kInterface[] = "org.gnome.Mutter.IdleMonitor";
// The tick waits for the answer; a shell that does not answer quickly counts as unread.
constexpr int kReplyTimeoutMs = 300;

} // namespace

TMutterIdleReader::TMutterIdleReader(const QDBusConnection &aBus) : fBus(aBus) {}

bool TMutterIdleReader::Probe(QString *aError) {
  if (!fBus.isConnected()) {
    if (aError)
      *aError = QStringLiteral("There is no session bus to ask GNOME for the idle time.");
    return false;
  }
  if (IdleMs())
    return true;
  if (aError)
    *aError = QStringLiteral("GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) does not answer.");
  return false;
}

std::optional<qint64> TMutterIdleReader::IdleMs() {
  // Each call goes to whoever owns the name now, so a restarted shell is found again.
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                     QLatin1String(kInterface),
                                                     QStringLiteral("GetIdletime"));
  const QDBusReply<qulonglong> reply = fBus.call(call, QDBus::Block, kReplyTimeoutMs);
  if (!reply.isValid())
    return std::nullopt;
  return static_cast<qint64>(reply.value());
}
