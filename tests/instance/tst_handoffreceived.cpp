// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's handling of a received hand-off record, and the launcher entry it
// writes when it is made.
#include "HandOffRecord.h"
#include "LauncherActions.h"
#include "MainForm.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestHandOffReceived : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;

  // The window gets only a plain pointer to fPrompt, which as a member of the test object outlives
  // each window made here. The recording pointer is handed over for good, which is why deps has to
  // be moved.
  std::unique_ptr<TMainFormTavlek> MakeWindow() {
    TMainFormDeps deps;
    deps.Args = QStringList{"/DEFAULT"};
    deps.Prompt = &fPrompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    auto w = std::make_unique<TMainFormTavlek>(std::move(deps));
    w->show();
    return w;
  }

private slots:
  // Answer and effect are separate columns: a record of kind 1 with an encoded index is answered 1
  // even if no such monitor exists, and then the window stays as it was. Another kind or a payload
  // of the wrong length is answered 0.
  void record_data() {
    const int count = int(QGuiApplication::screens().size());
    QTest::addColumn<quint64>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("first monitor") << quint64(1) << EncodeMonitorIndex(0) << 1 << true;
    // Valid indexes run from 0 to count - 1, so count is the first one past the end, however many
    // screens the machine has.
    QTest::newRow("index = monitor count") << quint64(1) << EncodeMonitorIndex(count) << 1 << false;
    QTest::newRow("negative index") << quint64(1) << EncodeMonitorIndex(-1) << 1 << false;
    QTest::newRow("other kind") << quint64(2) << EncodeMonitorIndex(0) << 0 << false;
    QTest::newRow("kind 0") << quint64(0) << EncodeMonitorIndex(0) << 0 << false;
    QTest::newRow("three bytes") << quint64(1) << QByteArray(3, '\0') << 0 << false;
    QTest::newRow("five bytes") << quint64(1) << QByteArray(5, '\0') << 0 << false;
  }

  void record() {
    QFETCH(quint64, kind);
    QFETCH(QByteArray, payload);
    QFETCH(int, answer);
    QFETCH(bool, maximised);
    auto w = MakeWindow();
    // Taken before the record arrives; compared only in rows that must not maximise, since
    // maximising changes the geometry.
    const QRect before = w->geometry();
    QCOMPARE(w->HandOffReceived(kind, payload), answer);
    QCOMPARE(w->isMaximized(), maximised);
    if (!maximised)
      QCOMPARE(w->geometry(), before);
    // The prompt is shared by all rows and not cleared between them, so a message from an earlier
    // row's window would show up here too.
    QVERIFY(fPrompt.Calls.isEmpty());
  }

  void maximisedWindowStaysMaximised() {
    auto w = MakeWindow();
    w->showMaximized();
    QCOMPARE(w->HandOffReceived(kHandOffKindMonitor, EncodeMonitorIndex(0)), 1);
    QVERIFY(w->isMaximized());
    QCOMPARE(w->screen(), QGuiApplication::screens().at(0));
  }

  void launcherEntryWrittenAtCreation() {
    const QString path = LauncherEntryPath(kDesktopFileName);
    // Windows made by earlier tests write this entry as well; removing it first proves that the
    // one read below comes from the window made here.
    QFile::remove(path);
    auto w = MakeWindow();
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(f.readAll());
    const QSize size = QGuiApplication::screens().at(0)->size();
    // The line breaks on both sides pin the whole line. The name counts monitors from 1 while the
    // argument counts from 00, so the first screen at 1920x1080 reads "Monitor 1 (1920x1080)" with
    // /MonitorNum=00.
    QVERIFY2(text.contains(QString("\nName=Monitor 1 (%1x%2)\n").arg(size.width()).arg(size.height())),
             qPrintable(text));
    QVERIFY(text.contains(QCoreApplication::applicationFilePath() + " /MonitorNum=00\n"));
  }
};

FENWO_TEST_MAIN(TestHandOffReceived)
#include "tst_handoffreceived.moc"
