// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global key on Wayland desktops that offer the XDG desktop portal's GlobalShortcuts
// (KDE Plasma 5.27): a session of the portal with one shortcut, "toggle-run", bound with
// the preferred key; the desktop keeps the user's binding for the program, so binding it
// again at the next start restores it. Its Activated signal, from the portal's owner
// only and for this session, toggles the run.

#include "GlobalKey.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

#include <functional>

// One shortcut as the portal carries it: (sa{sv}).
struct TPortalShortcut {
  QString Id;
  QVariantMap Properties;
};
Q_DECLARE_METATYPE(TPortalShortcut)
using TPortalShortcuts = QList<TPortalShortcut>;
Q_DECLARE_METATYPE(TPortalShortcuts)
QDBusArgument &operator<<(QDBusArgument &aArg, const TPortalShortcut &aShortcut);
const QDBusArgument &operator>>(const QDBusArgument &aArg, TPortalShortcut &aShortcut);

inline constexpr char kToggleRunShortcut[] = "toggle-run";

// "CTRL+ALT+SHIFT+f": the key as the portal's shortcuts are written; empty for a key it
// cannot name.
QString PortalTrigger(const QKeySequence &aKey);

class TPortalGlobalKey final : public TGlobalKey {
  Q_OBJECT

public:
  // Null when the portal offers no GlobalShortcuts on aBus (then aWhyNot says why).
  static TPortalGlobalKey *Start(const QDBusConnection &aBus, QObject *aParent, QString *aWhyNot);
  ~TPortalGlobalKey() override;

  bool Available() const override { return true; }
  QString WhyUnavailable() const override { return {}; }
  void Bind(const QKeySequence &aKey) override;

private slots:
  void RequestAnswered(uint aResponse, const QVariantMap &aResults);
  void ShortcutActivated(const QDBusMessage &aMessage);

private:
  TPortalGlobalKey(const QDBusConnection &aBus, QObject *aParent);
  void Ask(const QString &aMethod, QVariantList aArgs, std::function<void(uint, const QVariantMap &)> aNext);
  void BindShortcut();
  void CloseSession();

  QDBusConnection fBus;
  QDBusObjectPath fSession;
  QString fRequestPath;
  std::function<void(uint, const QVariantMap &)> fNext;
  QKeySequence fKey;
  int fTokenCounter = 0;
};
