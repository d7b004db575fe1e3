// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs of the program: they wait over their own window only and speak in
// the face and size of the window they stand over.
#include "PixelFont.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

class TestPrompt : public QObject {
  Q_OBJECT

private slots:
  void dialogsTakeTheWindowsFace_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("message box") << "message";
    QTest::newRow("input dialog") << "input";
    QTest::newRow("colour dialog") << "colour";
  }
  void dialogsTakeTheWindowsFace() {
    QFETCH(QString, kind);
    QWidget window;
    window.setFont(PixelFont(QFont(QStringLiteral("DejaVu Serif")), 13));
    window.show();
    QFont seen;
    // Starts as a value that the final check rejects, so a callback that never saw the dialog
    // cannot pass.
    Qt::WindowModality modality = Qt::NonModal;
    // Has to be armed before the dialog opens: the prompt calls below block until it closes, and
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, &window, [&] {
      QWidget *dialog = QApplication::activeModalWidget();
      if (!dialog)
        return;
      seen = dialog->font();
      modality = dialog->windowModality();
      // Rejecting ends that loop and lets the blocked call return, with false for input and
      // colour. The cast relies on all three kinds being QDialogs.
      static_cast<QDialog *>(dialog)->reject();
    });
    QtPrompt prompt;
    QString value = QStringLiteral("x");
    QColor chosen;
    if (kind == QLatin1String("message"))
      prompt.MessageBox(&window, QStringLiteral("Title"), QStringLiteral("Text"),
                        TMsgIcon::Information, QMessageBox::Ok);
    else if (kind == QLatin1String("input"))
      QVERIFY(!prompt.InputQuery(&window, QStringLiteral("Title"), QStringLiteral("Value:"), value));
    else
      QVERIFY(!prompt.ChooseColor(&window, Qt::red, chosen));
    QCOMPARE(seen.family(), window.font().family());
    // The size is compared in pixels because the window's font was set that way.
    QCOMPARE(seen.pixelSize(), 13);
    QCOMPARE(modality, Qt::WindowModal);
  }

  // Escape and the window's close button answer no button, not the box's Cancel or No:
  // a question whose Cancel does something (the late-start question starts a run
  // without a limit) is then left without an answer. A button pressed answers itself.
  void dismissingAnswersNoButton_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    const int yesNoCancel = int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("Escape, with Cancel") << "escape" << yesNoCancel << int(QMessageBox::NoButton);
    QTest::newRow("closed, with Cancel") << "close" << yesNoCancel << int(QMessageBox::NoButton);
    QTest::newRow("Escape, with No") << "escape" << yesNo << int(QMessageBox::NoButton);
    QTest::newRow("closed, with No") << "close" << yesNo << int(QMessageBox::NoButton);
    QTest::newRow("Cancel pressed") << "cancel" << yesNoCancel << int(QMessageBox::Cancel);
    QTest::newRow("No pressed") << "no" << yesNo << int(QMessageBox::No);
  }
  void dismissingAnswersNoButton() {
    QFETCH(QString, how);
    QFETCH(int, buttons);
    QFETCH(int, answer);
    QWidget window;
    window.show();
    bool seen = false;
    QTimer::singleShot(0, &window, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box)
        return;
      seen = true;
      if (how == QLatin1String("escape"))
        QTest::keyClick(box, Qt::Key_Escape);
      else if (how == QLatin1String("close"))
        box->close();
      else
        box->button(how == QLatin1String("cancel") ? QMessageBox::Cancel : QMessageBox::No)->click();
      if (box->isVisible()) // still open: end the test's wait
        box->done(QDialog::Accepted);
    });
    QtPrompt prompt;
    const QMessageBox::StandardButton got =
        prompt.MessageBox(&window, QStringLiteral("Now: '10:45'"), QStringLiteral("Question"),
                          TMsgIcon::Question, QMessageBox::StandardButtons(buttons));
    QVERIFY(seen);
    QCOMPARE(int(got), answer);
  }
};

FENWO_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
