// The main window's place on a screen whose work area does not start at its corner or is smaller
// than the window: Qt's offscreen screen made as the command line says, then the program's place
// for that desktop:
//   qt_work_area_tests [--screen=X,Y,WIDTH,HEIGHT] [--scale=FACTOR] [GoogleTest options]
#include "tests/qt/qt_fixture.h"

#include "platform/window_classes.h"
#include "shell/shell_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QStringList>

#include <cstring>
#include <string>

namespace {

using WorkAreaTest = QtHostTest;

// PlaceMainWindow is given only a width and a height, so its point counts from the work area's own
// corner. The test adds that corner to get screen coordinates: a work area at 100,50 and a place
// of 10,20 put the frame at 110,70.
TEST_F(WorkAreaTest, TheMainWindowLiesAtTheProgramsPlaceWithinTheWorkArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(QSize(desktop.right, desktop.bottom), area.size()) << "the layer's desktop is the work area";
  const WindowPlacement place = PlaceMainWindow(desktop.right, desktop.bottom);
  StartPagesAt(0, place.x, place.y);
  const auto* frame = qobject_cast<QMainWindow*>(qt::WidgetOf(MainWindow()));
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isVisible());
  const QRect shown = frame->frameGeometry();
  const QPoint wanted = area.topLeft() + QPoint(place.x, place.y);
  SCOPED_TRACE("work area " + std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
               std::to_string(area.width()) + "x" + std::to_string(area.height()) + ", window " +
               std::to_string(shown.width()) + "x" + std::to_string(shown.height()));
  // The exact place is demanded only where the whole frame would fit there. Otherwise the window
  // may be moved, and only the two checks below apply.
  if (area.contains(QRect(wanted, shown.size()))) {
    EXPECT_EQ(shown.topLeft(), wanted) << "the program's place, from the work area's corner";
  }
  if (shown.width() <= area.width() && shown.height() <= area.height()) {
    EXPECT_TRUE(area.contains(shown)) << "the window runs off the work area";
  }
  EXPECT_TRUE(area.contains(shown.topLeft())) << "the title bar is off the work area";
}

// Writes an offscreen platform configuration with one screen of that geometry; "" on failure.
QString ScreenConfiguration(const std::string& geometry) {
  const QStringList parts = QString::fromStdString(geometry).split(u',');
  // A geometry such as 0,0,800 splits into three parts and gives the empty string, which main
  // turns into exit code 2.
  if (parts.size() != 4) return {};
  // The process ID in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  const QString path =
      QDir::temp().filePath(QStringLiteral("skaldrun_work_area_%1.json").arg(QCoreApplication::applicationPid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QStringLiteral(R"({"screens": [{"name": "work area", "x": %1, "y": %2, "width": %3, "height": %4}]})")
                 .arg(parts[0], parts[1], parts[2], parts[3])
                 .toUtf8());
  return path;
}

}  // namespace

// GoogleTest takes its own options out of argv first, and the loop reads what is left. Qt reads
// the platform and the scale factor while QApplication is constructed, so both variables have to
// be set before that.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string screen;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screen=", 9) == 0) screen = argv[i] + 9;
    if (std::strncmp(argv[i], "--scale=", 8) == 0) qputenv("QT_SCALE_FACTOR", argv[i] + 8);
  }
  QString configuration;
  if (!screen.empty()) {
    configuration = ScreenConfiguration(screen);
    if (configuration.isEmpty()) return 2;
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).toUtf8());
  } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    // The inner block destroys the application before the configuration file it was started with
    // is removed.
    QApplication application(argc, argv);
    qt::Install();
    result = RUN_ALL_TESTS();
  }
  if (!configuration.isEmpty()) QFile::remove(configuration);
  return result;
}
