// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run records as CSV text (RFC 4180): comma-separated fields, a field holding a comma,
// a quote or a line break in double quotes with its quotes doubled, CR LF after every
// line, a header line first. Date-times are ISO 8601 in local time.

#include "StructUnit.h"

#include <QString>
#include <QStringList>

QString CsvField(const QString &aText);
// The fields joined by commas, with CR LF at the end.
QString CsvLine(const QStringList &aFields);
// "Start", "End", "Moves", "Duration (seconds)", "Duration (hh:mm:ss)", then one line per
// record in list order.
QString RecordsCsv(const TSumArr &aRecords);
// A date-time as "2024-05-10T09:00:00" (local time, whole seconds); empty when invalid.
QString CsvDateTime(const QDateTime &aValue);
// Writes aText as UTF-8 to aPath, all or nothing (a file already there stays as it was
// when the write fails). False with the reason in aError.
bool WriteCsvFile(const QString &aPath, const QString &aText, QString &aError);
