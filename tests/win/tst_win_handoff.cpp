// SPDX-License-Identifier: GPL-3.0-or-later
// The running instance's end of the hand-off on Windows, on its own: the window of the
// class TMainFormTavlek that takes the monitor record (there only once a handler is),
// its answers to records of the right and the wrong form, the run commands over the
// pipe, and the pipe's access list, which names this user alone.
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "HandOffServer.h"
#include "InstanceLock.h"
#include "UserIdentity.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

QString PipeName() {
  return QStringLiteral("\\\\.\\pipe\\fenwo-test-%1").arg(QCoreApplication::applicationPid());
}

// Sends from another thread, as a second start does from its own process: the server's
// thread keeps serving meanwhile.
template <class F> auto FromAnotherThread(F aSend) {
  using R = decltype(aSend());
  R result{};
  QThread *thread = QThread::create([&] { result = aSend(); });
  thread->start();
  while (!thread->wait(10))
    QCoreApplication::processEvents();
  delete thread;
  return result;
}

} // namespace

class TestWinHandOff : public QObject {
  Q_OBJECT

private slots:
  void copyDataAnswers_data() {
    QTest::addColumn<quint64>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("handled");
    QTest::newRow("monitor 1") << quint64(1) << EncodeMonitorIndex(1) << 1 << 1;
    QTest::newRow("five bytes") << quint64(1) << QByteArray(5, '\1') << 0 << 1;
    QTest::newRow("another kind") << quint64(2) << EncodeMonitorIndex(1) << 0 << 0;
    QTest::newRow("oversized") << quint64(1) << QByteArray(4096, '\1') << 0 << 0;
  }
  void copyDataAnswers() {
    QFETCH(quint64, kind);
    QFETCH(QByteArray, payload);
    QFETCH(int, answer);
    QFETCH(int, handled);
    int calls = 0;
    THandOffServer server;
    QVERIFY(server.Listen(PipeName()));
    // Listening, but no handler yet: no window for a second start to find.
    QVERIFY(!server.CopyDataWindow());
    QVERIFY(!FindWindowW(kHandOffWindowClass, nullptr));
    server.SetHandler([&calls](quint64 aKind, const QByteArray &aPayload) {
      ++calls;
      return DecodeMonitorIndex(aKind, aPayload) ? 1 : 0;
    });
    QVERIFY(server.CopyDataWindow());
    QCOMPARE(FindWindowW(kHandOffWindowClass, nullptr), static_cast<HWND>(server.CopyDataWindow()));

    const THandOffSendResult sent = FromAnotherThread([&] {
      // The monitor kind goes as WM_COPYDATA whatever the payload; another kind is
      // put into a window message here by hand, as a stray sender would.
      if (kind == kHandOffKindMonitor)
        return SendHandOff(PipeName(), kind, payload, 5000);
      THandOffSendResult r;
      COPYDATASTRUCT data{ULONG_PTR(kind), DWORD(payload.size()), const_cast<char *>(payload.constData())};
      DWORD_PTR value = 0;
      r.Connected = SendMessageTimeoutW(FindWindowW(kHandOffWindowClass, nullptr), WM_COPYDATA, 0,
                                        reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, 5000, &value) != 0;
      r.Answer = qint32(value);
      return r;
    });
    QVERIFY(sent.Connected);
    QCOMPARE(sent.Answer, std::optional<qint32>(answer));
    QCOMPARE(calls, handled);
    server.Close();
    QVERIFY(!FindWindowW(kHandOffWindowClass, nullptr));
  }

  void runCommandOverThePipe() {
    THandOffServer server;
    QVERIFY(server.Listen(PipeName()));
    server.SetReplyHandler([](quint64 aKind, const QByteArray &aPayload) {
      if (!DecodeRunCommand(aKind, aPayload))
        return EncodeHandOffAnswer(0);
      return EncodeRunCommandAnswer({true, 61, 7});
    });
    TRunCommandRecord record;
    record.Command = TRunCommand::Status;
    const THandOffSendResult sent = FromAnotherThread([&] {
      return SendHandOff(PipeName(), kHandOffKindRunCommand, EncodeRunCommand(record), 5000,
                         kRunCommandAnswerSize);
    });
    QVERIFY2(sent.Answer, qPrintable(sent.Error));
    const std::optional<TRunState> state = DecodeRunCommandAnswer(sent.Reply);
    QVERIFY(state);
    QCOMPARE(RunStateLine(*state), QStringLiteral("running\t00:01:01\t7"));

    const THandOffSendResult wrong = FromAnotherThread([&] {
      return SendHandOff(PipeName(), kHandOffKindRunCommand, QByteArray(3, '\0'), 5000,
                         kRunCommandAnswerSize);
    });
    QCOMPARE(wrong.Answer, std::optional<qint32>(0));
  }

  // A peer that connects and sends nothing is let go after the read timeout; the next
  // one is served.
  void silentPeerDropped() {
    THandOffServer server;
    server.SetReadTimeout(300);
    QVERIFY(server.Listen(PipeName()));
    server.SetHandler([](quint64, const QByteArray &) { return 1; });
    QSignalSpy dropped(&server, &THandOffServer::Dropped);
    QLocalSocket silent;
    silent.connectToServer(PipeName());
    QVERIFY(silent.waitForConnected(3000));
    QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, 5000);
    QCOMPARE(server.OpenConnections(), 0);
  }

  // Only this user may open the pipe: its access list allows no one else.
  void pipeOpenToThisUserOnly() {
    THandOffServer server;
    QVERIFY(server.Listen(PipeName()));
    const std::wstring name = PipeName().toStdWString();
    HANDLE pipe = CreateFileW(name.c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY2(pipe != INVALID_HANDLE_VALUE, qPrintable(QString::number(GetLastError())));
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD got = GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, &dacl, nullptr, &descriptor);
    CloseHandle(pipe);
    QCOMPARE(got, DWORD(ERROR_SUCCESS));
    QVERIFY2(dacl, "a pipe without an access list is open to everyone");
    QStringList allowed;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      void *ace = nullptr;
      QVERIFY(GetAce(dacl, i, &ace));
      const auto *header = static_cast<const ACE_HEADER *>(ace);
      if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
        continue;
      auto *allowedAce = static_cast<ACCESS_ALLOWED_ACE *>(ace);
      LPWSTR text = nullptr;
      QVERIFY(ConvertSidToStringSidW(reinterpret_cast<PSID>(&allowedAce->SidStart), &text));
      allowed << QString::fromWCharArray(text);
      LocalFree(text);
    }
    LocalFree(descriptor);
    QCOMPARE(allowed, QStringList{CurrentUserSid()});
  }

  // The instance mutex: free, it is ours; held by a live process, it is not; the holder
  // gone, the next asker takes it.
  void instanceMutex() {
    const QString name = QStringLiteral("Local\\FenwoPaintTest-%1").arg(QCoreApplication::applicationPid());
    TInstanceLock first(name);
    QCOMPARE(first.TryAcquire(), TInstanceLock::TResult::Acquired);
    // Ownership of a mutex is a thread's: another thread of the process stands for
    // another process here.
    const auto other = [&name] {
      TInstanceLock second(name);
      return second.TryAcquire();
    };
    QCOMPARE(FromAnotherThread(other), TInstanceLock::TResult::HeldElsewhere);
    first.Release();
    QCOMPARE(FromAnotherThread(other), TInstanceLock::TResult::Acquired);
    QVERIFY(TInstanceLock::NamesMutex(name));
    QVERIFY(!TInstanceLock::NamesMutex(QStringLiteral("C:/users/me/pending-1.db.lock")));
  }
};

QTEST_MAIN(TestWinHandOff)
#include "tst_win_handoff.moc"
