// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption, value and list item of the option panel, the start button and the graph
// panel fits its control at the design layout, and no text control runs into a
// neighbour. Run once with the system's fonts and once without the substitute face for
// Tahoma (the fallback face then stands in); FENWO_EXPECT_FAMILY names the face that
// must be in use.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTimeEdit>

namespace {

int Advance(const QFont &aFont, const QString &aText) {
  return QFontMetrics(aFont).horizontalAdvance(aText);
}

// The longest text a control may show.
QStringList LongestTexts(QWidget *aWidget) {
  const QString name = aWidget->objectName();
  if (name.endsWith(QLatin1String("Range")) && qobject_cast<QLabel *>(aWidget))
    return {QStringLiteral("255 : 255")};
  if (name.endsWith(QLatin1String("Position")) && qobject_cast<QLabel *>(aWidget))
    return {QStringLiteral("255")};
  if (name == QLatin1String("seInterval"))
    return {QStringLiteral("300")};
  if (name == QLatin1String("edtStopTime"))
    return {QStringLiteral("23:59"), QStringLiteral("00:00")};
  if (name == QLatin1String("edtDuration"))
    return {QStringLiteral("100:00:00")};
  if (name == QLatin1String("btnSetMPos"))
    return {QStringLiteral("Start"), QStringLiteral("Stop")};
  if (auto *combo = qobject_cast<QComboBox *>(aWidget)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    return items;
  }
  if (auto *label = qobject_cast<QLabel *>(aWidget))
    return {label->text()};
  if (auto *button = qobject_cast<QAbstractButton *>(aWidget))
    return {button->text()};
  return {};
}

// Left and right end, in the control's own coordinates, of the strip its text is drawn in.
QPair<int, int> TextStrip(QWidget *aWidget) {
  QStyle *style = aWidget->style();
  if (auto *label = qobject_cast<QLabel *>(aWidget)) {
    const QRect r = label->contentsRect();
    return {r.left(), r.right() + 1};
  }
  if (auto *box = qobject_cast<QCheckBox *>(aWidget)) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
    return {r.left(), r.right() + 1};
  }
  if (auto *button = qobject_cast<QPushButton *>(aWidget)) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    return {r.left(), r.right() + 1};
  }
  if (auto *combo = qobject_cast<QComboBox *>(aWidget)) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.frame = combo->hasFrame();
    const QRect r =
        style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    return {r.left() + 1, r.right()}; // the item text keeps a pixel from either side
  }
  if (auto *spin = qobject_cast<QAbstractSpinBox *>(aWidget)) {
    // The spin box's own line edit holds the text, two pixels in from either side.
    auto *edit = spin->findChild<QLineEdit *>();
    const QRect r = edit->geometry();
    return {r.left() + 2, r.right() + 1 - 2};
  }
  if (auto *edit = qobject_cast<QLineEdit *>(aWidget)) {
    const QRect r = edit->contentsRect();
    return {r.left() + 2, r.right() + 1 - 2};
  }
  return {0, 0};
}

bool ShowsText(QWidget *aWidget) {
  return (qobject_cast<QLabel *>(aWidget) && !qobject_cast<QLabel *>(aWidget)->text().isEmpty()) ||
         qobject_cast<QAbstractButton *>(aWidget) || qobject_cast<QComboBox *>(aWidget) ||
         qobject_cast<QAbstractSpinBox *>(aWidget) || qobject_cast<QLineEdit *>(aWidget);
}

} // namespace

class TestCaptions : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;
  std::unique_ptr<TMainFormTavlek> w;

  // The text controls of the option panel, the graph panel and the start button; the
  // graph panel's switches draw their own captions and are left out.
  QList<QWidget *> TextControls() {
    QList<QWidget *> controls{Ctl<QPushButton>(*w, "btnSetMPos")};
    for (QWidget *panel : {static_cast<QWidget *>(Ctl<QFrame>(*w, "pnlOption")), static_cast<QWidget *>(Ctl<QFrame>(*w, "pnlGraph"))})
      for (QWidget *child : panel->findChildren<QWidget *>())
        if (ShowsText(child) && !child->objectName().isEmpty() &&
            !child->objectName().startsWith(QLatin1String("tgl")) &&
            child->objectName() != QLatin1String("btnRandomColor") &&
            !child->objectName().startsWith(QLatin1String("qt_")))
          controls << child;
    return controls;
  }

private slots:
  void initTestCase() {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    w = std::make_unique<TMainFormTavlek>(std::move(deps));
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  void cleanupTestCase() { w.reset(); }

  void faceInUse() {
    const QString family = QFontInfo(Ctl<QLabel>(*w, "lblInterval")->font()).family();
    qInfo("Tahoma is drawn with %s", qPrintable(family));
    const QString expected = qEnvironmentVariable("FENWO_EXPECT_FAMILY");
    if (!expected.isEmpty())
      QCOMPARE(family, expected);
  }

  void everyTextFits() {
    const QList<QWidget *> controls = TextControls();
    qInfo("%lld text controls", static_cast<long long>(controls.size()));
    QVERIFY(controls.size() >= 25);
    QStringList faults;
    for (QWidget *c : controls) {
      const QPair<int, int> strip = TextStrip(c);
      // A label or check box may reach as far as its parent leaves free of neighbours.
      int right = strip.second;
      if (qobject_cast<QLabel *>(c) || qobject_cast<QCheckBox *>(c)) {
        int limit = c->parentWidget()->width() - c->x();
        for (QWidget *sibling : c->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
          if (sibling == c || !sibling->isVisibleTo(c->parentWidget()))
            continue;
          const QRect g = sibling->geometry();
          const bool sameLine = g.top() < c->geometry().bottom() && g.bottom() > c->geometry().top();
          if (sameLine && g.left() > c->x())
            limit = qMin(limit, g.left() - c->x());
        }
        right = limit;
      }
      for (const QString &text : LongestTexts(c)) {
        const int need = Advance(c->font(), text);
        if (need > right - strip.first)
          faults << QStringLiteral("%1 \"%2\": %3 px in %4 px")
                        .arg(c->objectName(), text)
                        .arg(need)
                        .arg(right - strip.first);
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The option panel's captions keep their design size, whatever face stands in for
  // Tahoma: 11 pixels, "Stop Time:" 10; none is shrunk to fit.
  void optionCaptionsKeepTheirDesignSize() {
    QStringList faults;
    for (QWidget *c : Ctl<QFrame>(*w, "pnlOption")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (!ShowsText(c) || c->objectName().isEmpty())
        continue;
      const int design = c->objectName() == QLatin1String("chkStopTime") ? 10 : 11;
      if (c->font().pixelSize() != design)
        faults << QStringLiteral("%1 at %2 px").arg(c->objectName()).arg(c->font().pixelSize());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // The arrow that collapses the panel stays clear of the last caption.
    QVERIFY(Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->geometry().right() <
            Ctl<QLabel>(*w, "imgOptionRight")->x());
  }

  // The graph panel's captions keep their design size too: the rows' range and value
  // labels 10 pixels, every other caption 11; none is shrunk to fit.
  void graphCaptionsKeepTheirDesignSize() {
    QStringList faults;
    for (QWidget *c : Ctl<QFrame>(*w, "pnlGraph")->findChildren<QWidget *>()) {
      if (!ShowsText(c) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) ||
          c->objectName().startsWith(QLatin1String("tgl")) || c->objectName() == QLatin1String("btnRandomColor"))
        continue;
      const bool rowLabel = qobject_cast<QLabel *>(c) && c->parentWidget()->objectName().endsWith(QLatin1String("Range"));
      const int design = rowLabel ? 10 : 11;
      if (QFontInfo(c->font()).pixelSize() != design)
        faults << QStringLiteral("%1 at %2 px").arg(c->objectName()).arg(QFontInfo(c->font()).pixelSize());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // The rows keep their columns in line, and the collapse arrow stays clear of the last control.
    for (const char *column : {"lblRedPosition", "tglRedDirection", "chkRedChange"}) {
      const QString name = QLatin1String(column);
      const int x = w->findChild<QWidget *>(name)->x();
      for (const char *row : {"Green", "Blue", "Size"})
        QCOMPARE(w->findChild<QWidget *>(QString(name).replace(QLatin1String("Red"), QLatin1String(row)))->x(), x);
    }
    auto *panel = Ctl<QFrame>(*w, "pnlGraph");
    const int arrow = Ctl<QLabel>(*w, "imgGraphRight")->x();
    for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      if (c->isVisibleTo(panel) && !c->objectName().startsWith(QLatin1String("imgGraph")))
        QVERIFY2(c->geometry().right() < arrow, qPrintable(c->objectName()));
  }

  // No text control overlaps another control of its panel.
  void noTextControlOverlapsANeighbour() {
    QStringList faults;
    for (QWidget *c : TextControls()) {
      for (QWidget *sibling : c->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling == c || !sibling->isVisibleTo(c->parentWidget()))
          continue;
        if (c->geometry().intersects(sibling->geometry()))
          faults << c->objectName() + QStringLiteral(" over ") + sibling->objectName();
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }
};

FENWO_TEST_MAIN(TestCaptions)
#include "tst_captions.moc"
