// SPDX-License-Identifier: GPL-3.0-or-later
// Where the instance lock and the hand-off socket live: the per-user runtime folder.
#include "HandOffRecord.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

QString InstanceRuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

namespace {

constexpr int kInstanceSlots = 8;

QString SlotBase(int aSlot) {
  QString base = InstanceRuntimeFolder() + QLatin1Char('/') + QLatin1String(kInstanceName);
  if (aSlot > 0)
    base += QStringLiteral("-%1").arg(aSlot + 1);
  return base;
}

// The first pair of names where the lock is missing or a file of ours and the socket
// missing or a socket of ours.
int UsableSlot(QStringList *aNotes) {
  for (int slot = 0; slot < kInstanceSlots; ++slot) {
    const QString lock = SlotBase(slot) + QLatin1String(".lock");
    const QString socket = SlotBase(slot) + QLatin1String(".sock");
    const TOwnFile lockKind = ExamineOwnFile(lock);
    const TOwnFile socketKind = ExamineOwnFile(socket);
    const bool lockOk = lockKind == TOwnFile::Missing || lockKind == TOwnFile::Regular;
    const bool socketOk = socketKind == TOwnFile::Missing || socketKind == TOwnFile::Socket;
    if (lockOk && socketOk)
      return slot;
    if (aNotes)
      aNotes->append(QStringLiteral("%1 is %2, which this program did not make; it is left alone.")
                         .arg(QDir::toNativeSeparators(lockOk ? socket : lock),
                              OwnFileKindText(lockOk ? socketKind : lockKind)));
  }
  return 0; // every name taken: the first, which then fails as it would have
}

} // namespace

QString DefaultInstanceLockPath() { return SlotBase(UsableSlot(nullptr)) + QLatin1String(".lock"); }

QString DefaultHandOffSocketPath() { return SlotBase(UsableSlot(nullptr)) + QLatin1String(".sock"); }

QStringList InstancePathNotes() {
  QStringList notes;
  UsableSlot(&notes);
  return notes;
}
