// Takes a picture of each of the three pages of the real program (its own start-up, main window
// and Qt host) with a character open, for the README:
//   screenshots OUT_FOLDER CHARACTER_FILE
// Run it under Qt's offscreen platform; it picks the tabs as a person would and exits by the menu.
#include "platform/menus.h"
#include "platform/qt/qt_host.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

std::string outFolder;
bool allSaved = true;

void Grab(const char* name) {
  QWidget* window = qt::WidgetOf(Shell().mainWindow);
  const QString path = QString::fromStdString(outFolder) + "/" + name + ".png";
  if (window == nullptr || !window->grab().save(path)) {
    std::fprintf(stderr, "screenshots: could not save %s\n", qPrintable(path));
    allSaved = false;
  }
}

// Each step runs once the program has drawn what the previous one did.
void Step(int step) {
  static const char* const names[] = {"standard", "special", "advanced"};
  if (step < 3) {
    if (step > 0) PersonSelectsTab(Shell().tabControl, step);
    QTimer::singleShot(200, [step] {
      Grab(names[step]);
      Step(step + 1);
    });
    return;
  }
  PersonChoosesMenuCommand(Shell().mainWindow, IDM_EXIT);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshots OUT_FOLDER CHARACTER_FILE\n");
    return 2;
  }
  outFolder = argv[1];
  qt::Install();
  QTimer::singleShot(300, [] { Step(0); });
  WinMain(GetModuleHandleA(nullptr), nullptr, argv[2], SW_SHOWDEFAULT);
  return allSaved ? 0 : 1;
}
