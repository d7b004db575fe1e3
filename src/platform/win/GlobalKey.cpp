// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: no global key yet (RegisterHotKey would give one); the item says so.
#include "GlobalKey.h"

#include <QMetaObject>

namespace {

class TNoGlobalKey final : public TGlobalKey {
public:
  using TGlobalKey::TGlobalKey;
  bool Available() const override { return false; }
  QString WhyUnavailable() const override {
    return QStringLiteral("Not available on Windows in this version");
  }
  void Bind(const QKeySequence &) override {
    QMetaObject::invokeMethod(this, [this] { emit Bound(false, WhyUnavailable()); },
                              Qt::QueuedConnection);
  }
};

} // namespace

TGlobalKey *CreateGlobalKey(QObject *aParent) { return new TNoGlobalKey(aParent); }
