// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store: one key of named values that the main window reads once
// at creation and writes on "Save Settings". The window asks this interface only, so a
// back end for another system (the Windows registry) can take the place of the INI file
// without touching it.
//
// Values are stored typed, as a registry holds them: integers (booleans are integers 0
// or 1), doubles, and text. A read answers nothing when the value is missing or is not
// stored as the type asked for; ValueExists tells the two apart.

#include <QString>
#include <memory>
#include <optional>

class ISettingsStore {
public:
  virtual ~ISettingsStore() = default;

  // Opens the key. Without aCreate a key that does not exist is not made and the answer
  // is false; with it the key is made when missing, and false means it cannot be written.
  virtual bool Open(bool aCreate) = 0;
  virtual bool ValueExists(const QString &aName) const = 0;
  virtual std::optional<qint32> ReadInteger(const QString &aName) const = 0;
  virtual std::optional<double> ReadDouble(const QString &aName) const = 0;
  virtual std::optional<QString> ReadText(const QString &aName) const = 0;
  // Writes may be held back until Close; a false answer means the value is not stored.
  virtual bool WriteInteger(const QString &aName, qint32 aValue) = 0;
  virtual bool WriteDouble(const QString &aName, double aValue) = 0;
  virtual bool WriteText(const QString &aName, const QString &aValue) = 0;
  // Closes the key; true when everything written has reached the store.
  virtual bool Close() = 0;
  // Where the store is, for messages (a file path, a registry key).
  virtual QString Location() const = 0;
  // After an Open: the store is there but could not be read (not text this program
  // writes). Before such a store is written, a copy of it is kept (BackupLocation).
  virtual bool Unreadable() const { return false; }
  virtual QString BackupLocation() const { return {}; }
};

// Where this build keeps the settings: the INI file $XDG_CONFIG_HOME/Tavlek.conf
// (~/.config/Tavlek.conf by default), one Name=value line per value in its general section.
QString DefaultSettingsFilePath();

// The store of this build on aFilePath (DefaultSettingsFilePath() when empty).
std::unique_ptr<ISettingsStore> CreateSettingsStore(const QString &aFilePath = {});
