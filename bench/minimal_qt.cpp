// The floor the editor's start-up is measured against: what any Qt Widgets program with the
// editor's kind of window does before its own work, built by the same build with the same flags.
// One main window of the editor's size (given as WIDTH HEIGHT, which scripts/bench-startup reads
// from the editor's own window), a menu bar of two menus with a few items, and a QTabWidget of
// three tabs with empty pages filling the rest.
//   minimal_qt [WIDTH HEIGHT]
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  for (const char* item : {"&Open\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "", "E&xit"}) {
    if (*item == '\0')
      file->addSeparator();
    else
      file->addAction(QString::fromLatin1(item));
  }
  window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
  auto* tabs = new QTabWidget;
  for (const char* tab : {"Standard", "Special", "Advanced"}) tabs->addTab(new QWidget, QString::fromLatin1(tab));
  window.setCentralWidget(tabs);
  if (argc >= 3) window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  return QApplication::exec();
}
