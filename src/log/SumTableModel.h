// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Summary grid's rows as a table model: one row per run record, then a totals row.
// Each data row remembers which record of the filled list it stands for and whether it
// is selected, so sorting moves rows whole and a row keeps acting on its own record.
// Texts are made when asked for, so large lists cost no string per cell.

#include "StructUnit.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

class TSumTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum TColumn { colNo, colStart, colEnd, colMoves, colTime, colSelect, kColumnCount };
  // A box once unchecked is drawn blue from then on (bool).
  static constexpr int BlueBoxRole = Qt::UserRole + 1;

  explicit TSumTableModel(QObject *aParent = nullptr);

  // Dates are shown in this locale's short date and long time format (the time left out
  // at exactly midnight). The system's locale unless set.
  void SetLocale(const QLocale &aLocale);
  // The background and the even rows' text colour ("window colour").
  void SetWindowColor(const QColor &aColor);
  // The text of the odd rows and the totals row (black unless set), and of the even rows
  // (the window colour unless set), for a desktop on which those would not read.
  void SetTextColors(const QColor &aOddRows, const QColor &aEvenRows);

  // Shows the records of aSumArr in list order, every row selected; the next sort is
  // descending.
  void Fill(const TSumArr &aSumArr);

  int RecordCount() const { return static_cast<int>(fRows.size()); }
  bool IsTotalsRow(int aRow) const { return aRow == RecordCount(); }
  // The position in the filled list of the record that data row aRow stands for.
  int ListIndex(int aRow) const { return fRows[aRow].Index; }
  const TSumElem &Record(int aRow) const { return fRecords[fRows[aRow].Index]; }
  const TSumArr &Records() const { return fRecords; }

  bool IsChecked(int aRow) const { return fRows[aRow].Checked; }
  void SetChecked(int aRow, bool aChecked);
  void Toggle(int aRow);
  // 1 checks every data row, 0 clears every one, any other value inverts each.
  void SetRowsChecked(int aMode);
  // Positions in the filled list of the checked records, in list order.
  QList<int> CheckedListIndexes() const;
  // Sets the rows of these list positions checked and every other row unchecked.
  void SetCheckedListIndexes(const QList<int> &aIndexes);

  // A click on a column's header: with two or more records, flips the direction and
  // sorts the data rows by that column's values (the totals row stays last); rows with
  // equal keys keep their order. Answers false when there was nothing to sort.
  bool SortByColumn(int aColumn);
  bool SortAscending() const { return fSortAsc; }

  // The grid's text, as shown: tab-separated "No" to "Time" with CR LF after every
  // line, the header first and the totals row last. With aSelectedOnly only checked
  // rows are taken and the totals line sums just those.
  QString CopyText(bool aSelectedOnly) const;

  QString CellText(int aRow, int aColumn) const;
  QString DateTimeText(const QDateTime &aValue) const;
  qint64 MovesSum() const { return fMovesSum; }
  qint64 DurationSum() const { return fDurationSum; }

  int rowCount(const QModelIndex &aParent = {}) const override;
  int columnCount(const QModelIndex &aParent = {}) const override;
  QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &aIndex, const QVariant &aValue, int aRole = Qt::EditRole) override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation,
                      int aRole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &aIndex) const override;

private:
  struct TRow {
    qint32 Index = 0;
    bool Checked = true;
    bool Blue = false;
  };

  // Texts of many rows at once: each distinct day and second of the day is formatted once.
  struct TTextCache;
  void AppendLine(QString &aText, int aRow, TTextCache &aCache) const;
  void AppendDateTime(QString &aText, const QDateTime &aValue, TTextCache &aCache) const;
  void EmitCheckChanged(int aFirst, int aLast);

  TSumArr fRecords;
  QList<TRow> fRows;
  qint64 fMovesSum = 0;
  qint64 fDurationSum = 0;
  bool fSortAsc = true;
  QLocale fLocale;
  QString fDateFormat;
  QString fTimeFormat;
  QColor fWindowColor = Qt::white;
  QColor fOddText = Qt::black;
  QColor fEvenText; // invalid: the window colour
};

// "hh:mm:ss" of a sum of seconds, like SecToTimeStr but without the 32-bit limit.
QString SumToTimeStr(qint64 aSeconds);
// A locale's long time format without its time-zone part.
QString LongTimeFormatWithoutZone(const QLocale &aLocale);
