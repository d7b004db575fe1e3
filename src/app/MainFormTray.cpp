// The tray icon: shows whether a run is on and for how long, and offers the run's
// button, the window, the Summary and Exit. On X11 Qt decides when an icon is made
// whether a tray exists, so the icon is made once the window is shown, and made again
// when a tray appears later.
#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr int kTrayLookForMs = 3000;
constexpr int kToolTipRefreshMs = 1000;

// The program's picture: a sheet with a coloured stroke; while running, a green
// "play" badge in its corner.
QIcon ProgramIcon(bool aRunning) {
  QIcon icon;
  for (const int side : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 64.0, side / 64.0);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    QLinearGradient gradient(10, 0, 54, 0);
    gradient.setColorAt(0, QColor(0xE0, 0x20, 0x20));
    gradient.setColorAt(0.5, QColor(0x20, 0xA0, 0x20));
    gradient.setColorAt(1, QColor(0x20, 0x40, 0xE0));
    p.setPen(QPen(QBrush(gradient), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stroke(QPointF(12, 40));
    stroke.cubicTo(QPointF(22, 8), QPointF(34, 56), QPointF(52, 20));
    p.drawPath(stroke);
    if (aRunning) {
      p.setPen(QPen(Qt::white, 3));
      p.setBrush(QColor(0x10, 0x90, 0x30));
      p.drawEllipse(QRectF(30, 30, 32, 32));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({QPointF(41, 37), QPointF(41, 55), QPointF(55, 46)}));
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// Makes the tray icon the first time the window is shown.
class TTrayShowWatcher final : public QObject {
public:
  TTrayShowWatcher(TMainFormTavlek *aForm, std::function<void()> aOnShown)
      : QObject(aForm), fOnShown(std::move(aOnShown)) {
    aForm->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::Show) {
      aWatched->removeEventFilter(this);
      // After the show has been handled, so the window is mapped first.
      QTimer::singleShot(0, parent(), fOnShown);
    }
    return false;
  }

private:
  std::function<void()> fOnShown;
};

} // namespace

void TMainFormTavlek::CreateTraySupport() {
  mniTrayIcon = mniOpcje->addAction(QStringLiteral("Tray Icon"));
  mniTrayIcon->setObjectName(QStringLiteral("mniTrayIcon"));
  mniTrayIcon->setCheckable(true);
  mniTrayIcon->setChecked(true);
  connect(mniTrayIcon, &QAction::toggled, this, [this] { UpdateTrayIcon(); });

  pmTray = new QMenu(this);
  pmTray->setObjectName(QStringLiteral("pmTray"));
  miTrayStartStop = pmTray->addAction(QStringLiteral("Start"));
  miTrayStartStop->setObjectName(QStringLiteral("miTrayStartStop"));
  connect(miTrayStartStop, &QAction::triggered, this, [this] { btnSetMPosClick(); });
  miTrayShowWindow = pmTray->addAction(QStringLiteral("Show Window"));
  miTrayShowWindow->setObjectName(QStringLiteral("miTrayShowWindow"));
  connect(miTrayShowWindow, &QAction::triggered, this, [this] { ShowFromTray(); });
  miTraySummary = pmTray->addAction(QStringLiteral("Summary"));
  miTraySummary->setObjectName(QStringLiteral("miTraySummary"));
  connect(miTraySummary, &QAction::triggered, this, [this] {
    ShowFromTray(); // the Summary window sits on the main window
    mniSummaryClick();
  });
  pmTray->addSeparator();
  miTrayExit = pmTray->addAction(QStringLiteral("Exit"));
  miTrayExit->setObjectName(QStringLiteral("miTrayExit"));
  connect(miTrayExit, &QAction::triggered, this, [this] {
    ShowFromTray(); // the close question needs a visible window to sit on
    close();
  });
  connect(pmTray, &QMenu::aboutToShow, this, [this] {
    TrayRunStateChanged();
    // While a dialog waits for an answer (the stop-time question, the Summary window),
    // the run and the window must not change under it: only "Show Window" is offered.
    const bool free = QApplication::activeModalWidget() == nullptr;
    for (QAction *a : {miTrayStartStop, miTraySummary, miTrayExit})
      a->setEnabled(free);
  });

  fTrayWatch = new QTimer(this);
  fTrayWatch->setInterval(kTrayLookForMs);
  connect(fTrayWatch, &QTimer::timeout, this, [this] { UpdateTrayIcon(); });
  fTrayToolTipTimer = new QTimer(this);
  fTrayToolTipTimer->setInterval(kToolTipRefreshMs);
  connect(fTrayToolTipTimer, &QTimer::timeout, this, [this] {
    if (fTrayIcon)
      fTrayIcon->setToolTip(TrayToolTip());
  });

  if (QGuiApplication::windowIcon().isNull())
    setWindowIcon(ProgramIcon(false));
  new TTrayShowWatcher(this, [this] { UpdateTrayIcon(); });
}

void TMainFormTavlek::UpdateTrayIcon() {
  if (!mniTrayIcon->isChecked()) {
    fTrayWatch->stop();
    delete fTrayIcon;
    fTrayIcon = nullptr;
    return;
  }
  // Keeps looking: a tray may come, go and come back while the program runs.
  fTrayWatch->start();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    delete fTrayIcon;
    fTrayIcon = nullptr;
    return;
  }
  if (fTrayIcon)
    return;
  fTrayIcon = new QSystemTrayIcon(this);
  fTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  fTrayIcon->setContextMenu(pmTray);
  connect(fTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason aReason) {
            if (aReason == QSystemTrayIcon::Trigger || aReason == QSystemTrayIcon::DoubleClick)
              ShowFromTray();
          });
  TrayRunStateChanged();
  fTrayIcon->show();
}

QString TMainFormTavlek::TrayToolTip() const {
  if (!RunActive())
    return QStringLiteral("Fenwo Paint");
  // As the duration box counts it: whole days are not shown.
  const qint64 ms = std::llabs(fWorkTime.msecsTo(fClock->Now())) % (24LL * 3600 * 1000);
  const QTime elapsed = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
  return QStringLiteral("Fenwo Paint\nDuration: ") +
         QString::asprintf("%.2d:%.2d:%.2d", elapsed.hour(), elapsed.minute(), elapsed.second());
}

void TMainFormTavlek::TrayRunStateChanged() {
  const bool running = RunActive();
  miTrayStartStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
  if (running)
    fTrayToolTipTimer->start();
  else
    fTrayToolTipTimer->stop();
  if (!fTrayIcon)
    return;
  fTrayIcon->setIcon(ProgramIcon(running));
  fTrayIcon->setToolTip(TrayToolTip());
}

void TMainFormTavlek::ShowFromTray() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}
