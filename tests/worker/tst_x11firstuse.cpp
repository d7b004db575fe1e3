// SPDX-License-Identifier: GPL-3.0-or-later
// XTest and the screen-saver extension are opened when first needed, not when the back
// ends are made: this program links neither library, so what its maps show is what the
// back ends opened. The first move opens XTest and lands; the idle reader opens the
// screen-saver extension when it is made, which the main window does when its Options
// menu is first shown (for "Pause While I'm Active"), not when it starts.

#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "TestEnv.h"
#include "x11/X11IdleReader.h"
#include "x11/X11Pointer.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QFile>
#include <QtTest>

namespace {

bool Mapped(const char *aLibrary) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(aLibrary);
}

} // namespace

class TestX11FirstUse : public QObject {
  Q_OBJECT

private slots:
  void xtestOpensAtTheFirstMove() {
    QVERIFY(!Mapped("libXtst.so"));
    TX11Pointer pointer;
    QVERIFY(pointer.HasDisplay());
    QVERIFY2(!Mapped("libXtst.so"), "making the back end opened XTest");
    QVERIFY(pointer.Reaches());
    QVERIFY(Mapped("libXtst.so"));
    pointer.SetCursorPos(123, 45);
    QCOMPARE(QCursor::pos(), QPoint(123, 45));
  }

  void windowOpensTheScreenSaverWithItsOptionsMenu() {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(!Mapped("libXss.so"), "the window opened the screen-saver extension at start");
    QMenu *options = Ctl<QMenu>(w, "mniOpcje");
    options->popup(w.mapToGlobal(QPoint(10, 10)));
    QVERIFY(Mapped("libXss.so"));
    QVERIFY(Ctl<QAction>(w, "mniPauseWhenActive")->isEnabled());
    options->close();
  }

  // After the window's test: the library is open by now.
  void idleReaderReadsThroughTheOpenedLibrary() {
    TX11IdleReader reader;
    QVERIFY2(reader.Ok(), qPrintable(reader.Error()));
    QVERIFY(Mapped("libXss.so"));
    QVERIFY(reader.IdleMs().has_value());
  }
};

FENWO_X_TEST_MAIN(TestX11FirstUse)
#include "tst_x11firstuse.moc"
