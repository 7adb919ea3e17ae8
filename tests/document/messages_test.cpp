// What load, backup, restore and save tell their callers: the step, the message and the file of
// each failure, with nothing shown until ShowOutcome shows it as the table says.
#include "document/load.h"
#include "document/messages.h"
#include "document/save.h"
#include "tests/support/document_fixture.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

namespace {

using MessagesTest = DocumentTest;

#ifdef _WIN32
constexpr int NoSuchFile = 2;  // ERROR_FILE_NOT_FOUND
#else
constexpr int NoSuchFile = ENOENT;
#endif

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct OutcomeRow {
  const char* name;
  Outcome (*run)(const std::string& path);           // path: the file in the scratch folder
  std::optional<std::vector<std::uint8_t>> content;  // of that file; none: no file there
  int result;
  Step step;
  Message message;
  bool namesBackup;  // the outcome names skaldrun.bak, not the path
  int systemError;   // -1: not checked
  const char* text;  // the box a person then sees, "%s" standing for the file
  const char* caption;
};

TEST_F(MessagesTest, EachOperationTellsWhatWentWrongAndShowsNothingItself) {
  const auto load = [](const std::string& path) { return LoadCharacter(path); };
  const auto restore = [](const std::string&) { return RestoreBackup(); };
  const auto write = [](const std::string& path) {
    Editor().image = MakeCharacter();
    return WriteCharacterFile(path + "/inside.chr");  // a file inside a file cannot be made
  };
  const CharacterImage good = MakeCharacter();
  // name                      run      content                        result step           message                        backup errno       text                                       caption
  const OutcomeRow rows[] = {
      // clang-format off
      {"a missing file",       load,    std::nullopt,                  0,     Step::Load,    Message::CannotOpen,           false, NoSuchFile, "Error opening file %s!",                  "File Error"},
      {"five bytes",           load,    Bytes("CHR V"),                0,     Step::Load,    Message::CannotRead,           false, 0,          "Error reading file %s!",                  "Read Error"},
      {"an empty file",        load,    Bytes(""),                     0,     Step::Load,    Message::CannotRead,           false, 0,          "Error reading file %s!",                  "Read Error"},
      {"a wrong signature",    load,    Bytes("CHR V2.0 and more"),    0,     Step::Load,    Message::WrongFile,            false, 0,          "Skaldrun requires character v1.0 files.", "Wrong File"},
      {"a good file",          load,    good.bytes,                    1,     Step::None,    Message::None,                 false, 0,          "",                                        ""},
      {"no backup to restore", restore, std::nullopt,                  0,     Step::Restore, Message::CannotOpen,           true,  NoSuchFile, "Error opening file %s!",                  "File Error"},
      {"a write that fails",   write,   good.bytes,                    1,     Step::Save,    Message::CannotOpenForWrite,   false, -1,         "Error opening file, %s",                  "File Error"},
      // clang-format on
  };
  for (const OutcomeRow& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    const std::string path = folder.Path("hero.chr");
    std::filesystem::remove(path);
    std::filesystem::remove(folder.Path(BackupFileName));
    if (row.content) WriteBytes(path, *row.content);

    const Outcome outcome = row.run(path);
    EXPECT_TRUE(headless::BoxesShown().empty()) << "the document showed a box itself";
    EXPECT_EQ(outcome.result, row.result);
    EXPECT_EQ(outcome.step, row.step);
    EXPECT_EQ(outcome.message, row.message);
    const std::string file = row.namesBackup          ? std::string(BackupFileName)
                             : row.step == Step::Save ? path + "/inside.chr"
                                                      : path;
    if (row.message != Message::None) {
      EXPECT_EQ(outcome.file, file);
    }
    if (row.systemError >= 0) {
      EXPECT_EQ(outcome.systemError, row.systemError);
    }

    EXPECT_EQ(ShowOutcome(nullptr, outcome), row.result);
    if (row.message == Message::None) {
      EXPECT_TRUE(headless::BoxesShown().empty());
      continue;
    }
    EXPECT_EQ(OnlyBox().text, TextOf(row.message, file));
    EXPECT_EQ(OnlyBox().text, OutcomeText(outcome));
    std::string text = row.text;
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file);
    EXPECT_EQ(OnlyBox().text, text);
    EXPECT_EQ(OnlyBox().caption, row.caption);
    EXPECT_EQ(OnlyBox().type, MB_OK);
  }
}

// A load that succeeds but cannot write its backup says so as the step Backup, and still loads.
TEST_F(MessagesTest, AFailedBackupIsTheLoadsOutcome) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  std::filesystem::create_directory(folder.Path(BackupFileName));  // the backup's name is taken
  const Outcome outcome = LoadCharacter(path);
  EXPECT_TRUE(headless::BoxesShown().empty());
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.step, Step::Backup);
  EXPECT_EQ(outcome.message, Message::CannotOpenForWrite);
  EXPECT_EQ(outcome.file, BackupFileName);
  EXPECT_TRUE(Editor().image.has_value());
}

// Every refusal of the program's own gives a cause of its own; None gives none.
TEST(RefusalTextTest, EveryRefusalHasItsOwnCause) {
  EXPECT_EQ(RefusalText(Refusal::None), "");
  std::vector<std::string> causes;
  for (int at = static_cast<int>(Refusal::ReadOnly); at <= static_cast<int>(Refusal::NoSignature); ++at) {
    const std::string cause = RefusalText(static_cast<Refusal>(at));
    EXPECT_FALSE(cause.empty()) << at;
    EXPECT_EQ(std::count(causes.begin(), causes.end(), cause), 0) << cause;
    causes.push_back(cause);
  }
}

}  // namespace
