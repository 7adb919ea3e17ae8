// The floor the editor's start-up is measured against: the least a Qt Widgets program can do to
// show a window, one empty main window, built by the same build with the same flags. Arguments
// are taken and ignored, as the editor takes its file.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.show();
  return QApplication::exec();
}
