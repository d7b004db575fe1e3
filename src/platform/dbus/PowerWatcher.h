// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the computer runs on battery: UPower's OnBattery on the system bus, read once
// and then followed by its PropertiesChanged (only from the owner of UPower's name).
// Where UPower does not answer, Available() is false and WhyNot() says why.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class TPowerWatcher final : public QObject {
  Q_OBJECT

public:
  explicit TPowerWatcher(const QDBusConnection &aSystemBus, QObject *aParent = nullptr);

  // Known once the first answer came (Answered()).
  bool Answered() const { return fAnswered; }
  bool Available() const { return fAvailable; }
  bool OnBattery() const { return fAvailable && fOnBattery; }
  QString WhyNot() const { return fWhyNot; }

signals:
  // The first answer, and every change of OnBattery after it.
  void Changed();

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
