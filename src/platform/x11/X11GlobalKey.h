// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global key of an X11 session: a passive grab of the key with its modifiers on the
// root window (also with Caps Lock and Num Lock on), on a connection of its own whose
// events are read when they arrive. A key another client has grabbed is refused by the
// server (BadAccess), and said so.

#include "GlobalKey.h"

#include <memory>

struct _XDisplay;
class QSocketNotifier;

class TX11GlobalKey final : public TGlobalKey {
  Q_OBJECT

public:
  explicit TX11GlobalKey(const char *aDisplayName = nullptr, QObject *aParent = nullptr);
  ~TX11GlobalKey() override;

  bool Available() const override { return fDisplay != nullptr; }
  QString WhyUnavailable() const override;
  void Bind(const QKeySequence &aKey) override;
  // The key held now (empty when none); answers at once, for tests.
  bool BindNow(const QKeySequence &aKey, QString *aWhyNot);

private:
  void Ungrab();
  void ReadEvents();

  _XDisplay *fDisplay = nullptr;
  std::unique_ptr<QSocketNotifier> fNotifier;
  int fKeyCode = 0;
  unsigned fModifiers = 0;
  bool fDown = false;
};
