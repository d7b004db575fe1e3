// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPointer.h"

#include <QPoint>

#include <algorithm>

// Appends each recorded call to the single list fCalls, which keeps the order across kinds, while
// Positions(), ButtonFlags() and CountOf() pick their kind out of it afterwards.
void TRecordingPointer::SetCursorPos(int aX, int aY) {
  fCalls.append(TCall{TCall::SetCursorPosCall, aX, aY, 0});
}

void TRecordingPointer::SendCursorPos(int aX, int aY) {
  ++Sent;
  // Goes through SetCursorPos, so Positions() holds these moves too.
  SetCursorPos(aX, aY);
}

void TRecordingPointer::mouse_event(std::uint32_t aFlags) {
  fCalls.append(TCall{TCall::MouseEventCall, 0, 0, aFlags});
}

QVector<QPoint> TRecordingPointer::Positions() const {
  QVector<QPoint> positions;
  for (const TCall &call : fCalls)
    if (call.Kind == TCall::SetCursorPosCall)
      positions.append(QPoint(call.X, call.Y));
  return positions;
}

QVector<std::uint32_t> TRecordingPointer::ButtonFlags() const {
  QVector<std::uint32_t> flags;
  for (const TCall &call : fCalls)
    if (call.Kind == TCall::MouseEventCall)
      flags.append(call.Flags);
  return flags;
}

bool TRecordingPointer::Nudge() {
  fCalls.append(TCall{TCall::NudgeCall, 0, 0, 0});
  return true;
}

bool TRecordingPointer::TapKey(TQuietKey aKey) {
  // A refused tap leaves no record, so the count of KeyCall entries covers only taps that returned
  // true.
  if (!Keyboard)
    return false;
  // The keysym shares the Flags field; ButtonFlags() filters by kind and so does not pick it up.
  fCalls.append(TCall{TCall::KeyCall, 0, 0, QuietKeySym(aKey)});
  return true;
}

int TRecordingPointer::CountOf(TCall::TKind aKind) const {
  return static_cast<int>(std::count_if(fCalls.begin(), fCalls.end(),
                                        [aKind](const TCall &c) { return c.Kind == aKind; }));
}
