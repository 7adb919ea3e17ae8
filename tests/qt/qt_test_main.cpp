// The Qt host's tests run in a real QApplication on Qt's offscreen screen, with the host installed.
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QtMessageHandler qtsOwnHandler = nullptr;

// Qt's offscreen screen says, for every window it shows, what it cannot do; nothing here needs it.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (qtsOwnHandler != nullptr) qtsOwnHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens outside the test preset's environment too, with no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtsOwnHandler = qInstallMessageHandler(QuietOffscreenNotes);
  // Qt's file dialog keeps its column widths and folders in the user's settings; each run starts
  // from none and leaves the user's own alone.
  const QTemporaryDir settings;
  if (settings.isValid()) qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  QApplication application(argc, argv);
  qt::Install();
  return RUN_ALL_TESTS();
}
