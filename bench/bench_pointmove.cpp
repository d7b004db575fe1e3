// SPDX-License-Identifier: GPL-3.0-or-later
// One pointer move of 1,000 points under a real X server (run it with DISPLAY set, e.g.
// under Xvfb), with the pen sizes 1..12 and with the program's default 1..255:
//  (a) the cost per point of the full point step as the program runs it: the worker hands
//      each point to the main thread, which steps the colour, draws on the canvas of a
//      real main window shown on screen, moves the pointer through XTest and marks the
//      canvas for its next repaint; the time runs until the last repaint is done;
//  (b) the floor: the XTest motions of the same line, sent without waiting, and one sync
//      at the end (the least that moving the real pointer along it needs);
//  (c) their ratio, in wall time and in this process's CPU time; and the like-for-like
//      ratios: the move without drawing against the floor, and the move that draws
//      against the same move drawing with the pointer left out.
// Each kind runs 25 times, interleaved; medians and the fastest runs are printed. Also:
// the same worker with drawing off, the main thread's time in the steps and in the
// repaints, heap allocations per point (main thread and all threads), canvas repaints
// during the move, the colour step alone, and the default pen's shapes on the canvas
// alone, drawn shape by shape and held back.

#include "Canvas.h"
#include "ChangeColor.h"
#include "DrawHost.h"
#include "DrawLineThread.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "PointerBackEnd.h"
#include "X11Pointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <pthread.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// ---- Heap counter: every malloc family call of the process, by thread. ----
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<long> gAllocMain{0};
std::atomic<long> gAllocOther{0};
pthread_t gMainThread;
std::atomic<bool> gMainKnown{false};

void CountAlloc() {
  if (gMainKnown.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), gMainThread))
    gAllocMain.fetch_add(1, std::memory_order_relaxed);
  else
    gAllocOther.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void *malloc(size_t n) {
  CountAlloc();
  return __libc_malloc(n);
}
void *calloc(size_t a, size_t b) {
  CountAlloc();
  return __libc_calloc(a, b);
}
void *realloc(void *p, size_t n) {
  CountAlloc();
  return __libc_realloc(p, n);
}
void *memalign(size_t a, size_t n) {
  CountAlloc();
  return __libc_memalign(a, n);
}
void *aligned_alloc(size_t a, size_t n) {
  CountAlloc();
  return __libc_memalign(a, n);
}
int posix_memalign(void **out, size_t a, size_t n) {
  CountAlloc();
  *out = __libc_memalign(a, n);
  return *out ? 0 : 12; // ENOMEM
}
void free(void *p) { __libc_free(p); }
}

namespace {

constexpr int kPoints = 1000;
// Each move runs from (10, row) to (10 + kPoints - 1, row + kRise).
constexpr int kRise = 150;

// The main window's side of the steps, over its public members, as the program wires it.
class TWindowHost : public IDrawHost {
public:
  explicit TWindowHost(TMainFormTavlek &w) : fW(w) {}
  int ShapeIndex() override { return fW.Graph().ShapeIndex(); }
  TPoint CanvasToScreen(TPoint aPoint) override {
    const QPoint p = fW.Image()->mapToGlobal(QPoint(aPoint.X, aPoint.Y));
    return TPoint{p.x(), p.y()};
  }
  // As the mover is given it: the session's pointer, which notes the program's own input.
  IPointerBackEnd &Pointer() override { return fW.Session().OwnInputPointer(); }
  void SetWaveState(bool aInc, int aSize) override {
    fW.Mover().SetIncreaseWave(aInc);
    fW.Mover().SetLastPenSize(aSize);
  }
  TChangeColor *HostChangeColor() override { return fW.Graph().ChangeColor(); }
  void CopyChangeColor(TChangeColor *f, TChangeColor *t) override { fW.Graph().CopyChangeColor(f, t); }
  void SetColorControls(bool aExt) override { fW.Graph().SetColorControls(aExt); }
  void RemoveCanvasPopup() override { fW.Image()->SetPopupMenu(nullptr); }
  bool PointerOnBareCanvas(const TPoint &) override { return true; }
  bool PointerReached(const TPoint &) override { return true; }
  void CanvasChanged(const QRect &r) override { fW.Image()->PictureChanged(r); }
  void CanvasDrawn() override { fW.Image()->ShowChanges(); }

private:
  TMainFormTavlek &fW;
};

// A pointer that goes nowhere: the move's own work (the steps, the drawing) without the
// pointer.
class TNoPointer final : public IPointerBackEnd {
public:
  void SetCursorPos(int, int) override {}
  void mouse_event(std::uint32_t) override {}
};

// The same host with the pointer left out.
class TDrawOnlyHost final : public TWindowHost {
public:
  using TWindowHost::TWindowHost;
  IPointerBackEnd &Pointer() override { return fNone; }

private:
  TNoPointer fNone;
};

class TPaintCounter : public QObject {
public:
  int Paints = 0;
  long long Pixels = 0; // the area of every repaint of the canvas, summed
  std::function<void()> OnPaint;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) {
      ++Paints;
      for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
        Pixels += static_cast<long long>(r.width()) * r.height();
      if (OnPaint)
        OnPaint();
    }
    return false;
  }
};

// The floor: the least that moving the real pointer along the same line needs: the
// line's XTest motions, in device pixels, sent on a connection of their own, and one
// sync at the end so the server has taken them all.
void MotionsOnly(QPoint aCorner, int aRow) {
  static Display *display = XOpenDisplay(nullptr);
  for (int i = 0; i < kPoints; ++i) {
    const int x = 10 + i;
    const int y = aRow + (i * kRise + (kPoints - 1) / 2) / (kPoints - 1);
    const QPoint device = X11DevicePoint(QPoint(aCorner.x() + x, aCorner.y() + y));
    XTestFakeMotionEvent(display, -1, device.x(), device.y(), CurrentTime);
  }
  XSync(display, False);
}

// CPU time of every thread of this process (not of the X server).
qint64 CpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Times, on the main thread, every repaint of the window (an update request, with the
// paint events and the copy to the X server it makes) and every step handed over.
class TTimedApplication : public QApplication {
public:
  using QApplication::QApplication;
  qint64 RepaintNs = 0;
  qint64 StepNs = 0;
  bool notify(QObject *aReceiver, QEvent *aEvent) override {
    const QEvent::Type type = aEvent->type();
    if (type != QEvent::UpdateRequest && type != QEvent::MetaCall)
      return QApplication::notify(aReceiver, aEvent);
    QElapsedTimer clock;
    clock.start();
    const bool done = QApplication::notify(aReceiver, aEvent);
    (type == QEvent::UpdateRequest ? RepaintNs : StepNs) += clock.nsecsElapsed();
    return done;
  }
};

struct TFigures {
  double RepaintNsPerPoint = 0;
  double StepNsPerPoint = 0;
  double NsPerPoint = 0;
  double CpuNsPerPoint = 0;
  double MainAllocsPerPoint = 0;
  double AllAllocsPerPoint = 0;
  int Paints = 0;
  long long PaintedPixels = 0;
};

TFigures RunFullMove(TMainFormTavlek &w, IDrawHost &host, bool aGraph, int aRow) {
  TPaintCounter paints;
  w.Image()->installEventFilter(&paints);
  const long main0 = gAllocMain, other0 = gAllocOther;
  auto &timed = static_cast<TTimedApplication &>(*qApp);
  const qint64 repaint0 = timed.RepaintNs, step0 = timed.StepNs;
  QElapsedTimer clock;
  clock.start();
  const qint64 cpu0 = CpuNs();
  // 1,000 points: the longer side is 999 pixels.
  auto *worker = new TDrawPointsLineThread(
      w.Canvas(), TPoint{10, aRow}, TPoint{10 + kPoints - 1, aRow + kRise}, TPoint{0, 0},
      w.Graph().ChangeColor(), false, aGraph, false, cmNone, true, true, 2, &host);
  QEventLoop loop;
  QObject::connect(worker, &TDrawPointsLineThread::Terminated, &loop, &QEventLoop::quit);
  loop.exec();
  qint64 ns = clock.nsecsElapsed();
  qint64 cpu = CpuNs() - cpu0;
  if (aGraph) {
    // The move counts until its last drawing is on the screen. A repaint comes at most
    // RefreshInterval ms after the last change: wait (without spinning) well past that,
    // and count up to the end of the last repaint (the zero timer runs once the repaint,
    // its copy to the X server included, has returned).
    QEventLoop settle;
    paints.OnPaint = [&] {
      QTimer::singleShot(0, &settle, [&] {
        ns = std::max(ns, clock.nsecsElapsed());
        cpu = CpuNs() - cpu0;
      });
    };
    QTimer::singleShot(4 * TImage::RefreshInterval, &settle, &QEventLoop::quit);
    settle.exec();
    paints.OnPaint = nullptr;
  }
  TFigures f;
  f.NsPerPoint = double(ns) / kPoints;
  f.CpuNsPerPoint = double(cpu) / kPoints;
  f.RepaintNsPerPoint = double(timed.RepaintNs - repaint0) / kPoints;
  f.StepNsPerPoint = double(timed.StepNs - step0) / kPoints;
  f.MainAllocsPerPoint = double(gAllocMain - main0) / kPoints;
  f.AllAllocsPerPoint = double(gAllocMain - main0 + gAllocOther - other0) / kPoints;
  f.Paints = paints.Paints;
  f.PaintedPixels = paints.Pixels;
  w.Image()->removeEventFilter(&paints);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return f;
}

TFigures RunFloor(TMainFormTavlek &w, int aRow) {
  const long main0 = gAllocMain, other0 = gAllocOther;
  QElapsedTimer clock;
  clock.start();
  const qint64 cpu0 = CpuNs();
  MotionsOnly(w.Image()->mapToGlobal(QPoint(0, 0)), aRow);
  const qint64 ns = clock.nsecsElapsed();
  const qint64 cpu = CpuNs() - cpu0;
  TFigures f;
  f.NsPerPoint = double(ns) / kPoints;
  f.CpuNsPerPoint = double(cpu) / kPoints;
  f.StepNsPerPoint = f.NsPerPoint;
  f.MainAllocsPerPoint = double(gAllocMain - main0) / kPoints;
  f.AllAllocsPerPoint = double(gAllocMain - main0 + gAllocOther - other0) / kPoints;
  return f;
}

QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("unknown");
  return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "bench_pointmove needs an X server (set DISPLAY, e.g. under Xvfb)\n");
    return 2;
  }
  // Keep the window's settings and launcher files away from the real home folder.
  QTemporaryDir home;
  for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    qputenv(name, home.path().toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "xcb");
  gMainThread = pthread_self();
  gMainKnown = true;

  TTimedApplication app(argc, argv);
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  TMainFormTavlek w(std::move(deps));
  w.show();
  w.resize(1100, 560);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500)
    app.processEvents(QEventLoop::AllEvents, 20);
  if (!w.Graph().GraphDemo())
    Ctl<QAction>(w, "mniDemoGraph")->trigger();
  Ctl<QComboBox>(w, "cbShape")->setCurrentIndex(0); // "Fill Circle"
  RowView(w, "Size").chkChange->setChecked(true);
  TChangeColor &color = *w.Graph().ChangeColor();
  TWindowHost host(w);
  TDrawOnlyHost drawOnly(w);

  std::printf("bench_pointmove: %d points per move, canvas %dx%d, window on screen; load %s\n",
              kPoints, w.Image()->width(), w.Image()->height(), qPrintable(LoadAverage()));
  // Warm-up: first use of the picture, the X connection and the event paths.
  color.SizeFrom = 1;
  color.SizeTo = 12;
  RunFullMove(w, host, true, 40);
  RunFloor(w, 40);
  TFigures lastFull, lastFloor;
  // The pen of the earlier figures (1..12), then the program's default pen (1..255), with
  // "Fill Circle" and the wave pen in both.
  for (const int sizeTo : {12, 255}) {
    constexpr int kRuns = 25;
    std::vector<double> full, pointerOnly, floor, ratio, cpuRatio, repaint, step, floorStep,
        offRatio, offFloorRatio, drawOnlyRatio, drawOnlyNs;
    std::printf("pen sizes 1..%d, \"Fill Circle\", wave pen:\n", sizeTo);
    for (int run = 0; run < kRuns; ++run) {
      color.SizeFrom = 1;
      color.SizeTo = static_cast<std::int16_t>(sizeTo);
      color.SetSize(4);
      w.Mover().SetLastPenSize(2);
      w.Mover().SetIncreaseWave(true);
      const int row = 60 + 20 * (run % 15); // lines across the canvas, top to bottom
      lastFull = RunFullMove(w, host, true, row);
      const TFigures moveOnly = RunFullMove(w, host, false, row);
      lastFloor = RunFloor(w, row);
      color.SetSize(4);
      w.Mover().SetLastPenSize(2);
      w.Mover().SetIncreaseWave(true);
      const TFigures drawn = RunFullMove(w, drawOnly, true, row);
      drawOnlyNs.push_back(drawn.NsPerPoint);
      drawOnlyRatio.push_back(lastFull.NsPerPoint / drawn.NsPerPoint);
      full.push_back(lastFull.NsPerPoint);
      pointerOnly.push_back(moveOnly.NsPerPoint);
      floor.push_back(lastFloor.NsPerPoint);
      ratio.push_back(lastFull.NsPerPoint / lastFloor.NsPerPoint);
      offRatio.push_back(lastFull.NsPerPoint / moveOnly.NsPerPoint);
      offFloorRatio.push_back(moveOnly.NsPerPoint / lastFloor.NsPerPoint);
      cpuRatio.push_back(lastFull.CpuNsPerPoint / lastFloor.CpuNsPerPoint);
      repaint.push_back(lastFull.RepaintNsPerPoint);
      step.push_back(lastFull.StepNsPerPoint);
      floorStep.push_back(lastFloor.StepNsPerPoint);
      std::printf("run %d: (a) full point step %.1f us/point (CPU %.1f), repaints %d (%.2f "
                  "Mpixels) | DemoGraph off %.1f us/point | (b) floor %.1f us/point (CPU %.1f) "
                  "| (c) ratio %.2f (CPU %.2f)\n",
                  run + 1, lastFull.NsPerPoint / 1000, lastFull.CpuNsPerPoint / 1000,
                  lastFull.Paints, lastFull.PaintedPixels / 1e6, moveOnly.NsPerPoint / 1000,
                  lastFloor.NsPerPoint / 1000, lastFloor.CpuNsPerPoint / 1000,
                  ratio.back(), cpuRatio.back());
    }
    std::printf("median, pen 1..%d: (a) %.1f us/point  (b) %.1f us/point  (c) ratio %.2f, CPU "
                "ratio %.2f  (DemoGraph off %.1f us/point; (a) to it %.2f)\n",
                sizeTo, Median(full) / 1000, Median(floor) / 1000, Median(ratio),
                Median(cpuRatio), Median(pointerOnly) / 1000, Median(offRatio));
    std::printf("one point of a move (DemoGraph off) to the floor, pen 1..%d: median %.2fx "
                "[%.2f..%.2f]\n",
                sizeTo, Median(offFloorRatio),
                *std::min_element(offFloorRatio.begin(), offFloorRatio.end()),
                *std::max_element(offFloorRatio.begin(), offFloorRatio.end()));
    std::printf("like for like, pen 1..%d: a move that draws to the same move drawing with "
                "the pointer left out (%.1f us/point): median %.2fx [%.2f..%.2f]; a move "
                "without drawing to the floor: above\n",
                sizeTo, Median(drawOnlyNs) / 1000, Median(drawOnlyRatio),
                *std::min_element(drawOnlyRatio.begin(), drawOnlyRatio.end()),
                *std::max_element(drawOnlyRatio.begin(), drawOnlyRatio.end()));
    std::printf("median main-thread time, pen 1..%d: (a) steps %.1f us/point, repaints %.1f "
                "us/point; (b) steps %.1f us/point\n",
                sizeTo, Median(step) / 1000, Median(repaint) / 1000, Median(floorStep) / 1000);
    // The fastest run of each kind: the least disturbed by other work on the machine.
    const double bestFull = *std::min_element(full.begin(), full.end());
    const double bestFloor = *std::min_element(floor.begin(), floor.end());
    std::printf("best, pen 1..%d: (a) %.1f us/point  (b) %.1f us/point  (c) ratio %.2f  "
                "(DemoGraph off %.1f us/point)\n",
                sizeTo, bestFull / 1000, bestFloor / 1000, bestFull / bestFloor,
                *std::min_element(pointerOnly.begin(), pointerOnly.end()) / 1000);
  }
  std::printf("heap allocations per point, last run: (a) main thread %.2f, all threads %.2f; "
              "(b) main thread %.2f, all threads %.2f\n",
              lastFull.MainAllocsPerPoint, lastFull.AllAllocsPerPoint,
              lastFloor.MainAllocsPerPoint, lastFloor.AllAllocsPerPoint);

  // The colour step alone.
  const long before = gAllocMain;
  QElapsedTimer clock;
  clock.start();
  constexpr int kSteps = 1000000;
  for (int i = 0; i < kSteps; ++i)
    color.IncColor();
  const qint64 ns = clock.nsecsElapsed();
  std::printf("IncColor: %.1f ns/step, %ld heap allocations in %d steps\n", double(ns) / kSteps,
              gAllocMain - before, kSteps);

  // A drawing step on the canvas alone (colour, pen, one shape, dirty rect), no hand-over,
  // with the shapes held back as in a run and written out at the end.
  TCanvas &canvas = *w.Canvas();
  const long drawBefore = gAllocMain;
  clock.restart();
  for (int i = 0; i < kPoints; ++i) {
    color.IncColor();
    canvas.SetPenColor(color.CurrentColor());
    canvas.SetBrushColor(color.CurrentColor());
    canvas.SetPenWidth(4);
    canvas.SetBrushStyle(TBrushStyle::bsSolid);
    canvas.Ellipse(100 + i % 500 - 3, 200 - 3, 100 + i % 500 + 3, 200 + 3);
    canvas.TakeDirtyRect();
  }
  canvas.Flush();
  const qint64 drawNs = clock.nsecsElapsed();
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  const long fillBefore = gAllocMain;
  for (int i = 0; i < kPoints; ++i)
    canvas.FillRect(100 + i % 500 - 4, 220 - 4, 100 + i % 500 + 4, 220 + 4);
  canvas.Flush();
  std::printf("canvas alone: Ellipse point step %.1f us/point, %.2f heap allocations/point; "
              "FillRect %.2f heap allocations/point\n",
              double(drawNs) / kPoints / 1000, double(fillBefore - drawBefore) / kPoints,
              double(gAllocMain - fillBefore) / kPoints);
  // The shapes of a 1,000-point move with the default pen (1..255) and the wave pen,
  // drawn on the canvas alone: the pen grows to 255 pixels, so a circle reaches up to
  // about 510 pixels across. Once drawn shape by shape, once held back and written at a
  // repaint's pace (every 160 points, about 16 ms of a move).
  for (const bool holdBack : {false, true}) {
    canvas.SetHoldBack(holdBack);
    const int penWidth = color.Size();
    int size = 2;
    bool grow = true;
    clock.restart();
    for (int i = 0; i < kPoints; ++i) {
      canvas.SetPenWidth(penWidth);
      size += grow ? 1 : -1;
      if (grow && size >= 255)
        grow = false;
      else if (!grow && size <= 1)
        grow = true;
      if (size % 2 == 0)
        canvas.SetPenWidth(size);
      const int r = size / 2;
      const int x = 10 + i, y = 60 + i * 150 / kPoints;
      canvas.Ellipse(x - r, y - r, x + r, y + r);
      canvas.TakeDirtyRect();
      if (i % 160 == 159)
        canvas.Flush();
    }
    canvas.Flush();
    std::printf("canvas alone, default pen 1..255 (wave, pen width %d at odd sizes), %s: %.1f "
                "us/point\n",
                penWidth, holdBack ? "held back" : "shape by shape",
                double(clock.nsecsElapsed()) / kPoints / 1000);
  }
  canvas.SetHoldBack(true);
  std::printf("load at the end: %s\n", qPrintable(LoadAverage()));
  w.close();
  return 0;
}
