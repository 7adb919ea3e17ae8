// A person's session with the whole program on the headless host, as data: a character file, a
// list of actions (typing, picking, clicking, changing tab, Save, Save As, Restore, Open) and a
// runner that starts the program on the file, plays the actions one at a time and lets a checker
// look at the editor after each. The properties draw sessions from a seeded generator; the edit
// fuzzer decodes them from its bytes. Every file a session touches lives in the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace session {

enum class Step : std::uint8_t { Type, Pick, Click, Tab, Save, SaveAs, Restore, Open, About };
inline constexpr int StepCount = 9;

// target picks the control among the current page's controls of the step's kind (modulo their
// count); choice picks the list entry, the tab, the answer or the dialog's file (modulo theirs).
struct Action {
  Step step;
  std::uint8_t target;
  std::uint8_t choice;
  std::string text;  // Type only
};

// The files a session works on, relative to the current folder.
inline constexpr const char* HeroFile = "hero.chr";
inline constexpr const char* CopyFile = "copy.chr";

// Reads actions from raw bytes: a step byte, a target byte and a choice byte each, and for Type
// as many text bytes as the choice says (0 to 7), mapped mostly onto digits.
std::vector<Action> DecodeActions(const std::uint8_t* data, std::size_t size);

// One line naming the action, for failure messages.
std::string Describe(const Action& action);
std::string Describe(const std::vector<Action>& actions);

// What the checker learns about each action.
struct Played {
  const Action& action;
  int pageBefore;           // tab of the page that existed before the action, -1 for none
  int pageAfter;            // the same after it
  bool ran;                 // false when the control or command refused (disabled, absent, grayed)
  int controlId;            // the control typed into, picked or clicked; 0 for the other steps
  std::int32_t pickedCode;  // Pick: the item code of the entry picked
};

// Takes down whatever a previous run left (windows, state, class) so the next run starts afresh.
void ResetProgram();

// Writes file as hero.chr, runs the program on it and plays the actions; after each one that the
// program lived through, check is called while the program still runs; started is called once
// before the first action, when start-up is done. Returns how many actions ran before the
// program ended (a failed Open ends it). A skaldrun.bak already there goes first, unless
// keepBackup leaves it, as a player's earlier session does.
int Run(const std::vector<std::uint8_t>& file, const std::vector<Action>& actions,
        const std::function<void(const Played&)>& check = {}, const std::function<void()>& started = {},
        bool keepBackup = false);

}  // namespace session
