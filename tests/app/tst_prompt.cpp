// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs of the program: they wait over their own window only and speak in
// the face and size of the window they stand over.
#include "PixelFont.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDialog>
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
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, &window, [&] {
      QWidget *dialog = QApplication::activeModalWidget();
      if (!dialog)
        return;
      seen = dialog->font();
      modality = dialog->windowModality();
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
    QCOMPARE(seen.pixelSize(), 13);
    QCOMPARE(modality, Qt::WindowModal);
  }
};

FENWO_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
