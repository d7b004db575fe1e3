// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

// Follows UPower's OnBattery property. The constructor subscribes to changes and then asks for the
// current value without blocking; that answer and the later change signals write the same fields
// and emit Changed. Getters only return what was stored last.
const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

TPowerWatcher::TPowerWatcher(const QDBusConnection &aSystemBus, QObject *aParent)
    : TPowerSourceWatch(aParent), fBus(aSystemBus) {
  if (!fBus.isConnected()) {
    fAnswered = true;
    fWhyNot = QStringLiteral("The system bus cannot be reached, so the power source is not known");
    // Queued, because nobody can have connected to Changed while the constructor is still running.
    QMetaObject::invokeMethod(this, &TPowerSourceWatch::Changed, Qt::QueuedConnection);
    return;
  }
  // Subscribed before the first read, so a change that falls between the two is not missed.
  fBus.connect(kUPower, kUPowerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
               SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
  ReadOnBattery();
}

void TPowerWatcher::ReadOnBattery() {
  // UPower is started by the bus when it is installed but not running.
  QDBusMessage get = QDBusMessage::createMethodCall(kUPower, kUPowerPath, kProperties,
                                                    QStringLiteral("Get"));
  get << kUPower << QStringLiteral("OnBattery");
  auto *call = new QDBusPendingCallWatcher(fBus.asyncCall(get, 5000), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *aCall) {
    aCall->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *aCall;
    fAnswered = true;
    // A valid answer also clears an earlier reason. A failed read after a good one leaves the last
    // known value standing, since the reason is set only while fAvailable is false.
    if (reply.isValid()) {
      fAvailable = true;
      fOnBattery = reply.value().variant().toBool();
      fWhyNot.clear();
    } else if (!fAvailable) {
      fWhyNot = QStringLiteral("UPower does not answer on this computer, so the power source "
                               "is not known (%1)")
                    .arg(reply.error().name());
    }
    emit Changed();
  });
}

void TPowerWatcher::PropertiesChanged(const QString &aInterface, const QVariantMap &aChanged,
                                      const QStringList &aInvalidated) {
  // UPower uses the same string as bus name and interface name, hence the one constant for both.
  if (aInterface != kUPower)
    return;
  if (aChanged.contains(QStringLiteral("OnBattery"))) {
    fAnswered = true;
    fAvailable = true;
    fWhyNot.clear();
    fOnBattery = aChanged.value(QStringLiteral("OnBattery")).toBool();
    emit Changed();
  } else if (aInvalidated.contains(QStringLiteral("OnBattery"))) {
    // An invalidated property is named without its new value, so it has to be fetched.
    ReadOnBattery();
  }
}
