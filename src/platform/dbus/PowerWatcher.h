// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the computer runs on battery: UPower's OnBattery on the system bus, read once
// and then followed by its PropertiesChanged (only from the owner of UPower's name).
// Where UPower does not answer, Available() is false and WhyNot() says why.

#include "DesktopState.h"

#include <QDBusConnection>
#include <QString>

class TPowerWatcher final : public TPowerSourceWatch {
  Q_OBJECT

public:
  explicit TPowerWatcher(const QDBusConnection &aSystemBus, QObject *aParent = nullptr);

  // Known once the first answer came (Answered()).
  bool Answered() const override { return fAnswered; }
  bool Available() const override { return fAvailable; }
  bool OnBattery() const override { return fAvailable && fOnBattery; }
  QString WhyNot() const override { return fWhyNot; }

private slots:
  void PropertiesChanged(const QString &aInterface, const QVariantMap &aChanged,
                         const QStringList &aInvalidated);

private:
  void ReadOnBattery();

  QDBusConnection fBus;
  bool fAnswered = false;
  bool fAvailable = false;
  bool fOnBattery = false;
  QString fWhyNot;
};
