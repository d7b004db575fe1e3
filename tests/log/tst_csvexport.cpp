// SPDX-License-Identifier: GPL-3.0-or-later
// CSV text of run records read back by an RFC 4180 reader of the test's own: fields with
// commas, quotes and line breaks come back whole, the header first, and the file is
// written as UTF-8, all or nothing.
#include "CsvExport.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An RFC 4180 reader: records end with CR LF; a quoted field may hold anything, "" for a
// quote. Fails the test on text that is not well formed.
QList<QStringList> ParseCsv(const QString &aText) {
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  bool wasQuoted = false;
  for (qsizetype i = 0; i < aText.size(); ++i) {
    const QChar c = aText[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < aText.size() && aText[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == QLatin1Char('"')) {
      if (!field.isEmpty() || wasQuoted)
        QTest::qFail("a quote inside an unquoted field", __FILE__, __LINE__);
      quoted = wasQuoted = true;
    } else if (c == QLatin1Char(',')) {
      row.append(field);
      field.clear();
      wasQuoted = false;
    } else if (c == QLatin1Char('\r')) {
      if (i + 1 >= aText.size() || aText[i + 1] != QLatin1Char('\n'))
        QTest::qFail("CR without LF", __FILE__, __LINE__);
      ++i;
      row.append(field);
      rows.append(row);
      row.clear();
      field.clear();
      wasQuoted = false;
    } else if (c == QLatin1Char('\n')) {
      QTest::qFail("LF without CR", __FILE__, __LINE__);
    } else {
      field += c;
    }
  }
  if (quoted || !field.isEmpty() || !row.isEmpty())
    QTest::qFail("the text does not end with a whole line", __FILE__, __LINE__);
  return rows;
}

} // namespace

class TestCsvExport : public QObject {
  Q_OBJECT

private slots:
  void fieldsComeBackWhole_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << QStringList{"a", "12", "2024-05-10T09:00:00"};
    QTest::newRow("comma") << QStringList{"a,b", "c"};
    QTest::newRow("quotes") << QStringList{"say \"hi\"", "\"", "\"\""};
    QTest::newRow("line breaks") << QStringList{"one\r\ntwo", "x\ny", "cr\r"};
    QTest::newRow("empty fields") << QStringList{"", "", ""};
    QTest::newRow("not ASCII") << QStringList{"Zażółć, gęślą", "日本"};
  }
  void fieldsComeBackWhole() {
    QFETCH(QStringList, fields);
    const QString text = CsvLine(fields) + CsvLine({"last"});
    QCOMPARE(ParseCsv(text), (QList<QStringList>{fields, {"last"}}));
  }

  void plainFieldsAreNotQuoted() {
    QCOMPARE(CsvLine({"a", "1", "00:01:00"}), QStringLiteral("a,1,00:01:00\r\n"));
    QCOMPARE(CsvField(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
  }

  // The records: the header, then local date-times in ISO 8601, the moves, and the
  // duration both in seconds and as hh:mm:ss (hours past 99 included).
  void recordsAsCsv() {
    const QDateTime start(QDate(2024, 5, 10), QTime(23, 59, 58, 250));
    const TSumArr records{{start, start.addSecs(3725), 12, 3725, 0},
                          {QDateTime(QDate(2024, 5, 11), QTime(0, 0)),
                           QDateTime(QDate(2024, 5, 15), QTime(4, 0)), 0, 360000, 7}};
    const QList<QStringList> rows = ParseCsv(RecordsCsv(records));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"Start", "End", "Moves", "Duration (seconds)",
                                   "Duration (hh:mm:ss)"}));
    QCOMPARE(rows[1], (QStringList{"2024-05-10T23:59:58", "2024-05-11T01:02:03", "12", "3725",
                                   "01:02:05"}));
    QCOMPARE(rows[2], (QStringList{"2024-05-11T00:00:00", "2024-05-15T04:00:00", "0", "360000",
                                   "100:00:00"}));
    QCOMPARE(QDateTime::fromString(rows[1][0], Qt::ISODate), start.addMSecs(-250));
  }

  void writtenAsUtf8() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    const QString text = CsvLine({"Zażółć", "a,b"});
    QString error;
    QVERIFY2(WriteCsvFile(path, text, error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text.toUtf8());
  }

  // A place that cannot take the file: the reason comes back and nothing is left there.
  void failureGivesTheReason() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/runs.csv"));
    QString error;
    QVERIFY(!WriteCsvFile(path, CsvLine({"x"}), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
  }
};

FENWO_TEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
