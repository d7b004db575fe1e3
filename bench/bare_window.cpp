// The reference for start-up, memory and idle figures: a bare QMainWindow of the main
// window's size (745x270), linked against Qt Widgets alone.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(745, 270);
  window.show();
  return app.exec();
}
