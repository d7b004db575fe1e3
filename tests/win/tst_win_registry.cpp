// SPDX-License-Identifier: GPL-3.0-or-later
// The settings in the Windows registry, against Wine's real registry: each kind of value
// lands with the type and bytes the key's readers expect (checked with the registry calls
// and with reg.exe), reads back through the settings table, and a value of the wrong type
// falls back alone. "Start at Login" goes into the user's Run key.
#include "Autostart.h"
#include "RegistrySettingsStore.h"
#include "SettingsTable.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <windows.h>

namespace {

// Checks settings in three independent ways: with raw registry calls, through reg.exe's printout
// and by reading them back through the settings table. Most tests work in a scratch key under
// HKEY_CURRENT_USER, which init and cleanup delete, so each starts with no key at all. A test
// either writes through the store and inspects the raw bytes, or plants raw bytes and looks at
// what the table makes of them. The autostart test is the exception: it uses the user's real Run
// key, so it saves the entry it finds and puts it back at its end.
struct TRawValue {
  DWORD Type = 0;
  QByteArray Bytes;
};

// Gives nullopt when the key or the value is missing, and also when the data exceeds the 512-byte
// buffer, because the query then fails with ERROR_MORE_DATA.
std::optional<TRawValue> ReadRaw(const QString &aSubKey, const QString &aName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, aSubKey.toStdWString().c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  TRawValue value;
  BYTE buffer[512];
  // Goes in as the room in the buffer and comes back as the number of bytes stored.
  DWORD size = sizeof(buffer);
  const LSTATUS status =
      RegQueryValueExW(key, aName.toStdWString().c_str(), nullptr, &value.Type, buffer, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS)
    return std::nullopt;
  value.Bytes = QByteArray(reinterpret_cast<const char *>(buffer), int(size));
  return value;
}

// Creates the key when it is absent, which the tests that plant values rely on after init has
// deleted it. The bytes go in as given, with no check that they suit the type.
bool WriteRaw(const QString &aSubKey, const QString &aName, DWORD aType, const QByteArray &aBytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, aSubKey.toStdWString().c_str(), 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool ok = RegSetValueExW(key, aName.toStdWString().c_str(), 0, aType,
                                 reinterpret_cast<const BYTE *>(aBytes.constData()),
                                 DWORD(aBytes.size())) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// Counts the terminating null, since the stored size of a REG_SZ includes it: "08:30" is 5
// characters, so 6 units of 2 bytes, 12 bytes in all.
QByteArray Utf16z(const QString &aText) {
  const std::wstring w = aText.toStdWString();
  return QByteArray(reinterpret_cast<const char *>(w.c_str()), int((w.size() + 1) * sizeof(wchar_t)));
}

// What reg.exe, the system's own tool, prints for the value.
QString RegQueryLine(const QString &aKey, const QString &aName) {
  QProcess reg;
  reg.start(QStringLiteral("reg.exe"), {QStringLiteral("query"), aKey, QStringLiteral("/v"), aName});
  if (!reg.waitForFinished(30000))
    return QStringLiteral("(reg.exe did not end)");
  // Each line still ends in a carriage return after this split; trimmed() and simplified() drop
  // it. The latter also turns the runs of spaces between the columns into single ones, giving
  // "Interval REG_DWORD 0x50". The space after the name in the match keeps a longer name with the
  // same beginning out.
  const QStringList lines = QString::fromLocal8Bit(reg.readAllStandardOutput()).split(QLatin1Char('\n'));
  for (const QString &line : lines)
    if (line.trimmed().startsWith(aName + QLatin1Char(' ')))
      return line.simplified();
  return QString();
}

} // namespace

class TestWinRegistry : public QObject {
  Q_OBJECT

private slots:
  void init() {
    // The process id keeps test programs that run at the same time out of each other's keys.
    fSubKey = QStringLiteral("Software\\FenwoPaintTest-%1").arg(QCoreApplication::applicationPid());
    RegDeleteTreeW(HKEY_CURRENT_USER, fSubKey.toStdWString().c_str());
  }
  void cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, fSubKey.toStdWString().c_str()); }

  void theProgramsKey() {
    QCOMPARE(DefaultSettingsFilePath(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Tavlek"));
    QCOMPARE(CreateSettingsStore()->Location(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Tavlek"));
  }

  void storedAsTheKeyHoldsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("regLine");
    QTest::newRow("number") << QStringLiteral("Interval") << QVariant(80) << int(REG_DWORD)
                            << QByteArray("\x50\x00\x00\x00", 4)
                            << QStringLiteral("Interval REG_DWORD 0x50");
    // A REG_DWORD has no sign, so -1 is stored as 0xffffffff and has to come back from the table
    // as -1.
    QTest::newRow("negative number") << QStringLiteral("WaveShape") << QVariant(-1) << int(REG_DWORD)
                                     << QByteArray("\xff\xff\xff\xff", 4)
                                     << QStringLiteral("WaveShape REG_DWORD 0xffffffff");
    QTest::newRow("boolean") << QStringLiteral("EndTimeSet") << QVariant(true) << int(REG_DWORD)
                             << QByteArray("\x01\x00\x00\x00", 4)
                             << QStringLiteral("EndTimeSet REG_DWORD 0x1");
    // 18:00 on 2 January 2027: 46389.75 days, the little-endian bytes of the double.
    QByteArray day(8, '\0');
    qToLittleEndian<double>(46389.75, day.data());
    QTest::newRow("stop time") << QStringLiteral("EndTime") << QVariant(46389.75) << int(REG_BINARY) << day
                               << QStringLiteral("EndTime REG_BINARY 00000000B8A6E640");
    QTest::newRow("text") << QStringLiteral("ScheduleFrom") << QVariant(QStringLiteral("08:30")) << int(REG_SZ)
                          << Utf16z(QStringLiteral("08:30"))
                          << QStringLiteral("ScheduleFrom REG_SZ 08:30");
  }
  void storedAsTheKeyHoldsThem() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, regLine);
    auto store = CreateRegistrySettingsStore(fSubKey);
    // The key does not exist yet, so the store has to be allowed to create it; missingKeyIsNotMade
    // covers the call with false.
    QVERIFY(store->Open(true));
    QVERIFY(WriteSetting(*store, name, value));
    QVERIFY(store->Close());

    const std::optional<TRawValue> raw = ReadRaw(fSubKey, name);
    QVERIFY(raw);
    QCOMPARE(int(raw->Type), type);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(raw->Bytes.toHex(), bytes.toHex());
    QCOMPARE(RegQueryLine(QStringLiteral("HKCU\\") + fSubKey, name), regLine);

    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(read.KeyFound());
    QVERIFY(read.Has(name));
    QCOMPARE(read.Value(name), value);
  }

  // Values written by hand with another type: each falls back to its default alone.
  void wrongTypeFallsBackAlone() {
    // The text "90" is a plausible number, yet it must not be converted: the test expects the
    // default 80 below, not 90.
    QVERIFY(WriteRaw(fSubKey, QStringLiteral("Interval"), REG_SZ, Utf16z(QStringLiteral("90"))));
    QVERIFY(WriteRaw(fSubKey, QStringLiteral("EndTime"), REG_DWORD, QByteArray("\x01\x00\x00\x00", 4)));
    QVERIFY(WriteRaw(fSubKey, QStringLiteral("AppTop"), REG_BINARY, QByteArray("\x01\x02", 2)));
    QByteArray moveDelay(4, '\0');
    qToLittleEndian<qint32>(1, moveDelay.data());
    // The one value of the right type. It reads as true beside three bad ones, which shows that a
    // bad value does not spoil its neighbours.
    QVERIFY(WriteRaw(fSubKey, QStringLiteral("MoveDelay"), REG_DWORD, moveDelay));
    auto store = CreateRegistrySettingsStore(fSubKey);
    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(read.KeyFound());
    // The comparison is by position, so the order of the ignored names counts too.
    QCOMPARE(read.Ignored(), (QStringList{QStringLiteral("Interval"), QStringLiteral("EndTime"),
                                          QStringLiteral("AppTop")}));
    QCOMPARE(read.Integer(QStringLiteral("Interval")), 80);
    QCOMPARE(read.Integer(QStringLiteral("AppTop")), 83);
    QVERIFY(read.Bool(QStringLiteral("MoveDelay")));
  }

  // A stop time of 8 bytes that is no number (a NaN) is no stop time.
  void binaryThatIsNoNumber() {
    QCOMPARE(DoubleFromRegistryBytes(QByteArray("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8)), std::nullopt);
    // One byte short of a double, so refused for its length whatever the bytes hold.
    QCOMPARE(DoubleFromRegistryBytes(QByteArray(7, '\0')), std::nullopt);
    QCOMPARE(DoubleFromRegistryBytes(DoubleToRegistryBytes(0.75)), std::optional<double>(0.75));
  }

  // Neither a refused open nor a read may leave an empty key behind, so the raw call at the end
  // must still report that nothing is there.
  void missingKeyIsNotMade() {
    auto store = CreateRegistrySettingsStore(fSubKey);
    QVERIFY(!store->Open(false));
    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(!read.KeyFound());
    HKEY key = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, fSubKey.toStdWString().c_str(), 0, KEY_READ, &key),
             LSTATUS(ERROR_FILE_NOT_FOUND));
  }

  void startAtLoginInTheRunKey() {
    const QString runKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    const std::optional<TRawValue> before = ReadRaw(runKey, QStringLiteral("Fenwo Paint"));
    const QString exe = QStringLiteral("C:/Program Files/Fenwo Paint/fenwopaint.exe");
    QString error;
    QVERIFY2(WriteAutostartEntry(exe, &error), qPrintable(error));
    QVERIFY(AutostartEntryExists());
    const std::optional<TRawValue> raw = ReadRaw(runKey, QStringLiteral("Fenwo Paint"));
    QVERIFY(raw);
    QCOMPARE(int(raw->Type), int(REG_SZ));
    // The forward slashes have become backslashes, and the quotes keep the spaces in the path from
    // splitting the command.
    QCOMPARE(raw->Bytes,
             Utf16z(QStringLiteral("\"C:\\Program Files\\Fenwo Paint\\fenwopaint.exe\" --minimized")));
    QVERIFY2(RemoveAutostartEntry(&error), qPrintable(error));
    QVERIFY(!AutostartEntryExists());
    QVERIFY(RemoveAutostartEntry(&error)); // nothing left to remove is no failure
    // A path that cannot be quoted is refused, not written broken.
    QVERIFY(!WriteAutostartEntry(QStringLiteral("C:/a\"b/fenwopaint.exe"), &error));
    QVERIFY(!AutostartEntryExists());
    if (before)
      WriteRaw(runKey, QStringLiteral("Fenwo Paint"), before->Type, before->Bytes);
  }

private:
  QString fSubKey;
};

QTEST_GUILESS_MAIN(TestWinRegistry)
#include "tst_win_registry.moc"
