// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTable.h"

#include "Schedule.h"
#include "SettingsStore.h"

#include <QKeySequence>
#include <QUrl>

#include <cmath>
#include <optional>

namespace {

// A day count that a date-time can carry (years 100 to 9999).
bool DayCountInRange(const QVariant &aValue) {
  const double days = aValue.toDouble();
  return days > -657435.0 && days < 2958466.0;
}

// An address the desktop's opener may be given: http or https with a host.
bool IsWebAddress(const QVariant &aValue) {
  const QUrl url(aValue.toString().trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A marker's place on the size row, in pixels of the row.
bool MarkerPlace(const QVariant &aValue) {
  const int x = aValue.toInt();
  return x >= 0 && x <= 450;
}

bool NotNegative(const QVariant &aValue) { return aValue.toInt() >= 0; }

// "Random Spread" offers these.
bool SpreadPercent(const QVariant &aValue) {
  const int v = aValue.toInt();
  return v == 0 || v == 10 || v == 25 || v == 50;
}

// One key with its modifiers, in Qt's portable text ("Ctrl+Alt+Shift+F").
bool OneKey(const QVariant &aValue) {
  const QKeySequence key = QKeySequence::fromString(aValue.toString(), QKeySequence::PortableText);
  return key.count() == 1 && key[0].key() != Qt::Key_unknown;
}

bool ZeroOrOne(const QVariant &aValue) {
  const int v = aValue.toInt();
  return v == 0 || v == 1;
}

bool ScheduleDays(const QVariant &aValue) {
  return ParseScheduleDays(aValue.toString()).has_value();
}

bool ScheduleTime(const QVariant &aValue) {
  return ParseScheduleTime(aValue.toString()).has_value();
}

QList<TSettingDef> MakeTable() {
  using K = TSettingKind;
  return {
      {QStringLiteral("Interval"), K::Integer, 80},
      // Missing: the stop-time field keeps its value (the time of start-up).
      {QStringLiteral("EndTime"), K::DayTime, QVariant(), DayCountInRange},
      {QStringLiteral("EndTimeSet"), K::Boolean, true},
      {QStringLiteral("MoveDelay"), K::Boolean, false},
      {QStringLiteral("RandomPen"), K::Boolean, false},
      // Read only, from older saves; "PenSizeChk" wins when both are stored.
      {QStringLiteral("WavePen"), K::Boolean, QVariant()},
      {QStringLiteral("PenSizeChk"), K::Boolean, true},
      // Marker places on the size row; missing: the design layout stays.
      {QStringLiteral("PenSize"), K::Integer, QVariant(), MarkerPlace},
      {QStringLiteral("SizeFrom"), K::Integer, QVariant(), MarkerPlace},
      {QStringLiteral("SizeTo"), K::Integer, QVariant(), MarkerPlace},
      {QStringLiteral("TimeCountOnly"), K::Boolean, false},
      {QStringLiteral("MouseAfterClick"), K::Integer, 0},
      {QStringLiteral("WaveShape"), K::Integer, -1},
      {QStringLiteral("SaveSettings"), K::Boolean, false},
      {QStringLiteral("GraphDemo"), K::Boolean, false},
      {QStringLiteral("ImgLeftVis"), K::Boolean, false},
      {QStringLiteral("HideControl"), K::Boolean, false},
      {QStringLiteral("ImgLeftOptVis"), K::Boolean, false},
      // Missing: no shift to another monitor.
      {QStringLiteral("MonitorIndx"), K::Integer, QVariant()},
      {QStringLiteral("AppTop"), K::Integer, 83},
      {QStringLiteral("AppLeft"), K::Integer, 80},
      {QStringLiteral("AppHeight"), K::Integer, 252, NotNegative},
      {QStringLiteral("AppWidth"), K::Integer, 745, NotNegative},
      // "Pause While I'm Active" and "Tray Icon" of the Options menu.
      {QStringLiteral("PauseWhenActive"), K::Boolean, false},
      {QStringLiteral("TrayIcon"), K::Boolean, true},
      // Read only, never written by "Save Settings": the addresses of "Website" and
      // "Donate"; missing, they are the build's defaults.
      {QStringLiteral("WebsiteAddress"), K::Text, QVariant(), IsWebAddress},
      {QStringLiteral("DonateAddress"), K::Text, QVariant(), IsWebAddress},
      // How runs go: the interval's random spread in percent, the idle inhibitor held
      // during a run, the working-hours schedule (days Monday first, window "hh:mm"; any
      // wrong value of the four reads as the schedule off), and the autostart entry
      // (missing: whatever the autostart folder holds).
      {QStringLiteral("IntervalSpread"), K::Integer, 0, SpreadPercent},
      {QStringLiteral("KeepAwake"), K::Boolean, false},
      {QStringLiteral("ScheduleOn"), K::Boolean, false},
      {QStringLiteral("ScheduleDays"), K::Text, QStringLiteral("1111100"), ScheduleDays},
      {QStringLiteral("ScheduleFrom"), K::Text, QStringLiteral("09:00"), ScheduleTime},
      {QStringLiteral("ScheduleTo"), K::Text, QStringLiteral("17:00"), ScheduleTime},
      {QStringLiteral("StartAtLogin"), K::Boolean, QVariant()},
      // How a tick keeps the session active: 0 walk, 1 nudge; the walk's path: 0
      // straight, 1 curved; a key pressed after each move, and which: 0 F15, 1 Shift.
      {QStringLiteral("TickActivity"), K::Integer, 0, ZeroOrOne},
      {QStringLiteral("PathShape"), K::Integer, 0, ZeroOrOne},
      {QStringLiteral("PressKey"), K::Boolean, false},
      {QStringLiteral("KeyToPress"), K::Integer, 0, ZeroOrOne},
      // A run and the desktop's state: moves while the screen is locked, runs only on
      // AC power.
      {QStringLiteral("KeepMovingLocked"), K::Boolean, false},
      {QStringLiteral("OnlyOnAC"), K::Boolean, false},
      // The key that starts and stops a run from any window, as Qt's portable text.
      {QStringLiteral("GlobalKeyOn"), K::Boolean, false},
      {QStringLiteral("GlobalKey"), K::Text, QStringLiteral("Ctrl+Alt+Shift+F"), OneKey},
  };
}

std::optional<QVariant> ReadOfKind(const ISettingsStore &aStore, const TSettingDef &aDef) {
  switch (aDef.Kind) {
  case TSettingKind::Boolean:
    if (const auto v = aStore.ReadInteger(aDef.Name))
      return QVariant(*v != 0);
    break;
  case TSettingKind::Integer:
    if (const auto v = aStore.ReadInteger(aDef.Name))
      return QVariant(*v);
    break;
  case TSettingKind::DayTime:
    if (const auto v = aStore.ReadDouble(aDef.Name))
      return QVariant(*v);
    break;
  case TSettingKind::Text:
    if (const auto v = aStore.ReadText(aDef.Name))
      return QVariant(*v);
    break;
  }
  return std::nullopt;
}

} // namespace

const QList<TSettingDef> &SettingDefs() {
  static const QList<TSettingDef> table = MakeTable();
  return table;
}

const TSettingDef *FindSettingDef(const QString &aName) {
  for (const TSettingDef &def : SettingDefs())
    if (def.Name == aName)
      return &def;
  return nullptr;
}

TStoredSettings TStoredSettings::Read(ISettingsStore &aStore) {
  TStoredSettings read;
  read.fKeyFound = aStore.Open(false);
  if (!read.fKeyFound)
    return read;
  for (const TSettingDef &def : SettingDefs()) {
    if (!aStore.ValueExists(def.Name))
      continue;
    const std::optional<QVariant> value = ReadOfKind(aStore, def);
    if (value && (!def.Check || def.Check(*value)))
      read.fValues.insert(def.Name, *value);
    else
      read.fIgnored << def.Name;
  }
  aStore.Close();
  return read;
}

QVariant TStoredSettings::Value(const QString &aName) const {
  const auto it = fValues.constFind(aName);
  if (it != fValues.constEnd())
    return *it;
  const TSettingDef *def = FindSettingDef(aName);
  return def ? def->Default : QVariant();
}

bool WriteSetting(ISettingsStore &aStore, const QString &aName, const QVariant &aValue) {
  const TSettingDef *def = FindSettingDef(aName);
  if (!def)
    return false;
  bool ok = false;
  switch (def->Kind) {
  case TSettingKind::Boolean:
    return aStore.WriteInteger(aName, aValue.toBool() ? 1 : 0);
  case TSettingKind::Integer: {
    const int v = aValue.toInt(&ok);
    return ok && aStore.WriteInteger(aName, v);
  }
  case TSettingKind::DayTime: {
    const double v = aValue.toDouble(&ok);
    return ok && std::isfinite(v) && aStore.WriteDouble(aName, v);
  }
  case TSettingKind::Text:
    return aStore.WriteText(aName, aValue.toString());
  }
  return false;
}
