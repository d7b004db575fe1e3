// SPDX-License-Identifier: GPL-3.0-or-later
// The cost per point of the pointer back end that this session gets (FENWO_POINTER picks
// one by name: xtest, mutter, wlr, kwin): the time the main thread spends in one
// SetCursorPos of a one-pixel step, as the worker's point step calls it, over 2,000
// points; then the time until the desktop has taken all of them (Flush: one round trip
// for the back ends that send without waiting); then the same points sent as a walk
// sends them (SendCursorPos, Push, the event loop between points, one Flush). Prints two
// lines.
// bench/run_pointerbackends.sh runs it under every desktop this machine can start.

#include "BenchLog.h"
#include "PointerBackEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  auto pointer = CreatePointerBackEnd();
  if (!pointer->Reaches()) {
    std::printf("%-58s no back end answers here\n", "-");
    return 0;
  }
  constexpr int kPoints = 2000;
  std::vector<qint64> each;
  each.reserve(kPoints);
  pointer->SetCursorPos(400, 400);
  pointer->Flush();

  QElapsedTimer total;
  total.start();
  QElapsedTimer one;
  for (int i = 1; i <= kPoints; ++i) {
    one.start();
    pointer->SetCursorPos(400 + (i % 200), 400 + (i % 100)); // one-pixel steps, back and forth
    each.push_back(one.nsecsElapsed());
  }
  const qint64 sent = total.nsecsElapsed();
  const bool flushed = pointer->Flush();
  const qint64 taken = total.nsecsElapsed();

  std::sort(each.begin(), each.end());
  const auto us = [](qint64 ns) { return static_cast<double>(ns) / 1000.0; };
  std::printf("%-58s %7.2f us/point in the call (median %6.2f, worst %8.1f); "
              "%7.2f us/point until taken%s\n",
              pointer->Name().c_str(), us(sent) / kPoints, us(each[each.size() / 2]),
              us(each.back()), us(taken) / kPoints, flushed ? "" : " (no answer)");

  // The same points as a walk sends them: each without waiting, handed over (Push) and
  // the event loop let run after each, as the main thread does between points; one
  // Flush at the end. Back ends that gather a frame's steps send them from that loop.
  pointer->SetCursorPos(400, 400);
  pointer->Flush();
  total.restart();
  for (int i = 1; i <= kPoints; ++i) {
    pointer->SendCursorPos(400 + (i % 200), 400 + (i % 100));
    pointer->Push();
    QCoreApplication::processEvents();
  }
  const qint64 walkSent = total.nsecsElapsed();
  const bool walkFlushed = pointer->Flush();
  const qint64 walkTaken = total.nsecsElapsed();
  std::printf("%-58s %7.2f us/point sent as a walk; %7.2f us/point until taken%s\n",
              (pointer->Name() + ", walk").c_str(), us(walkSent) / kPoints,
              us(walkTaken) / kPoints, walkFlushed ? "" : " (no answer)");
  std::printf("machine load (1, 5, 15 min): %s\n", qPrintable(benchlog::LoadAverage()));
  return 0;
}
