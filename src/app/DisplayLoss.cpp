// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayLoss.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

QtMessageHandler gPrevious = nullptr;
std::function<void()> gOnLost;
// Set on the main thread when aOnLost starts there, and when it has finished.
std::atomic<bool> gDone{false};
std::atomic<bool> gFinished{false};

// How long a thread that sees the loss waits for the main thread to store the runs.
constexpr int kMainThreadWaitMs = 5000;

// Main thread only.
void RunHere() {
  if (gDone.exchange(true) || !gOnLost)
    return;
  // Storing runs loops of its own, and the dispatcher's signals there would have Qt's
  // display flush its broken connection again, which ends the program at once.
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
  const bool wasBlocked = dispatcher && dispatcher->blockSignals(true);
  gOnLost();
  if (dispatcher)
    dispatcher->blockSignals(wasBlocked);
  gFinished = true;
}

void RunOnLost() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    RunHere();
    return;
  }
  // Another thread of Qt's (each may tell, and end the program right after): the window
  // and its runs belong to the main thread, which is asked and waited for. Bounded: a
  // main thread that is stuck cannot be helped; one that tells the loss itself meanwhile
  // stores at once.
  if (!gDone.load())
    QMetaObject::invokeMethod(app, [] { RunHere(); }, Qt::QueuedConnection);
  QDeadlineTimer deadline(kMainThreadWaitMs);
  while (!gFinished.load() && !deadline.hasExpired())
    QThread::msleep(10);
}

void Handler(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage) {
  if (gPrevious)
    gPrevious(aType, aContext, aMessage);
  else
    std::fprintf(stderr, "%s\n", qPrintable(aMessage));
  if (IsLostDisplayMessage(aMessage))
    RunOnLost();
}

} // namespace

bool IsLostDisplayMessage(const QString &aMessage) {
  return aMessage.startsWith(QLatin1String("The Wayland connection broke")) ||
         aMessage.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

TLostDisplayWatch::TLostDisplayWatch(std::function<void()> aOnLost) {
  gOnLost = std::move(aOnLost);
  gDone = false;
  gFinished = false;
  gPrevious = qInstallMessageHandler(Handler);
}

TLostDisplayWatch::~TLostDisplayWatch() {
  qInstallMessageHandler(gPrevious);
  gOnLost = nullptr;
}
