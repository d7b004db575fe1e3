// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values the program keeps in its settings store, as one table: name, kind, default
// and an optional check. Reading goes through the table, so a stored value of the wrong
// kind, or one its check refuses, falls back to its default alone and is named in
// Ignored; every other value still applies.
//
// To add a value: add one row to the table in SettingsTable.cpp (its stored name, its
// kind, what it reads as when missing or ignored, and a check when the kind alone is not
// enough). The main window reads every row at creation and hands the reading to each
// of its parts, which applies its own values with Bool/Integer/Text(name) (the default
// when the value is missing, ignored, or not read: "/DEFAULT"). A value the program
// writes gets one Put line in its part's SaveSettings (a TSettingsWriter); a read-only
// value needs none.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ISettingsStore;

enum class TSettingKind {
  Boolean, // stored as the integer 0 or 1; any other integer reads as true
  Integer, // a 32-bit signed integer
  DayTime, // a date-time as days since 30 December 1899 (a double), fraction = time of day
  Text
};

struct TSettingDef {
  QString Name;
  TSettingKind Kind;
  // What the value reads as when it is missing or ignored. Null: the value has no
  // default of its own, whatever it feeds keeps its current state.
  QVariant Default;
  // A further check of a stored value of the right kind (a range, an address form...).
  bool (*Check)(const QVariant &aValue) = nullptr;
};

// Every stored value, in the order in which the main window reads them.
const QList<TSettingDef> &SettingDefs();
// The row of aName, or null when the table has none.
const TSettingDef *FindSettingDef(const QString &aName);

// What one reading of the store found.
class TStoredSettings {
public:
  // Opens the store without creating it and reads every value of the table.
  static TStoredSettings Read(ISettingsStore &aStore);

  // The store exists (the key could be opened).
  bool KeyFound() const { return fKeyFound; }
  // The value is stored with the right kind and passed its check.
  bool Has(const QString &aName) const { return fValues.contains(aName); }
  // The stored value, else the table's default (Boolean: bool, Integer: int, DayTime:
  // double, Text: QString).
  QVariant Value(const QString &aName) const;
  bool Bool(const QString &aName) const { return Value(aName).toBool(); }
  int Integer(const QString &aName) const { return Value(aName).toInt(); }
  double Days(const QString &aName) const { return Value(aName).toDouble(); }
  QString Text(const QString &aName) const { return Value(aName).toString(); }
  // Names of values that were stored but not of their kind or refused by their check,
  // in table order.
  const QStringList &Ignored() const { return fIgnored; }

private:
  bool fKeyFound = false;
  QHash<QString, QVariant> fValues;
  QStringList fIgnored;
};

// Writes one value of the table to an open store, in the form its kind is stored in.
// False when the store refused it, or when aName has no row or aValue does not convert.
bool WriteSetting(ISettingsStore &aStore, const QString &aName, const QVariant &aValue);

// Writes values one after another into an open store and remembers whether all went in;
// each part of the window puts its own.
class TSettingsWriter {
public:
  explicit TSettingsWriter(ISettingsStore &aStore) : fStore(aStore) {}
  void Put(const QString &aName, const QVariant &aValue) {
    fOk = WriteSetting(fStore, aName, aValue) && fOk;
  }
  bool Ok() const { return fOk; }

private:
  ISettingsStore &fStore;
  bool fOk = true;
};
