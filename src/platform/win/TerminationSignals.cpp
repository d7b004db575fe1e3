// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <atomic>

#include <windows.h>

namespace {

std::atomic<bool> gInUse{false};

} // namespace

class TEndSessionFilter : public QAbstractNativeEventFilter {
public:
  explicit TEndSessionFilter(TTerminationSignals &aOwner) : fOwner(aOwner) {}

  bool nativeEventFilter(const QByteArray &aType, void *aMessage, qintptr *aResult) override {
    if (aType != "windows_generic_MSG" && aType != "windows_dispatcher_MSG")
      return false;
    const MSG *msg = static_cast<const MSG *>(aMessage);
    if (!msg || (msg->message != WM_QUERYENDSESSION && msg->message != WM_ENDSESSION))
      return false;
    fOwner.HandleSessionMessage(msg->message, msg->wParam);
    // The session may end: nothing here stands in its way.
    if (aResult)
      *aResult = msg->message == WM_QUERYENDSESSION ? TRUE : 0;
    return true;
  }

private:
  TTerminationSignals &fOwner;
};

TTerminationSignals::TTerminationSignals(QObject *aParent) : QObject(aParent) {
  if (gInUse.exchange(true))
    return;
  fFilter = new TEndSessionFilter(*this);
  QCoreApplication::instance()->installNativeEventFilter(fFilter);
}

TTerminationSignals::~TTerminationSignals() {
  if (!fFilter)
    return;
  if (QCoreApplication *app = QCoreApplication::instance())
    app->removeNativeEventFilter(fFilter);
  delete fFilter;
  gInUse = false;
}

bool TTerminationSignals::HandleSessionMessage(unsigned aMessage, unsigned long long aWParam) {
  if (aMessage != WM_QUERYENDSESSION && aMessage != WM_ENDSESSION)
    return false;
  // WM_ENDSESSION with FALSE: the end was called off; the close already asked for goes on.
  if (aMessage == WM_ENDSESSION && !aWParam)
    return true;
  // Each top-level window is asked: the close starts once.
  if (!fReceived) {
    fReceived = true;
    emit Received(kSessionEnd);
  }
  if (aMessage == WM_ENDSESSION) {
    // The process may end once this is answered: let the close run to its end first.
    // Events are processed here without an event loop of this code's own, so the close
    // (which waits for the main loop alone) sees no nesting.
    bool quitting = false;
    const QMetaObject::Connection watch =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [&quitting] { quitting = true; });
    QDeadlineTimer deadline(kCloseWaitMs);
    while (!quitting && !deadline.hasExpired() && !QCoreApplication::closingDown())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(watch);
  }
  return true;
}
