// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the canvas picture to a file: real encoders, real files, and targets that must
// be refused without being opened (pipes, devices, folders, places of the system).
#include "CanvasFile.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks the two calls that put the canvas picture on disk: CanvasTargetProblem, which says why a
// target is unfit or returns an empty text, and WriteCanvasImage, which encodes and writes. One
// data-driven test writes a small picture in three formats and looks at the first bytes on disk;
// the other prepares unfit targets and expects both calls to refuse them with the same text. Each
// row gets its own temporary folder, so rows share no files there.
class TestCanvasFile : public QObject {
  Q_OBJECT

  static QImage Picture() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    return image;
  }

private slots:
  void regularTargetIsWritten_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("bmp") << 1 << QByteArray("BM");
    QTest::newRow("jpeg") << 2 << QByteArray("\xFF\xD8");
    QTest::newRow("png") << 3 << QByteArray("\x89PNG");
  }
  void regularTargetIsWritten() {
    QFETCH(int, filter);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    // The suffix names no image format, so the expected first bytes have to come from the filter
    // number.
    const QString name = dir.filePath(QStringLiteral("picture.img"));
    QVERIFY(CanvasTargetProblem(name).isEmpty());
    QString error;
    QVERIFY2(WriteCanvasImage(Picture(), name, filter, error), qPrintable(error));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(magic));
    // An existing regular file may be written again.
    QVERIFY(CanvasTargetProblem(name).isEmpty());
  }

  void targetsThatAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a place under /proc") << "proc";
    QTest::newRow("a place under /sys") << "sys";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a link to a pipe") << "link";
    QTest::newRow("a link into /proc") << "procLink";
  }
  void targetsThatAreRefused() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    // Made for every row, though only two targets lead to it, so that the check at the end can run
    // each time.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString target;
    if (kind == QLatin1String("proc"))
      target = QStringLiteral("/proc/y.bmp");
    else if (kind == QLatin1String("sys"))
      target = QStringLiteral("/sys/y.bmp");
    else if (kind == QLatin1String("device"))
      target = QStringLiteral("/dev/null");
    else if (kind == QLatin1String("folder"))
      target = dir.path();
    else if (kind == QLatin1String("pipe"))
      target = pipe;
    else if (kind == QLatin1String("link")) {
      target = dir.filePath(QStringLiteral("link.bmp"));
      QVERIFY(QFile::link(pipe, target));
    } else {
      QVERIFY(QFile::link(QStringLiteral("/proc"), dir.filePath(QStringLiteral("p"))));
      // The last name here is no link; the folder p before it is, so a look at the final name
      // alone would miss that the path leads into /proc.
      target = dir.filePath(QStringLiteral("p/y.bmp"));
    }
    const QString problem = CanvasTargetProblem(target);
    QVERIFY2(!problem.isEmpty(), qPrintable(target));
    QString error;
    // Opening a pipe for writing normally waits for a reader, so a write that skipped the check
    // could hang here instead of failing.
    QVERIFY(!WriteCanvasImage(Picture(), target, 1, error));
    QCOMPARE(error, problem);
    // The pipe is still a pipe: nothing was written over it.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
  }
};

FENWO_TEST_MAIN(TestCanvasFile)
#include "tst_canvasfile.moc"
