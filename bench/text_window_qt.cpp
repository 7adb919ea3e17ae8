// For reference beside the floor: the least a Qt Widgets program does to show a window, one empty
// main window (built with EMPTY), one holding one label, and (built with WITH_MENU) a menu bar of
// one menu as well. It says what the toolkit itself spends on fonts, text and a menu before any
// program's own work.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
#ifndef EMPTY
  window.setCentralWidget(new QLabel(QStringLiteral("Strength")));
#endif
#ifdef WITH_MENU
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
#endif
  window.show();
  return QApplication::exec();
}
