// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for start-up, memory and idle figures: a bare QMainWindow of the main
// window's size (745x270), linked against Qt Widgets alone. With --text it also shows
// text, a menu bar of three menus and one caption in the program's face and size, so
// that it loads the font database and font engines as any window with text must.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  if (app.arguments().contains(QStringLiteral("--text"))) {
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
    for (const char *menu : {"&Program", "&Options", "&Information"})
      window.menuBar()->addMenu(QString::fromLatin1(menu));
    auto *caption = new QLabel(QStringLiteral("Interval (.s):"));
    caption->setMargin(10);
    window.setCentralWidget(caption);
  }
  window.resize(745, 270);
  window.show();
  return app.exec();
}
