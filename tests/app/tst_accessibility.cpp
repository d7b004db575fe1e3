// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds: the accessibility tree of every window (the main window
// with its graph panel, the Summary in both modes, Statistics, the schedule) walked
// through QAccessible, and no control in it without a name. The four rows of the graph
// panel are told apart by their names.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScheduleDialog.h"
#include "ScriptedPrompt.h"
#include "Statistics.h"
#include "SumForm.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QDialog>

namespace {

std::unique_ptr<TMainFormTavlek> MakeWindow(IPrompt *aPrompt, IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

// Roles a user acts on or reads as a whole; scroll bars and the grid's own cells are
// the toolkit's and carry their own names.
bool IsControl(QAccessible::Role aRole) {
  switch (aRole) {
  case QAccessible::PushButton:
  case QAccessible::CheckBox:
  case QAccessible::RadioButton:
  case QAccessible::ComboBox:
  case QAccessible::SpinBox:
  case QAccessible::EditableText:
  case QAccessible::Slider:
  case QAccessible::ButtonMenu:
  case QAccessible::ButtonDropDown:
  case QAccessible::Table:
  case QAccessible::Chart:
  case QAccessible::Graphic:
    return true;
  default:
    return false;
  }
}

struct TFound {
  int Controls = 0;
  QStringList Unnamed;
  QMap<QString, QString> Names; // objectName -> accessible name
};

void Walk(QAccessibleInterface *aFace, TFound &aFound, int aDepth = 0) {
  if (!aFace || aDepth > 40)
    return;
  QObject *object = aFace->object();
  const bool shown = !aFace->state().invisible;
  // A widget that takes the focus by Tab is a control whatever its role.
  const auto *widget = qobject_cast<QWidget *>(object);
  const bool focusable = widget && (widget->focusPolicy() & Qt::TabFocus) &&
                         !(object->objectName().startsWith(QLatin1String("qt_")));
  if (shown && (IsControl(aFace->role()) || focusable) && object &&
      !object->objectName().startsWith(QLatin1String("qt_")) && !object->inherits("QScrollBar")) {
    ++aFound.Controls;
    const QString name = aFace->text(QAccessible::Name).trimmed();
    if (name.isEmpty())
      aFound.Unnamed << (object->objectName().isEmpty()
                             ? QString::fromLatin1(object->metaObject()->className())
                             : object->objectName());
    if (!object->objectName().isEmpty())
      aFound.Names.insert(object->objectName(), name);
  }
  // The grid's cells are many and come from the toolkit's table: its header and rows
  // carry the columns' names.
  if (aFace->role() == QAccessible::Table)
    return;
  for (int i = 0; i < aFace->childCount(); ++i)
    Walk(aFace->child(i), aFound, aDepth + 1);
}

TFound WalkWindow(QWidget *aWindow) {
  TFound found;
  Walk(QAccessible::queryAccessibleInterface(aWindow), found);
  return found;
}

void CheckAllNamed(const TFound &aFound, int aAtLeast) {
  QVERIFY2(aFound.Unnamed.isEmpty(), qPrintable(aFound.Unnamed.join(QStringLiteral(", "))));
  QVERIFY2(aFound.Controls >= aAtLeast, qPrintable(QString::number(aFound.Controls)));
}

class TDaysSource final : public IStatsSource {
public:
  TDayStats Days(const QDate &aFrom, const QDate &aTo, QString &) override {
    TDayStats days;
    for (QDate d = aFrom; d <= aTo; d = d.addDays(1))
      days.append({d, 600, 10});
    return days;
  }
};

} // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

private slots:
  void mainWindow() {
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const TFound found = WalkWindow(w.get());
    CheckAllNamed(found, 30);
    // Captions name their fields; the rows name their look-alike controls.
    const QMap<QString, QString> expected{
        {"seInterval", "Interval (.s):"},     {"edtStopTime", "Stop Time"},
        {"edtDuration", "Duration:"},         {"cbShape", "Shape:"},
        {"shpCurrColor", "Current Color:"},   {"btnRandomColor", "Random color"},
        {"tglRedDirection", "Red direction"}, {"tglSizeDirection", "Size direction"},
        {"chkGreenChange", "Green changes"},  {"chkBlueChange", "Blue changes"},
        {"imgRedPosition", "Red value"},      {"imgOptionRight", "Collapse the option panel"},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      QCOMPARE(found.Names.value(it.key()), it.value());
  }

  void summary_data() {
    QTest::addColumn<bool>("dataBase");
    QTest::newRow("Current") << false;
    QTest::newRow("Data base") << true;
  }
  void summary() {
    QFETCH(bool, dataBase);
    TSummaryForm form(fPrompt, fClock);
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
    form.SetSumArr({{start, start.addSecs(60), 1, 60, 0}});
    form.LoadFromSummArr(form.SumArr());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.tsMode->setChecked(dataBase);
    const TFound found = WalkWindow(&form);
    CheckAllNamed(found, dataBase ? 7 : 4);
    QCOMPARE(found.Names.value("tsMode"), QStringLiteral("Data type:"));
    QCOMPARE(found.Names.value("btnExit"), QStringLiteral("Summary exit"));
    if (dataBase) {
      QCOMPARE(found.Names.value("dtpDateFrom"), QStringLiteral("Data From:"));
      QCOMPARE(found.Names.value("btnLoadDB"), QStringLiteral("Load from Data Base between dates"));
    } else {
      QCOMPARE(found.Names.value("btnSaveDB"), QStringLiteral("Save to Data Base"));
    }
  }

  void statistics() {
    TDaysSource source;
    TStatsWindowArgs args;
    args.Source = &source;
    args.Prompt = &fPrompt;
    args.Today = fClock.Now().date();
    std::unique_ptr<QDialog> window(MakeStatsWindow(args, nullptr));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const TFound found = WalkWindow(window.get());
    CheckAllNamed(found, 4);
    QVERIFY(!found.Names.value("chvStatistics").isEmpty());
  }

  void schedule() {
    TScheduleDialog dialog(fPrompt, TSchedule{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CheckAllNamed(WalkWindow(&dialog), 10);
  }
};

FENWO_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
