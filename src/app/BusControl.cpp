// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusControl.h"

#include "AppId.h"
#include "HandOffRecord.h"
#include "MainForm.h"
#include "RemoteControl.h"
#include "RunSession.h"
#include "TrayIcon.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kMinChangeGapMs = 1000;

class TApplicationAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
  explicit TApplicationAdaptor(TBusControl *aControl)
      : QDBusAbstractAdaptor(aControl), fControl(*aControl) {}

public slots:
  void Activate(const QVariantMap &) { fControl.Activate(); }
  void ActivateAction(const QString &aName, const QVariantList &, const QVariantMap &) {
    fControl.ActivateAction(aName);
  }
  // The program opens no files: it comes up, as for Activate.
  void Open(const QStringList &, const QVariantMap &) { fControl.Activate(); }

private:
  TBusControl &fControl;
};

class TRunAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "example.fenwo_paint.FenwoPaint.Run")
  Q_PROPERTY(bool Running READ Running)
  Q_PROPERTY(uint Duration READ Duration)
  Q_PROPERTY(uint Moves READ Moves)
  Q_PROPERTY(int NextMove READ NextMove)

public:
  explicit TRunAdaptor(TBusControl *aControl) : QDBusAbstractAdaptor(aControl), fControl(*aControl) {}
  bool Running() const { return fControl.Running(); }
  uint Duration() const { return fControl.Duration(); }
  uint Moves() const { return fControl.Moves(); }
  int NextMove() const { return fControl.NextMove(); }

public slots:
  void Start() { fControl.Start(); }
  void Stop() { fControl.Stop(); }
  void Toggle() { fControl.Toggle(); }

private:
  TBusControl &fControl;
};

void Execute(TMainFormTavlek &aWindow, TRunCommand aCommand) {
  TRunCommandRecord record;
  record.Command = aCommand;
  aWindow.Remote().Execute(record);
}

} // namespace

QString TBusControl::ObjectPath() {
  return QLatin1Char('/') + QString::fromLatin1(kApplicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

TBusControl::TBusControl(TMainFormTavlek &aWindow, const QDBusConnection &aBus)
    : QObject(&aWindow), fWindow(aWindow), fBus(aBus) {
  setObjectName(QStringLiteral("BusControl"));
  if (!fBus.isConnected())
    return;
  new TApplicationAdaptor(this);
  new TRunAdaptor(this);
  fPublished = fBus.registerObject(ObjectPath(), this, QDBusConnection::ExportAdaptors);
  if (!fPublished)
    return;
  // Asked without waiting: a second instance waits in the bus's queue for the name and
  // gets it when the first one leaves.
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << QString::fromLatin1(kApplicationId) << uint(0);
  fBus.send(request);

  fChangeTimer = new QTimer(this);
  fChangeTimer->setSingleShot(true);
  connect(fChangeTimer, &QTimer::timeout, this, &TBusControl::SendChanges);
  fSinceTold.start();
  fToldState = Properties();
  TRunSession &session = fWindow.Session();
  for (auto signal : {&TRunSession::RunStarted, &TRunSession::RunStopped,
                      &TRunSession::SecondPassed, &TRunSession::PauseChanged})
    connect(&session, signal, this, &TBusControl::StateMayHaveChanged);
  connect(&session, &TRunSession::DurationChanged, this, &TBusControl::StateMayHaveChanged);
}

TBusControl::~TBusControl() {
  if (fPublished)
    fBus.unregisterObject(ObjectPath());
}

void TBusControl::Activate() {
  // After the answer: bringing the window up may wait for the window manager.
  QTimer::singleShot(0, this, [this] { emit fWindow.Tray().ShowWindowRequested(); });
}

void TBusControl::ActivateAction(const QString &aName) {
  if (aName == QLatin1String("start"))
    return Start();
  if (aName == QLatin1String("stop"))
    return Stop();
  if (aName == QLatin1String("toggle"))
    return Toggle();
  if (aName == QLatin1String("summary") || aName == QLatin1String("statistics")) {
    // The windows are modal: opened after the answer has gone.
    const bool summary = aName == QLatin1String("summary");
    QTimer::singleShot(0, this, [this, summary] {
      emit fWindow.Tray().ShowWindowRequested();
      if (summary)
        fWindow.mniSummaryClick();
      else
        fWindow.mniStatisticsClick();
    });
    return;
  }
  // The launcher entry's "Monitor NN" actions.
  static const QRegularExpression monitor(QStringLiteral("^Monitor(\\d\\d)$"));
  const QRegularExpressionMatch match = monitor.match(aName);
  if (match.hasMatch()) {
    const qint32 index = match.captured(1).toInt();
    QTimer::singleShot(0, this, [this, index] {
      fWindow.HandOffReceived(kHandOffKindMonitor, EncodeMonitorIndex(index));
    });
    return;
  }
  Refuse(QStringLiteral("No such action: %1").arg(aName));
}

void TBusControl::Refuse(const QString &aText) {
  if (calledFromDBus())
    sendErrorReply(QDBusError::InvalidArgs, aText);
}

void TBusControl::Start() {
  if (fWindow.Session().StartsRefused())
    return Refuse(QStringLiteral("The program is closing"));
  Execute(fWindow, TRunCommand::Start);
}

void TBusControl::Stop() { Execute(fWindow, TRunCommand::Stop); }

void TBusControl::Toggle() { Execute(fWindow, TRunCommand::Toggle); }

bool TBusControl::Running() const { return fWindow.Remote().State().Running; }

uint TBusControl::Duration() const { return uint(qMax(0, fWindow.Remote().State().Seconds)); }

uint TBusControl::Moves() const { return uint(qMax(0, fWindow.Remote().State().Moves)); }

int TBusControl::NextMove() const {
  const TRunSession &session = fWindow.Session();
  if (!session.RunActive() || !session.Pause().isEmpty())
    return -1;
  return (session.NextTickInMs() + 999) / 1000;
}

QVariantMap TBusControl::Properties() const {
  return {{QStringLiteral("Running"), Running()},
          {QStringLiteral("Duration"), Duration()},
          {QStringLiteral("Moves"), Moves()},
          {QStringLiteral("NextMove"), NextMove()}};
}

void TBusControl::StateMayHaveChanged() {
  if (fChangeTimer->isActive())
    return; // told when it fires
  const qint64 since = fSinceTold.elapsed();
  if (since >= kMinChangeGapMs)
    SendChanges();
  else
    fChangeTimer->start(int(kMinChangeGapMs - since));
}

void TBusControl::SendChanges() {
  const QVariantMap now = Properties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (fToldState.value(it.key()) != it.value())
      changed.insert(it.key(), it.value());
  if (changed.isEmpty())
    return;
  QDBusMessage signal = QDBusMessage::createSignal(
      ObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kRunInterface) << changed << QStringList();
  fBus.send(signal);
  fToldState = now;
  fSinceTold.restart();
}

#include "BusControl.moc"
