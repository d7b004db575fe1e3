// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a private session bus, driven as a desktop's automation would drive it,
// with gdbus: it owns its application ID's name; org.freedesktop.Application's Activate
// and ActivateAction and the Run interface's Start, Stop and Toggle reach the run; the
// properties read what --status prints; PropertiesChanged tells their changes, at most
// once a second.
#include "BusControl.h"
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "RecordingPointer.h"
#include "RemoteControl.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>

namespace {

const QString kName = QStringLiteral("example.fenwo_paint.FenwoPaint");
const QString kPath = QStringLiteral("/example/fenwo_paint/FenwoPaint");
const QString kRun = QStringLiteral("example.fenwo_paint.FenwoPaint.Run");

struct TGdbus {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs gdbus while this program's event loop goes on answering the bus.
TGdbus Gdbus(const QStringList &aArgs) {
  QProcess p;
  p.start(QStringLiteral("gdbus"), aArgs);
  TGdbus result;
  if (!p.waitForStarted(5000))
    return result;
  (void)QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000);
  result.ExitCode = p.state() == QProcess::NotRunning ? p.exitCode() : -1;
  result.Out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  result.Err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  return result;
}

TGdbus Call(const QString &aMethod, const QStringList &aArgs = {}) {
  return Gdbus(QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                           QStringLiteral("--dest"), kName, QStringLiteral("--object-path"),
                           kPath, QStringLiteral("--method"), aMethod} +
               aArgs);
}

QString Property(const QString &aName) {
  return Call(QStringLiteral("org.freedesktop.DBus.Properties.Get"), {kRun, aName}).Out;
}

} // namespace

// Receives PropertiesChanged of the Run interface on a connection of its own, and notes
// when each came.
class TChangeListener : public QObject {
  Q_OBJECT

public:
  QList<QVariantMap> Changes;
  QList<qint64> AtMs;
  QElapsedTimer Clock;

public slots:
  void PropertiesChanged(const QString &aInterface, const QVariantMap &aChanged,
                         const QStringList &) {
    if (aInterface != kRun)
      return;
    Changes.append(aChanged);
    AtMs.append(Clock.elapsed());
  }
};

class TestBusControl : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainFormTavlek> fWindow;
  TScriptedPrompt fPrompt;

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
      QSKIP("needs gdbus");
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    fWindow = std::make_unique<TMainFormTavlek>(std::move(deps));
    fWindow->show();
    Ctl<QCheckBox>(*fWindow, "chkStopTime")->setChecked(false);
    QVERIFY(fWindow->Bus() && fWindow->Bus()->Published());
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kName));
  }

  void interfacesAreOffered() {
    const TGdbus intro = Gdbus({QStringLiteral("introspect"), QStringLiteral("--session"),
                                QStringLiteral("--dest"), kName, QStringLiteral("--object-path"),
                                kPath});
    QCOMPARE(intro.ExitCode, 0);
    for (const char *part : {"interface org.freedesktop.Application", "Activate(", "ActivateAction(",
                             "interface example.fenwo_paint.FenwoPaint.Run", "Start();", "Stop();",
                             "Toggle();", "readonly b Running", "readonly u Duration",
                             "readonly u Moves", "readonly i NextMove"})
      QVERIFY2(intro.Out.contains(QLatin1String(part)), part);
  }

  void runDrivenOverTheBus() {
    TChangeListener listener;
    listener.Clock.start();
    QDBusConnection watcher = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("watcher"));
    QVERIFY(watcher.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("PropertiesChanged"), &listener,
                            SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));

    QCOMPARE(Property(QStringLiteral("Running")), QStringLiteral("(<false>,)"));
    QCOMPARE(Property(QStringLiteral("NextMove")), QStringLiteral("(<-1>,)"));
    QCOMPARE(Call(kRun + QStringLiteral(".Start")).ExitCode, 0);
    QTRY_VERIFY(fWindow->Session().RunActive());
    QVERIFY(fPrompt.Calls.isEmpty()); // a start over the bus asks nothing
    QCOMPARE(Property(QStringLiteral("Running")), QStringLiteral("(<true>,)"));
    // Seconds to the first move, one interval (80 s) away, rounded up.
    const QString next = Property(QStringLiteral("NextMove"));
    const int nextSeconds = next.mid(2, next.size() - 5).toInt();
    QVERIFY2(nextSeconds >= 78 && nextSeconds <= 81, qPrintable(next));
    QTRY_VERIFY(!listener.Changes.isEmpty());
    QCOMPARE(listener.Changes.first().value(QStringLiteral("Running")).toBool(), true);

    // Two moves, then the properties against what --status prints.
    for (int i = 0; i < 2; ++i) {
      fWindow->Session().tmrSetPosTimer();
      QTRY_VERIFY(!fWindow->Mover().ThreadRunning());
    }
    QTest::qWait(2500); // the duration goes on: changes told as the seconds pass
    const TRunState state = fWindow->Remote().State();
    QCOMPARE(Property(QStringLiteral("Moves")), QStringLiteral("(<uint32 2>,)"));
    QCOMPARE(Property(QStringLiteral("Duration")),
             QStringLiteral("(<uint32 %1>,)").arg(state.Seconds));
    QTRY_VERIFY(std::any_of(listener.Changes.cbegin(), listener.Changes.cend(),
                            [](const QVariantMap &c) {
                              return c.value(QStringLiteral("Moves")).toUInt() == 2;
                            }));
    // At most once a second.
    for (int i = 1; i < listener.AtMs.size(); ++i)
      QVERIFY2(listener.AtMs[i] - listener.AtMs[i - 1] >= 950,
               qPrintable(QStringLiteral("%1 ms apart").arg(listener.AtMs[i] - listener.AtMs[i - 1])));

    // The desktop entry's actions: toggle stops it, and the run is a record.
    const int records = fWindow->Session().SumArr().size();
    QCOMPARE(Call(QStringLiteral("org.freedesktop.Application.ActivateAction"),
                  {QStringLiteral("toggle"), QStringLiteral("[]"), QStringLiteral("{}")})
                 .ExitCode,
             0);
    QTRY_VERIFY(!fWindow->Session().RunActive());
    QCOMPARE(fWindow->Session().SumArr().size(), records + 1);
    QTRY_COMPARE(listener.Changes.last().value(QStringLiteral("Running")).toBool(), false);
    QCOMPARE(Call(QStringLiteral("org.freedesktop.Application.ActivateAction"),
                  {QStringLiteral("start"), QStringLiteral("[]"), QStringLiteral("{}")})
                 .ExitCode,
             0);
    QTRY_VERIFY(fWindow->Session().RunActive());
    QCOMPARE(Call(kRun + QStringLiteral(".Toggle")).ExitCode, 0);
    QTRY_VERIFY(!fWindow->Session().RunActive());
    QCOMPARE(Call(kRun + QStringLiteral(".Stop")).ExitCode, 0); // nothing to stop: fine
    QVERIFY(!fWindow->Session().RunActive());
  }

  void unknownActionIsRefused() {
    const TGdbus refused = Call(QStringLiteral("org.freedesktop.Application.ActivateAction"),
                                {QStringLiteral("format-disk"), QStringLiteral("[]"),
                                 QStringLiteral("{}")});
    QVERIFY(refused.ExitCode != 0);
    QVERIFY2(refused.Err.contains(QStringLiteral("No such action: format-disk")), qPrintable(refused.Err));
    QVERIFY(!fWindow->Session().RunActive());
  }

  void activateBringsTheWindowUp() {
    fWindow->hide();
    QCOMPARE(Call(QStringLiteral("org.freedesktop.Application.Activate"), {QStringLiteral("{}")}).ExitCode, 0);
    QTRY_VERIFY(fWindow->isVisible());
  }

  // The Summary is modal: it opens after the answer, and is closed here from within its
  // own event loop.
  void summaryActionOpensTheSummary() {
    QString opened;
    QTimer closer;
    closer.setInterval(50);
    connect(&closer, &QTimer::timeout, this, [&opened] {
      if (QWidget *modal = QApplication::activeModalWidget()) {
        opened = modal->windowTitle();
        modal->close();
      }
    });
    closer.start();
    QCOMPARE(Call(QStringLiteral("org.freedesktop.Application.ActivateAction"),
                  {QStringLiteral("summary"), QStringLiteral("[]"), QStringLiteral("{}")})
                 .ExitCode,
             0);
    QTRY_COMPARE(opened, QStringLiteral("Summary:"));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  }
};

FENWO_PRIVATE_BUS_TEST_MAIN(TestBusControl)
#include "tst_buscontrol.moc"
