// The program's message loop on Qt: it waits for Qt's events while a top-level window lives, a
// person's input reaches the program from inside the wait, layer timers tick as Qt timers, and the
// desktop is the screen's available area.
#include "tests/qt/qt_fixture.h"

#include "platform/message_loop.h"
#include "platform/window_classes.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using LoopHostTest = QtHostTest;

QList<QTimer*> LayerTimers() {
  QList<QTimer*> running;
  for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>(QStringLiteral("layer timer")))
    if (timer->isActive()) running.append(timer);
  return running;
}

// Runs the program's loop the way start-up does until the quit message; false when it never came.
bool RunLoopToQuit(MSG& message) {
  for (int dispatched = 0; dispatched < 1000; ++dispatched) {
    if (GetMessageA(&message, nullptr, 0, 0) == FALSE) return true;
    DispatchMessageA(&message);
  }
  return false;
}

TEST_F(LoopHostTest, WithoutATopLevelWindowTheLoopEnds) {
  MSG message{};
  ASSERT_TRUE(RunLoopToQuit(message));
  EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(LoopHostTest, APersonsInputReachesTheProgramFromInsideTheWait) {
  StartPages(0);
  QWidget* frame = qt::WidgetOf(MainWindow());
  QTimer::singleShot(0, [frame] {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    QTest::keyClick(frame, Qt::Key_Escape);
    PostQuitMessage(3);
  });
  MSG message{};
  ASSERT_TRUE(RunLoopToQuit(message));
  EXPECT_EQ(message.wParam, 3u);
  ASSERT_EQ(HeardOf(WM_CHAR).size(), 1u);
  EXPECT_EQ(HeardOf(WM_CHAR)[0].wParam, 27u);
}

TEST_F(LoopHostTest, LayerTimersTickThroughTheLoopUntilKilled) {
  StartPages(0);
  HWND window = MainWindow();
  SetTimer(window, 5, 10, nullptr);
  ASSERT_EQ(LayerTimers().size(), 1);
  EXPECT_EQ(LayerTimers()[0]->interval(), 10);
  SetTimer(window, 5, 1, nullptr);  // the same id again replaces the timer
  ASSERT_EQ(LayerTimers().size(), 1);
  EXPECT_EQ(LayerTimers()[0]->interval(), 1);

  MSG message{};
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.message, WM_TIMER);
  EXPECT_EQ(message.wParam, 5u);

  KillTimer(window, 5);
  EXPECT_TRUE(LayerTimers().isEmpty());
}

TEST_F(LoopHostTest, TimersDieWithTheirWindow) {
  StartPages(0);
  SetTimer(MainWindow(), 1, 10, nullptr);
  SetTimer(TabControl(), 2, 10, nullptr);
  EXPECT_EQ(LayerTimers().size(), 2);
  StopPages();
  EXPECT_TRUE(LayerTimers().isEmpty());
}

TEST_F(LoopHostTest, TheDesktopIsTheScreensAvailableArea) {
  RECT desktop{};
  ASSERT_EQ(GetClientRect(GetDesktopWindow(), &desktop), TRUE);
  const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_EQ(desktop.right, available.width());
  EXPECT_EQ(desktop.bottom, available.height());
}

}  // namespace
