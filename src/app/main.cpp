#include <QApplication>
#include <QMainWindow>

#include "StructUnit.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Fenwo Paint - v.") + GetAppVersion());
  w.show();
  return app.exec();
}
