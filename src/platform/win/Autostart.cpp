// SPDX-License-Identifier: GPL-3.0-or-later
// "Start at Login" on Windows: a value in the current user's Run key that starts the
// program with its window in the tray.
#include "Autostart.h"

#include <QDir>

#include <windows.h>

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kValueName[] = L"Fenwo Paint";

QString SystemMessage(LSTATUS aStatus) {
  return QStringLiteral("the Run key answered error %1").arg(aStatus);
}

std::optional<QString> StoredCommand() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  wchar_t buffer[1024];
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, kValueName, nullptr, &type,
                                          reinterpret_cast<BYTE *>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA ? std::optional<QString>(QString())
                                                                 : std::nullopt;
  buffer[size / sizeof(wchar_t)] = L'\0';
  return QString::fromWCharArray(buffer);
}

} // namespace

QString AutostartEntryPath() {
  return QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromWCharArray(kRunKey) +
         QLatin1Char('\\') + QString::fromWCharArray(kValueName);
}

std::optional<QString> AutostartEntryText(const QString &aExecutable) {
  // The path goes in quotes, which it cannot hold itself; a control character has no
  // place in a command line.
  for (const QChar c : aExecutable)
    if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
      return std::nullopt;
  if (aExecutable.isEmpty())
    return std::nullopt;
  return QStringLiteral("\"%1\" %2")
      .arg(QDir::toNativeSeparators(aExecutable), QLatin1String(kMinimizedSwitch));
}

bool WriteAutostartEntry(const QString &aExecutable, QString *aError) {
  const std::optional<QString> text = AutostartEntryText(aExecutable);
  if (!text) {
    if (aError)
      *aError = QStringLiteral("the program's path cannot be written into a command line");
    return false;
  }
  if (StoredCommand() == *text)
    return true;
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring value = text->toStdWString();
    status = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) {
    if (aError)
      *aError = SystemMessage(status);
    return false;
  }
  return true;
}

bool RemoveAutostartEntry(QString *aError) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
  if (status == ERROR_FILE_NOT_FOUND)
    return true;
  if (status == ERROR_SUCCESS) {
    status = RegDeleteValueW(key, kValueName);
    RegCloseKey(key);
  }
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
    return true;
  if (aError)
    *aError = SystemMessage(status);
  return false;
}

bool AutostartEntryExists() { return StoredCommand().has_value(); }
