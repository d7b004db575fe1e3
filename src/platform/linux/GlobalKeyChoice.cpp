// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalKey.h"

#include "PointerChoice.h"
#include "dbus/PortalGlobalKey.h"
#include "x11/X11GlobalKey.h"

#include <QDBusConnection>

namespace {

// Where no way exists: the item says why.
class TNoGlobalKey final : public TGlobalKey {
public:
  TNoGlobalKey(QString aWhy, QObject *aParent) : TGlobalKey(aParent), fWhy(std::move(aWhy)) {}
  bool Available() const override { return false; }
  QString WhyUnavailable() const override { return fWhy; }
  void Bind(const QKeySequence &) override {
    // Queued, so Bound comes after Bind() has returned; with this as context, the call is dropped
    // if the object is deleted first.
    QMetaObject::invokeMethod(this, [this] { emit Bound(false, fWhy); }, Qt::QueuedConnection);
  }

private:
  QString fWhy;
};

} // namespace

// The result is never null: where no key can be had, a TNoGlobalKey carries the reason. aParent is
// handed to whichever object is returned.
TGlobalKey *CreateGlobalKey(QObject *aParent) {
  if (!TSessionInfo::FromEnvironment().IsWayland()) {
    auto *x11 = new TX11GlobalKey(nullptr, aParent);
    if (x11->Available())
      return x11;
    // Fetched before the delete, as the object is asked for it.
    const QString why = x11->WhyUnavailable();
    delete x11;
    return new TNoGlobalKey(why, aParent);
  }
  QString why;
  if (TPortalGlobalKey *portal = TPortalGlobalKey::Start(QDBusConnection::sessionBus(), aParent, &why))
    return portal;
  return new TNoGlobalKey(why, aParent);
}
