// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout and its general commands: panel arrows, Hide Controls, the canvas
// picture growing with the window, the keys released with Ctrl, About, Save Canvas Image.
#include "Canvas.h"
#include "FakeClock.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<TMainFormTavlek> MakeWindow(IPrompt *aPrompt, IClock *aClock,
                                            const QStringList &aArgs = {
                                                QStringLiteral("/DEFAULT")}) {
  TMainFormDeps deps;
  deps.Args = aArgs;
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

bool ShowWindow(TMainFormTavlek &aWindow) {
  aWindow.show();
  return QTest::qWaitForWindowExposed(&aWindow);
}

// The 64 values of the first quantisation table of a JPEG file (in file order), or none.
QList<int> FirstQuantTable(const QByteArray &aFile) {
  for (qsizetype i = 2; i + 4 < aFile.size();) {
    if (quint8(aFile[i]) != 0xFF)
      return {};
    const quint8 marker = quint8(aFile[i + 1]);
    const int length = (quint8(aFile[i + 2]) << 8) | quint8(aFile[i + 3]);
    if (marker == 0xDB && i + 5 + 64 <= aFile.size() && (quint8(aFile[i + 4]) >> 4) == 0) {
      QList<int> table;
      for (int k = 0; k < 64; ++k)
        table.append(quint8(aFile[i + 5 + k]));
      return table;
    }
    if (marker == 0xDA)
      return {};
    i += 2 + length;
  }
  return {};
}

// The luminance table an IJG-style encoder writes for aQuality (sorted, so the order in
// which the file stores it does not matter).
QList<int> SortedLuminanceTable(int aQuality) {
  static const int base[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,
                               58, 60, 55, 14, 13,  16,  24,  40,  57, 69, 56, 14, 17,
                               22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103,
                               77, 24, 35, 55, 64,  81,  104, 113, 92, 49, 64, 78, 87,
                               103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  const int scale = aQuality < 50 ? 5000 / aQuality : 200 - aQuality * 2;
  QList<int> table;
  for (int v : base)
    table.append(std::clamp((v * scale + 50) / 100, 1, 255));
  std::sort(table.begin(), table.end());
  return table;
}

// Paints four coloured blocks into the canvas so that a file written from it can be
// recognised again.
void PaintBlocks(TMainFormTavlek &aWindow) {
  TCanvas *canvas = aWindow.Canvas();
  const QImage &picture = aWindow.Image()->Picture();
  const int w = picture.width();
  const int h = picture.height();
  const TColor colours[4] = {clRed, clGreen, clBlue, clBlack};
  for (int i = 0; i < 4; ++i) {
    canvas->SetBrushColor(colours[i]);
    canvas->FillRect(i * w / 4, 0, (i + 1) * w / 4, h / 2);
  }
}

} // namespace

class TestCommands : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;
  QString fImmutable; // a folder made immutable for the root user, freed in cleanup
  std::unique_ptr<QTemporaryDir> fLockedDir; // holds it; removed after it is freed

  // "Save Canvas Image" to aFile as a bitmap, which fails: the dialog, then one error.
  TPromptCall SaveAsBitmapFailing(TMainFormTavlek &aWindow, const QString &aFile) {
    fPrompt.FileAnswers.enqueue(aFile);
    fPrompt.FilterAnswers.enqueue(1);
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    Ctl<QAction>(aWindow, "mmiSaveImage")->trigger();
    if (fPrompt.Calls.size() != 2 || fPrompt.Calls[1].Icon != TMsgIcon::Error)
      QTest::qFail("no single error after the dialog", __FILE__, __LINE__);
    return fPrompt.Calls.value(1);
  }

private slots:
  void init() { fPrompt = TScriptedPrompt(); }
  void cleanup() {
    if (!fImmutable.isEmpty())
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), fImmutable});
    fImmutable.clear();
    fLockedDir.reset();
  }

  // The arrows collapse a panel to a strip as wide as its expand arrow and expand both
  // panels to the width the graph panel's content needs.
  void panelArrows_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("expanded");
    QTest::addColumn<int>("collapsed");
    QTest::newRow("option panel") << "Option" << 617 << 14;
    QTest::newRow("graph panel") << "Graph" << 615 << 13;
  }
  void panelArrows() {
    QFETCH(QString, panel);
    QFETCH(int, expanded);
    QFETCH(int, collapsed);
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(ShowWindow(*w));
    auto *frame = w->findChild<QFrame *>(QStringLiteral("pnl") + panel);
    auto *left = w->findChild<QLabel *>(QStringLiteral("img") + panel + QStringLiteral("Left"));
    auto *right = w->findChild<QLabel *>(QStringLiteral("img") + panel + QStringLiteral("Right"));
    QVERIFY(frame && left && right);
    const QPoint place = frame->pos();
    const int margin = frame->width() - right->x();

    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(frame->width(), collapsed);
    QVERIFY(left->isVisible());
    QVERIFY(!right->isVisible());
    QCOMPARE(frame->pos(), place);

    QTest::mouseClick(left, Qt::LeftButton);
    if (panel == QLatin1String("Option")) {
      // As wide as the graph panel's content needs, or wider where its own captions
      // need more room; the collapse arrow clear of the last one.
      QVERIFY(frame->width() >= expanded);
      QVERIFY(right->x() > Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->geometry().right());
    } else {
      QCOMPARE(frame->width(), expanded);
    }
    QVERIFY(!left->isVisible());
    QVERIFY(right->isVisible());
    // The collapse arrow follows the panel's right edge.
    QCOMPARE(frame->width() - right->x(), margin);
    QCOMPARE(frame->pos(), place);
  }

  // Hide Controls hides the panels and the start button and shows them again as they
  // were: a collapsed panel stays collapsed, the graph panel only in the graph mode.
  void hideControls_data() {
    QTest::addColumn<bool>("graphMode");
    QTest::newRow("graph mode off") << false;
    QTest::newRow("graph mode on") << true;
  }
  void hideControls() {
    QFETCH(bool, graphMode);
    auto w = MakeWindow(&fPrompt, &fClock);
    if (graphMode)
      Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(ShowWindow(*w));
    QTest::mouseClick(Ctl<QLabel>(*w, "imgOptionRight"), Qt::LeftButton);
    QCOMPARE(Ctl<QFrame>(*w, "pnlOption")->width(), 14);

    Ctl<QAction>(*w, "mniHideControls")->trigger();
    QVERIFY(Ctl<QAction>(*w, "mniHideControls")->isChecked());
    QVERIFY(!Ctl<QFrame>(*w, "pnlOption")->isVisible());
    QVERIFY(!Ctl<QFrame>(*w, "pnlGraph")->isVisible());
    QVERIFY(!Ctl<QPushButton>(*w, "btnSetMPos")->isVisible());

    Ctl<QAction>(*w, "mniHideControls")->trigger();
    QVERIFY(!Ctl<QAction>(*w, "mniHideControls")->isChecked());
    QVERIFY(Ctl<QFrame>(*w, "pnlOption")->isVisible());
    QVERIFY(Ctl<QPushButton>(*w, "btnSetMPos")->isVisible());
    QCOMPARE(Ctl<QFrame>(*w, "pnlGraph")->isVisible(), graphMode);
    QCOMPARE(Ctl<QFrame>(*w, "pnlOption")->width(), 14);
    QVERIFY(Ctl<QLabel>(*w, "imgOptionLeft")->isVisible());
    QVERIFY(!Ctl<QLabel>(*w, "imgOptionRight")->isVisible());
  }

  // Dragging the window's edge smaller and larger keeps what was drawn near the right
  // and bottom edges; new area takes the brush colour of that moment.
  void canvasGrowthKeepsDrawings_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("copyHeld");
    QTest::newRow("one step") << 1 << 150 << 75 << false;
    QTest::newRow("a drag of 100 small steps") << 100 << 3 << 1 << false;
    // Drawing then takes the picture's pixels apart from the store it grows in.
    QTest::newRow("drawn while a copy of the picture is held") << 1 << 20 << 2 << true;
  }
  void canvasGrowthKeepsDrawings() {
    QFETCH(int, steps);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, copyHeld);
    auto w = MakeWindow(&fPrompt, &fClock, {});
    QVERIFY(ShowWindow(*w));
    const QSize start = w->Image()->size();
    QCOMPARE(w->Image()->Picture().size(), start);
    // Every growth below stays inside the desktop, where the picture would stop.
    QVERIFY(start.width() + 300 < w->screen()->virtualSize().width());

    QImage held;
    if (copyHeld)
      held = w->Image()->Picture();
    TCanvas *canvas = w->Canvas();
    canvas->SetBrushColor(clBlue);
    canvas->FillRect(start.width() - 4, start.height() - 4, start.width(), start.height());
    canvas->SetBrushColor(clRed);

    w->resize(w->width() - 200, w->height() - 100);
    QTRY_VERIFY(w->Image()->width() < start.width());
    QCOMPARE(w->Image()->Picture().size(), start);
    held = QImage();

    const QSize windowAtStart = w->size() + QSize(200, 100);
    for (int i = 1; i <= steps; ++i)
      w->resize(windowAtStart.width() + i * dx, windowAtStart.height() + i * dy);
    const QSize grown = start + QSize(steps * dx, steps * dy);
    QTRY_COMPARE(w->Image()->size(), grown);
    const QImage &picture = w->Image()->Picture();
    QCOMPARE(picture.size(), grown);
    QCOMPARE(picture.pixel(start.width() - 1, start.height() - 1), qRgb(0, 0, 255));
    QCOMPARE(picture.pixel(start.width() - 4, start.height() - 4), qRgb(0, 0, 255));
    QCOMPARE(picture.pixel(start.width() - 5, start.height() - 5), qRgb(255, 255, 255));
    // New area, right and below, in the brush colour.
    QCOMPARE(picture.pixel(start.width(), 0), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(grown.width() - 1, grown.height() - 1), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(0, start.height()), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255));
  }

  // A window made larger than the desktop shows no more picture than the desktop holds,
  // so the picture stops growing at the desktop's size instead of taking memory for nothing.
  void canvasStopsAtTheDesktopsSize() {
    auto w = MakeWindow(&fPrompt, &fClock, {});
    QVERIFY(ShowWindow(*w));
    const QSize desktop = w->screen()->virtualSize();
    const QSize start = w->Image()->Picture().size();
    QVERIFY(start.width() < desktop.width() && start.height() < desktop.height());
    w->resize(desktop.width() + 400, desktop.height() + 300);
    QTRY_VERIFY(w->Image()->width() > desktop.width());
    QVERIFY(w->Image()->height() > desktop.height());
    QCOMPARE(w->Image()->Picture().size(), desktop);
    // Filling the whole canvas stays inside the picture, up to its far corner.
    w->Canvas()->SetBrushColor(clRed);
    w->Canvas()->FillRect(0, 0, w->Image()->width(), w->Image()->height());
    QCOMPARE(w->Image()->Picture().size(), desktop);
    QCOMPARE(w->Image()->Picture().pixel(desktop.width() - 1, desktop.height() - 1),
             qRgb(255, 0, 0));
  }

  // The keys with Ctrl held, whatever control has the focus. Ctrl+Alt+S is "Save
  // Settings" alone: it neither starts nor stops a run.
  void keyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<bool>("openAfter");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("Ctrl+Q stops a run") << int(Qt::Key_Q) << ctrl << true << false << true;
    QTest::newRow("Ctrl+Q without a run does nothing")
        << int(Qt::Key_Q) << ctrl << false << false << true;
    QTest::newRow("Ctrl+Shift+Q closes the window")
        << int(Qt::Key_Q) << ctrl + shift << false << false << false;
    QTest::newRow("Ctrl+S starts") << int(Qt::Key_S) << ctrl << false << true << true;
    QTest::newRow("Ctrl+S stops") << int(Qt::Key_S) << ctrl << true << false << true;
    QTest::newRow("Ctrl+Shift+S starts") << int(Qt::Key_S) << ctrl + shift << false << true << true;
    QTest::newRow("Ctrl+Alt+S does not start") << int(Qt::Key_S) << ctrl + alt << false << false << true;
    QTest::newRow("Ctrl+Alt+S does not stop") << int(Qt::Key_S) << ctrl + alt << true << true << true;
    QTest::newRow("S alone does nothing") << int(Qt::Key_S) << 0 << false << false << true;
    QTest::newRow("Shift+Q does nothing") << int(Qt::Key_Q) << shift << true << true << true;
    QTest::newRow("another key with Ctrl does nothing")
        << int(Qt::Key_X) << ctrl << true << true << true;
  }
  void keyTable() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, running);
    QFETCH(bool, runningAfter);
    QFETCH(bool, openAfter);
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false); // no stop-time question
    QVERIFY(ShowWindow(*w));
    if (running)
      w->Session().ToggleRun();
    QCOMPARE(w->Session().RunActive(), running);
    // A focused field does not keep the keys from the window.
    Ctl<QSpinBox>(*w, "seInterval")->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->Session().RunActive(), runningAfter);
    QCOMPARE(w->isVisible(), openAfter);
    QCOMPARE(w->Session().SumArr().size(), running && !runningAfter ? 1 : 0);
  }

  // Ctrl+T makes test records when the list is empty (with Shift: as many as asked, at
  // most 100,000) and then opens the Summary.
  void testRecords_data() {
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("prompts");
    const QString cancel = QStringLiteral("<cancel>");
    const QStringList first{QStringLiteral("Row count:")};
    const QStringList again{QStringLiteral("Row count:"),
                            QStringLiteral("Row count (at most 100000):")};
    QTest::newRow("empty list: 10") << 0 << false << QStringList{} << 10 << QStringList{};
    QTest::newRow("records present: none made") << 3 << false << QStringList{} << 3 << QStringList{};
    QTest::newRow("records present, Shift: nothing asked")
        << 3 << true << QStringList{} << 3 << QStringList{};
    QTest::newRow("asked: 25") << 0 << true << QStringList{"25"} << 25 << first;
    QTest::newRow("asked: abc counts 10") << 0 << true << QStringList{"abc"} << 10 << first;
    QTest::newRow("asked: cancel counts 10") << 0 << true << QStringList{cancel} << 10 << first;
    QTest::newRow("asked: 0 makes none") << 0 << true << QStringList{"0"} << 0 << first;
    QTest::newRow("asked: the limit") << 0 << true << QStringList{"100000"} << 100000 << first;
    QTest::newRow("asked: 2000000000 asked again")
        << 0 << true << QStringList{"2000000000", "7"} << 7 << again;
    QTest::newRow("asked: beyond any integer asked again, then cancel")
        << 0 << true << QStringList{"99999999999999999999", cancel} << 10 << again;
    QTest::newRow("asked: 100001 asked again")
        << 0 << true << QStringList{"100001", "100000"} << 100000 << again;
  }
  void testRecords() {
    QFETCH(int, existing);
    QFETCH(bool, shift);
    QFETCH(QStringList, answers);
    QFETCH(int, records);
    QFETCH(QStringList, prompts);
    auto w = MakeWindow(&fPrompt, &fClock);
    QVERIFY(ShowWindow(*w));
    w->CreateTestingData(existing);
    for (const QString &a : answers)
      fPrompt.InputAnswers.enqueue(a == QLatin1String("<cancel>") ? std::nullopt
                                                                 : std::optional<QString>(a));
    // The Summary is modal: note what it shows and close it.
    int summaryRows = -1;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto *form = qobject_cast<TSummaryForm *>(QApplication::activeModalWidget())) {
        summaryRows = form->sgSummary->model()->rowCount();
        form->reject();
      }
    });
    closer.start(20);
    QTest::keyClick(w->windowHandle(), Qt::Key_T,
                    shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    closer.stop();
    QCOMPARE(w->Session().SumArr().size(), records);
    // The grid's first row holds the column titles; without records the Summary shows
    // the (empty) log database.
    QCOMPARE(summaryRows, records + 1);
    QStringList asked;
    for (const TPromptCall &call : std::as_const(fPrompt.Calls)) {
      QCOMPARE(call.Kind, QStringLiteral("InputQuery"));
      QCOMPARE(call.Title, QStringLiteral("Creating testing data"));
      asked.append(call.Text);
    }
    QCOMPARE(asked, prompts);
    if (!asked.isEmpty())
      QCOMPARE(fPrompt.Calls.constFirst().Value, QStringLiteral("10"));
  }

  void about_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("text");
    const QString base = QStringLiteral(
        "Application for mouse moving and random painting.\r\n\r\nVersion: 1.9.3.1");
    QTest::newRow("plain") << QStringList{} << base;
    QTest::newRow("/DIAG") << QStringList{"/DIAG"} << base + QStringLiteral("\r\n\r\nDPI: 96");
    QTest::newRow("/diag is not the switch") << QStringList{"/diag"} << base;
  }
  void about() {
    QFETCH(QStringList, args);
    QFETCH(QString, text);
    auto w = MakeWindow(&fPrompt, &fClock, args);
    QVERIFY(ShowWindow(*w));
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(fPrompt.Calls.size(), 1);
    const TPromptCall &call = fPrompt.Calls.constFirst();
    QCOMPARE(call.Title, QStringLiteral("About..."));
    QCOMPARE(call.Text, text);
    QCOMPARE(call.Icon, TMsgIcon::Information);
    QCOMPARE(call.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  // The file is written by the filter chosen in the dialog, not by the name's
  // extension; each is read back.
  void saveCanvasImage_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("Bitmaps, named .png") << 1 << "picture.png" << QByteArray("BM") << QByteArray("bmp");
    QTest::newRow("JPEG") << 2 << "picture.jpg" << QByteArray("\xFF\xD8\xFF") << QByteArray("jpeg");
    QTest::newRow("PNG") << 3 << "picture.png" << QByteArray("\x89PNG") << QByteArray("png");
  }
  void saveCanvasImage() {
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    auto w = MakeWindow(&fPrompt, &fClock);
    QVERIFY(ShowWindow(*w));
    w->Image()->GrowPicture(w->Image()->size());
    PaintBlocks(*w);
    const QString file = dir.filePath(name);
    fPrompt.FileAnswers.enqueue(file);
    fPrompt.FilterAnswers.enqueue(filter);
    Ctl<QAction>(*w, "mmiSaveImage")->trigger();

    // The dialog: its filter, "Bitmaps" preselected at first, default extension jpeg.
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Kind, QStringLiteral("SaveFileName"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Bitmaps (*.bmp);;JPEG Image File (*.jpeg *.jpg);;"
                                                   "Portable Network Graphics (*.png)"));
    QCOMPARE(fPrompt.Calls[0].Value, QStringLiteral("1 jpeg"));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith(magic));
    QImageReader reader(file, format);
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    const QImage &picture = w->Image()->Picture();
    QCOMPARE(back.size(), picture.size());
    if (format == "jpeg") {
      QCOMPARE(FirstQuantTable(bytes).size(), 64);
      QList<int> table = FirstQuantTable(bytes);
      std::sort(table.begin(), table.end());
      QCOMPARE(table, SortedLuminanceTable(90));
      const QRgb inRed = back.pixel(picture.width() / 8, picture.height() / 4);
      QVERIFY(qRed(inRed) > 240 && qGreen(inRed) < 15 && qBlue(inRed) < 15);
    } else {
      QCOMPARE(back, picture);
    }

    // The next time the dialog proposes the filter chosen last.
    fPrompt.FileAnswers.enqueue(std::nullopt);
    Ctl<QAction>(*w, "miSaveGraphFile")->trigger();
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[1].Value, QString::number(filter) + QStringLiteral(" jpeg"));
  }

  void overwriteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes overwrites") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps the file") << int(QMessageBox::No) << false;
    QTest::newRow("closed without an answer keeps it") << int(QMessageBox::NoButton) << false;
  }
  void overwriteQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.png"));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("old contents");
    }
    // The name in the dialog may be a link: the file it leads to counts.
    const QString link = dir.filePath(QStringLiteral("link.png"));
    QVERIFY(QFile::link(file, link));
    auto w = MakeWindow(&fPrompt, &fClock);
    QVERIFY(ShowWindow(*w));
    fPrompt.FileAnswers.enqueue(link);
    fPrompt.FilterAnswers.enqueue(3);
    fPrompt.MessageAnswers.enqueue(QMessageBox::StandardButton(answer));
    Ctl<QAction>(*w, "mmiSaveImage")->trigger();
    QCOMPARE(fPrompt.Calls.size(), 2);
    const TPromptCall &question = fPrompt.Calls[1];
    QCOMPARE(question.Title, QStringLiteral("Existing file"));
    QCOMPARE(question.Text,
             QStringLiteral("File '") + link + QStringLiteral("' exists!\r\nDo you want to overwrite it?"));
    QCOMPARE(question.Icon, TMsgIcon::Question);
    QCOMPARE(question.Buttons, QMessageBox::Yes | QMessageBox::No);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().startsWith("\x89PNG"), written);
  }

  // A pipe (which an image writer would wait on for ever) is refused at once: no
  // overwrite question, an error that names the reason, and the pipe is left alone.
  void pipeTargetIsRefused() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto w = MakeWindow(&fPrompt, &fClock);
    const TPromptCall report = SaveAsBitmapFailing(*w, pipe);
    QCOMPARE(report.Text, QStringLiteral("The canvas image could not be written to '") + pipe +
                              QStringLiteral("':\r\nit is not a regular file"));
    QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
  }

  void cancelledDialogWritesNothing() {
    QTemporaryDir dir;
    auto w = MakeWindow(&fPrompt, &fClock);
    fPrompt.FileAnswers.enqueue(std::nullopt);
    Ctl<QAction>(*w, "mmiSaveImage")->trigger();
    QCOMPARE(fPrompt.Calls.size(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // A folder where no file can be made: the failure is reported with its reason and
  // the canvas is left as it was.
  void unwritableFolderIsReported() {
    fLockedDir = std::make_unique<QTemporaryDir>();
    const QString folder = fLockedDir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    if (::geteuid() == 0) {
      // The root user writes into any folder whatever its mode; an immutable one stops it.
      if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("this file system cannot make a folder read-only for root (chattr +i failed)");
      fImmutable = folder;
    } else {
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    auto w = MakeWindow(&fPrompt, &fClock);
    QVERIFY(ShowWindow(*w));
    w->Image()->GrowPicture(w->Image()->size());
    PaintBlocks(*w);
    const QImage before = w->Image()->Picture().copy();
    const QString file = folder + QStringLiteral("/picture.bmp");
    const TPromptCall report = SaveAsBitmapFailing(*w, file);
    QVERIFY2(report.Text.contains(file), qPrintable(report.Text));
    QVERIFY2(report.Text.contains(QStringLiteral("ermission")) ||
                 report.Text.contains(QStringLiteral("not permitted")),
             qPrintable(report.Text));
    QVERIFY(!QFile::exists(file));
    QVERIFY(QDir(folder).isEmpty());
    QCOMPARE(w->Image()->Picture(), before);
  }

  void exitClosesTheWindow() {
    auto w = MakeWindow(&fPrompt, &fClock);
    QVERIFY(ShowWindow(*w));
    QTest::keyClick(w->windowHandle(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
  }
};

FENWO_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
