// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the display and the system awake while a run is active: the thread's execution
// state (SetThreadExecutionState with ES_CONTINUOUS, ES_DISPLAY_REQUIRED and
// ES_SYSTEM_REQUIRED), set and cleared on the main thread. The system drops it by itself
// when the process ends, so a crash leaves nothing behind.

#include <QObject>
#include <QString>

class QWindow;

class TIdleInhibitor : public QObject {
  Q_OBJECT

public:
  explicit TIdleInhibitor(QObject *aParent = nullptr);
  // Gives back what is held.
  ~TIdleInhibitor() override;

  // Windows needs no window for the hold; kept for the same face as elsewhere.
  void SetWindow(QWindow *) {}

  // Asks for the hold (once; a second call while one is held does nothing). The answer
  // comes at once: Acquired or Unavailable is emitted before Hold returns.
  void Hold(const QString &aReason);
  void Release();

  bool Held() const { return fHeld; }
  // Hold was asked for and not released since (held or not).
  bool Wanted() const { return fWanted; }
  // What holds it, empty when nothing does.
  QString Holder() const;
  bool Asking() const { return false; }
  bool WaylandHeld() const { return false; }

signals:
  void Acquired();
  void Unavailable();

private:
  bool fHeld = false;
  bool fWanted = false;
};
