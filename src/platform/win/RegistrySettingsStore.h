// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings store of Windows: one key under HKEY_CURRENT_USER (Software\Tavlek), its
// values typed as the registry holds them: integers as REG_DWORD, the stop time as an
// 8-byte REG_BINARY (a little-endian IEEE double of days since 30 December 1899), text as
// REG_SZ. A value stored with another type reads as missing in its kind.

#include "SettingsStore.h"

#include <QByteArray>

// The key the program keeps its settings in, below HKEY_CURRENT_USER.
inline constexpr char kSettingsKey[] = "Software\\Tavlek";

// The 8 bytes a REG_BINARY date-time holds, and back (nothing for another size or a
// value that is not a finite number).
QByteArray DoubleToRegistryBytes(double aValue);
std::optional<double> DoubleFromRegistryBytes(const QByteArray &aBytes);

// A store on the key aSubKey of HKEY_CURRENT_USER.
std::unique_ptr<ISettingsStore> CreateRegistrySettingsStore(const QString &aSubKey);
