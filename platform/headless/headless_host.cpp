// The headless host's prompt script and record, its input queue and its desktop.
#include "platform/headless/headless_host.h"

#include "platform/host.h"

#include <deque>

namespace headless {
namespace {

struct Script {
  std::deque<int> answers;
  std::deque<FileDialogAnswer> paths;
  std::vector<BoxShown> boxes;
  std::vector<FileDialogRequest> dialogs;
  int unscripted = 0;
  std::deque<std::function<void()>> input;
  RECT workArea{0, 0, DefaultDesktopWidth, DefaultDesktopHeight};
};

Script& State() {
  static Script script;
  return script;
}

int ShowBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  Script& s = State();
  s.boxes.push_back({owner, std::string(text), std::string(caption), type});
  if (type != MB_YESNO) return IDOK;
  if (s.answers.empty()) {
    ++s.unscripted;
    return IDNO;
  }
  const int answer = s.answers.front();
  s.answers.pop_front();
  return answer;
}

bool AnswerFileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
  Script& s = State();
  s.dialogs.push_back(request);
  if (s.paths.empty()) {
    ++s.unscripted;
    return false;
  }
  answer = std::move(s.paths.front());
  s.paths.pop_front();
  return !answer.path.empty();
}

// Takes the action off the queue before running it: it may queue more, or run a loop of its own.
bool WaitForInput() {
  Script& s = State();
  if (s.input.empty()) return false;
  const std::function<void()> action = std::move(s.input.front());
  s.input.pop_front();
  if (action) action();
  return true;
}

void WorkArea(RECT* area) { *area = State().workArea; }

// The timers are counted first, so that one started by a tick waits for the next.
void TickEveryTimer() {
  const std::vector<TimerInfo>& timers = RunningTimers();
  const std::size_t running = timers.size();
  for (std::size_t i = 0; i < running && i < timers.size(); ++i) TimerElapsed(timers[i].window, timers[i].id);
}

constexpr DialogHost HeadlessDialogs = {ShowBox, AnswerFileDialog};
constexpr LoopHost HeadlessLoop = {WaitForInput, nullptr, nullptr};
constexpr DesktopHost HeadlessDesktop = {WorkArea};

}  // namespace

void Install() {
  InstallHost({.dialogs = &HeadlessDialogs, .loop = &HeadlessLoop, .desktop = &HeadlessDesktop});
  // Windows left from before go first: their procedures may still prompt or post as they go.
  DestroyAllWindows();
  ClearMessageQueue();
  ClearInitialisedControlClasses();
  State() = Script{};
}

void SetDesktopSize(int width, int height) { SetWorkArea(0, 0, width, height); }

void SetWorkArea(int x, int y, int width, int height) { State().workArea = {x, y, x + width, y + height}; }

void QueueInput(std::function<void()> action) { State().input.push_back(std::move(action)); }

void QueueTimerTicks(int n) {
  for (int i = 0; i < n; ++i) QueueInput(TickEveryTimer);
}

void AnswerNextQuestion(int answer) { State().answers.push_back(answer); }
void AnswerNextFileDialog(std::string path, bool nameNotExact) {
  State().paths.push_back({std::move(path), nameNotExact});
}
const std::vector<BoxShown>& BoxesShown() { return State().boxes; }
const std::vector<FileDialogRequest>& FileDialogsShown() { return State().dialogs; }
int UnscriptedPrompts() { return State().unscripted; }

}  // namespace headless
