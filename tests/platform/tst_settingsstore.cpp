// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on a real INI file in a temporary folder, read and written through
// the table of stored values.
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// The bytes go to disk as given, since the file is not opened in text mode, and closing it when
// this returns makes them visible to a store opened next. A failed check leaves only this helper,
// not the test that called it.
void WriteRaw(const QString &aPath, const QByteArray &aText) {
  QFile file(aPath);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(aText);
}

// A file that is missing or cannot be opened gives the same empty array as an empty file.
QByteArray ReadRaw(const QString &aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value of each row's kind that differs from its default.
QVariant OtherValue(const TSettingDef &aDef, int aRow) {
  // Values whose check takes only a few forms.
  if (aDef.Name == QLatin1String("IntervalSpread"))
    return 25;
  // Seven digits pass the check, while the four of "1111" are refused in
  // valuesOutOfTheirRangeAreIgnored.
  if (aDef.Name == QLatin1String("ScheduleDays"))
    return QStringLiteral("0101011");
  if (aDef.Name == QLatin1String("ScheduleFrom"))
    return QStringLiteral("08:15");
  if (aDef.Name == QLatin1String("ScheduleTo"))
    return QStringLiteral("16:45");
  if (aDef.Name == QLatin1String("GlobalKey"))
    return QStringLiteral("Ctrl+Shift+F9");
  // Choices of two: the one that is not the default.
  for (const char *choice : {"TickActivity", "PathShape", "KeyToPress"})
    if (aDef.Name == QLatin1String(choice))
      return 1;
  // Numbers and texts depend on the row, so a value stored under another row's name shows up when
  // it is read back. Row 0 gives the integer -3 + 7 * 0 = -3, and row 1 gives the day time 45321.5
  // + 0.001 = 45321.501.
  switch (aDef.Kind) {
  case TSettingKind::Boolean: return !aDef.Default.toBool();
  case TSettingKind::Integer: return -3 + 7 * aRow;
  case TSettingKind::DayTime: return 45321.5 + aRow / 1000.0;
  // Both forms hold a comma, which an INI reader may take for a list separator, so the round trip
  // fails if the text comes back split.
  case TSettingKind::Text:
    // The checked text values are web addresses.
    return aDef.Check ? QStringLiteral("https://example.org/a,b?row=%1").arg(aRow)
                      : QStringLiteral("text, with a comma %1").arg(aRow);
  }
  // Reached only by a kind outside the four above; the invalid QVariant keeps a return value on
  // every path.
  return {};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows on which its
// namesake runs once each. Every test works in a temporary folder of its own, so none depends on a
// file left by another. Most put raw bytes or written values in place, then look at the file
// itself or at what TStoredSettings::Read makes of it.
class TestSettingsStore : public QObject {
  Q_OBJECT

private slots:
  // A file this program cannot read (not the UTF-8 text it writes) is told as such, and
  // kept beside as Tavlek.conf.bak before anything is written over it.
  void unreadableFileIsKeptBeforeWriting_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unreadable");
    const QString text = QStringLiteral("[General]\nInterval=17\nMoveDelay=1\n");
    // The byte order mark FF FE announces little-endian text, so the loop puts the low byte first:
    // "I", U+0049, becomes 49 00.
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : text)
      utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    QTest::newRow("UTF-16") << utf16 << true;
    // In UTF-8 the byte E9 starts a sequence of three, and the line break after it cannot continue
    // one, so the whole text is invalid although its Interval line is plain ASCII.
    QTest::newRow("Latin-1 text") << QByteArray("[General]\nInterval=17\nName=caf\xE9\n") << true;
    QTest::newRow("plain text") << text.toUtf8() << false;
  }
  void unreadableFileIsKeptBeforeWriting() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unreadable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
    WriteRaw(path, bytes);
    auto store = CreateSettingsStore(path);
    QVERIFY(store->Open(false));
    // Asked while the store is open for reading, before a write replaces the content that the
    // answer is about.
    QCOMPARE(store->Unreadable(), unreadable);
    QVERIFY(store->Close());
    // This is only the place a copy would go: the plain text row gets the same answer, though no
    // copy is ever made for it.
    QCOMPARE(store->BackupLocation(), path + QStringLiteral(".bak"));

    QVERIFY(store->Open(true));
    QVERIFY(WriteSetting(*store, QStringLiteral("Interval"), 33));
    QVERIFY(store->Close());
    // The copy must exist for an unreadable file and must not for a readable one, so ordinary
    // saving leaves no extra file behind.
    QCOMPARE(QFile::exists(path + QStringLiteral(".bak")), unreadable);
    if (unreadable)
      QCOMPARE(ReadRaw(path + QStringLiteral(".bak")), bytes);
    // What was written reads back, and the file is now one this program reads.
    QVERIFY(store->Open(false));
    QVERIFY(!store->Unreadable());
    QCOMPARE(store->ReadInteger(QStringLiteral("Interval")), std::optional<qint32>(33));
    QVERIFY(store->Close());
  }

  // Values out of their range fall back to their defaults, as values of the wrong kind do.
  void valuesOutOfTheirRangeAreIgnored_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("PenSize=-99999") << QByteArray("PenSize=-99999") << "PenSize";
    QTest::newRow("SizeTo=100000") << QByteArray("SizeTo=100000") << "SizeTo";
    QTest::newRow("AppWidth=-5") << QByteArray("AppWidth=-5") << "AppWidth";
    // A spread of 30 is refused where OtherValue's 25 is accepted, so changing the allowed values
    // may touch both places.
    QTest::newRow("IntervalSpread=30") << QByteArray("IntervalSpread=30") << "IntervalSpread";
    QTest::newRow("ScheduleDays=1111") << QByteArray("ScheduleDays=1111") << "ScheduleDays";
    QTest::newRow("ScheduleFrom=25:00") << QByteArray("ScheduleFrom=25:00") << "ScheduleFrom";
    QTest::newRow("ScheduleTo=5pm") << QByteArray("ScheduleTo=5pm") << "ScheduleTo";
  }
  void valuesOutOfTheirRangeAreIgnored() {
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
    // The valid Interval line shows that one refused value does not cost the others.
    WriteRaw(path, "[General]\nInterval=17\n" + line + "\n");
    auto store = CreateSettingsStore(path);
    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(!read.Has(name));
    QCOMPARE(read.Ignored(), QStringList{name});
    // The expected value comes from the table, so a changed default needs no edit here. The name
    // must be in the table, as the result of the lookup is dereferenced.
    QCOMPARE(read.Value(name), FindSettingDef(name)->Default);
    QCOMPARE(read.Integer(QStringLiteral("Interval")), 17);
  }

  void fileFollowsXdgConfigHome() {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const QString path = DefaultSettingsFilePath();
    // The variable belongs to the whole process, so it is put back before the comparison: a
    // failing QCOMPARE returns at once and would leave later tests pointing at a deleted folder.
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, dir.path() + QStringLiteral("/Tavlek.conf"));
  }

  void roundTripOfEveryValue() {
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so opening for writing has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/Tavlek.conf"));
    auto store = CreateSettingsStore(path);
    QVERIFY(store->Open(true));
    const QList<TSettingDef> &defs = SettingDefs();
    for (int i = 0; i < defs.size(); ++i)
      QVERIFY2(WriteSetting(*store, defs[i].Name, OtherValue(defs[i], i)), qPrintable(defs[i].Name));
    QVERIFY(store->Close());

    // One Name=value line per value in the general section, booleans as 0 or 1.
    const QByteArray text = ReadRaw(path);
    QVERIFY(text.startsWith("[General]"));
    // These literals rest on the table's order and defaults: Interval is row 0 and EndTime row 1,
    // EndTimeSet is on by default and MoveDelay off. A row inserted ahead of them changes the
    // expected numbers.
    QVERIFY(text.contains("\nInterval=-3\n"));
    QVERIFY(text.contains("\nEndTimeSet=0\n"));
    QVERIFY(text.contains("\nMoveDelay=1\n"));
    QVERIFY(text.contains("\nEndTime=45321.501\n"));

    // A second store makes the values come from the file and not from anything the first one still
    // holds. As OtherValue is meant to differ from the default, a silent fallback fails the
    // comparison too.
    auto again = CreateSettingsStore(path);
    const TStoredSettings read = TStoredSettings::Read(*again);
    QVERIFY(read.KeyFound());
    QVERIFY(read.Ignored().isEmpty());
    for (int i = 0; i < defs.size(); ++i) {
      QVERIFY2(read.Has(defs[i].Name), qPrintable(defs[i].Name));
      QCOMPARE(read.Value(defs[i].Name), OtherValue(defs[i], i));
    }
  }

  void missingStoreIsNotCreatedByReading() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
    auto store = CreateSettingsStore(path);
    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(!read.KeyFound());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(read.Integer(QStringLiteral("Interval")), 80);
    QCOMPARE(read.Integer(QStringLiteral("AppWidth")), 745);
    // EndTime has no default, so without a stored value it is an invalid QVariant, which the
    // refused time rows below expect as well.
    QVERIFY(!read.Value(QStringLiteral("EndTime")).isValid());
  }

  void storedValueOfTheWrongKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("number") << "Interval" << QByteArray("12") << false << QVariant(12);
    QTest::newRow("negative number") << "AppLeft" << QByteArray("-1500") << false << QVariant(-1500);
    QTest::newRow("blanks around") << "Interval" << QByteArray(" 7 ") << false << QVariant(7);
    QTest::newRow("text for a number") << "Interval" << QByteArray("abc") << true << QVariant(80);
    QTest::newRow("fraction for a number") << "AppTop" << QByteArray("1.5") << true << QVariant(83);
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits; it has to be
    // refused, not wrapped.
    QTest::newRow("beyond 32 bits") << "AppWidth" << QByteArray("4294967296") << true << QVariant(745);
    QTest::newRow("list for a number") << "Interval" << QByteArray("1,2") << true << QVariant(80);
    // A name with nothing after the equals sign counts as a refused value, not as a missing one,
    // so it is listed among the ignored.
    QTest::newRow("empty for a number") << "Interval" << QByteArray("") << true << QVariant(80);
    QTest::newRow("boolean 2") << "GraphDemo" << QByteArray("2") << false << QVariant(true);
    QTest::newRow("boolean 0") << "EndTimeSet" << QByteArray("0") << false << QVariant(false);
    // The true here is the default of EndTimeSet, not a reading of "yes"; the ignored column tells
    // the two apart.
    QTest::newRow("boolean as a word") << "EndTimeSet" << QByteArray("yes") << true << QVariant(true);
    QTest::newRow("time") << "EndTime" << QByteArray("45000.75") << false << QVariant(45000.75);
    QTest::newRow("time as text") << "EndTime" << QByteArray("18:00") << true << QVariant();
    QTest::newRow("time out of range") << "EndTime" << QByteArray("1e300") << true << QVariant();
    // Comparisons with NaN are false, so a range check written as "below the minimum or above the
    // maximum" would let it through.
    QTest::newRow("time not finite") << "EndTime" << QByteArray("nan") << true << QVariant();
  }

  void storedValueOfTheWrongKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);
    QFETCH(bool, ignored);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
    // The tested line stands between two good ones, so a reader that stops at a bad value loses
    // SizeTo and is caught.
    WriteRaw(path, "[General]\nMoveDelay=1\n" + name.toLatin1() + "=" + stored + "\nSizeTo=200\n");
    auto store = CreateSettingsStore(path);
    const TStoredSettings read = TStoredSettings::Read(*store);
    QVERIFY(read.KeyFound());
    QCOMPARE(read.Ignored(), ignored ? QStringList{name} : QStringList{});
    QCOMPARE(read.Has(name), !ignored);
    QCOMPARE(read.Value(name), value);
    // The values around the bad one still count.
    QVERIFY(read.Bool(QStringLiteral("MoveDelay")));
    QCOMPARE(read.Integer(QStringLiteral("SizeTo")), 200);
  }

  void savingKeepsOtherLinesAndMakesNoGeneralDuplicates() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlek.conf"));
    WriteRaw(path, "[General]\nWavePen=1\nInterval=9\n");
    auto store = CreateSettingsStore(path);
    QVERIFY(store->Open(true));
    QVERIFY(WriteSetting(*store, QStringLiteral("Interval"), 33));
    QVERIFY(store->Close());
    const QByteArray text = ReadRaw(path);
    // The new value must replace the old line; a second Interval line would leave it open which of
    // the two counts.
    QCOMPARE(text.count("Interval="), 1);
    QVERIFY(text.contains("Interval=33"));
    QVERIFY(text.contains("WavePen=1"));
  }

  void unwritablePlaceRefusesToOpen() {
    QTemporaryDir dir;
    // A file where the folder should be: nobody, root included, can create the store.
    WriteRaw(dir.filePath(QStringLiteral("config")), "not a folder");
    auto store = CreateSettingsStore(dir.filePath(QStringLiteral("config/Tavlek.conf")));
    QVERIFY(!store->Open(true));
    // After a refused opening, writing and closing report failure too, so a caller sees the loss
    // at each step.
    QVERIFY(!WriteSetting(*store, QStringLiteral("Interval"), 5));
    QVERIFY(!store->Close());
  }

  void unknownNameIsNotWritten() {
    QTemporaryDir dir;
    auto store = CreateSettingsStore(dir.filePath(QStringLiteral("Tavlek.conf")));
    QVERIFY(store->Open(true));
    QVERIFY(!WriteSetting(*store, QStringLiteral("NoSuchValue"), 1));
    // The name is known here, but "many" is no integer, so the kind is checked on writing as well
    // as on reading.
    QVERIFY(!WriteSetting(*store, QStringLiteral("Interval"), QStringLiteral("many")));
    // Refused writes do not spoil the session: closing still succeeds.
    QVERIFY(store->Close());
    QVERIFY(!ReadRaw(dir.filePath(QStringLiteral("Tavlek.conf"))).contains("NoSuchValue"));
  }
};

FENWO_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
