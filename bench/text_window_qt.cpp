// For reference beside the floor: the least a Qt Widgets program does to show a window with text,
// one main window holding one label, and (built with WITH_MENU) a menu bar of one menu as well.
// It says what the toolkit itself spends on fonts, text and a menu before any program's own work.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Strength")));
#ifdef WITH_MENU
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
#endif
  window.show();
  return QApplication::exec();
}
