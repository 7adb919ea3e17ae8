// The editor's own code run for skaldrun-cli on the headless host: the load with its signature
// check and messages, the three pages showing a character, and the whole program started with a
// file, a person's entries played on its pages and Save chosen.
//
// The editor writes "skaldrun.bak" into the current folder at every load. skaldrun-cli writes no
// file it was not asked for: show and diff read the file with the editor's own read and write
// nothing, and set keeps the backup of the editor's load in memory; with --backup it is written
// into the caller's folder the way the editor writes its own, once nothing has been refused.
// Paths go to the editor exactly as given, and its messages name them so.
#pragma once

#include "cli/edit_bindings.h"
#include "document/character_image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Exit codes.
constexpr int ExitDone = 0;
constexpr int ExitDiffers = 1;    // diff found differences
constexpr int ExitRefused = 2;    // a usage or value error
constexpr int ExitFileError = 3;  // a file could not be loaded or written

// Reads path as the editor's load does, once. Returns ExitDone with onDisk holding the file's bytes
// as they are on disk (without the adjustments the load makes in memory), or ExitFileError with
// the editor's messages in errors, each after the path and ": ". With backup, also writes the editor's skaldrun.bak into the
// current folder.
int LoadAsTheEditorDoes(std::string_view path, bool backup, CharacterImage& onDisk, std::vector<std::string>& errors);

// What one control of a page shows.
struct ShownValue {
  const EditBinding* binding;
  std::string text;  // an edit's text, the selected entry's text ("" for none), "Male" or "Female", "1" or "0"
  bool enabled;      // as the editor leaves the control with a file open
};

// The three pages' controls for image, in the order of EditBindings, as each page shows them after
// its reload and the update of its class-dependent controls, before any commit changes the image;
// with tabs, only those of the first tabs pages, which show what they show with all three.
std::vector<ShownValue> ShowOnPages(const CharacterImage& image, std::size_t tabs = TabCount);

struct SetRequest {
  std::string file;                   // as given, relative to the current folder or absolute
  std::optional<std::string> output;  // written by Save As instead of saving over file
  bool backup = false;
  std::vector<Entry> entries;  // in the order given; entered page by page in control order
  bool dryRun = false;         // Save answered No: nothing is written, not even the backup
};

// Starts the editor with the file, enters the values on the pages as a person would and chooses
// Save, answered Yes (or Save As with the output). Returns ExitDone, ExitRefused when a control
// does not take its value at that moment or a field lies beyond the end of the file (then nothing
// is written), or ExitFileError; errors holds one line for each thing that went wrong, each
// beginning with the file it is about, a failed system call's own words last. On ExitDone, notes
// (when given) gets a line for each number the editor stored otherwise than typed, as a cap does,
// then one for each field not named whose stored value changed, with the rule that changed it,
// and one for the item quantities the save raised. With dryRun the save is not made; saved (when
// given) gets the bytes it would have written, and the notes are the same. Memory running out once the file
// is saved does not undo the save: the result is still ExitDone, with a line in errors that names
// the file written, says it was saved and that the notes are missing.
int RunSet(const SetRequest& request, std::vector<std::string>& errors, std::vector<std::string>* notes = nullptr,
           CharacterImage* saved = nullptr, CharacterImage* loaded = nullptr);

// The steps of RunSet that follow a completed save and allocate.
enum class AfterSave {
  KeepSavedImage,    // the saved image is copied for the notes
  NoteStoredValues,  // the pages show the saved image, to compare with what was typed
};

// For tests: probe is called at the start of each step after a save, and throws std::bad_alloc to
// stand for memory running out there; nullptr for none.
void SetAfterSaveProbe(void (*probe)(AfterSave step));
