// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Summary window tests share: a data folder of their own for the log file, the
// main window with scripted answers and a still clock, and a way to act on the modal
// Summary window while the main window's command shows it.

#include "DBMod.h"
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"

#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace summary_test {

inline std::unique_ptr<TMainFormTavlek> MakeMainWindow(IPrompt *aPrompt, IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

// Runs the main window's Summary command and aStep on the window it shows; closes the
// window afterwards unless aStep did. Answers false when no Summary window was shown.
inline bool WithSummary(TMainFormTavlek &aMain, const std::function<void(TSummaryForm &)> &aStep) {
  bool shown = false;
  QPointer<TSummaryForm> seen;
  QTimer::singleShot(0, &aMain, [&] {
    auto *form = qobject_cast<TSummaryForm *>(QApplication::activeModalWidget());
    if (!form)
      return;
    shown = true;
    seen = form;
    aStep(*form);
    if (form->isVisible())
      form->close();
  });
  aMain.mniSummaryClick();
  QCoreApplication::processEvents(); // a timer left over when nothing was shown
  if (shown && seen)
    QTest::qFail("the Summary window outlived its command", __FILE__, __LINE__);
  return shown;
}

// Every record of the log table (a wide date range, row by row).
inline TSumArr StoredRuns() {
  TDatMod mod(kSummaryDbName);
  TSumArr list;
  if (!mod.TavlekDB_Ready(true) ||
      !mod.Load_SumArr(list, QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                       QDateTime(QDate(2200, 1, 1), QTime(0, 0)), false))
    QTest::qFail("the log table could not be read", __FILE__, __LINE__);
  return list;
}

inline void StoreRuns(const TSumArr &aRuns) {
  TDatMod mod(kSummaryDbName);
  if (!mod.TavlekDB_Ready(true))
    QTest::qFail("the log table could not be made", __FILE__, __LINE__);
  for (const TSumElem &run : aRuns)
    if (!mod.Insert_TavlekLog(run.Start_time, run.End_time, run.MoveCount, run.Duration))
      QTest::qFail("a run could not be stored", __FILE__, __LINE__);
}

// The moves of each record, which tell the records of the tests apart.
inline QList<int> Moves(const TSumArr &aList) {
  QList<int> moves;
  for (const TSumElem &e : aList)
    moves.append(e.MoveCount);
  return moves;
}

// A data folder of its own for each test: the log file lies inside it.
class TDataHome {
public:
  TDataHome() {
    fSaved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", fDir.path().toLocal8Bit());
  }
  ~TDataHome() { qputenv("XDG_DATA_HOME", fSaved); }
  QString Path() const { return fDir.path(); }
  QString DbFile() const { return fDir.path() + QStringLiteral("/FenwoPaint/FenwoPaint.db"); }

private:
  QTemporaryDir fDir;
  QByteArray fSaved;
};

} // namespace summary_test
