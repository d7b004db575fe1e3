// SPDX-License-Identifier: GPL-3.0-or-later
// What one second of a run costs the window (run it under an X server, or with
// QT_QPA_PLATFORM=offscreen): the main window shown with its built-in settings, a run of
// the default 80 s interval started (no move falls in the measured seconds), then for
// FENWO_BENCH_SECONDS seconds (default 10) every paint event is counted by the widget
// that got it, with the area painted, and the main thread's processor time is read.

#include "MainForm.h"
#include "Parts.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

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

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir home;
  for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
    qputenv(var, (home.path() + QLatin1Char('/') + QLatin1String(var)).toLocal8Bit());
  QApplication app(argc, argv);
  const int given = qEnvironmentVariableIntValue("FENWO_BENCH_SECONDS");
  const int seconds = given > 0 ? given : 10;
  if (qEnvironmentVariableIsSet("FENWO_BENCH_BARE")) {
    // The yardstick: a window of the same size with the Duration field alone, its text
    // set once a second.
    QWidget bare;
    bare.resize(800, 600);
    auto *field = new QLineEdit(QStringLiteral("00:00:00"), &bare);
    field->setGeometry(288, 7, 53, 21);
    field->setReadOnly(true);
    bare.show();
    Wait(1500);
    int count = 0;
    QTimer each;
    QObject::connect(&each, &QTimer::timeout, [&] {
      ++count;
      field->setText(QStringLiteral("00:00:%1").arg(count % 60, 2, 10, QLatin1Char('0')));
    });
    each.start(1000);
    Wait(1200);
    TPaintCounter counter;
    app.installEventFilter(&counter);
    const qint64 cpuBefore = ThreadCpuNs();
    Wait(seconds * 1000);
    const qint64 cpuNs = ThreadCpuNs() - cpuBefore;
    app.removeEventFilter(&counter);
    std::printf("the Duration field alone, its text set once a second for %d s: main thread "
                "%.2f ms of processor time per minute, %d widgets painted\n",
                seconds, cpuNs / 1e6 * 60 / seconds, static_cast<int>(counter.ByWidget.size()));
    return 0;
  }
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  TMainFormTavlek window(std::move(deps));
  window.show();
  Wait(1500);
  window.Session().StartRunUnasked();
  Wait(1200); // the first second of the run
  TPaintCounter counter;
  app.installEventFilter(&counter);
  const qint64 cpuBefore = ThreadCpuNs();
  Wait(seconds * 1000);
  const qint64 cpuNs = ThreadCpuNs() - cpuBefore;
  app.removeEventFilter(&counter);
  window.Session().StopRun();

  std::printf("%d s of a run at the default interval, window shown (%s):\n", seconds,
              qPrintable(QGuiApplication::platformName()));
  std::printf("  main thread: %.2f ms of processor time per minute\n",
              cpuNs / 1e6 * 60 / seconds);
  std::printf("  paint events per second, by widget (pixels painted per second):\n");
  QList<QString> names = counter.ByWidget.keys();
  std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
    return counter.ByWidget[a].Pixels > counter.ByWidget[b].Pixels;
  });
  for (const QString &name : names) {
    const TPaints &p = counter.ByWidget[name];
    std::printf("    %-28s %6.2f  (%lld)\n", qPrintable(name), double(p.Count) / seconds,
                static_cast<long long>(p.Pixels / seconds));
  }
  return 0;
}
