// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stand-ins of the system services a run follows, on a private "system" bus of the
// test's own: logind's manager and this program's session (LockedHint), and UPower
// (OnBattery). Each sends PropertiesChanged as the real one does.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

// Sends org.freedesktop.DBus.Properties.PropertiesChanged for one property.
inline bool SendPropertyChanged(QDBusConnection &aBus, const QString &aPath,
                                const QString &aInterface, const QString &aName,
                                const QVariant &aValue) {
  QDBusMessage signal = QDBusMessage::createSignal(
      aPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
  signal << aInterface << QVariantMap{{aName, aValue}} << QStringList();
  return aBus.send(signal);
}

inline const QString kStandInSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

class TLogindManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
  int Asked = 0;

public slots:
  QDBusObjectPath GetSessionByPID(uint) {
    ++Asked;
    return QDBusObjectPath(kStandInSessionPath);
  }
};

class TLogindSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
  Q_PROPERTY(bool LockedHint READ LockedHint)

public:
  bool Locked = false;
  bool LockedHint() const { return Locked; }
};

class TUPower : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
  Q_PROPERTY(bool OnBattery READ OnBattery)

public:
  bool Battery = false;
  bool OnBattery() const { return Battery; }
};

// Puts an object with its properties and slots on the bus.
inline bool PublishObject(QDBusConnection &aBus, QObject *aObject, const QString &aPath) {
  return aBus.registerObject(aPath, aObject,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
}

// A main for tests with a private session bus and a private system bus.
#define FENWO_TWO_BUS_TEST_MAIN(TestObject)                                                \
  int main(int argc, char **argv) {                                                        \
    fenwo::test::IsolateUserFolders();                                                     \
    TPrivateBus session;                                                                   \
    TPrivateBus system;                                                                    \
    const QString sessionAddress = session.Start();                                        \
    const QString systemAddress = system.Start();                                          \
    if (sessionAddress.isEmpty() || systemAddress.isEmpty()) {                             \
      std::fprintf(stderr, "dbus-daemon would not start\n");                               \
      return 77;                                                                           \
    }                                                                                      \
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress.toLocal8Bit());                     \
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress.toLocal8Bit());                       \
    QApplication app(argc, argv);                                                          \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
    TestObject tc;                                                                         \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&tc, argc, argv);                                                  \
  }
