// The headless host's prompt script and record.
#include "platform/headless/headless_host.h"

#include <deque>

namespace headless {
namespace {

struct Script {
  std::deque<int> answers;
  std::deque<std::string> paths;
  std::vector<BoxShown> boxes;
  std::vector<FileDialogRequest> dialogs;
  int unscripted = 0;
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

bool ShowFileDialog(const FileDialogRequest& request, std::string& chosenPath) {
  Script& s = State();
  s.dialogs.push_back(request);
  if (s.paths.empty()) {
    ++s.unscripted;
    return false;
  }
  chosenPath = std::move(s.paths.front());
  s.paths.pop_front();
  return !chosenPath.empty();
}

constexpr DialogHost HeadlessDialogs = {ShowBox, ShowFileDialog};

}  // namespace

void Install() {
  State() = Script{};
  SetDialogHost(&HeadlessDialogs);
}

void AnswerNextQuestion(int answer) { State().answers.push_back(answer); }
void AnswerNextFileDialog(std::string path) { State().paths.push_back(std::move(path)); }
const std::vector<BoxShown>& BoxesShown() { return State().boxes; }
const std::vector<FileDialogRequest>& FileDialogsShown() { return State().dialogs; }
int UnscriptedPrompts() { return State().unscripted; }

}  // namespace headless
