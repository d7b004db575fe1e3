// SPDX-License-Identifier: GPL-3.0-or-later
// What one second of a run costs the window (run it under an X server, or with
// QT_QPA_PLATFORM=offscreen), beside two yardsticks measured in the same run, in turn:
//  (a) the main window shown with its built-in settings and a run of the default 80 s
//      interval on (no move falls in the measured seconds);
//  (b) the Duration field alone: a window of the same size with one read-only line edit
//      whose text is set once a second;
//  (c) the same window whose one-second timer fires and sets nothing: what waking once
//      a second costs by itself;
//  (d) the same window with a plain label in the field's place, its text set once a
//      second: the least a repaint of the text costs.
// FENWO_BENCH_ROUNDS rounds (default 5) of FENWO_BENCH_SECONDS seconds (default 6) per
// case; the main thread's processor time per minute, median (min .. max), (a) against
// (b) round by round; then what (a) painted, by widget.

#include "BenchLog.h"
#include "MainForm.h"
#include "Parts.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct TPaints {
  int Count = 0;
  qint64 Pixels = 0;
};

class TPaintCounter final : public QObject {
public:
  QHash<QString, TPaints> ByWidget;
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::Paint && aWatched->isWidgetType()) {
      const QString name = aWatched->objectName().isEmpty()
                               ? QString::fromLatin1(aWatched->metaObject()->className())
                               : aWatched->objectName();
      TPaints &p = ByWidget[name];
      ++p.Count;
      const QRect r = static_cast<QPaintEvent *>(aEvent)->rect();
      p.Pixels += qint64(r.width()) * r.height();
    }
    return false;
  }
};

qint64 ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void Wait(int aMs) {
  QEventLoop loop;
  QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
  loop.exec();
}

// A yardstick window of the main window's size with the Duration field alone, where
// the field is.
class TBareField {
public:
  enum TKind { LineEdit, NothingSet, Label };
  explicit TBareField(TKind aKind) {
    fWindow.resize(745, 270);
    QWidget *shown = nullptr;
    if (aKind == Label) {
      auto *label = new QLabel(QStringLiteral("00:00:00"), &fWindow);
      fSet = [label](const QString &aText) { label->setText(aText); };
      shown = label;
    } else {
      auto *field = new QLineEdit(QStringLiteral("00:00:00"), &fWindow);
      field->setReadOnly(true);
      if (aKind == LineEdit)
        fSet = [field](const QString &aText) { field->setText(aText); };
      shown = field;
    }
    shown->setGeometry(288, 7, 53, 21);
    QObject::connect(&fEach, &QTimer::timeout, [this] {
      ++fCount;
      if (fSet)
        fSet(QStringLiteral("00:00:%1").arg(fCount % 60, 2, 10, QLatin1Char('0')));
    });
  }
  void Start() {
    fWindow.show();
    fEach.start(1000);
  }
  void Stop() {
    fEach.stop();
    fWindow.hide();
  }

private:
  std::function<void(const QString &)> fSet;
  QWidget fWindow;
  QTimer fEach;
  int fCount = 0;
};

// The main thread's processor time per minute over aSeconds, after the first second of
// what was started has passed.
double MsPerMinute(int aSeconds, TPaintCounter *aCounter) {
  Wait(1200);
  if (aCounter)
    qApp->installEventFilter(aCounter);
  const qint64 before = ThreadCpuNs();
  Wait(aSeconds * 1000);
  const qint64 ns = ThreadCpuNs() - before;
  if (aCounter)
    qApp->removeEventFilter(aCounter);
  return ns / 1e6 * 60 / aSeconds;
}

void Print(const char *aWhat, const benchlog::TSeries &aSeries) {
  std::printf("  %-52s %7.2f  (%.2f .. %.2f)\n", aWhat, aSeries.Median(), aSeries.Min(),
              aSeries.Max());
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir home;
  for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
    qputenv(var, (home.path() + QLatin1Char('/') + QLatin1String(var)).toLocal8Bit());
  QApplication app(argc, argv);
  const int givenSeconds = qEnvironmentVariableIntValue("FENWO_BENCH_SECONDS");
  const int seconds = givenSeconds > 0 ? givenSeconds : 6;
  const int givenRounds = qEnvironmentVariableIntValue("FENWO_BENCH_ROUNDS");
  const int rounds = givenRounds > 0 ? givenRounds : 5;
  const QString loadBefore = benchlog::LoadAverage();

  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  TMainFormTavlek window(std::move(deps));
  TBareField field(TBareField::LineEdit);
  TBareField timerOnly(TBareField::NothingSet);
  TBareField label(TBareField::Label);
  benchlog::TSeries program, fieldAlone, wakeOnly, labelAlone;
  TPaintCounter counter;
  for (int round = 0; round < rounds; ++round) {
    window.show();
    Wait(300);
    window.Session().StartRunUnasked();
    program.Values.push_back(MsPerMinute(seconds, &counter));
    window.Session().StopRun();
    window.hide();

    field.Start();
    fieldAlone.Values.push_back(MsPerMinute(seconds, nullptr));
    field.Stop();

    timerOnly.Start();
    wakeOnly.Values.push_back(MsPerMinute(seconds, nullptr));
    timerOnly.Stop();

    label.Start();
    labelAlone.Values.push_back(MsPerMinute(seconds, nullptr));
    label.Stop();
  }

  std::printf("a second of a run at the default interval, window shown (%s); %d rounds of "
              "%d s per case, in turn\n",
              qPrintable(QGuiApplication::platformName()), rounds, seconds);
  std::printf("  main thread, ms of processor time per minute:  median  (min .. max)\n");
  Print("(a) the program, a run on", program);
  Print("(b) the Duration field alone, set once a second", fieldAlone);
  Print("(c) a window woken once a second, nothing set", wakeOnly);
  Print("(d) a plain label alone, set once a second", labelAlone);
  const benchlog::TSeries ratio = benchlog::RatioByRun(program, fieldAlone);
  std::printf("  (a) / (b), round by round: %.2fx (%.2f .. %.2f)\n", ratio.Median(), ratio.Min(),
              ratio.Max());
  std::printf("  paint events per second of (a), by widget (pixels painted per second):\n");
  const double measured = double(seconds) * rounds;
  QList<QString> names = counter.ByWidget.keys();
  std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
    return counter.ByWidget[a].Pixels > counter.ByWidget[b].Pixels;
  });
  for (const QString &name : names) {
    const TPaints &p = counter.ByWidget[name];
    std::printf("    %-28s %6.2f  (%lld)\n", qPrintable(name), p.Count / measured,
                static_cast<long long>(p.Pixels / measured));
  }
  std::printf("machine load (1, 5, 15 min): before %s, after %s\n", qPrintable(loadBefore),
              qPrintable(benchlog::LoadAverage()));
  return 0;
}
