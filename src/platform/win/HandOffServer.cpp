// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandOffServer.h"

#include "HandOffRecord.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <windows.h>

Q_LOGGING_CATEGORY(lcHandOffServer, "fenwo.handoff.server", QtInfoMsg)

namespace {

THandOffServer::TReplyHandler ReplyOf(THandOffServer::THandler aHandler) {
  if (!aHandler)
    return {};
  return [handler = std::move(aHandler)](quint64 aKind, const QByteArray &aPayload) {
    return EncodeHandOffAnswer(handler(aKind, aPayload));
  };
}

LRESULT CALLBACK HandOffWindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam) {
  if (aMessage == WM_COPYDATA) {
    auto *server =
        reinterpret_cast<THandOffServer *>(GetWindowLongPtrW(aWindow, GWLP_USERDATA));
    const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(aLParam);
    if (!server || !data)
      return 0;
    // The size is the sender's word: more than a record can be is not even copied.
    if (data->cbData > kHandOffMaxPayload || (data->cbData && !data->lpData))
      return 0;
    const QByteArray payload(static_cast<const char *>(data->lpData), int(data->cbData));
    return LRESULT(server->AnswerCopyData(quint64(data->dwData), payload));
  }
  return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
}

bool RegisterHandOffClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HandOffWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHandOffWindowClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

} // namespace

// One pipe connection: reads one frame, hands it over, answers, ends.
class THandOffConnection : public QObject {
public:
  THandOffConnection(THandOffServer &aServer, QLocalSocket *aSocket, int aTimeoutMs,
                     std::function<void(std::optional<int>)> aFinished)
      : QObject(&aServer), fServer(aServer), fSocket(aSocket), fFinished(std::move(aFinished)) {
    fSocket->setParent(this);
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, [this] {
      qCInfo(lcHandOffServer) << "hand-off: a peer sent no whole record in time";
      End(std::nullopt);
    });
    connect(fSocket, &QLocalSocket::readyRead, this, [this] { ReadSome(); });
    connect(fSocket, &QLocalSocket::disconnected, this, [this] {
      if (!fDone)
        End(std::nullopt);
    });
    fTimer.start(aTimeoutMs);
  }

  void ReadSome() {
    while (!fDone) {
      const qint64 wanted = fReader.BytesWanted();
      if (wanted <= 0 || fSocket->bytesAvailable() <= 0)
        return;
      const QByteArray bytes = fSocket->read(qMin<qint64>(wanted, 64));
      if (bytes.isEmpty())
        return;
      switch (fReader.Feed(bytes)) {
      case THandOffFrameReader::TState::NeedMore:
        break;
      case THandOffFrameReader::TState::TooLarge:
        qCInfo(lcHandOffServer) << "hand-off: an oversized record was answered 0";
        End(EncodeHandOffAnswer(0));
        return;
      case THandOffFrameReader::TState::Complete:
        End(fServer.AnswerFrame(fReader.Kind(), fReader.Payload()));
        return;
      }
    }
  }

private:
  void End(std::optional<QByteArray> aAnswer) {
    if (fDone)
      return;
    fDone = true;
    fTimer.stop();
    std::optional<int> answered;
    if (aAnswer) {
      fSocket->write(*aAnswer);
      fSocket->flush();
      answered = DecodeHandOffAnswer(aAnswer->left(kHandOffAnswerSize)).value_or(0);
    }
    fSocket->disconnectFromServer();
    const auto finished = fFinished;
    deleteLater();
    finished(answered);
  }

  THandOffServer &fServer;
  QLocalSocket *fSocket;
  std::function<void(std::optional<int>)> fFinished;
  QTimer fTimer;
  THandOffFrameReader fReader;
  bool fDone = false;
};

THandOffServer::THandOffServer(THandler aHandler, QObject *aParent)
    : QObject(aParent), fHandler(ReplyOf(std::move(aHandler))) {}

THandOffServer::~THandOffServer() {
  Close();
  for (QObject *child : children())
    if (auto *connection = dynamic_cast<THandOffConnection *>(child))
      delete connection;
}

bool THandOffServer::Listen(const QString &aPath, QString *aError) {
  Close();
  fServer = new QLocalServer(this);
  // The pipe's access list names this user only.
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  fServer->setMaxPendingConnections(kMaxConnections * 2);
  if (!fServer->listen(aPath)) {
    if (aError)
      *aError = fServer->errorString();
    delete fServer;
    fServer = nullptr;
    return false;
  }
  connect(fServer, &QLocalServer::newConnection, this, &THandOffServer::AcceptPending);
  UpdateWindow();
  return true;
}

void THandOffServer::Close() {
  if (fWindow) {
    DestroyWindow(static_cast<HWND>(fWindow));
    fWindow = nullptr;
  }
  if (!fServer)
    return;
  fServer->close();
  delete fServer;
  fServer = nullptr;
}

bool THandOffServer::IsListening() const { return fServer && fServer->isListening(); }

void THandOffServer::SetHandler(THandler aHandler) { SetReplyHandler(ReplyOf(std::move(aHandler))); }

void THandOffServer::SetReplyHandler(TReplyHandler aHandler) {
  fHandler = std::move(aHandler);
  UpdateWindow();
  if (fHandler)
    AcceptPending();
}

void THandOffServer::UpdateWindow() {
  const bool wanted = IsListening() && bool(fHandler);
  if (wanted == bool(fWindow))
    return;
  if (!wanted) {
    DestroyWindow(static_cast<HWND>(fWindow));
    fWindow = nullptr;
    return;
  }
  if (!RegisterHandOffClass()) {
    qCWarning(lcHandOffServer) << "hand-off: the window class cannot be registered";
    return;
  }
  // Top-level (a message-only window is not found by its class), never shown.
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kHandOffWindowClass, L"Fenwo Paint hand-off",
                                WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    qCWarning(lcHandOffServer) << "hand-off: the window cannot be made" << GetLastError();
    return;
  }
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // A program of lower integrity (and one of the same user running elevated asking us)
  // may send the record: its form is checked before anything is done with it.
  ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
  fWindow = window;
}

long long THandOffServer::AnswerCopyData(quint64 aKind, const QByteArray &aPayload) {
  if (!fHandler)
    return 0;
  // Only the monitor record comes this way; the run commands answer more than a number.
  if (aKind != kHandOffKindMonitor) {
    emit Answered(0);
    return 0;
  }
  const QByteArray answer = fHandler(aKind, aPayload);
  const int value = DecodeHandOffAnswer(answer.left(kHandOffAnswerSize)).value_or(0);
  emit Answered(value);
  return value;
}

QByteArray THandOffServer::AnswerFrame(quint64 aKind, const QByteArray &aPayload) {
  return fHandler ? fHandler(aKind, aPayload) : EncodeHandOffAnswer(0);
}

void THandOffServer::AcceptPending() {
  if (!fHandler || !fServer)
    return; // held in the queue until there is a handler
  while (QLocalSocket *socket = fServer->nextPendingConnection()) {
    if (fOpen >= kMaxConnections) {
      qCWarning(lcHandOffServer) << "hand-off: too many open connections, one dropped";
      socket->abort();
      socket->deleteLater();
      emit Dropped();
      continue;
    }
    Serve(socket);
  }
}

void THandOffServer::Serve(QLocalSocket *aSocket) {
  ++fOpen;
  QPointer<THandOffServer> self(this);
  auto *connection = new THandOffConnection(*this, aSocket, fReadTimeoutMs,
                                            [self](std::optional<int> aAnswer) {
                                              if (!self)
                                                return;
                                              --self->fOpen;
                                              if (aAnswer)
                                                emit self->Answered(*aAnswer);
                                              else
                                                emit self->Dropped();
                                            });
  connection->ReadSome(); // bytes may have come with the connection
}
