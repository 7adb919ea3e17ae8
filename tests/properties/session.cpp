// Plays a session on the headless host through the same calls the Qt host makes for a person.
#include "tests/properties/session.h"

#include "document/editor_state.h"
#include "platform/headless/headless_host.h"
#include "platform/menus.h"
#include "platform/message_loop.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace session {
namespace {

// Typed text is mostly digits, so number edits take it; the rest tries the edges of the reading.
constexpr char TextAlphabet[] = "0123456789012345678901234567890123456789-  x9";

// Indexed by the numeric value of Step in Describe, so the order must match the enum. The
// assertion below catches only a missing or extra name, not two swapped ones.
constexpr const char* StepNames[] = {"type", "pick", "click", "tab", "save", "save-as", "restore", "open", "about"};
static_assert(std::size(StepNames) == StepCount);

// Gives an absolute path built on the current folder, or the bare name when the folder cannot be
// read.
std::string InFolder(const char* name) {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return name;
  return std::string(cwd) + "/" + name;
}

// The current page's controls of one kind, in template order.
std::vector<HWND> PageControls(std::initializer_list<ControlKind> kinds) {
  std::vector<HWND> found;
  const HWND page = Shell().currentPage;
  // Without a page the list stays empty, which Pick turns into nullptr and Perform into a refused
  // step.
  if (!IsWindow(page)) return found;
  for (HWND child : page->children)
    for (ControlKind kind : kinds)
      if (child->kind == WindowKind::Control && child->control == kind) found.push_back(child);
  return found;
}

// The modulo brings a raw byte into range: with 5 controls, target 12 picks index 2. The empty
// test must come first, since a modulo by zero is undefined.
HWND Pick(const std::vector<HWND>& controls, std::uint8_t target) {
  return controls.empty() ? nullptr : controls[target % controls.size()];
}

// A missing menu or an absent command counts as disabled. The file steps ask this before they
// queue a dialog answer.
bool CommandEnabled(int command) {
  const HMENU menu = GetMenu(Shell().mainWindow);
  if (menu == nullptr) return false;
  for (const auto& popup : menu->popups)
    for (const MenuItem& item : popup.items)
      if (item.command == command) return item.enabled;
  return false;
}

bool Choose(int command) { return PersonChoosesMenuCommand(Shell().mainWindow, command); }

bool PerformCommand(const Action& action) {
  switch (action.step) {
    case Step::Tab: return PersonSelectsTab(Shell().tabControl, action.choice % 3);
    case Step::Save:
      // The answer is queued only when the question will be asked, so that none is left over
      // for a later prompt.
      if (IsFileOpen() && !HoldsBackupMarker()) headless::AnswerNextQuestion(action.choice % 2 == 0 ? IDYES : IDNO);
      return Choose(IDM_SAVE);
    case Step::SaveAs: {
      // Tested before the answer is queued: a refused command opens no dialog, and the answer
      // would then wait for a later one.
      if (!CommandEnabled(IDM_SAVEAS)) return false;
      const char* names[] = {CopyFile, HeroFile, nullptr};
      const char* name = names[action.choice % 3];
      // Choice 5 gives slot 2, the null one. It is swapped for an empty string because a
      // std::string must not be built from a null pointer.
      headless::AnswerNextFileDialog(name != nullptr ? InFolder(name) : "");
      return Choose(IDM_SAVEAS);
    }
    case Step::Restore: return Choose(IDM_RESTORE);
    case Step::Open: {
      if (!CommandEnabled(IDM_OPEN)) return false;
      const char* names[] = {HeroFile, CopyFile, BackupFileName, nullptr};
      const char* name = names[action.choice % 4];
      headless::AnswerNextFileDialog(name != nullptr ? InFolder(name) : "");
      return Choose(IDM_OPEN);
    }
    case Step::About: {
      // Opens the box, or lets its animation run for a while, or closes it with its button.
      if (CommandEnabled(IDM_ABOUT)) return Choose(IDM_ABOUT);
      // With About unavailable, the box is reached through the first running timer. Without a
      // timer there is nothing to advance or close, and front() on an empty list would be
      // undefined, so the step reports a refusal.
      if (RunningTimers().empty()) return false;
      const TimerInfo timer = RunningTimers().front();
      if (action.choice % 2 == 0) {
        // Even choices only get here, so the count is even too, from 0 to 30: choice 34 runs 2
        // ticks, and choice 32 runs none yet still counts as done.
        for (int tick = 0; tick < action.choice % 32; ++tick) TimerElapsed(timer.window, timer.id);
        return true;
      }
      return PersonClicksButton(GetDlgItem(timer.window, IDOK));
    }
    default: return false;
  }
}

// What Perform hands back to Run. The id and code stay 0 where a step has none, and also when no
// control was found.
struct Outcome {
  bool ran;
  int controlId;
  std::int32_t pickedCode;
};

Outcome Perform(const Action& action) {
  switch (action.step) {
    case Step::Type: {
      const HWND edit = Pick(PageControls({ControlKind::Edit}), action.target);
      if (edit == nullptr) return {false, 0, 0};
      // Read before typing: braced values are evaluated left to right, so edit->id inside the
      // braces below would be read after the action, when the control may have changed or gone.
      const int id = edit->id;
      return {PersonTypesText(edit, action.text), id, 0};
    }
    case Step::Pick: {
      const HWND list = Pick(PageControls({ControlKind::ComboBox}), action.target);
      if (list == nullptr || list->items.empty()) return {false, 0, 0};
      const int index = static_cast<int>(action.choice % list->items.size());
      const int id = list->id;
      // Taken before the pick, so it is the code the entry had when chosen, whatever the pick then
      // does to the list.
      const std::int32_t code = list->items[static_cast<std::size_t>(index)].data;
      return {PersonPicksListEntry(list, index), id, code};
    }
    case Step::Click: {
      const HWND button = Pick(PageControls({ControlKind::RadioButton, ControlKind::CheckBox}), action.target);
      if (button == nullptr) return {false, 0, 0};
      const int id = button->id;
      return {PersonClicksButton(button), id, 0};
    }
    default: return {PerformCommand(action), 0, 0};
  }
}

// The -1 depends on the page window and not on currentTab, which can still hold a number when no
// page exists.
int CurrentPageTab() { return IsWindow(Shell().currentPage) ? Shell().currentTab : -1; }

}  // namespace

// Turns arbitrary bytes into valid actions. The bytes 9, 4, 2, 1, 12 give one action: 9 % 9 is
// Type, target 4, choice 2, and so two text bytes, which map to "12".
std::vector<Action> DecodeActions(const std::uint8_t* data, std::size_t size) {
  std::vector<Action> actions;
  std::size_t at = 0;
  // One or two bytes left at the end are too few for an action and are dropped.
  while (at + 3 <= size) {
    Action action{static_cast<Step>(data[at] % StepCount), data[at + 1], data[at + 2], {}};
    at += 3;
    if (action.step == Step::Type) {
      const std::size_t length = action.choice % 8;
      // Stops early when the data runs out, so the last text can be shorter than its choice asks.
      // The modulo uses the size less one to keep the terminating null out of the text.
      for (std::size_t i = 0; i < length && at < size; ++i, ++at)
        action.text.push_back(TextAlphabet[data[at] % (sizeof TextAlphabet - 1)]);
    }
    actions.push_back(std::move(action));
  }
  return actions;
}

std::string Describe(const Action& action) {
  std::string text = StepNames[static_cast<int>(action.step)];
  text += " " + std::to_string(action.target) + " " + std::to_string(action.choice);
  if (action.step == Step::Type) text += " \"" + action.text + "\"";
  return text;
}

std::string Describe(const std::vector<Action>& actions) {
  std::string text;
  for (const Action& action : actions) text += (text.empty() ? "" : "; ") + Describe(action);
  return text;
}

void ResetProgram() {
  headless::Install();
  ResetProgramState(GetModuleHandleA(nullptr));
}

int Run(const std::vector<std::uint8_t>& file, const std::vector<Action>& actions,
        const std::function<void(const Played&)>& check, const std::function<void()>& started, bool keepBackup) {
  ResetProgram();
  ::unlink(CopyFile);
  if (!keepBackup) ::unlink(BackupFileName);
  // Left alone when it already holds the file, so a run killed at any moment finds only the
  // program's own writes to blame.
  std::ifstream in(HeroFile, std::ios::binary);
  // A missing hero.chr reads as no bytes, so it differs from a non-empty file and gets written.
  const std::vector<std::uint8_t> held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();  // on Windows a file open here could not be replaced by the program's saves
  if (held != file) {
    std::ofstream out(HeroFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  int played = 0;
  // Queued ahead of the actions, and all of it before WinMain, which holds this thread until the
  // program ends.
  if (started) headless::QueueInput(started);
  for (const Action& action : actions) {
    // The captured references point at the caller's list and at this call's locals, so the input
    // must not be played after Run returns.
    headless::QueueInput([&action, &check, &played] {
      // Once an action has ended the program, the remaining ones do nothing and are not counted.
      if (!IsWindow(Shell().mainWindow)) return;
      const int before = CurrentPageTab();
      const Outcome outcome = Perform(action);
      // Counts refused actions as well, and comes before the check. If the second of three actions
      // ends the program, Run returns 2 and check has been called once.
      ++played;
      // Asked again because the action itself may have closed the window, and the checker expects
      // a running program.
      if (check && IsWindow(Shell().mainWindow))
        check(Played{action, before, CurrentPageTab(), outcome.ran, outcome.controlId, outcome.pickedCode});
    });
  }
  WinMain(GetModuleHandleA(nullptr), nullptr, InFolder(HeroFile).c_str(), SW_SHOWDEFAULT);
  ResetProgram();
  return played;
}

}  // namespace session
