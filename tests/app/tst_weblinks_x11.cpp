// "Website" (F1) and "Donate" (F2) hand their addresses to the desktop's opener. On X11
// Qt runs xdg-open; a stand-in placed first on PATH writes down what it was given.
#include "FakeClock.h"
#include "MainForm.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "WebAddresses.h"

#include <QFile>
#include <QTemporaryDir>

class TestWebLinks : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;
  QTemporaryDir fBin;
  QString fLog;

  QStringList Opened() const {
    QFile f(fLog);
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

private slots:
  void initTestCase() {
    QVERIFY(fBin.isValid());
    fLog = fBin.filePath(QStringLiteral("opened.txt"));
    const QString opener = fBin.filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + fLog.toUtf8() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", fBin.path().toUtf8() + ':' + qgetenv("PATH"));
  }
  void init() { QFile::remove(fLog); }

  void keysOpenTheAddresses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("address");
    QTest::newRow("F1: Website") << int(Qt::Key_F1) << WebsiteAddress();
    QTest::newRow("F2: Donate") << int(Qt::Key_F2) << DonateAddress();
  }
  void keysOpenTheAddresses() {
    QFETCH(int, key);
    QFETCH(QString, address);
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.windowHandle(), Qt::Key(key));
    QTRY_COMPARE(Opened(), QStringList{address});
    QVERIFY(fPrompt.Calls.isEmpty()); // nothing shown afterwards
  }

  // Only web addresses reach the opener, so an edited setting cannot make it run a file.
  void onlyWebAddressesAreHandedOn_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handed");
    QTest::newRow("https") << "https://example.org/page?a=1" << true;
    QTest::newRow("http") << "http://example.org/" << true;
    QTest::newRow("a local file") << "file:///bin/sh" << false;
    QTest::newRow("a bare path") << "/usr/bin/xterm" << false;
    QTest::newRow("no host") << "https:///x" << false;
    QTest::newRow("another scheme") << "ftp://example.org/" << false;
    QTest::newRow("empty") << "" << false;
  }
  void onlyWebAddressesAreHandedOn() {
    QFETCH(QString, address);
    QFETCH(bool, handed);
    QCOMPARE(OpenWebAddress(address), handed);
    if (handed) {
      QTRY_COMPARE(Opened(), QStringList{address});
    } else {
      // Let a wrongly started opener have its time to write.
      QTest::qWait(300);
      QVERIFY(Opened().isEmpty());
    }
  }
};

FENWO_X_TEST_MAIN(TestWebLinks)
#include "tst_weblinks_x11.moc"
