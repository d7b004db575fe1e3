// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop connection that breaks (the Wayland compositor dropped the program, or died)
// ends the program inside Qt, at once, with only a message: "The Wayland connection
// broke. Did the Wayland compositor die?". That message is the one moment left, so it
// is watched for: aOnLost runs then, on the main thread, before the program ends, to
// store what would be lost (as a termination signal's close does, without the window).

#include <QString>
#include <functional>

// Watches while it lives (one at a time; the message still reaches the error output).
class TLostDisplayWatch {
public:
  explicit TLostDisplayWatch(std::function<void()> aOnLost);
  ~TLostDisplayWatch();
  TLostDisplayWatch(const TLostDisplayWatch &) = delete;
  TLostDisplayWatch &operator=(const TLostDisplayWatch &) = delete;
};

// Whether aMessage is Qt's word that the desktop connection is gone.
bool IsLostDisplayMessage(const QString &aMessage);
