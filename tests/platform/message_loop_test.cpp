// The message loop on the headless host: posted messages in order, the quit message and its code,
// the person's input run whenever the queue is empty, the end of a run without input, messages to
// dead windows dropped, and timers that tick through the loop, stop, and die with their window.
#include "platform/host.h"
#include "platform/message_loop.h"

#include "platform/window_classes.h"
#include "resources/resource.h"
#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs windows, queued input and timers through GetMessageA and DispatchMessageA and compares what
// was recorded on the way. Window procedures leave each message in the shared inbox, while input
// steps and closing windows write to a trail that shows their order. Input and timer ticks are
// queued on the headless host before the loop starts, and the loop turns to the input once no
// message waits. Tests clear the inbox after creating their windows, so that it holds only what
// the loop delivered.
std::vector<std::string>& Trail() {
  static std::vector<std::string> trail;
  return trail;
}

// Runs the program's loop to its end and returns the quit message's code.
int RunLoop() {
  MSG message{};
  // GetMessageA returns 0 for the quit message alone, so the loop leaves with that message still
  // in the variable, and its code is read from wParam below.
  while (GetMessageA(&message, nullptr, 0, 0) != 0) {
    EXPECT_EQ(TranslateMessage(&message), FALSE);
    DispatchMessageA(&message);
  }
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.hwnd, nullptr);
  return static_cast<int>(message.wParam);
}

// A top-level window as the shell's main window behaves: closing destroys it, and its destruction
// posts the quit message with the code in its text.
LRESULT MainLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordingProc(window, message, wParam, lParam);
  if (message == WM_CLOSE) Trail().push_back("close " + window->text);
  // An empty text means no quit message, which leaves the ending to the loop itself; "7" makes the
  // code 7.
  if (message == WM_DESTROY && !window->text.empty()) PostQuitMessage(std::stoi(window->text));
  // The default handling of WM_CLOSE destroys the window, which sends WM_DESTROY back into this
  // procedure before the call returns. The text is therefore read before this line.
  return DefWindowProcA(window, message, wParam, lParam);
}

// Ignores WM_CLOSE, and posts itself a message each time instead.
LRESULT StubbornProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordingProc(window, message, wParam, lParam);
  // Returning without DefWindowProcA keeps the window alive, and the posted message means the
  // queue is not empty after the close.
  if (message == WM_CLOSE) PostMessageA(window, WM_USER + 9, 0, 0);
  return 0;
}

class LoopTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Trail().clear();
  }

  static std::vector<Received> Timers() {
    std::vector<Received> ticks;
    for (const Received& r : Inbox())
      if (r.message == WM_TIMER) ticks.push_back(r);
    return ticks;
  }
};

TEST_F(LoopTest, PostedMessagesComeInOrderAndTheQuitMessageCarriesItsCode) {
  WindowGuard window(CreateWindowWithProc(nullptr, RecordingProc, ""));
  Inbox().clear();
  EXPECT_EQ(PostMessageA(window.window, WM_USER + 1, 10, 20), TRUE);
  EXPECT_EQ(PostMessageA(window.window, WM_USER + 2, 11, 21), TRUE);
  // Posted between two ordinary messages to show that the quit message keeps its place in the
  // queue: it comes after WM_USER + 2 and ahead of WM_USER + 3.
  PostQuitMessage(3);
  EXPECT_EQ(PostMessageA(window.window, WM_USER + 3, 0, 0), TRUE);

  MSG message{};
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER + 1);
  EXPECT_EQ(DispatchMessageA(&message), FALSE);
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.hwnd, window.window);
  EXPECT_EQ(message.message, WM_USER + 2);
  EXPECT_EQ(message.wParam, 11u);
  EXPECT_EQ(message.lParam, 21);
  DispatchMessageA(&message);
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);  // what came after the quit message waits
  EXPECT_EQ(message.message, WM_USER + 3);

  // Two and not three, because the last message was fetched but never dispatched.
  ASSERT_EQ(Inbox().size(), 2u);
  EXPECT_EQ(Inbox()[0].message, WM_USER + 1);
  EXPECT_EQ(Inbox()[1].lParam, 21);
}

TEST_F(LoopTest, InputRunsOnlyWhenTheQueueIsEmpty) {
  WindowGuard window(CreateWindowWithProc(nullptr, RecordingProc, ""));
  const HWND target = window.window;
  // Both messages posted here have to be delivered before the next input runs, which is why that
  // one counts 2 in the inbox.
  headless::QueueInput([target] {
    Trail().push_back("first input");
    PostMessageA(target, WM_USER + 1, 0, 0);
    PostMessageA(target, WM_USER + 2, 0, 0);
  });
  headless::QueueInput([] {
    Trail().push_back("second input after " + std::to_string(Inbox().size()) + " messages");
    PostQuitMessage(4);
  });
  // Stands behind the input that quits, so the loop ends before its turn comes.
  headless::QueueInput([] { Trail().push_back("never"); });
  Inbox().clear();
  EXPECT_EQ(RunLoop(), 4);
  EXPECT_EQ(Trail(), (std::vector<std::string>{"first input", "second input after 2 messages"}));
}

TEST_F(LoopTest, WithoutInputEveryTopLevelWindowIsClosedAndTheLoopEnds) {
  // The empty texts keep these windows from posting a quit message, so the 0 that RunLoop returns
  // below comes from the loop's own ending.
  HWND first = CreateWindowWithProc(nullptr, MainLikeProc, "");
  HWND second = CreateWindowWithProc(nullptr, MainLikeProc, "");
  HWND child = CreateWindowWithProc(first, MainLikeProc, "");
  HWND dialog = CreateDialogParamA(nullptr, IDD_ABOUT, nullptr, RecordingProc, 0);
  Inbox().clear();

  EXPECT_EQ(RunLoop(), 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(second));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(dialog));  // only plain top-level windows are closed
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  // The child is missing from this list: it goes with its parent and gets no WM_CLOSE of its own.
  // The others are closed in the order they were created.
  std::vector<HWND> closed;
  for (const Received& r : Inbox())
    if (r.message == WM_CLOSE) closed.push_back(r.window);
  EXPECT_EQ(closed, (std::vector<HWND>{first, second}));
}

TEST_F(LoopTest, AWindowThatQuitsAsItGoesGivesTheCode) {
  // With no input queued the loop closes this window, whose destruction posts code 7, and that
  // code wins over the 0 of a run that ends by itself.
  CreateWindowWithProc(nullptr, MainLikeProc, "7");
  EXPECT_EQ(RunLoop(), 7);
  EXPECT_EQ(Trail(), std::vector<std::string>{"close 7"});
}

TEST_F(LoopTest, ARunWithoutAHostOrWithAStubbornWindowStillEnds) {
  HWND stubborn = CreateWindowWithProc(nullptr, StubbornProc, "");
  Inbox().clear();
  // The loop finds no input and sends WM_CLOSE, the window answers with a posted message, and once
  // that is delivered the loop quits with 0. It must not close the window a second time, or the
  // two would go on for ever.
  EXPECT_EQ(RunLoop(), 0);
  ASSERT_EQ(Inbox().size(), 2u);
  EXPECT_EQ(Inbox()[0].message, WM_CLOSE);
  EXPECT_EQ(Inbox()[1].message, WM_USER + 9);  // delivered, then the run ends
  EXPECT_TRUE(IsWindow(stubborn));

  // Without a loop host there is no input to ask for, and the run takes the same path. Two
  // messages again show that the window is closed afresh in each run.
  SetLoopHost(nullptr);
  Inbox().clear();
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(Inbox().size(), 2u);
}

TEST_F(LoopTest, MessagesForDeadWindowsAreDropped) {
  HWND window = CreateWindowWithProc(nullptr, RecordingProc, "");
  // Posted while the window lives, so it stays in the queue after the destruction; the post after
  // it is refused at once.
  PostMessageA(window, WM_USER + 1, 0, 0);
  DestroyWindow(window);
  EXPECT_EQ(PostMessageA(window, WM_USER + 2, 0, 0), FALSE);
  Inbox().clear();

  MSG message{};
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.hwnd, window);
  // The message is still fetched with its old handle, and it is the dispatch that drops it,
  // returning 0 without calling the procedure.
  EXPECT_EQ(DispatchMessageA(&message), 0);
  EXPECT_TRUE(Inbox().empty());
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
}

TEST_F(LoopTest, TimerTicksReachTheWindowThroughTheLoop) {
  WindowGuard window(CreateWindowWithProc(nullptr, RecordingProc, ""));
  // Timer id 0 is allowed, so success is told by a nonzero result and not by the id coming back.
  EXPECT_NE(SetTimer(window.window, 0, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(window.window, 5, 30, nullptr), 5u);
  EXPECT_EQ(SetTimer(window.window, 5, 20, nullptr), 5u);  // replaces, keeps its place
  ASSERT_EQ(RunningTimers().size(), 2u);
  EXPECT_EQ(RunningTimers()[1].id, 5u);
  EXPECT_EQ(RunningTimers()[1].intervalMs, 20u);

  // Each round ticks every running timer once, in the order they were set and whatever their
  // interval: two rounds of timers 0 and 5 give 0, 5, 0, 5.
  headless::QueueTimerTicks(2);
  headless::QueueInput([] { PostQuitMessage(0); });
  Inbox().clear();
  RunLoop();
  const std::vector<Received> ticks = Timers();
  ASSERT_EQ(ticks.size(), 4u);
  std::vector<WPARAM> ids;
  for (const Received& tick : ticks) {
    EXPECT_EQ(tick.window, window.window);
    EXPECT_EQ(tick.lParam, 0);
    ids.push_back(tick.wParam);
  }
  EXPECT_EQ(ids, (std::vector<WPARAM>{0, 5, 0, 5}));
}

TEST_F(LoopTest, AKilledTimerTicksNoMore) {
  WindowGuard window(CreateWindowWithProc(nullptr, RecordingProc, ""));
  SetTimer(window.window, 1, 10, nullptr);
  SetTimer(window.window, 2, 10, nullptr);
  EXPECT_EQ(KillTimer(window.window, 1), TRUE);
  EXPECT_EQ(KillTimer(window.window, 1), FALSE);
  EXPECT_EQ(KillTimer(nullptr, 2), FALSE);
  // A late report for a killed timer must queue nothing. A tick queued here would show up in
  // RunLoop below and make two ticks instead of one.
  TimerElapsed(window.window, 1);
  headless::QueueTimerTicks(1);
  headless::QueueInput([] { PostQuitMessage(0); });
  Inbox().clear();
  RunLoop();
  ASSERT_EQ(Timers().size(), 1u);
  EXPECT_EQ(Timers()[0].wParam, 2u);
}

// The host is told of every start and stop, a window's destruction included.
std::vector<std::string>& HostTrail() {
  static std::vector<std::string> trail;
  return trail;
}
// Reports no input to run, so this host does nothing but record timer changes.
bool NoInput() { return false; }
void Started(HWND, UINT_PTR id, UINT intervalMs) {
  HostTrail().push_back("start " + std::to_string(id) + " every " + std::to_string(intervalMs));
}
void Stopped(HWND, UINT_PTR id) { HostTrail().push_back("stop " + std::to_string(id)); }
constexpr LoopHost RecordingLoopHost = {NoInput, Started, Stopped};

TEST_F(LoopTest, TimersDieWithTheirWindowAndTheHostHearsOfEachChange) {
  HostTrail().clear();
  SetLoopHost(&RecordingLoopHost);
  HWND window = CreateWindowWithProc(nullptr, RecordingProc, "");
  HWND child = CreateWindowWithProc(window, RecordingProc, "");
  WindowGuard other(CreateWindowWithProc(nullptr, RecordingProc, ""));
  SetTimer(window, 1, 10, nullptr);
  SetTimer(child, 2, 15, nullptr);
  SetTimer(other.window, 3, 20, nullptr);
  // Setting a running timer again tells the host of a new start with no stop between, so a host
  // has to replace the timer it holds under that id.
  SetTimer(window, 1, 25, nullptr);
  KillTimer(other.window, 3);
  SetTimer(other.window, 4, 5, nullptr);
  TimerElapsed(window, 1);  // queued before the window goes, so it is dropped
  DestroyWindow(window);
  // The last two entries come from the one DestroyWindow: the child's timer stops before its
  // parent's.
  EXPECT_EQ(HostTrail(),
            (std::vector<std::string>{"start 1 every 10", "start 2 every 15", "start 3 every 20", "start 1 every 25",
                                      "stop 3", "start 4 every 5", "stop 2", "stop 1"}));
  ASSERT_EQ(RunningTimers().size(), 1u);
  EXPECT_EQ(RunningTimers()[0].window, other.window);
  // A dead window gets no timer, and the result 0 says so.
  EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0u);
  TimerElapsed(window, 1);

  Inbox().clear();
  // The quit message goes in behind anything still queued, so a leftover tick would be met first
  // and would show in the inbox if it were delivered.
  PostQuitMessage(0);
  RunLoop();
  EXPECT_TRUE(Inbox().empty());
}

}  // namespace
