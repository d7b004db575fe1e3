// SPDX-License-Identifier: GPL-3.0-or-later
#include "SumTableModel.h"

#include <QFont>
#include <QHash>
#include <cstdio>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const QColor kEvenRowColor(128, 128, 128);

const char *const kHeaders[TSumTableModel::kColumnCount] = {"No",    "Start", "End",
                                                            "Moves", "Time",  "Select"};

// A date-time as the wall-clock milliseconds it shows, so rows sort as their texts read.
qint64 WallClockKey(const QDateTime &aValue) {
  // An invalid date-time gets 0, far below the key of a present-day date, so such rows come first
  // in an ascending sort.
  if (!aValue.isValid())
    return 0;
  // Julian day times the milliseconds of a day, plus the time of day: 1970-01-01 00:00:01 gives
  // 2440588 * 86400000 + 1000. The UTC offset plays no part.
  return aValue.date().toJulianDay() * qint64(86400000) + aValue.time().msecsSinceStartOfDay();
}

} // namespace

// Hours are not wrapped into days and grow past two digits when needed: 3661 gives 01:01:01, 90000
// gives 25:00:00 and 360000 gives 100:00:00. Zero and negative durations read 00:00:00.
QString SumToTimeStr(qint64 aSeconds) {
  if (aSeconds <= 0)
    return QStringLiteral("00:00:00");
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld",
                              static_cast<long long>(aSeconds / 3600),
                              static_cast<long long>((aSeconds / 60) % 60),
                              static_cast<long long>(aSeconds % 60));
  return QString::fromLatin1(text, n);
}

// Copies the locale's long time format without its zone field, so "h:mm:ss AP t" becomes "h:mm:ss
// AP". Text between single quotes is literal in a Qt format, so a "t" there is kept. A doubled
// quote flips the flag twice and leaves it as it was.
QString LongTimeFormatWithoutZone(const QLocale &aLocale) {
  const QString format = aLocale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      out += c;
    } else if (!quoted && c == QLatin1Char('t')) {
      // The zone and the blanks that set it apart.
      while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    } else {
      out += c;
    }
  }
  return out.trimmed();
}

TSumTableModel::TSumTableModel(QObject *aParent) : QAbstractTableModel(aParent) {
  SetLocale(QLocale::system());
}

// The two formats are derived from the locale once and kept, because every date cell and every
// copied line uses them. The model is reset since all date texts may change with them.
void TSumTableModel::SetLocale(const QLocale &aLocale) {
  beginResetModel();
  fLocale = aLocale;
  fDateFormat = aLocale.dateFormat(QLocale::ShortFormat);
  fTimeFormat = LongTimeFormatWithoutZone(aLocale);
  endResetModel();
}

// The text colour is announced as well, because even rows use the window colour for their text
// when no valid even-row colour is set.
void TSumTableModel::SetWindowColor(const QColor &aColor) {
  fWindowColor = aColor;
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole});
}

void TSumTableModel::SetTextColors(const QColor &aOddRows, const QColor &aEvenRows) {
  fOddText = aOddRows;
  fEvenText = aEvenRows;
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

// Takes a copy of the records and gives each row the position of its record. Sorting later
// rearranges the rows alone, so Index stays the link back to the caller's list. The sums are made
// here once for the totals row.
void TSumTableModel::Fill(const TSumArr &aSumArr) {
  beginResetModel();
  // SortByColumn flips this before it sorts, so the first sort after a fill is descending.
  fSortAsc = true;
  fRecords = aSumArr;
  fRows.clear();
  fRows.resize(aSumArr.size());
  fMovesSum = 0;
  fDurationSum = 0;
  for (qsizetype i = 0; i < aSumArr.size(); ++i) {
    fRows[i].Index = static_cast<qint32>(i);
    fMovesSum += aSumArr[i].MoveCount;
    fDurationSum += aSumArr[i].Duration;
  }
  endResetModel();
}

// An empty model passes 0 and -1 here, and nothing is emitted.
void TSumTableModel::EmitCheckChanged(int aFirst, int aLast) {
  if (aFirst <= aLast)
    emit dataChanged(index(aFirst, colSelect), index(aLast, colSelect),
                     {Qt::CheckStateRole, BlueBoxRole});
}

void TSumTableModel::SetChecked(int aRow, bool aChecked) {
  if (aRow < 0 || aRow >= RecordCount())
    return;
  TRow &row = fRows[aRow];
  row.Checked = aChecked;
  // Blue is set whenever a row ends up unchecked, and checking it again leaves the mark on. The
  // bulk methods below follow the same rule.
  if (!aChecked)
    row.Blue = true;
  EmitCheckChanged(aRow, aRow);
}

void TSumTableModel::Toggle(int aRow) {
  if (aRow >= 0 && aRow < RecordCount())
    SetChecked(aRow, !fRows[aRow].Checked);
}

// Mode 1 checks every record and 0 unchecks every record; any other value inverts each row.
void TSumTableModel::SetRowsChecked(int aMode) {
  for (TRow &row : fRows) {
    row.Checked = aMode == 1 ? true : aMode == 0 ? false : !row.Checked;
    if (!row.Checked)
      row.Blue = true;
  }
  EmitCheckChanged(0, RecordCount() - 1);
}

// Answers positions in the list given to Fill, ascending, whatever the sort order. If the rows
// show records 2, 0, 1 and the first and last are checked, the answer is 1, 2.
QList<int> TSumTableModel::CheckedListIndexes() const {
  std::vector<bool> checked(fRecords.size(), false);
  for (const TRow &row : fRows)
    checked[row.Index] = row.Checked;
  QList<int> indexes;
  for (int i = 0; i < static_cast<int>(checked.size()); ++i)
    if (checked[i])
      indexes.append(i);
  return indexes;
}

// Replaces the whole selection: records not named are unchecked. Positions outside the list are
// ignored and duplicates do no harm.
void TSumTableModel::SetCheckedListIndexes(const QList<int> &aIndexes) {
  std::vector<bool> checked(fRecords.size(), false);
  for (int i : aIndexes)
    if (i >= 0 && i < static_cast<int>(checked.size()))
      checked[i] = true;
  for (TRow &row : fRows) {
    row.Checked = checked[row.Index];
    if (!row.Checked)
      row.Blue = true;
  }
  EmitCheckChanged(0, RecordCount() - 1);
}

bool TSumTableModel::SortByColumn(int aColumn) {
  const int n = RecordCount();
  if (n < 2 || aColumn < 0 || aColumn >= kColumnCount)
    return false;
  // The direction flips at each sort, even when another column is chosen. A call refused above
  // leaves it unchanged.
  fSortAsc = !fSortAsc;

  // One integer key per row, worked out before sorting, so that comparisons need no date
  // conversions.
  std::vector<qint64> keys(n);
  for (int r = 0; r < n; ++r) {
    const TRow &row = fRows[r];
    const TSumElem &rec = fRecords[row.Index];
    switch (aColumn) {
    case colNo: keys[r] = row.Index; break;
    case colStart: keys[r] = WallClockKey(rec.Start_time); break;
    case colEnd: keys[r] = WallClockKey(rec.End_time); break;
    case colMoves: keys[r] = rec.MoveCount; break;
    case colTime: keys[r] = rec.Duration; break;
    default: keys[r] = row.Checked ? 1 : 0; break;
    }
  }
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Stable in both directions, so rows with equal keys keep the order they had. Moves of 5, 9, 5
  // sorted descending give rows 1, 0, 2. A sort by one column followed by another thus keeps the
  // first as the order within ties.
  if (fSortAsc)
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  else
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] > keys[b]; });

  // Whole rows are moved, so the check and the blue mark travel with their record; fRecords is
  // left alone.
  QList<TRow> sorted(n);
  for (int i = 0; i < n; ++i)
    sorted[i] = fRows[order[i]];
  fRows = std::move(sorted);
  // The rows keep their places in the grid and show other records, as a grid whose cells
  // are sorted does: the current cell stays where it is.
  emit dataChanged(index(0, 0), index(n - 1, kColumnCount - 1));
  return true;
}

QString TSumTableModel::DateTimeText(const QDateTime &aValue) const {
  if (!aValue.isValid())
    return QString();
  const QString date = fLocale.toString(aValue.date(), fDateFormat);
  // A time of exactly midnight is left out and the date stands alone. AppendDateTime must keep the
  // same rule, or copied text would differ from the grid.
  if (aValue.time() == QTime(0, 0))
    return date;
  return date + QLatin1Char(' ') + fLocale.toString(aValue.time(), fTimeFormat);
}

// Texts already formatted during one copy: dates by Julian day, times by second of the day. It
// holds for one set of formats, so CopyText makes a new one for each call.
struct TSumTableModel::TTextCache {
  QHash<qint64, QString> Dates;
  QHash<int, QString> Times;
  bool TimesBySecond = true;
};

void TSumTableModel::AppendDateTime(QString &aText, const QDateTime &aValue,
                                    TTextCache &aCache) const {
  if (!aValue.isValid())
    return;
  const QDate date = aValue.date();
  auto day = aCache.Dates.constFind(date.toJulianDay());
  if (day == aCache.Dates.constEnd())
    day = aCache.Dates.insert(date.toJulianDay(), fLocale.toString(date, fDateFormat));
  aText += *day;
  const QTime time = aValue.time();
  if (time == QTime(0, 0))
    return;
  aText += QLatin1Char(' ');
  if (!aCache.TimesBySecond) {
    aText += fLocale.toString(time, fTimeFormat);
    return;
  }
  // 13:05:09.250 has the key 47109, shared by every time within that second. This is right only
  // while the format shows no fractions, which TimesBySecond tells.
  const int second = time.msecsSinceStartOfDay() / 1000;
  auto clock = aCache.Times.constFind(second);
  if (clock == aCache.Times.constEnd())
    clock = aCache.Times.insert(second, fLocale.toString(time, fTimeFormat));
  aText += *clock;
}

QString TSumTableModel::CellText(int aRow, int aColumn) const {
  // A row equal to RecordCount() is let through, as it is the totals row and has no entry in
  // fRows.
  if (aRow < 0 || aRow > RecordCount())
    return QString();
  if (IsTotalsRow(aRow)) {
    switch (aColumn) {
    case colEnd: return QStringLiteral("Total:");
    case colMoves: return QString::number(fMovesSum);
    case colTime: return SumToTimeStr(fDurationSum);
    default: return QString();
    }
  }
  const TRow &row = fRows[aRow];
  const TSumElem &rec = fRecords[row.Index];
  switch (aColumn) {
  // The number comes from the record's place in the filled list, so a record keeps it when the
  // rows are sorted.
  case colNo: return QString::number(row.Index + 1);
  case colStart: return DateTimeText(rec.Start_time);
  case colEnd: return DateTimeText(rec.End_time);
  case colMoves: return QString::number(rec.MoveCount);
  case colTime: return SumToTimeStr(rec.Duration);
  default: return QString();
  }
}

void TSumTableModel::AppendLine(QString &aText, int aRow, TTextCache &aCache) const {
  if (IsTotalsRow(aRow)) {
    // The two leading tabs leave No and Start empty and put the label under End, where CellText
    // shows it too.
    aText += QStringLiteral("\t\tTotal:\t") + CellText(aRow, colMoves) + QLatin1Char('\t') +
             CellText(aRow, colTime) + QStringLiteral("\r\n");
    return;
  }
  const TSumElem &rec = Record(aRow);
  aText += QString::number(fRows[aRow].Index + 1);
  aText += QLatin1Char('\t');
  AppendDateTime(aText, rec.Start_time, aCache);
  aText += QLatin1Char('\t');
  AppendDateTime(aText, rec.End_time, aCache);
  aText += QLatin1Char('\t');
  aText += QString::number(rec.MoveCount);
  aText += QLatin1Char('\t');
  aText += SumToTimeStr(rec.Duration);
  aText += QStringLiteral("\r\n");
}

// Tab-separated lines in the order shown, with a header and a totals line. The Select column is
// left out. With aSelectedOnly, unchecked rows are skipped and the totals cover the checked ones.
QString TSumTableModel::CopyText(bool aSelectedOnly) const {
  QString text;
  // Room for about 64 characters a line, with 2 lines added for header and totals; a longer text
  // still grows as needed.
  text.reserve((RecordCount() + 2) * 64);
  for (int c = colNo; c <= colTime; ++c) {
    text += QLatin1String(kHeaders[c]);
    text += c == colTime ? QStringLiteral("\r\n") : QStringLiteral("\t");
  }
  TTextCache cache;
  // A format that shows fractions of a second cannot share texts between rows.
  cache.TimesBySecond = !fTimeFormat.contains(QLatin1Char('z'));
  qint64 moves = 0;
  qint64 seconds = 0;
  for (int r = 0; r < RecordCount(); ++r) {
    if (aSelectedOnly && !fRows[r].Checked)
      continue;
    AppendLine(text, r, cache);
    const TSumElem &rec = Record(r);
    moves += rec.MoveCount;
    // What the row's "Time" text stands for: a negative duration reads 00:00:00.
    seconds += qMax<qint64>(0, rec.Duration);
  }
  if (!aSelectedOnly) {
    AppendLine(text, RecordCount(), cache);
  } else {
    text += QStringLiteral("\t\tTotal:\t") + QString::number(moves) + QLatin1Char('\t') +
            SumToTimeStr(seconds) + QStringLiteral("\r\n");
  }
  return text;
}

int TSumTableModel::rowCount(const QModelIndex &aParent) const {
  // One row more than there are records, for the totals, so even an empty model has a row. A valid
  // parent has no children, as in any table.
  return aParent.isValid() ? 0 : RecordCount() + 1;
}

int TSumTableModel::columnCount(const QModelIndex &aParent) const {
  return aParent.isValid() ? 0 : kColumnCount;
}

QVariant TSumTableModel::data(const QModelIndex &aIndex, int aRole) const {
  if (!aIndex.isValid() || aIndex.row() > RecordCount())
    return QVariant();
  const int r = aIndex.row();
  const bool totals = IsTotalsRow(r);
  // Grid rows count the header as 0: the first record's row is odd.
  const bool even = !totals && (r + 1) % 2 == 0;
  switch (aRole) {
  case Qt::DisplayRole:
    return aIndex.column() == colSelect ? QVariant() : QVariant(CellText(r, aIndex.column()));
  case Qt::CheckStateRole:
    // The totals row has no entry in fRows, so it must be turned away before the lookup, here and
    // for the blue mark.
    if (totals || aIndex.column() != colSelect)
      return QVariant();
    return fRows[r].Checked ? Qt::Checked : Qt::Unchecked;
  case BlueBoxRole:
    if (totals || aIndex.column() != colSelect)
      return QVariant();
    return fRows[r].Blue;
  case Qt::TextAlignmentRole:
    return int(Qt::AlignCenter);
  case Qt::BackgroundRole:
    return even ? kEvenRowColor : fWindowColor;
  case Qt::ForegroundRole:
    // Without a valid even-row colour the text takes the window colour, to stand out from the grey
    // that even rows have behind them.
    return even ? (fEvenText.isValid() ? fEvenText : fWindowColor) : fOddText;
  case Qt::FontRole:
    if (totals || even) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return QVariant();
  default:
    return QVariant();
  }
}

// Accepts nothing but a check state in the Select column of a record's row. Any state other than
// Checked, a partial one included, unchecks the row.
bool TSumTableModel::setData(const QModelIndex &aIndex, const QVariant &aValue, int aRole) {
  if (aRole != Qt::CheckStateRole || !aIndex.isValid() || aIndex.column() != colSelect ||
      aIndex.row() >= RecordCount())
    return false;
  SetChecked(aIndex.row(), aValue.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

QVariant TSumTableModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
      aSection < kColumnCount)
    return QString::fromLatin1(kHeaders[aSection]);
  return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TSumTableModel::flags(const QModelIndex &aIndex) const {
  if (!aIndex.isValid())
    return Qt::NoItemFlags;
  // The box is toggled by the window (a click anywhere in the cell), not by the view.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
