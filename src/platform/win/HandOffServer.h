// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running instance's end of the hand-off on Windows, two ways in:
// - the monitor record comes as WM_COPYDATA (dwData 1, cbData 4, the index) to a hidden
//   top-level window of the class TMainFormTavlek that this object makes, which a second
//   start finds by its class; the answer, 1 or 0, is the message's result;
// - the run commands come over a named pipe whose access list admits this user only,
//   one frame per connection (see HandOffRecord.h), answered on the same pipe.
// Both reach the handler on the main thread. Reads from the pipe are event-driven and
// bounded; a connection whose frame has not come within the read timeout is dropped.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The class name of the window that takes the monitor record.
inline constexpr wchar_t kHandOffWindowClass[] = L"TMainFormTavlek";

class THandOffServer : public QObject {
  Q_OBJECT

public:
  // Answers 1 when the record had the right form, else 0.
  using THandler = std::function<int(quint64 aKind, const QByteArray &aPayload)>;
  // Answers the bytes to send back, as they are (a record kind with a longer answer).
  using TReplyHandler = std::function<QByteArray(quint64 aKind, const QByteArray &aPayload)>;

  static constexpr int kDefaultReadTimeoutMs = 2000;
  static constexpr int kMaxConnections = 8;

  explicit THandOffServer(THandler aHandler = {}, QObject *aParent = nullptr);
  ~THandOffServer() override;

  // Starts listening on the pipe aPath (and, once a handler is set, takes window
  // messages). Call this only while holding the instance mutex.
  bool Listen(const QString &aPath, QString *aError = nullptr);
  void Close();
  bool IsListening() const;

  // Records that come while no handler is set wait: pipe connections in the queue,
  // unread; the window is made only when there is a handler, so a second start finds
  // none before and tries again.
  void SetHandler(THandler aHandler);
  void SetReplyHandler(TReplyHandler aHandler);

  void SetReadTimeout(int aMs) { fReadTimeoutMs = aMs; }
  int OpenConnections() const { return fOpen; }
  // The window that takes WM_COPYDATA (an HWND), null while there is none.
  void *CopyDataWindow() const { return fWindow; }

  // Serves one WM_COPYDATA record: the handler's answer (0 for none, or for a record the
  // handler does not take).
  long long AnswerCopyData(quint64 aKind, const QByteArray &aPayload);
  // Serves one frame that came over the pipe: the bytes to send back.
  QByteArray AnswerFrame(quint64 aKind, const QByteArray &aPayload);

signals:
  // A record was read and answered.
  void Answered(int aAnswer);
  // A connection ended without a frame: too many at once, timeout, or the peer went away.
  void Dropped();

private:
  void AcceptPending();
  void Serve(QLocalSocket *aSocket);
  void UpdateWindow();

  TReplyHandler fHandler;
  QLocalServer *fServer = nullptr;
  void *fWindow = nullptr;
  int fReadTimeoutMs = kDefaultReadTimeoutMs;
  int fOpen = 0;
};
