// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-off frame and the reading of "/MonitorNum=" from the command line.
#include "HandOffRecord.h"
#include "TestEnv.h"

#include <QtTest>

class TestHandOffRecord : public QObject {
  Q_OBJECT

private slots:
  void monitorArgs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("badText");

    QTest::newRow("two digits") << QStringList{"/MonitorNum=01"} << true << 1 << QString();
    QTest::newRow("one digit") << QStringList{"/MonitorNum=1"} << true << 1 << QString();
    // At most two characters of the value count, so "123" reads as "12" and the third digit is
    // dropped without an error.
    QTest::newRow("three digits read as two") << QStringList{"/MonitorNum=123"} << true << 12
                                              << QString();
    QTest::newRow("zero") << QStringList{"/MonitorNum=00"} << true << 0 << QString();
    // The argument is recognised by the prefix anywhere in it, but the value is cut at the
    // prefix's length from the argument's start. One extra letter in front shifts the cut, which
    // leaves "=5" and no number.
    QTest::newRow("prefix not at start") << QStringList{"x/MonitorNum=5"} << false << -1
                                         << QString("=5");
    QTest::newRow("the last counts")
        << QStringList{"/MonitorNum=03", "/DEFAULT", "/MonitorNum=07"} << true << 7 << QString();
    QTest::newRow("empty value") << QStringList{"/MonitorNum="} << false << -1 << QString();
    QTest::newRow("letters") << QStringList{"/MonitorNum=ab"} << false << -1 << QString("ab");
    // A minus sign takes one of the two characters. The result equals that of a command line
    // without the argument, so Index alone can't tell the two apart.
    QTest::newRow("negative") << QStringList{"/MonitorNum=-1"} << true << -1 << QString();
    QTest::newRow("none") << QStringList{"/DIAG", "/DEFAULT"} << true << -1 << QString();
    QTest::newRow("other case ignored") << QStringList{"/monitornum=02"} << true << -1
                                        << QString();
    // A later good value doesn't make up for an earlier bad one, unlike two good ones, where the
    // later wins.
    QTest::newRow("bad one ends the reading")
        << QStringList{"/MonitorNum=x1", "/MonitorNum=02"} << false << -1 << QString("x1");
  }

  void monitorArgs() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(int, index);
    QFETCH(QString, badText);

    const TMonitorRequest request = MonitorIndexFromArgs(args);
    QCOMPARE(request.Ok, ok);
    // Index is compared only after success; the -1 in the failing rows just fills the column.
    if (ok) {
      QCOMPARE(request.Index, index);
    } else {
      QCOMPARE(request.BadText, badText);
      const QString message = MonitorRequestErrorText(request);
      QVERIFY2(message.contains("'" + badText + "'"), qPrintable(message));
    }
  }

  void frameLayout() {
    const QByteArray frame = EncodeHandOffFrame(kHandOffKindMonitor, EncodeMonitorIndex(2));
    // Kind in eight bytes, payload length in four, then the payload, each number with its lowest
    // byte first.
    const QByteArray expected = QByteArray::fromHex("0100000000000000"
                                                    "04000000"
                                                    "02000000");
    QCOMPARE(frame, expected);
    QCOMPARE(EncodeMonitorIndex(-2), QByteArray::fromHex("feffffff"));
    QCOMPARE(EncodeHandOffAnswer(1), QByteArray::fromHex("01000000"));
    QCOMPARE(DecodeHandOffAnswer(QByteArray::fromHex("01000000")), std::optional<qint32>(1));
    // An answer shorter than four bytes gives no value, not a number made from the bytes at hand.
    QCOMPARE(DecodeHandOffAnswer(QByteArray::fromHex("0100")), std::optional<qint32>());
  }

  void decodeMonitorIndex_data() {
    QTest::addColumn<quint64>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");
    QTest::newRow("right form") << quint64(1) << QByteArray::fromHex("01000000") << true << 1;
    // The byte order shows here: lowest byte first gives 256, the other way round would give
    // 65536.
    QTest::newRow("large index") << quint64(1) << QByteArray::fromHex("00010000") << true << 256;
    QTest::newRow("other kind") << quint64(2) << QByteArray::fromHex("01000000") << false << 0;
    // Cut to 32 bits this kind would be 1 and pass as a monitor request, so the whole 64-bit value
    // must be compared.
    QTest::newRow("kind above 32 bits")
        << (quint64(1) << 32 | 1) << QByteArray::fromHex("01000000") << false << 0;
    QTest::newRow("short") << quint64(1) << QByteArray::fromHex("010000") << false << 0;
    QTest::newRow("long") << quint64(1) << QByteArray::fromHex("0100000000") << false << 0;
  }

  void decodeMonitorIndex() {
    QFETCH(quint64, kind);
    QFETCH(QByteArray, payload);
    QFETCH(bool, valid);
    QFETCH(int, index);
    const std::optional<qint32> decoded = DecodeMonitorIndex(kind, payload);
    QCOMPARE(decoded.has_value(), valid);
    // The optional may be read only when it holds a value; for refused rows index means nothing.
    if (valid)
      QCOMPARE(*decoded, index);
  }

  // The reader takes a frame in any pieces and never asks for more than the frame holds.
  void readerInPieces() {
    const QByteArray frame = EncodeHandOffFrame(kHandOffKindMonitor, EncodeMonitorIndex(3)) +
                             QByteArray("trailing bytes");
    THandOffFrameReader reader;
    qsizetype pos = 0;
    while (reader.BytesWanted() > 0) {
      // Pieces of at most five bytes end inside both the kind and the length, so the reader has to
      // join fields across calls.
      const qint64 take = qMin<qint64>(reader.BytesWanted(), 5);
      reader.Feed(frame.mid(pos, take));
      pos += take;
    }
    QCOMPARE(reader.State(), THandOffFrameReader::TState::Complete);
    // Header and payload were taken and nothing after them: the trailing bytes stay with the
    // caller.
    QCOMPARE(pos, qsizetype(kHandOffHeaderSize + 4));
    QCOMPARE(reader.Kind(), kHandOffKindMonitor);
    QCOMPARE(reader.Payload(), EncodeMonitorIndex(3));
  }

  void readerRefusesOversized() {
    QByteArray header(kHandOffHeaderSize, '\0');
    header[0] = 1;
    // Bytes 8 to 11 hold the length, here 0xffff, or 65535 bytes. That is refused from the header
    // alone, though only 100 bytes follow.
    header[8] = char(0xff);
    header[9] = char(0xff);
    THandOffFrameReader reader;
    QCOMPARE(reader.Feed(header + QByteArray(100, 'x')), THandOffFrameReader::TState::TooLarge);
    // Nothing more is wanted after a refusal either, so a loop on BytesWanted() ends and State()
    // must tell refused from complete.
    QCOMPARE(reader.BytesWanted(), 0);
    QVERIFY(reader.Payload().isEmpty());
  }

  void readerEmptyPayload() {
    THandOffFrameReader reader;
    // With length 0 the header completes the frame. The reader takes kind 7 as it is; refusing
    // unknown kinds is left to DecodeMonitorIndex.
    QCOMPARE(reader.Feed(EncodeHandOffFrame(7, {})), THandOffFrameReader::TState::Complete);
    QCOMPARE(reader.Kind(), quint64(7));
    QVERIFY(reader.Payload().isEmpty());
  }

  void pathsInRuntimeFolder() {
#ifdef Q_OS_WIN
    // QSKIP returns from the function, so the checks below don't run on Windows.
    QSKIP("Windows names a mutex and a pipe, which the Windows back ends' tests check");
#endif
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QCOMPARE(DefaultInstanceLockPath(),
             runtime + "/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.lock");
    QVERIFY(DefaultHandOffSocketPath().startsWith(runtime + "/"));
  }
};

FENWO_TEST_MAIN(TestHandOffRecord)
#include "tst_handoffrecord.moc"
