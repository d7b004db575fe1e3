// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistrySettingsStore.h"

#include <QtEndian>

#include <windows.h>

#include <cmath>
#include <cstring>

namespace {

// Keeps typed settings as values of one registry key of the current user. The factories at the end
// reduce a location to a sub key and build the store on it; Open must then succeed before values
// can be read or written. Typed reads go through ReadOfType, which insists on the stored type, and
// writes go through Write, which notes failures in fWritesOk until Close reports them.
const QString kRootName = QStringLiteral("HKEY_CURRENT_USER\\");

std::wstring Wide(const QString &aText) { return aText.toStdWString(); }

class TRegistrySettingsStore final : public ISettingsStore {
public:
  explicit TRegistrySettingsStore(QString aSubKey) : fSubKey(std::move(aSubKey)) {}
  ~TRegistrySettingsStore() override { Close(); }

  bool Open(bool aCreate) override {
    // An earlier key is closed first so that its handle is not lost; the result of that Close,
    // failed writes included, is dropped here.
    Close();
    fWritesOk = true;
    LSTATUS status;
    if (aCreate) {
      status = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(fSubKey).c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &fKey,
                               nullptr);
    } else {
      // Opened for reading only, so a write after Open(false) is refused and makes Close return
      // false.
      status = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(fSubKey).c_str(), 0, KEY_READ, &fKey);
    }
    if (status != ERROR_SUCCESS) {
      fKey = nullptr;
      return false;
    }
    return true;
  }

  bool ValueExists(const QString &aName) const override {
    return fKey && RegQueryValueExW(fKey, Wide(aName).c_str(), nullptr, nullptr, nullptr,
                                    nullptr) == ERROR_SUCCESS;
  }

  std::optional<qint32> ReadInteger(const QString &aName) const override {
    const std::optional<QByteArray> bytes = ReadOfType(aName, REG_DWORD);
    if (!bytes || bytes->size() != 4)
      return std::nullopt;
    return qFromLittleEndian<qint32>(bytes->constData());
  }

  std::optional<double> ReadDouble(const QString &aName) const override {
    const std::optional<QByteArray> bytes = ReadOfType(aName, REG_BINARY);
    if (!bytes)
      return std::nullopt;
    return DoubleFromRegistryBytes(*bytes);
  }

  std::optional<QString> ReadText(const QString &aName) const override {
    std::optional<QByteArray> bytes = ReadOfType(aName, REG_SZ);
    if (!bytes)
      return std::nullopt;
    // The stored text may or may not carry its terminating NUL.
    QString text = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(bytes->constData()),
                                           bytes->size() / qsizetype(sizeof(wchar_t)));
    // Every trailing NUL goes, not just the terminator. An odd last byte was already dropped by
    // the division above: 7 bytes give 3 characters.
    while (text.endsWith(QChar(u'\0')))
      text.chop(1);
    return text;
  }

  bool WriteInteger(const QString &aName, qint32 aValue) override {
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(aValue, bytes.data());
    return Write(aName, REG_DWORD, bytes);
  }

  bool WriteDouble(const QString &aName, double aValue) override {
    // Refused before Write is reached, so fWritesOk does not change and Close can still return
    // true.
    if (!std::isfinite(aValue))
      return false;
    return Write(aName, REG_BINARY, DoubleToRegistryBytes(aValue));
  }

  bool WriteText(const QString &aName, const QString &aValue) override {
    // The size counts bytes, not characters: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    const std::wstring text = Wide(aValue);
    // With its terminating NUL, as REG_SZ wants.
    const QByteArray bytes(reinterpret_cast<const char *>(text.c_str()),
                           qsizetype((text.size() + 1) * sizeof(wchar_t)));
    return Write(aName, REG_SZ, bytes);
  }

  // True only when a key was open, the flush succeeded and no Write failed since Open. A second
  // call finds no key and returns false, so the first result is the one to keep.
  bool Close() override {
    if (!fKey)
      return false;
    const bool flushed = RegFlushKey(fKey) == ERROR_SUCCESS;
    RegCloseKey(fKey);
    fKey = nullptr;
    return flushed && fWritesOk;
  }

  QString Location() const override { return kRootName + fSubKey; }

private:
  std::optional<QByteArray> ReadOfType(const QString &aName, DWORD aType) const {
    if (!fKey)
      return std::nullopt;
    const std::wstring name = Wide(aName);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer this call yields just the type and the size to allocate.
    if (RegQueryValueExW(fKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != aType)
      return std::nullopt;
    // A value that grows between the two calls is asked for again, a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
      QByteArray bytes(qsizetype(size), '\0');
      DWORD got = size;
      const LSTATUS status =
          RegQueryValueExW(fKey, name.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE *>(bytes.data()), &got);
      if (status == ERROR_MORE_DATA) {
        // On ERROR_MORE_DATA the system has put the size it needs into got, which becomes the next
        // buffer's size.
        size = got;
        continue;
      }
      // The type is checked again because the value may have been replaced since the first call.
      if (status != ERROR_SUCCESS || type != aType)
        return std::nullopt;
      // The value may also have shrunk in between, so the unused tail is cut off.
      bytes.truncate(qsizetype(got));
      return bytes;
    }
    return std::nullopt;
  }

  bool Write(const QString &aName, DWORD aType, const QByteArray &aBytes) {
    const bool ok = fKey && RegSetValueExW(fKey, Wide(aName).c_str(), 0, aType,
                                           reinterpret_cast<const BYTE *>(aBytes.constData()),
                                           DWORD(aBytes.size())) == ERROR_SUCCESS;
    // One failure sticks until the next Open, even if later writes succeed.
    fWritesOk = fWritesOk && ok;
    return ok;
  }

  QString fSubKey;
  HKEY fKey = nullptr;
  bool fWritesOk = true;
};

QString SubKeyOf(const QString &aLocation) {
  QString key = aLocation;
  // Slashes are turned before the prefix is compared, so "hkey_current_user/Software/Tavlek" also
  // becomes "Software\Tavlek".
  key.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (key.startsWith(kRootName, Qt::CaseInsensitive))
    key = key.mid(kRootName.size());
  return key;
}

} // namespace

QByteArray DoubleToRegistryBytes(double aValue) {
  QByteArray bytes(8, '\0');
  qToLittleEndian<double>(aValue, bytes.data());
  return bytes;
}

std::optional<double> DoubleFromRegistryBytes(const QByteArray &aBytes) {
  // The conversion below reads 8 bytes whatever the array holds, so the size must be checked
  // first.
  if (aBytes.size() != 8)
    return std::nullopt;
  const double value = qFromLittleEndian<double>(aBytes.constData());
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::unique_ptr<ISettingsStore> CreateRegistrySettingsStore(const QString &aSubKey) {
  return std::make_unique<TRegistrySettingsStore>(SubKeyOf(aSubKey));
}

QString DefaultSettingsFilePath() { return kRootName + QLatin1String(kSettingsKey); }

std::unique_ptr<ISettingsStore> CreateSettingsStore(const QString &aLocation) {
  return CreateRegistrySettingsStore(aLocation.isEmpty() ? QLatin1String(kSettingsKey)
                                                         : SubKeyOf(aLocation));
}
