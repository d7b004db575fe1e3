// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server's idle time from the MIT-SCREEN-SAVER extension. XTest events count as
// input too, so the program's own moves reset it.

#include "IdleReader.h"

#include <memory>

struct _XDisplay;
struct TXScreenSaverCalls;
class TX11Connection;

class TX11IdleReader : public IIdleReader {
public:
  // Talks to aDisplayName, or with nullptr to $DISPLAY through Qt's connection when made
  // on the main thread of a program on X11; used from the thread that made it. Check
  // Ok() before use.
  explicit TX11IdleReader(const char *aDisplayName = nullptr);
  ~TX11IdleReader() override;
  TX11IdleReader(const TX11IdleReader &) = delete;
  TX11IdleReader &operator=(const TX11IdleReader &) = delete;

  // True when the display was opened and offers the extension.
  bool Ok() const { return fDisplay != nullptr; }
  QString Error() const { return fError; }

  std::optional<qint64> IdleMs() override;
  QString Name() const override { return QStringLiteral("X11 MIT-SCREEN-SAVER"); }

private:
  std::unique_ptr<TX11Connection> fConnection;
  _XDisplay *fDisplay = nullptr;
  const TXScreenSaverCalls *fCalls = nullptr;
  QString fError;
};
