// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvExport.h"

#include <QLocale>
#include <QSaveFile>

// Turns run records into CSV text and saves such text to a file. RecordsCsv builds a header and
// one line per record through CsvLine, which passes each field through CsvField for quoting.
// WriteCsvFile is a separate step that stores the given text as UTF-8.
QString CsvField(const QString &aText) {
  if (!aText.contains(QLatin1Char(',')) && !aText.contains(QLatin1Char('"')) &&
      !aText.contains(QLatin1Char('\r')) && !aText.contains(QLatin1Char('\n')))
    return aText;
  QString quoted = aText;
  // Inner quotes are doubled before the outer pair is added, so the outer ones stay single: a"b
  // becomes "a""b".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList &aFields) {
  QString line;
  for (qsizetype i = 0; i < aFields.size(); ++i) {
    if (i > 0)
      line += QLatin1Char(',');
    line += CsvField(aFields[i]);
  }
  return line + QStringLiteral("\r\n");
}

QString CsvDateTime(const QDateTime &aValue) {
  if (!aValue.isValid())
    return QString();
  // The C locale keeps the digits the same whatever the user's language; the text is local time
  // and carries no zone offset.
  return QLocale::c().toString(aValue.toLocalTime(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString RecordsCsv(const TSumArr &aRecords) {
  QString text = CsvLine({QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Moves"),
                          QStringLiteral("Duration (seconds)"),
                          QStringLiteral("Duration (hh:mm:ss)")});
  text.reserve(text.size() + aRecords.size() * 64);
  for (const TSumElem &record : aRecords)
    text += CsvLine({CsvDateTime(record.Start_time), CsvDateTime(record.End_time),
                     QString::number(record.MoveCount), QString::number(record.Duration),
                     SecToTimeStr(record.Duration)});
  return text;
}

bool WriteCsvFile(const QString &aPath, const QString &aText, QString &aError) {
  QSaveFile file(aPath);
  if (!file.open(QIODevice::WriteOnly)) {
    aError = file.errorString();
    return false;
  }
  const QByteArray bytes = aText.toUtf8();
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
  // or a failed commit leaves an existing file as it was.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    aError = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}
