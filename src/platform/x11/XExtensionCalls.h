// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calls of the XTest and screen-saver extensions, taken from their libraries when
// first asked for rather than linked: a start maps neither, a window that never moves
// the pointer never opens XTest, and only "Pause While I'm Active" needs the
// screen-saver extension.

#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

struct TXTestCalls {
  decltype(&XTestQueryExtension) QueryExtension;
  decltype(&XTestFakeMotionEvent) FakeMotionEvent;
  decltype(&XTestFakeButtonEvent) FakeButtonEvent;
  decltype(&XTestFakeKeyEvent) FakeKeyEvent;
};

struct TXScreenSaverCalls {
  decltype(&XScreenSaverQueryExtension) QueryExtension;
  decltype(&XScreenSaverQueryInfo) QueryInfo;
  decltype(&XScreenSaverSelectInput) SelectInput;
};

// Null when the library cannot be opened or lacks one of the calls (then aWhy, when
// given, says why). Opened once for the process, on the first call; safe from any
// thread.
const TXTestCalls *XTestCalls(std::string *aWhy = nullptr);
const TXScreenSaverCalls *XScreenSaverCalls(std::string *aWhy = nullptr);
