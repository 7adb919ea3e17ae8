// Running the editor's load, its pages and the whole program for skaldrun-cli.
#include "cli/editor_session.h"

#include "cli/system_error.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "document/messages.h"
#include "document/save.h"
#include "pages/pages.h"
#include "pages/thief_skills.h"
#include "platform/headless/headless_host.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/page_host.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// Puts every process-wide record of the program back as at start, windows and script included,
// so that one process can run the editor any number of times.
void ResetProgram() {
  headless::Install();
  ResetProgramState(GetModuleHandleA(nullptr));
}

// The three pages a show reads, made once in a process and refreshed for each character after, as
// the editor's refresh reloads a page from the image: creating the dialogs and filling every list
// again for each of many files was most of the work. A reset of the whole program (a set, say)
// takes them down, and the next show makes them again.
struct ShowPages {
  HWND owner = nullptr;
  PageHost host;
  std::array<HWND, TabCount> pages{};  // nullptr for a page not needed yet
};

ShowPages showPages;

// Names the owner, so that a record handed out again to another window is not taken for it.
constexpr const char* ShowPagesOwnerText = "skaldrun-cli show";

bool ShowPagesStand(std::size_t tabs = TabCount) {
  if (!IsWindow(showPages.owner) || GetWindowTextA(showPages.owner) != ShowPagesOwnerText) return false;
  if (!IsWindow(showPages.host.tabControl) || GetParent(showPages.host.tabControl) != showPages.owner) return false;
  for (std::size_t tab = 0; tab < tabs; ++tab)
    if (!IsWindow(showPages.pages[tab]) || GetParent(showPages.pages[tab]) != showPages.host.tabControl) return false;
  return true;
}

// Makes the first tabs pages. No file is open while they are made, so creating a page fills its
// lists and commits nothing.
void BuildShowPages(std::size_t tabs) {
  ResetProgram();
  showPages = {};
  showPages.owner = CreateWindowWithProc(nullptr, DefWindowProcA, ShowPagesOwnerText);
  showPages.host.instance = GetModuleHandleA(nullptr);
  MakeTabControl(showPages.host, showPages.owner);
  for (std::size_t tab = 0; tab < tabs; ++tab) {
    CreatePage(showPages.host, tab);
    showPages.pages[tab] = showPages.host.currentPage;
  }
}

// The load and the show change no window, so between them the editor's own records are reset
// and the show's pages stay.
void ResetKeepingShowPages() {
  if (ShowPagesStand())
    ResetProgramState(GetModuleHandleA(nullptr));
  else
    ResetProgram();
}

// The backup the editor's load makes, kept here instead of in a file: a command killed at any
// moment then leaves no copy of the character anywhere, and one run with --backup puts it in the
// caller's folder only once nothing has been refused.
struct KeptBackup {
  std::vector<std::uint8_t> bytes;
  std::uint32_t permissions = 0666;  // what the editor's own backup of the same load would get
  bool made = false;
};

KeptBackup keptBackup;

ReplaceResult KeepBackup(const std::uint8_t* data, std::uint32_t size) {
  try {
    keptBackup.bytes.assign(data, data + size);
    keptBackup.permissions = BackupFilePermissions();
  } catch (const std::bad_alloc&) {
    return ReplaceResult::WriteFailed;
  }
  keptBackup.made = true;
  return ReplaceResult::Replaced;
}

// Every load the editor makes for skaldrun-cli keeps its backup in memory while this lives.
class BackupKeptInMemory {
 public:
  BackupKeptInMemory() {
    keptBackup = {};
    SetBackupWriter(KeepBackup);
  }
  ~BackupKeptInMemory() {
    SetBackupWriter(nullptr);
    keptBackup = {};
  }
  BackupKeptInMemory(const BackupKeptInMemory&) = delete;
  BackupKeptInMemory& operator=(const BackupKeptInMemory&) = delete;
};

void (*afterSaveProbe)(AfterSave) = nullptr;

void Probe(AfterSave step) {
  if (afterSaveProbe != nullptr) afterSaveProbe(step);
}

// One line of a message about a file: a loop over many files can tell which one it is.
std::string WithFileName(std::string_view file, std::string_view text) {
  return std::string(file) + ": " + std::string(text);
}

// The editor's text, then the cause the system gave, where a system call failed.
void Report(const Outcome& outcome, std::string_view file, std::vector<std::string>& errors) {
  if (outcome.message == Message::None) return;
  std::string text = WithFileName(file, OutcomeText(outcome));
  if (outcome.systemError != 0) text += " (" + SystemErrorText(outcome.systemError) + ")";
  errors.push_back(std::move(text));
}

// What the editor's program has shown a person, as outcomes, while a run of it is heard.
std::vector<Outcome>* heardOutcomes = nullptr;

void HearOutcome(const Outcome& outcome) {
  if (heardOutcomes != nullptr) heardOutcomes->push_back(outcome);
}

class OutcomesHeard {
 public:
  explicit OutcomesHeard(std::vector<Outcome>& into) {
    heardOutcomes = &into;
    SetOutcomeListener(HearOutcome);
  }
  ~OutcomesHeard() {
    SetOutcomeListener(nullptr);
    heardOutcomes = nullptr;
  }
  OutcomesHeard(const OutcomesHeard&) = delete;
  OutcomesHeard& operator=(const OutcomesHeard&) = delete;
};

bool ParseNumber(std::string_view text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A thief skill's base as a player reads it: the adjustments may exceed the effective skill, and
// the byte then holds the difference modulo 256.
std::int64_t SignedBase(std::int64_t base) { return base > 127 ? base - 256 : base; }

const ThiefSkillInfo* ThiefSkillOf(const Field& field) {
  for (const ThiefSkillInfo& skill : ThiefSkills)
    if (skill.base == &field) return &skill;
  return nullptr;
}

std::int64_t Effective(const CharacterImage& image, const ThiefSkillInfo& skill) {
  return StoredEffectiveSkill(image, skill);
}

// What the pages show of the saved image, beside each number as it was typed: a script learns
// of every cap the editor applied, without being refused.
void NoteStoredValues(const SetRequest& request, const CharacterImage& saved, std::vector<std::string>& notes) {
  // Only numbers typed can be stored otherwise, and the pages after the last one they were typed
  // on are not needed: the pages are shown in tab order, so a later one changes none before it.
  std::size_t tabs = 0;
  for (const Entry& entry : request.entries)
    if (entry.binding->kind == EntryKind::NumberEdit || entry.binding->kind == EntryKind::SignedEdit)
      tabs = std::max(tabs, static_cast<std::size_t>(entry.binding->tab) + 1);
  if (tabs == 0) return;
  const std::vector<ShownValue> shown = ShowOnPages(saved, tabs);
  for (const ShownValue& value : shown) {
    const EditBinding& binding = *value.binding;
    if (binding.kind != EntryKind::NumberEdit && binding.kind != EntryKind::SignedEdit) continue;
    const Entry* last = nullptr;
    for (const Entry& entry : request.entries)
      if (entry.binding == &binding) last = &entry;
    if (last == nullptr) continue;
    std::int64_t typed = 0;
    std::int64_t stored = 0;
    const bool typedIsNumber = ParseNumber(last->text, typed);
    if (!ParseNumber(value.text, stored) || (typedIsNumber && typed == stored)) continue;
    if (!typedIsNumber) typed = INT64_MAX;  // more digits than any cap
    const std::int64_t strength = FieldInImage(saved, fields::strength) ? FieldValue(saved, fields::strength) : 0;
    notes.push_back(WithFileName(request.file, std::string(binding.name) + ": " + last->text + " is stored as " +
                                                   value.text + ", " +
                                                   WhyStoredOtherwise(binding, typed, stored, strength)));
  }
}

bool Named(const SetRequest& request, const Field& field) {
  for (const Entry& entry : request.entries)
    if (entry.binding->field == &field) return true;
  return false;
}

// Every field not named whose stored value the entries or the save changed, with the rule; then
// the item quantities the save raised.
void NoteUnaskedChanges(const SetRequest& request, const CharacterImage& loaded, const CharacterImage& saved,
                        std::vector<std::string>& notes) {
  for (const Field* field : CharacterFields) {
    if (!FieldInImage(loaded, *field) || !FieldInImage(saved, *field) || Named(request, *field)) continue;
    const std::int64_t before = FieldValue(loaded, *field);
    const std::int64_t after = FieldValue(saved, *field);
    if (before == after) continue;
    std::string change = std::to_string(before) + " -> " + std::to_string(after);
    if (const ThiefSkillInfo* skill = ThiefSkillOf(*field)) {
      const EditBinding* binding = StoringBinding(*field);
      const bool wraps = before > 127 || after > 127;
      change = std::to_string(SignedBase(before)) + " -> " + std::to_string(SignedBase(after)) + " (" +
               (wraps ? "bytes " + std::to_string(before) + " -> " + std::to_string(after) + "; " : std::string()) +
               (binding != nullptr ? binding->name : skill->caption) + " " + std::to_string(Effective(loaded, *skill)) +
               " -> " + std::to_string(Effective(saved, *skill)) + ")";
    }
    notes.push_back(WithFileName(
        request.file, std::string(field->name) + ": " + change + ": " + WhyChangedUnasked(*field, before, after)));
  }
  const bool maxQuantities = std::ranges::any_of(request.entries, [](const Entry& entry) {
    return entry.binding->kind == EntryKind::CheckBox && entry.index == 1;
  });
  if (!maxQuantities || ImageLength(loaded) != ImageLength(saved)) return;
  // The records the save's max-quantities step visits: those the slots name.
  const ItemTableGeometry table = ItemTable(saved);
  std::vector<std::uint32_t> visited;
  for (std::uint32_t slot = 0; slot < ItemSlotCount; ++slot) {
    const std::uint32_t slotAt = ItemSlotOffset(table, slot);
    if (!InImage(saved, slotAt, ItemSlotSize)) continue;
    const std::uint32_t record = ReadU16(saved, slotAt);
    const std::uint32_t at = ItemRecordOffset(table, record);
    if (record >= table.itemCount || !InImage(saved, at, ItemRecordSize) || std::ranges::count(visited, at) > 0)
      continue;
    visited.push_back(at);
  }
  const auto raised = static_cast<std::uint32_t>(std::ranges::count_if(visited, [&](std::uint32_t at) {
    return loaded.bytes[at + ItemQuantityLow] != saved.bytes[at + ItemQuantityLow] ||
           loaded.bytes[at + ItemQuantityHigh] != saved.bytes[at + ItemQuantityHigh];
  }));
  if (raised != 0)
    notes.push_back(WithFileName(request.file, "the quantities of " + std::to_string(raised) +
                                                   (raised == 1 ? " item: " : " items: ") + RaisedQuantities));
}

// Writes the kept backup as the editor writes its own: skaldrun.bak in the current folder, a link
// planted there replaced rather than followed.
bool PutBackupInPlace(std::vector<std::string>& errors) {
  if (!keptBackup.made) return false;
  const Message failure = MessageFor(ReplaceFileContents(BackupFileName, keptBackup.bytes.data(),
                                                         static_cast<std::uint32_t>(keptBackup.bytes.size()),
                                                         NameOwner::Program, keptBackup.permissions));
  if (failure == Message::None) return true;
  errors.push_back(TextOf(failure, BackupFileName));
  return false;
}

std::string ShownEntry(HWND page, int id) {
  const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  std::string text;
  if (index != CB_ERR)
    SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  return text;
}

ShownValue ReadShown(HWND page, const EditBinding& binding) {
  ShownValue shown{&binding, "", IsWindowEnabled(GetDlgItem(page, binding.id)) != FALSE};
  switch (binding.kind) {
    case EntryKind::NumberEdit:
    case EntryKind::SignedEdit: shown.text = GetWindowTextA(GetDlgItem(page, binding.id)); break;
    case EntryKind::ChoiceList: shown.text = ShownEntry(page, binding.id); break;
    case EntryKind::GenderRadio:
      shown.text = IsChecked(page, MaleButton) ? "Male" : IsChecked(page, FemaleButton) ? "Female" : "";
      break;
    case EntryKind::CheckBox: shown.text = IsChecked(page, binding.id) ? "1" : "0"; break;
  }
  return shown;
}

// The lists the Standard page enables only for some classes.
struct DependentList {
  int control;
  bool (*applies)(std::int32_t classCode);
  const char* classKind;
};
constexpr DependentList DependentLists[] = {
    {IDC_STANDARD_RACIAL_ENEMY, IsRangerClass, "ranger"},
    {IDC_STANDARD_SPECIALIST, IsMageClass, "mage"},
};
constexpr int ClassList = IDC_STANDARD_CLASS;

std::string WhyNotTaken(HWND page, const Entry& entry) {
  const std::string field = entry.binding->name;
  if (IsWindowEnabled(GetDlgItem(page, entry.control)) == FALSE) {
    for (const DependentList& list : DependentLists)
      if (entry.binding->tab == 0 && list.control == entry.control)
        return field + ": the list is disabled while the class is \"" + ShownEntry(page, ClassList) +
               "\", which is not a " + list.classKind + " class";
    return field + ": the control is disabled at that moment";
  }
  return field + ": the control does not take \"" + entry.text + "\"";
}

// Enters one value as a person does; false when the control does not take it.
bool EnterValue(const Entry& entry) {
  HWND page = Shell().currentPage;
  HWND control = GetDlgItem(page, entry.control);
  switch (entry.binding->kind) {
    case EntryKind::NumberEdit:
    case EntryKind::SignedEdit: return PersonTypesText(control, entry.text);
    case EntryKind::ChoiceList: return PersonPicksListEntry(control, entry.index);
    case EntryKind::GenderRadio: return PersonClicksButton(control);
    case EntryKind::CheckBox: return IsChecked(page, entry.control) == entry.index || PersonClicksButton(control);
  }
  return false;
}

// What the queued actions of one set run share.
struct SetPlay {
  bool opened = false;
  bool stopped = false;  // refused or failed: nothing more is entered, nothing is saved
  int exitCode = ExitDone;
  bool saveChosen = false;
  std::vector<Outcome> shown;  // every outcome the program showed, in order
  std::size_t shownBeforeSave = 0;
  std::vector<std::string> errors;
  std::optional<CharacterImage> loaded;  // the image as the load left it
  std::optional<CharacterImage> saved;   // the image as Save left it, or as it would have written it
  bool outOfMemoryAfterSave = false;     // the image could not be kept for the notes
};

void Stop(SetPlay& play, int exitCode, std::string error) {
  play.stopped = true;
  play.exitCode = exitCode;
  play.errors.push_back(std::move(error));
}

void QueueSet(SetPlay& play, const SetRequest& request) {
  headless::QueueInput([&play, &request] {
    play.opened = true;
    if (!IsFileOpen() || !Editor().image) {
      Stop(play, ExitFileError, WithFileName(request.file, "names no file to load"));
      return;
    }
    // The file as read, before a page's reload stores anything: the kept backup holds its bytes.
    play.loaded = keptBackup.made ? CharacterImage{keptBackup.bytes} : *Editor().image;
    // The editor skips a field past the end of a short file; a script asked for it, so say so.
    const CharacterImage& image = *Editor().image;
    for (const Entry& entry : request.entries)
      if (entry.binding->field != nullptr && !FieldInImage(image, *entry.binding->field)) {
        Stop(play, ExitRefused,
             WithFileName(request.file, std::string(entry.binding->name) + ": beyond the end of this " +
                                            std::to_string(ImageLength(image)) + "-byte file"));
        return;
      }
  });

  int tab = 0;
  for (const Entry& entry : InTabOrder(request.entries)) {
    if (entry.binding->tab != tab) {
      tab = entry.binding->tab;
      headless::QueueInput([&play, &request, tab] {
        if (!play.stopped && !PersonSelectsTab(Shell().tabControl, tab))
          Stop(play, ExitFileError,
               WithFileName(request.file, std::string("the ") + PageNames[tab] + " page cannot be shown"));
      });
    }
    headless::QueueInput([&play, &request, entry] {
      if (!play.stopped && !EnterValue(entry))
        Stop(play, ExitRefused, WithFileName(request.file, WhyNotTaken(Shell().currentPage, entry)));
    });
  }

  headless::QueueInput([&play, &request] {
    if (play.stopped) return;
    if (request.backup && !request.dryRun && !PutBackupInPlace(play.errors)) {
      play.errors.back() = WithFileName(request.file, play.errors.back());
      play.stopped = true;
      play.exitCode = ExitFileError;
      return;
    }
    play.shownBeforeSave = play.shown.size();
    if (request.dryRun) {
      // Save commits the page and asks; answered No, it writes nothing. The adjustments it would
      // make on writing are then made on the image, which is thrown away.
      headless::AnswerNextQuestion(IDNO);
      play.saveChosen = PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVE);
      if (play.saveChosen) ApplyWriteAdjustments();
    } else if (request.output) {
      headless::AnswerNextFileDialog(*request.output);
      play.saveChosen = PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVEAS);
    } else {
      headless::AnswerNextQuestion(IDYES);
      play.saveChosen = PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVE);
    }
    if (!play.saveChosen) {
      Stop(play, ExitFileError, WithFileName(request.file, "the editor did not take the Save command"));
      return;
    }
    try {
      Probe(AfterSave::KeepSavedImage);
      play.saved = Editor().image;
    } catch (const std::bad_alloc&) {
      play.outOfMemoryAfterSave = true;
    }
  });
}

}  // namespace

int LoadAsTheEditorDoes(std::string_view path, bool backup, CharacterImage& onDisk, std::vector<std::string>& errors) {
  ResetKeepingShowPages();
  CharacterImage image;
  std::uint32_t permissions = 0666;
  const Outcome read = ReadCharacterFile(path, NameOwner::Person, image, &permissions);
  Report(read, path, errors);
  bool done = read.result != 0;
  if (done && backup) {
    // What the editor's load does with the file it has read: adopt it, then write the backup.
    Editor().image = image;
    const Outcome written = WriteBackupFile(permissions);
    Report(written, path, errors);
    done = written.message == Message::None;
  }
  if (done) onDisk = std::move(image);
  ResetKeepingShowPages();
  return done ? ExitDone : ExitFileError;
}

std::vector<ShownValue> ShowOnPages(const CharacterImage& image, std::size_t tabs) {
  if (!ShowPagesStand(tabs)) BuildShowPages(tabs);
  ResetProgramState(GetModuleHandleA(nullptr));
  Editor().image = image;
  // No file is open, so the refresh enables and reloads each page as for an open file and commits
  // nothing; the reload and the class-dependent update set every control that is read below, so
  // nothing of the previous character is left on them.
  std::vector<ShownValue> shown;
  for (std::size_t tab = 0; tab < tabs; ++tab) {
    showPages.host.currentPage = showPages.pages[tab];
    RefreshPage(showPages.host, true);
    TabPages[tab].page->syncDependentControls(showPages.host.currentPage);
    for (const EditBinding& binding : EditBindings)
      if (binding.tab == static_cast<int>(tab)) shown.push_back(ReadShown(showPages.host.currentPage, binding));
  }
  ResetProgramState(GetModuleHandleA(nullptr));
  return shown;
}

int RunSet(const SetRequest& request, std::vector<std::string>& errors, std::vector<std::string>* notes,
           CharacterImage* saved, CharacterImage* loaded) {
  const BackupKeptInMemory backupInMemory;
  ResetProgram();
  SetPlay play;
  const OutcomesHeard heard(play.shown);
  QueueSet(play, request);
  WinMain(GetModuleHandleA(nullptr), nullptr, request.file.c_str(), SW_SHOWDEFAULT);

  int exitCode = play.exitCode;
  errors.insert(errors.end(), play.errors.begin(), play.errors.end());
  if (!play.opened) {
    for (const Outcome& outcome : play.shown) Report(outcome, request.file, errors);
    exitCode = ExitFileError;
  } else if (play.saveChosen) {
    const std::string& written = request.output ? *request.output : request.file;
    for (std::size_t i = play.shownBeforeSave; i < play.shown.size(); ++i)
      if (play.shown[i].step == Step::Save && play.shown[i].message != Message::None) {
        Report(play.shown[i], written, errors);
        exitCode = ExitFileError;
      }
  }
  ResetProgram();
  if (exitCode != ExitDone) return exitCode;
  // The file is as the person's entries left it; only what the notes would tell is lost.
  bool outOfMemory = play.outOfMemoryAfterSave;
  if (!outOfMemory && notes != nullptr && play.saved) {
    std::vector<std::string> noted;
    try {
      Probe(AfterSave::NoteStoredValues);
      NoteStoredValues(request, *play.saved, noted);
      if (play.loaded) NoteUnaskedChanges(request, *play.loaded, *play.saved, noted);
      notes->insert(notes->end(), noted.begin(), noted.end());
    } catch (const std::bad_alloc&) {
      ResetProgram();
      outOfMemory = true;
    }
  }
  if (!outOfMemory && play.saved && play.loaded) {
    if (saved != nullptr) *saved = *play.saved;
    if (loaded != nullptr) *loaded = *play.loaded;
  }
  if (outOfMemory)
    errors.push_back(
        WithFileName(request.output ? *request.output : request.file,
                     "saved; not enough memory left to tell which values the editor stored otherwise than typed"));
  return exitCode;
}

void SetAfterSaveProbe(void (*probe)(AfterSave step)) { afterSaveProbe = probe; }
