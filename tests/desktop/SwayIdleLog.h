// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What swayidle, started by the sway rig with its log in FENWO_SWAYIDLE_LOG, has said.

#include <QFile>
#include <QString>

// How many lines of its log are aWord ("idle", "resume"); -1 without a log.
inline int SwayIdleLines(const QString &aWord) {
  QFile log(qEnvironmentVariable("FENWO_SWAYIDLE_LOG"));
  if (!log.open(QIODevice::ReadOnly))
    return -1;
  return static_cast<int>(log.readAll().split('\n').count(aWord.toUtf8()));
}

// swayidle has said "idle" and nothing has resumed the session since.
inline bool InIdle() {
  return SwayIdleLines(QStringLiteral("idle")) > SwayIdleLines(QStringLiteral("resume"));
}
