// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPointer.h"

#include <QPoint>

void TRecordingPointer::SetCursorPos(int aX, int aY) {
  fCalls.append(TCall{TCall::SetCursorPosCall, aX, aY, 0});
}

void TRecordingPointer::SendCursorPos(int aX, int aY) {
  ++Sent;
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
