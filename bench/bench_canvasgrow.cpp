// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of dragging the main window's edge for the first time: 100 resize steps, each
// shown before the next, while the canvas picture grows with the window.
//  (a) the main window (fresh for every drag, as a drag right after the start),
//  (b) the floor: the same drag of a bare window with an empty central widget,
//  (c) their ratio;
// and the picture's growth alone over the same 100 steps:
//  (d) TImage::GrowPicture,
//  (e) a picture made anew at every step (allocated, filled, the old one copied in),
//      for comparison.
// CPU time of the process; each round runs every case once, in turn, and the figures are
// medians (min .. max) over the rounds, the ratios taken round by round. Without DISPLAY
// the offscreen platform is used; under Xvfb (DISPLAY set) the X round trips are included.

#include "BenchLog.h"
#include "Image.h"
#include "MainForm.h"
#include "PointerBackEnd.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kSteps = 100;
constexpr int kStepX = 4;
constexpr int kStepY = 2;
constexpr int kRounds = 11;

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class TNoPointer final : public IPointerBackEnd {
public:
  void SetCursorPos(int, int) override {}
  void mouse_event(std::uint32_t) override {}
};

// Shows the window, then drags its bottom right corner in kSteps steps.
double Drag(QWidget &aWindow) {
  aWindow.show();
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents();
  const QSize start = aWindow.size();
  const double t0 = CpuMs();
  for (int i = 1; i <= kSteps; ++i) {
    aWindow.resize(start.width() + i * kStepX, start.height() + i * kStepY);
    QCoreApplication::processEvents();
  }
  return CpuMs() - t0;
}

// Every case once per round, in turn, after one warm-up round.
std::vector<benchlog::TSeries> InTurn(const std::vector<std::function<double()>> &aCases) {
  for (const auto &run : aCases)
    run();
  std::vector<benchlog::TSeries> series(aCases.size());
  for (int r = 0; r < kRounds; ++r)
    for (std::size_t c = 0; c < aCases.size(); ++c)
      series[c].Values.push_back(aCases[c]());
  return series;
}

void Print(const char *aWhat, const benchlog::TSeries &aSeries) {
  std::printf("%-34s %8.2f ms  (%.2f .. %.2f)\n", aWhat, aSeries.Median(), aSeries.Min(),
              aSeries.Max());
}

void PrintRatio(const char *aWhat, const benchlog::TSeries &aA, const benchlog::TSeries &aB) {
  const benchlog::TSeries ratio = benchlog::RatioByRun(aA, aB);
  std::printf("%-34s %8.2f     (%.2f .. %.2f)\n", aWhat, ratio.Median(), ratio.Min(),
              ratio.Max());
}

} // namespace

int main(int argc, char **argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const QSize designClient(745, 252);
  const QString loadBefore = benchlog::LoadAverage();

  const std::vector<benchlog::TSeries> drags = InTurn({[&] {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Pointer = std::make_unique<TNoPointer>();
    TMainFormTavlek w(std::move(deps));
    return Drag(w);
  }, [&] {
    QMainWindow w;
    w.menuBar();
    auto *central = new QWidget(&w);
    central->setAutoFillBackground(true);
    w.setCentralWidget(central);
    w.resize(designClient.width(), designClient.height() + w.menuBar()->sizeHint().height());
    return Drag(w);
  }});

  const std::vector<benchlog::TSeries> growths = InTurn({[&] {
    TImage image;
    image.GrowPicture(designClient);
    const double t0 = CpuMs();
    for (int i = 1; i <= kSteps; ++i)
      image.GrowPicture(designClient + QSize(i * kStepX, i * kStepY));
    return CpuMs() - t0;
  }, [&] {
    QImage picture(designClient, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const double t0 = CpuMs();
    for (int i = 1; i <= kSteps; ++i) {
      QImage grown(designClient + QSize(i * kStepX, i * kStepY), QImage::Format_RGB32);
      grown.fill(Qt::white);
      QPainter p(&grown);
      p.drawImage(0, 0, picture);
      p.end();
      picture = std::move(grown);
    }
    return CpuMs() - t0;
  }});

  std::printf("platform: %s; drag of %d steps of +%d x +%d px from the design size; "
              "CPU ms, median (min .. max) of %d rounds, in turn\n",
              qPrintable(QGuiApplication::platformName()), kSteps, kStepX, kStepY, kRounds);
  Print("(a) main window drag:", drags[0]);
  Print("(b) bare window drag:", drags[1]);
  PrintRatio("(c) ratio a / b:", drags[0], drags[1]);
  Print("(d) picture growth, GrowPicture:", growths[0]);
  Print("(e) picture made anew every step:", growths[1]);
  std::printf("machine load (1, 5, 15 min): before %s, after %s\n", qPrintable(loadBefore),
              qPrintable(benchlog::LoadAverage()));
  return 0;
}
