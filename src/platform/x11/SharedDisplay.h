// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X connection a back end uses on the main thread: Qt's own when the program runs on
// X11 and the back end asks for the default display, so the program holds one connection
// to the server, not one per back end; else one of its own.

struct _XDisplay;

class TX11Connection {
public:
  // aDisplayName nullptr: $DISPLAY, through Qt's connection when there is one.
  explicit TX11Connection(const char *aDisplayName);
  ~TX11Connection();
  TX11Connection(const TX11Connection &) = delete;
  TX11Connection &operator=(const TX11Connection &) = delete;

  _XDisplay *Display() const { return fDisplay; }
  // Whether the connection is Qt's (not closed here).
  bool Shared() const { return fDisplay && !fOwned; }

private:
  _XDisplay *fDisplay = nullptr;
  bool fOwned = false;
};
