#pragma once
// The X server's idle time from the MIT-SCREEN-SAVER extension. XTest events count as
// input too, so the program's own moves reset it.

#include "IdleReader.h"

struct _XDisplay;

class TX11IdleReader : public IIdleReader {
public:
  // Opens its own connection to aDisplayName (nullptr: $DISPLAY); used from the thread
  // that made it. Check Ok() before use.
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
  _XDisplay *fDisplay = nullptr;
  QString fError;
};
