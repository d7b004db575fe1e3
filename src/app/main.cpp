#include "MainForm.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TMainFormDeps deps;
  deps.Args = app.arguments().mid(1);
  TMainFormTavlek w(std::move(deps));
  w.show();
  return app.exec();
}
