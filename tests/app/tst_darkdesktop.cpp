// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a light and on a dark desktop (Fusion with qt6ct's "darker" colours):
// every caption of the main window, the graph panel and the Summary reads (4.5:1 against
// what lies behind it), the designed colours stay where they read, and the focus ring of
// a switch shows whatever its state.
#include "Contrast.h"
#include "DarkPalette.h"
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"
#include "SumTableModel.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QStyle>
#include <QStyleFactory>

namespace {

std::unique_ptr<TMainFormTavlek> MakeWindow(IPrompt *aPrompt, IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

void UseDesktop(bool aDark) {
  if (aDark)
    fenwo::test::UseDarkerDesktop();
  else
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// What a widget's text is drawn on: the background of the nearest widget that fills it.
QColor Behind(const QWidget *aWidget) {
  for (const QWidget *w = aWidget->parentWidget(); w; w = w->parentWidget())
    if (w->autoFillBackground() || w->isWindow())
      return w->palette().color(w->backgroundRole());
  return aWidget->palette().color(QPalette::Window);
}

QString Name(const QWidget *aWidget) {
  return aWidget->objectName().isEmpty() ? QString::fromLatin1(aWidget->metaObject()->className())
                                         : aWidget->objectName();
}

// Every label, check box and switch caption of aRoot that is shown reads on its background.
void CheckCaptions(const QWidget &aRoot) {
  int seen = 0;
  for (QWidget *w : aRoot.findChildren<QWidget *>()) {
    if (!w->isVisibleTo(&aRoot) || !w->isEnabled())
      continue;
    if (!w->inherits("QLabel") && !w->inherits("QCheckBox") && !w->inherits("TToggleSwitch"))
      continue;
    // A label draws in its foreground role; a check box's and a switch's captions in
    // WindowText.
    const QColor text =
        w->palette().color(w->inherits("QLabel") ? w->foregroundRole() : QPalette::WindowText);
    const double ratio = ContrastRatio(text, Behind(w));
    QVERIFY2(ratio >= kTextContrast, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                    .arg(Name(w), text.name(), Behind(w).name())
                                                    .arg(ratio, 0, 'f', 2)));
    ++seen;
  }
  QVERIFY(seen > 0);
}

} // namespace

class TestDarkDesktop : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

private slots:
  void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
  void cleanup() { UseDesktop(false); }

  void desktops_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("qt6ct darker") << true;
  }

  // The main window with its graph panel.
  void mainWindowCaptionsRead_data() { desktops_data(); }
  void mainWindowCaptionsRead() {
    QFETCH(bool, dark);
    UseDesktop(dark);
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(Ctl(*w, "pnlGraph")->isVisibleTo(w.get()));
    CheckCaptions(*w);
    // The designed colours where they read: maroon "Stop Time:" and the blue row's labels
    // on a light face. On the dark face "Stop Time:" takes the palette's text; a row's
    // labels a lighter shade of the row's own colour, which names the row.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(Ctl(*w, "chkStopTime")->palette().color(QPalette::WindowText),
             dark ? text : QColor(0x80, 0, 0));
    const QColor blue = Ctl(*w, "lblBlueRange")->palette().color(QPalette::WindowText);
    if (dark)
      QCOMPARE(blue.hslHue(), QColor(0, 0, 255).hslHue());
    else
      QCOMPARE(blue, QColor(0, 0, 255));
    const QColor red = Ctl(*w, "lblRedPosition")->palette().color(QPalette::WindowText);
    QCOMPARE(red.hslHue(), 0);
    QVERIFY(red.hslSaturation() > 200);
  }

  // A desktop that turns dark while the window is open: the captions follow.
  void captionsFollowAPaletteChange() {
    UseDesktop(false);
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QCOMPARE(Ctl(*w, "chkStopTime")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    UseDesktop(true);
    QTRY_COMPARE(Ctl(*w, "chkStopTime")->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::WindowText));
    QTRY_COMPARE(Ctl(*w, "chkRedChange")->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::WindowText));
    CheckCaptions(*w);
    UseDesktop(false);
    QTRY_COMPARE(Ctl(*w, "chkStopTime")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
  }

  // The Summary's rows: black on the window colour and window colour on grey as
  // designed on a light desktop; what reads on a dark one.
  void summaryRowsRead_data() { desktops_data(); }
  void summaryRowsRead() {
    QFETCH(bool, dark);
    UseDesktop(dark);
    TSummaryForm form(fPrompt, fClock);
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
    form.LoadFromSummArr(
        {{start, start.addSecs(60), 1, 60, 0}, {start, start.addSecs(120), 2, 120, 0}});
    CheckCaptions(form);
    const TSumTableModel &model = *form.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex cell = model.index(row, TSumTableModel::colEnd);
      const QColor back = cell.data(Qt::BackgroundRole).value<QColor>();
      const QColor text = cell.data(Qt::ForegroundRole).value<QColor>();
      if (!dark) {
        // The design: the window colour and black, grey and the window colour.
        const QColor window = QApplication::palette().color(QPalette::Base);
        QCOMPARE(text, row % 2 == 1 ? window : QColor(Qt::black));
        QCOMPARE(back, row % 2 == 1 ? QColor(128, 128, 128) : window);
        continue;
      }
      QVERIFY2(
          ContrastRatio(text, back) >= kTextContrast,
          qPrintable(QStringLiteral("row %1: %2 on %3").arg(row).arg(text.name(), back.name())));
    }
  }

  // The ring of a focused switch, marker, arrow or swatch differs from the unfocused
  // picture by a visible line (3:1 against what was there), light and dark, a switch on
  // and off.
  void focusRingsShow_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("on");
    for (const bool dark : {false, true}) {
      const char *desk = dark ? "dark" : "light";
      QTest::addRow("%s, Inc", desk) << dark << "tglRedDirection" << true;
      QTest::addRow("%s, Dec", desk) << dark << "tglRedDirection" << false;
      for (const char *name : {"imgRedTo", "imgGraphRight", "shpCurrColor"})
        QTest::addRow("%s, %s", desk, name) << dark << name << true;
    }
  }
  void focusRingsShow() {
    QFETCH(bool, dark);
    QFETCH(QString, control);
    QFETCH(bool, on);
    UseDesktop(dark);
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *target = w->findChild<QWidget *>(control);
    QVERIFY(target);
    if (auto *tgl = qobject_cast<TToggleSwitch *>(target))
      tgl->setChecked(on);
    Ctl(*w, "cbShape")->setFocus();
    QTRY_VERIFY(!target->hasFocus());
    // From the window, so that what lies behind a see-through marker counts.
    const QRect area(target->mapTo(w.get(), QPoint(0, 0)), target->size());
    const QImage plain = w->grab(area).toImage();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage ringed = w->grab(area).toImage();
    QCOMPARE(ringed.size(), plain.size());
    int visible = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        if (ContrastRatio(plain.pixelColor(x, y), ringed.pixelColor(x, y)) >= kGraphicContrast)
          ++visible;
    // A dotted ring round even a short caption has a few dozen dots.
    QVERIFY2(visible >= 12, qPrintable(QString::number(visible)));
  }
};

FENWO_TEST_MAIN(TestDarkDesktop)
#include "tst_darkdesktop.moc"
