// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the termination signals (SIGTERM as sent at logout or by kill, SIGINT, SIGHUP)
// into a Qt signal on the main thread, so that the program can end through its normal
// close path. The handler only writes the signal number to a socket pair; the main
// loop reads it there. One object at a time; the previous handlers come back when it is
// destroyed.

#include <QObject>

class QSocketNotifier;

class TTerminationSignals : public QObject {
  Q_OBJECT

public:
  explicit TTerminationSignals(QObject *aParent = nullptr);
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals &) = delete;
  TTerminationSignals &operator=(const TTerminationSignals &) = delete;

  // The handlers are installed (false when the socket pair could not be made, or when
  // another object of this class is active).
  bool IsActive() const { return fActive; }

signals:
  void Received(int aSignal);

private:
  void ReadPending();

  bool fActive = false;
  QSocketNotifier *fNotifier = nullptr;
};
