// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlace.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// sway's IPC (as i3's): "i3-ipc", the payload's length and the message type, both 32-bit
// in the machine's order, then the payload.
constexpr char kMagic[] = "i3-ipc";
constexpr int kMagicSize = 6;
constexpr quint32 kGetTree = 4;
constexpr int kHeaderSize = kMagicSize + 8;
// The tree is asked on the main thread: a compositor that does not answer at once is not
// waited for.
constexpr int kIpcTimeoutMs = 300;

// A connected socket that is closed with this object.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

// Waits until aFd is ready for aEvents; false on a timeout or an error.
bool WaitFor(int aFd, short aEvents) {
  pollfd ready{aFd, aEvents, 0};
  int answer = 0;
  do
    answer = ::poll(&ready, 1, kIpcTimeoutMs);
  while (answer < 0 && errno == EINTR);
  return answer > 0 && (ready.revents & aEvents);
}

std::optional<QByteArray> AskSway(const QString &aSocket, quint32 aType) {
  const QByteArray path = aSocket.toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
    return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  TFd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.Fd < 0)
    return std::nullopt;
  if (::connect(socket.Fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0 &&
      !(errno == EINPROGRESS && WaitFor(socket.Fd, POLLOUT)))
    return std::nullopt;

  QByteArray request(kMagic, kMagicSize);
  const quint32 header[2] = {0, aType};
  request.append(reinterpret_cast<const char *>(header), sizeof header);
  for (qsizetype sent = 0; sent < request.size();) {
    const ssize_t n = ::send(socket.Fd, request.constData() + sent,
                             static_cast<size_t>(request.size() - sent), MSG_NOSIGNAL);
    if (n > 0)
      sent += n;
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
      return std::nullopt;
    else if (n < 0 && errno == EAGAIN && !WaitFor(socket.Fd, POLLOUT))
      return std::nullopt;
  }

  QByteArray answer;
  char chunk[16384];
  while (answer.size() < kHeaderSize ||
         answer.size() < kHeaderSize + static_cast<qsizetype>(
                                           qFromUnaligned<quint32>(answer.constData() + kMagicSize))) {
    const ssize_t n = ::recv(socket.Fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      answer.append(chunk, n);
    } else if (n == 0) {
      return std::nullopt; // closed before the whole answer
    } else if (errno == EAGAIN) {
      if (!WaitFor(socket.Fd, POLLIN))
        return std::nullopt;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
    // A payload far larger than any tree is a wrong answer, not something to wait for.
    if (answer.size() > 64 * 1024 * 1024)
      return std::nullopt;
  }
  if (!answer.startsWith(QByteArray(kMagic, kMagicSize)))
    return std::nullopt;
  const quint32 size = qFromUnaligned<quint32>(answer.constData() + kMagicSize);
  return answer.mid(kHeaderSize, static_cast<qsizetype>(size));
}

QRect RectOf(const QJsonObject &aObject) {
  return QRect(aObject.value(QLatin1String("x")).toInt(), aObject.value(QLatin1String("y")).toInt(),
               aObject.value(QLatin1String("width")).toInt(),
               aObject.value(QLatin1String("height")).toInt());
}

void CollectWindows(const QJsonObject &aNode, qint64 aPid, QList<QJsonObject> &aFound) {
  if (aNode.value(QLatin1String("pid")).toInteger(-1) == aPid)
    aFound.append(aNode);
  for (const char *key : {"nodes", "floating_nodes"})
    for (const QJsonValue &child : aNode.value(QLatin1String(key)).toArray())
      CollectWindows(child.toObject(), aPid, aFound);
}

} // namespace

std::optional<QRect> FindInSwayTree(const QByteArray &aTreeJson, qint64 aPid, const QString &aTitle) {
  const QJsonDocument tree = QJsonDocument::fromJson(aTreeJson);
  if (!tree.isObject())
    return std::nullopt;
  QList<QJsonObject> windows;
  CollectWindows(tree.object(), aPid, windows);
  const QJsonObject *chosen = nullptr;
  for (const QJsonObject &window : std::as_const(windows))
    if (window.value(QLatin1String("name")).toString() == aTitle)
      chosen = &window;
  if (!chosen && windows.size() == 1)
    chosen = &windows.front();
  if (!chosen)
    return std::nullopt;
  // A window hidden on another workspace, or in the scratchpad, has no place on the screen.
  if (chosen->value(QLatin1String("visible")).toBool(true) == false)
    return std::nullopt;
  // "rect" is the container with its border and title; "window_rect" the client's own
  // content, relative to it.
  const QRect container = RectOf(chosen->value(QLatin1String("rect")).toObject());
  const QRect content = RectOf(chosen->value(QLatin1String("window_rect")).toObject());
  if (content.isEmpty())
    return std::nullopt;
  return content.translated(container.topLeft());
}

std::optional<QRect> WindowPlaceInLayout(QWindow *aWindow) {
  if (!aWindow || !aWindow->isVisible())
    return std::nullopt;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb"))
    return aWindow->geometry();
  if (platform != QLatin1String("wayland"))
    return std::nullopt;
  const QString sway = qEnvironmentVariable("SWAYSOCK");
  if (!sway.isEmpty()) {
    if (const std::optional<QByteArray> tree = AskSway(sway, kGetTree))
      if (const std::optional<QRect> place = FindInSwayTree(*tree, getpid(), aWindow->title()))
        return place;
  }
  if ((aWindow->windowStates() & Qt::WindowFullScreen) && aWindow->screen())
    return aWindow->screen()->geometry();
  return std::nullopt;
}
