// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the session has seen no input from the user (keyboard, pointer), as the
// desktop itself counts it. One back end per kind of session, chosen at start.

#include <QString>
#include <memory>
#include <optional>

class IIdleReader {
public:
  virtual ~IIdleReader() = default;
  // Milliseconds since the last input; nothing when the reading fails this time.
  virtual std::optional<qint64> IdleMs() = 0;
  // A short name of the source, for diagnostics.
  virtual QString Name() const = 0;
};

struct TIdleReaderChoice {
  std::unique_ptr<IIdleReader> Reader; // null when the idle time cannot be read
  QString WhyNot;                      // a sentence for the user when Reader is null
};

// Picks the reader that fits the running session: the X server's screen-saver idle time
// on X11, GNOME's idle monitor on a GNOME Wayland session.
TIdleReaderChoice CreateIdleReader();
