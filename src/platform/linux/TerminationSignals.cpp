// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end, read by the handler: a plain int is written once before the handlers
// are installed and cleared only after they are removed.
volatile sig_atomic_t gWriteFd = -1;
int gReadFd = -1;
struct sigaction gPrevious[3];
std::atomic<bool> gInUse{false};

extern "C" void OnTerminationSignal(int aSignal) {
  // Only async-signal-safe calls here: write(2), and errno kept for the code we interrupted.
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(aSignal);
  if (gWriteFd >= 0)
    (void)!::write(gWriteFd, &number, 1); // a full pipe already holds a pending signal
  errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *aParent) : QObject(aParent) {
  if (gInUse.exchange(true))
    return;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    gInUse = false;
    return;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  gReadFd = fds[0];
  gWriteFd = fds[1];

  fNotifier = new QSocketNotifier(gReadFd, QSocketNotifier::Read, this);
  connect(fNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPending);

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i)
    ::sigaction(kSignals[i], &action, &gPrevious[i]);
  fActive = true;
}

TTerminationSignals::~TTerminationSignals() {
  if (!fActive)
    return;
  for (int i = 0; i < 3; ++i)
    ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  delete fNotifier;
  const int writeFd = gWriteFd;
  gWriteFd = -1;
  ::close(writeFd);
  ::close(gReadFd);
  gReadFd = -1;
  gInUse = false;
}

void TTerminationSignals::ReadPending() {
  unsigned char number = 0;
  while (::read(gReadFd, &number, 1) == 1)
    emit Received(number);
}
