// Save and Save As, document side, and the file dialog's Open side.
#include "document/editor_state.h"
#include "document/load.h"
#include "document/message_text.h"
#include "document/save.h"
#include "tests/support/document_fixture.h"

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <optional>

namespace {

using SaveTest = DocumentTest;

// The wording is compared character for character, backtick included, so a change of this text in
// the program has to be made here as well.
constexpr const char* NoTargetText =
    "No target file to save to, if you restored from backup you`ll need to \"Save As...\"";

// Two states have no file to save to: nothing loaded, and a character restored from the backup,
// which has an image but no path. The pass with nothing loaded must come first, because the
// restore of the second pass stays in the editor state.
TEST_F(SaveTest, WithoutARealTargetSaveRefusesAndWritesNothing) {
  WriteBytes(folder.Path(BackupFileName), MakeCharacter().bytes);
  for (bool restored : {false, true}) {
    SCOPED_TRACE(restored);
    // Installed again for each pass, so that OnlyBox finds the one box of this pass.
    headless::Install();
    if (restored) {
      ASSERT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
    }
    // Listed after any restore and just before the save, so a file made by the refused save would
    // show up as a new name.
    const std::vector<std::string> before = folder.Entries();
    ShowOutcome(nullptr, SaveCurrentFile(nullptr));
    EXPECT_EQ(OnlyBox().text, NoTargetText);
    EXPECT_EQ(OnlyBox().caption, "No file target!");
    EXPECT_EQ(OnlyBox().type, MB_OK);
    EXPECT_EQ(folder.Entries(), before);
  }
}

// The common start of the tests below: hero.chr on disk has strength 10 while its character in
// memory has 18. Because the two differ, a test can tell a written file from an untouched one.
class SaveOpenFile : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    original = MakeCharacter({{&fields::strength, 10}});
    path = PutFile("hero.chr", original);
    // The split gives the editor its paths without an image, so the load has to follow it. The
    // load also writes skaldrun.bak, which therefore holds strength 10, the value from before the
    // change below.
    SplitStartupPath(path);
    ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
    StoreField(*Editor().image, fields::strength, 18);  // what a page commit stored
  }
  CharacterImage original;
  std::string path;
};

TEST_F(SaveOpenFile, AnsweringNoWritesNothingAndKeepsTheCommittedValues) {
  // The answer must be queued before the save, which asks its question and acts on the reply
  // within the same statement.
  headless::AnswerNextQuestion(IDNO);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  EXPECT_EQ(OnlyBox().text, "This will overwrite existing file hero.chr, Proceed?");
  EXPECT_EQ(OnlyBox().caption, "Overwrite");
  EXPECT_EQ(OnlyBox().type, MB_YESNO);
  // The file keeps strength 10 and the image keeps 18, so a refused overwrite loses no edit and
  // the save can be tried again.
  EXPECT_EQ(ReadBytes(path), original.bytes);
  EXPECT_EQ(FieldValue(*Editor().image, fields::strength), 18);
}

TEST_F(SaveOpenFile, AnsweringYesWritesTheImageToTheFullPath) {
  headless::AnswerNextQuestion(IDYES);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  // The one box is the question itself; a save that succeeds shows nothing further.
  EXPECT_EQ(headless::BoxesShown().size(), 1u);
  EXPECT_EQ(ReadBytes(path), Editor().image->bytes);
  // Strength is the byte at offset 668. The plain number keeps this check independent of the field
  // table through which the value was stored.
  EXPECT_EQ(ReadBytes(path)[668], 18);
}

// A restored character has no target because of the marker it holds, not because of a file name.
// Picked in the dialog, skaldrun.bak comes with its full path, so Save asks and writes as for
// other files: the load in SetUp left strength 10 there, and the save turns it into 5.
TEST_F(SaveOpenFile, FileNamedLikeTheBackupIsAnOrdinaryTarget) {
  const std::string bak = folder.Path(BackupFileName);
  headless::AnswerNextFileDialog(bak);
  ASSERT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open)), 1);
  EXPECT_FALSE(HoldsBackupMarker());
  StoreField(*Editor().image, fields::strength, 5);
  headless::AnswerNextQuestion(IDYES);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  EXPECT_EQ(headless::BoxesShown().back().text, "This will overwrite existing file skaldrun.bak, Proceed?");
  EXPECT_EQ(ReadBytes(bak)[668], 5);
}

TEST_F(SaveOpenFile, CancelledDialogsChangeNothing) {
  // A copy of the whole state, image bytes included, so that both dialogs are measured against the
  // same starting point.
  const EditorState before = Editor();
  for (FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::SaveAs}) {
    const char* title = mode == FileDialogMode::Open ? "Open" : "Save As";
    SCOPED_TRACE(title);
    // An empty name stands for a cancelled dialog. The result is 1 all the same, so a caller
    // cannot recognise a cancel by it.
    headless::AnswerNextFileDialog("");
    EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, title, mode)), 1);
    EXPECT_EQ(Editor().fullPath, before.fullPath);
    EXPECT_EQ(Editor().directory, before.directory);
    EXPECT_EQ(ShownFileName(), "hero.chr");
    ASSERT_TRUE(Editor().image.has_value());
    EXPECT_EQ(Editor().image->bytes, before.image->bytes);
  }
  EXPECT_EQ(ReadBytes(path), original.bytes);
}

TEST_F(SaveOpenFile, DialogsAreAskedWithTheirSettings) {
  // Each dialog uses up one answer, so two cancels are queued for the two calls.
  headless::AnswerNextFileDialog("");
  headless::AnswerNextFileDialog("");
  ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open));
  ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs));
  const auto& dialogs = headless::FileDialogsShown();
  ASSERT_EQ(dialogs.size(), 2u);
  const std::vector<std::pair<std::string, std::string>> filters = {{"Character v1.0 Files (*.chr)", "*.chr"},
                                                                    {"All Files (*.*)", "*.*"}};
  for (const FileDialogRequest& d : dialogs) {
    EXPECT_EQ(d.filters, filters);
    EXPECT_TRUE(d.hasInitialDir);
    // The dialog starts in the folder of the open file, with its trailing separator, as
    // Editor().directory holds it.
    EXPECT_EQ(d.initialDir, folder.Path(""));
    EXPECT_EQ(d.defaultExtension, "chr");
  }
  EXPECT_FALSE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].title, "Open");
  // The flags of the two dialogs differ in the single bit 0x1000, which Open has and Save As
  // lacks.
  EXPECT_EQ(dialogs[0].flags, 0x8980Au);
  EXPECT_TRUE(dialogs[1].save);
  EXPECT_EQ(dialogs[1].title, "Save As");
  EXPECT_EQ(dialogs[1].flags, 0x8880Au);
}

// Save As moves the target as well as writing the file. The second half proves it: strength 3 is
// saved without a dialog and reaches second.chr, while hero.chr still has its 10.
TEST_F(SaveOpenFile, SaveAsWritesTheImageAndMakesTheNewPathTheTarget) {
  ASSERT_TRUE(std::filesystem::create_directory(folder.Path("copies")));
  const std::string copy = folder.Path("copies/second.chr");
  headless::AnswerNextFileDialog(copy);
  EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs)), 1);
  EXPECT_EQ(Editor().fullPath, copy);
  EXPECT_EQ(ShownFileName(), "second.chr");
  // The directory keeps its trailing separator, so it joins with a file name as it stands.
  EXPECT_EQ(Editor().directory, folder.Path("copies/"));
  EXPECT_EQ(ReadBytes(copy), Editor().image->bytes);
  EXPECT_EQ(ReadBytes(path), original.bytes);

  headless::AnswerNextQuestion(IDYES);
  StoreField(*Editor().image, fields::strength, 3);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  EXPECT_EQ(ReadBytes(copy)[668], 3);
  EXPECT_EQ(ReadBytes(path), original.bytes);
}

// The restore brings back strength 10 from the backup made at load time, so the unsaved 18 is gone
// and the new file equals the original. Save As then replaces the marker with a real path, and the
// next Save asks to overwrite instead of refusing.
TEST_F(SaveOpenFile, SaveAsAfterRestoreWritesTheRestoredImageUnderTheNewName) {
  ASSERT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
  headless::AnswerNextFileDialog(folder.Path("restored.chr"));
  EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs)), 1);
  EXPECT_FALSE(HoldsBackupMarker());
  EXPECT_EQ(ShownFileName(), "restored.chr");
  EXPECT_EQ(ReadBytes(folder.Path("restored.chr")), original.bytes);
  headless::AnswerNextQuestion(IDYES);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  EXPECT_EQ(headless::BoxesShown().back().caption, "Overwrite");
}

// Save As takes over the new paths before it writes, and a failed write does not put the old ones
// back. The folder "missing" does not exist, so the write fails on opening. The short name is
// hero.chr in both places; the full path and the directory show the change.
TEST_F(SaveOpenFile, FailedSaveAsKeepsTheNewPaths) {
  const std::string nowhere = folder.Path("missing/hero.chr");
  headless::AnswerNextFileDialog(nowhere);
  EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs)), 1);
  EXPECT_EQ(OnlyBox().text, "Error opening file, " + nowhere);
  EXPECT_EQ(Editor().fullPath, nowhere);
  EXPECT_EQ(ShownFileName(), "hero.chr");
  EXPECT_EQ(Editor().directory, folder.Path("missing/"));
  EXPECT_TRUE(Editor().image.has_value());
}

TEST_F(SaveOpenFile, OpenReplacesTheImageThePathsAndTheFlag) {
  const CharacterImage other = MakeCharacter({{&fields::strength, 7}});
  const std::string otherPath = PutFile("other.chr", other);
  // Set beforehand so that the check below sees the load clear it; the flag belongs to the
  // character being replaced.
  Editor().maxQuantitiesFlag = true;
  headless::AnswerNextFileDialog(otherPath);
  EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open)), 1);
  EXPECT_EQ(Editor().image->bytes, other.bytes);
  EXPECT_EQ(ShownFileName(), "other.chr");
  EXPECT_EQ(Editor().fullPath, otherPath);
  EXPECT_EQ(Editor().directory, folder.Path(""));
  EXPECT_FALSE(Editor().maxQuantitiesFlag);
  // A successful open replaces the backup too, so a later restore brings back this character and
  // not the earlier one.
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), other.bytes);
}

// A wrong pick in the Open dialog must not cost the character being edited: every way a file can
// fail to load leaves the image with its unsaved edits, the paths and the flag as a cancel would.
TEST_F(SaveOpenFile, AFileThatFailsToOpenKeepsTheCharacterBeingEdited) {
  struct Row {
    const char* name;
    std::optional<std::vector<std::uint8_t>> content;  // none: no file at all
    const char* caption;
  };
  // Nine bytes are enough for the signature to be read and found wrong. Five bytes are too few
  // even though they begin correctly, so they count as a read error, as does an empty file. An
  // empty content makes a file of no bytes; nullopt makes none.
  const Row rows[] = {
      {"wrong signature", std::vector<std::uint8_t>{'n', 'o', 'p', 'e', '!', '!', '!', '!', '!'}, "Wrong File"},
      {"empty", std::vector<std::uint8_t>{}, "Read Error"},
      {"five bytes", std::vector<std::uint8_t>{'C', 'H', 'R', ' ', 'V'}, "Read Error"},
      {"missing", std::nullopt, "File Error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    StoreField(*Editor().image, fields::strength, 17);  // an edit not saved yet
    Editor().maxQuantitiesFlag = true;
    // Copied after the edit, so the comparison below fails if the image is reloaded from hero.chr,
    // which still has strength 10.
    const CharacterImage edited = *Editor().image;
    const std::string bad = folder.Path(std::string(row.name) + ".chr");
    if (row.content) WriteBytes(bad, *row.content);
    headless::AnswerNextFileDialog(bad);

    EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open)), 1);
    EXPECT_EQ(OnlyBox().caption, row.caption);
    ASSERT_TRUE(Editor().image.has_value());
    EXPECT_EQ(Editor().image->bytes, edited.bytes);
    EXPECT_EQ(Editor().fullPath, path);
    EXPECT_EQ(ShownFileName(), "hero.chr");
    EXPECT_EQ(Editor().directory, folder.Path(""));
    EXPECT_TRUE(Editor().maxQuantitiesFlag);
    EXPECT_EQ(ReadBytes(path), original.bytes);
  }
}

// A name the host could not carry exactly stands for no one file: whichever file its shown
// spelling names on disk is neither read nor written, and the name is not taken as the target.
TEST_F(SaveOpenFile, ANameTheHostCannotCarryIsRefusedAsAFileThatCannotBeOpened) {
  struct Row {
    FileDialogMode mode;
    const char* title;
    const char* text;  // %s: the name as the host showed it
  };
  const Row rows[] = {
      {FileDialogMode::Open, "Open", "Error opening file %s!"},
      {FileDialogMode::SaveAs, "Save As", "Error opening file, %s"},
  };
  const CharacterImage other = MakeCharacter({{&fields::strength, 7}});
  // The shown spelling names a real, loadable character. If the refusal were skipped, Open would
  // load strength 7 and Save As would overwrite the file, and the checks below would notice
  // either.
  const std::string shown = PutFile("other.chr", other);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    headless::Install();
    const CharacterImage edited = *Editor().image;
    // The second argument marks the name as one that the host could not carry exactly.
    headless::AnswerNextFileDialog(shown, true);

    EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, row.title, row.mode)), 1);
    EXPECT_EQ(OnlyBox().text, FormatMessageText(row.text, shown));
    EXPECT_EQ(OnlyBox().caption, "File Error");
    EXPECT_EQ(OnlyBox().type, MB_OK);
    EXPECT_EQ(Editor().image->bytes, edited.bytes);
    EXPECT_EQ(Editor().fullPath, path);
    EXPECT_EQ(ShownFileName(), "hero.chr");
    EXPECT_EQ(Editor().directory, folder.Path(""));
    EXPECT_EQ(ReadBytes(shown), other.bytes);
    // A load that succeeds rewrites the backup, so an unchanged backup shows that other.chr was
    // not loaded even for a moment.
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), original.bytes) << "a backup was written";
  }
}

// With no image there is nothing to write, yet Save As still takes the chosen name as the target.
// The Save that follows has a path and still makes no file.
TEST_F(SaveTest, SaveAsWithoutAnImageWritesNothing) {
  SplitStartupPath(folder.Path("hero.chr"));  // Name without image
  headless::AnswerNextFileDialog(folder.Path("new.chr"));
  EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs)), 1);
  EXPECT_FALSE(FileExists(folder.Path("new.chr")));
  EXPECT_EQ(ShownFileName(), "new.chr");
  headless::AnswerNextQuestion(IDYES);
  ShowOutcome(nullptr, SaveCurrentFile(nullptr));
  EXPECT_FALSE(FileExists(folder.Path("new.chr")));
}

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
  // A file that cannot be examined gives mode 0. No row below expects 0, so a missing file fails
  // the comparison. The mask drops the file type and keeps the set-user-ID, set-group-ID and
  // sticky bits.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file made new from a character gets no more permission than the character has, whether Save
// As makes it or Save remakes a target removed since, and whichever way the character came in.
TEST_F(SaveTest, ANewFileGetsNoMorePermissionThanTheCharacterItComesFrom) {
  struct Row {
    mode_t source, umask, written;
  };
  // The rows agree with one sum: take the nine permission bits of the source, add write for the
  // owner, then remove the umask. 0640 under 077 gives 0600; 0444 becomes 0644 and stays so under
  // 022; 04755 loses its set-user-ID bit and gives 0755.
  const Row rows[] = {
      // clang-format off
      // source  umask  written
      {0600,     022,   0600},
      {0644,     022,   0644},  // what any new file gets
      {0666,     022,   0644},
      {0640,     022,   0640},
      {0640,     077,   0600},
      {0444,     022,   0644},  // its owner may still save it again
      {04755,    022,   0755},
      // clang-format on
  };
  const std::string copy = folder.Path("copy.chr");
  for (const Row& row : rows) {
    for (const bool byOpen : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::oct << "source " << row.source << ", umask " << row.umask
                                      << (byOpen ? ", opened" : ", loaded at start"));
      headless::Install();
      // Clears what the pass before left behind, so the permissions can come from this pass's file
      // alone.
      ReleaseEditorState();
      const std::string path = PutFile("hero.chr", MakeCharacter());
      ASSERT_EQ(::chmod(path.c_str(), row.source), 0);
      // The umask belongs to the whole process, so the old value is kept and put back before the
      // pass ends.
      const mode_t umaskWas = ::umask(row.umask);
      if (byOpen) {
        headless::AnswerNextFileDialog(path);
        ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open));
      } else {
        SplitStartupPath(path);
        ShowOutcome(nullptr, LoadCharacter(path));
      }
      ASSERT_TRUE(Editor().image.has_value());
      headless::AnswerNextFileDialog(copy);
      ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs));
      EXPECT_EQ(ModeOf(copy), row.written) << "Save As";
      // With the copy gone, Save has to make the file anew and cannot take over the mode of an
      // existing target.
      std::filesystem::remove(copy);
      headless::AnswerNextQuestion(IDYES);
      ShowOutcome(nullptr, SaveCurrentFile(nullptr));
      EXPECT_EQ(ModeOf(copy), row.written) << "Save, its target removed";
      ::umask(umaskWas);
      // A single Overwrite question means that neither the load nor the two writes reported an
      // error.
      EXPECT_TRUE(headless::BoxesShown().size() == 1 && headless::BoxesShown()[0].caption == "Overwrite");
      std::filesystem::remove(copy);
      ::chmod(path.c_str(), 0600);
      std::filesystem::remove(path);
      std::filesystem::remove(folder.Path(BackupFileName));
    }
  }
}
#endif

}  // namespace
