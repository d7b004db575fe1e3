// SPDX-License-Identifier: GPL-3.0-or-later
// "Website" (F1) and "Donate" (F2) hand their addresses to the desktop's opener. On X11
// Qt runs xdg-open; a stand-in placed first on PATH writes down what it was given.
#include "FakeClock.h"
#include "MainForm.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "TestEnv.h"
#include "WebAddresses.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const QString kStoredWebsite = QStringLiteral("https://other.example/fenwo?from=settings");
} // namespace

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

  // Without a browser (no opener on PATH) F1 and F2 say that the address could not be
  // opened. First of the tests: Qt keeps the opener it once found.
  void withoutABrowserItIsSaid_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("address");
    const TWebAddresses defaults = DefaultWebAddresses();
    QTest::newRow("F1") << int(Qt::Key_F1) << defaults.Website;
    QTest::newRow("F2") << int(Qt::Key_F2) << defaults.Donate;
  }
  void withoutABrowserItIsSaid() {
    QFETCH(int, key);
    QFETCH(QString, address);
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", empty.path().toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    QTest::keyClick(w.windowHandle(), Qt::Key(key));
    qputenv("PATH", path);
    if (!browser.isNull())
      qputenv("BROWSER", browser);
    if (!defaultBrowser.isNull())
      qputenv("DEFAULT_BROWSER", defaultBrowser);
    QTRY_COMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Error);
    QVERIFY2(fPrompt.Calls[0].Text.startsWith(QStringLiteral("The address could not be opened:\r\n") +
                                              address + QStringLiteral("\r\n")),
             qPrintable(fPrompt.Calls[0].Text));
    fPrompt.Calls.clear();
    QVERIFY(Opened().isEmpty());
  }

  // The addresses are the build's defaults unless the settings name others; a stored
  // address that is no web address is ignored, and /DEFAULT reads none.
  void keysOpenTheAddresses_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("address");
    const TWebAddresses defaults = DefaultWebAddresses();
    QTest::newRow("F1: Website") << "/DEFAULT" << false << int(Qt::Key_F1) << defaults.Website;
    QTest::newRow("F2: Donate") << "/DEFAULT" << false << int(Qt::Key_F2) << defaults.Donate;
    QTest::newRow("F1: the stored address") << "" << true << int(Qt::Key_F1) << kStoredWebsite;
    QTest::newRow("F2: a stored local file is ignored")
        << "" << true << int(Qt::Key_F2) << defaults.Donate;
    QTest::newRow("F1 under /DEFAULT: nothing stored is read")
        << "/DEFAULT" << true << int(Qt::Key_F1) << defaults.Website;
  }
  void keysOpenTheAddresses() {
    QFETCH(QString, args);
    QFETCH(bool, stored);
    QFETCH(int, key);
    QFETCH(QString, address);
    QFile::remove(DefaultSettingsFilePath());
    if (stored) {
      const std::unique_ptr<ISettingsStore> store = CreateSettingsStore();
      QVERIFY(store->Open(true));
      QVERIFY(WriteSetting(*store, QStringLiteral("WebsiteAddress"), kStoredWebsite));
      QVERIFY(WriteSetting(*store, QStringLiteral("DonateAddress"), QStringLiteral("file:///bin/sh")));
      QVERIFY(store->Close());
    }
    TMainFormDeps deps;
    deps.Args = args.isEmpty() ? QStringList{} : QStringList{args};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    // The stored file address is reported as ignored when the window comes up.
    const bool reported = stored && args.isEmpty();
    if (reported)
      fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (reported)
      QTRY_COMPARE(fPrompt.Calls.size(), 1);
    QTest::keyClick(w.windowHandle(), Qt::Key(key));
    QTRY_COMPARE(Opened(), QStringList{address});
    // Nothing is shown afterwards.
    QCOMPARE(fPrompt.Calls.size(), reported ? 1 : 0);
    if (reported)
      QVERIFY2(fPrompt.Calls[0].Text.contains(QStringLiteral("DonateAddress")) &&
                   !fPrompt.Calls[0].Text.contains(QStringLiteral("WebsiteAddress")),
               qPrintable(fPrompt.Calls[0].Text));
    fPrompt.Calls.clear();
  }

  // An opener that is there but finds no browser (xdg-open's status 3) or whose browser
  // fails (4) is heard of: F1 says that the address could not be opened, and why.
  void openerThatFailsIsHeardOf_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    QTest::newRow("no browser") << 3 << "No web browser was found to open it.";
    QTest::newRow("the browser failed") << 4 << "The web browser could not open it.";
  }
  void openerThatFailsIsHeardOf() {
    QFETCH(int, status);
    QFETCH(QString, why);
    QTemporaryDir bin;
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + fLog.toUtf8() + "'\nexit " +
                 QByteArray::number(status) + "\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    QTest::keyClick(w.windowHandle(), Qt::Key_F1);
    QTRY_COMPARE(fPrompt.Calls.size(), 1);
    qputenv("PATH", path);
    QCOMPARE(Opened(), QStringList{DefaultWebAddresses().Website}); // it was handed on
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("The address could not be opened:\r\n") +
                                        DefaultWebAddresses().Website + QStringLiteral("\r\n\r\n") +
                                        why + QStringLiteral(" Open it in a web browser by hand."));
    fPrompt.Calls.clear();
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
