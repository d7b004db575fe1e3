// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of the user's session (logoff, shutdown, restart) turned into a Qt signal on
// the main thread, so that the program ends through its normal close path and stores its
// unsaved runs, as a termination signal does elsewhere. The system asks every top-level
// window with WM_QUERYENDSESSION and then ends the session with WM_ENDSESSION; the
// process may be ended as soon as WM_ENDSESSION has been answered, so that answer waits
// (a few seconds at most) until the close has run. One object at a time.

#include <QObject>

class TEndSessionFilter;

class TTerminationSignals : public QObject {
  Q_OBJECT

public:
  // What Received carries for the end of a session: the number SIGTERM has elsewhere.
  static constexpr int kSessionEnd = 15;
  // How long the answer to WM_ENDSESSION waits for the close to run.
  static constexpr int kCloseWaitMs = 4000;

  explicit TTerminationSignals(QObject *aParent = nullptr);
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals &) = delete;
  TTerminationSignals &operator=(const TTerminationSignals &) = delete;

  bool IsActive() const { return fFilter != nullptr; }

  // What a window message of the session's end does: emits Received once; for the end
  // itself (WM_ENDSESSION with the session ending) also waits until the application
  // quits or the wait is over. True when the message was one of the two.
  bool HandleSessionMessage(unsigned aMessage, unsigned long long aWParam);

signals:
  void Received(int aSignal);

private:
  TEndSessionFilter *fFilter = nullptr;
  bool fReceived = false;
};
