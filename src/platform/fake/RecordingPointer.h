// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pointer back end for unit tests: remembers every call instead of moving anything.

#include "PointerBackEnd.h"

#include <QPoint>
#include <QVector>
#include <cstdint>

class TRecordingPointer : public IPointerBackEnd {
public:
  struct TCall {
    enum TKind { SetCursorPosCall, MouseEventCall, NudgeCall, KeyCall } Kind;
    int X = 0;               // SetCursorPos
    int Y = 0;               // SetCursorPos
    std::uint32_t Flags = 0; // mouse_event; TapKey: the key's keysym
    friend bool operator==(const TCall &, const TCall &) = default;
  };

  void SetCursorPos(int aX, int aY) override;
  // Recorded as a SetCursorPos call; counted in Sent besides.
  void SendCursorPos(int aX, int aY) override;
  void Push() override { ++Pushes; }
  void mouse_event(std::uint32_t aFlags) override;
  bool Nudge() override;
  bool TapKey(TQuietKey aKey) override;
  bool HasKeyboard() const override { return Keyboard; }
  // False stands for a back end without a keyboard.
  bool Keyboard = true;
  // Calls of one kind, in order.
  int CountOf(TCall::TKind aKind) const;

  // How many positions came through SendCursorPos (without waiting), and Push calls.
  int Sent = 0;
  int Pushes = 0;

  const QVector<TCall> &Calls() const { return fCalls; }
  // Only the positions given to SetCursorPos, in order.
  QVector<QPoint> Positions() const;
  // Only the flags given to mouse_event, in order.
  QVector<std::uint32_t> ButtonFlags() const;
  void Clear() {
    fCalls.clear();
    Sent = 0;
    Pushes = 0;
  }

  // False stands for a back end that only moves by steps (see KnowsPosition).
  bool Absolute = true;
  bool KnowsPosition() const override { return Absolute; }

private:
  QVector<TCall> fCalls;
};
