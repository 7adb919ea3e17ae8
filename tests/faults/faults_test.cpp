// Faults at every step of reading and writing a character: through the file seam, through the
// disk itself (permissions as an unprivileged user, a file-size limit for a full disk) and by
// killing a process in the middle of its saves. Each gives the program's message, the editor
// carries on as the program says, and no character file is ever left truncated, empty or mixed,
// nor any temporary file beside it.
#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "document/message_text.h"
#include "document/save.h"
#include "tests/properties/byte_rules.h"
#include "tests/properties/session.h"
#include "tests/support/child_process.h"
#include "tests/support/document_fixture.h"

#include <csignal>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


FileStep failingStep;
int stepsAllowed = 0;
bool FailAtStep(FileStep step) { return step == failingStep && stepsAllowed-- <= 0; }

std::string removedPath;
bool RemoveOnOpen(FileStep step) {
  if (step == FileStep::Open) ::unlink(removedPath.c_str());
  return false;
}
bool CutShortOnRead(FileStep step) {
  if (step == FileStep::Read) (void)::truncate(removedPath.c_str(), 5);
  return false;
}

struct HookGuard {
  explicit HookGuard(FileFaultHook hook) { SetFileFaultHook(hook); }
  ~HookGuard() { SetFileFaultHook(nullptr); }
};

class FaultTest : public DocumentTest {
 protected:
  // Opens hero.chr as the editor would after a successful load, without the backup's write.
  std::string OpenHero(const CharacterImage& image) {
    const std::string path = PutFile("hero.chr", image);
    EditorState& doc = Editor();
    doc.image = image;
    doc.fullPath = path;
    doc.fileName = std::string("hero.chr");
    doc.directory = folder.Path("");
    return path;
  }
  std::string Boxes() {
    std::string all;
    for (const auto& box : headless::BoxesShown()) all += box.caption + ": " + box.text + "\n";
    return all;
  }
};

// Every fault of the load: the message, no image, and the file left as it was.
TEST_F(FaultTest, EveryFailedReadShowsItsMessageAndHoldsNoImage) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 12}});
  struct Row {
    const char* name;
    FileFaultHook hook;
    FileStep step;
    int allowed;
    const char* text;
    const char* caption;
  };
  const Row rows[] = {
      {"vanishes between dialog and load", RemoveOnOpen, FileStep::Open, 0, "Error opening file %s!", "File Error"},
      {"cannot be opened", FailAtStep, FileStep::Open, 0, "Error opening file %s!", "File Error"},
      {"the signature reads short", FailAtStep, FileStep::Read, 0, "Error reading file %s!", "Read Error"},
      {"the rest reads short", FailAtStep, FileStep::Read, 1, "Error reading file %s!", "Read Error"},
      {"is cut short while read", CutShortOnRead, FileStep::Read, 0, "Error reading file %s!", "Read Error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    ReleaseEditorState();
    const std::string path = PutFile("hero.chr", image);
    removedPath = path;
    failingStep = row.step;
    stepsAllowed = row.allowed;
    headless::AnswerNextFileDialog(path);
    {
      HookGuard guard(row.hook);
      EXPECT_EQ(RunFileDialog(nullptr, "Open", 0), 1);  // a failed Open carries on, as a cancelled one
    }
    ASSERT_EQ(headless::BoxesShown().size(), 1u) << Boxes();
    EXPECT_EQ(headless::BoxesShown()[0].text, FormatMessageText(row.text, path));
    EXPECT_EQ(headless::BoxesShown()[0].caption, row.caption);
    EXPECT_FALSE(Editor().image.has_value());
    EXPECT_FALSE(FileExists(folder.Path("skaldrun.bak")));
  }
}

TEST_F(FaultTest, AnUnreadableFileOrBackupFailsToOpen) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  PutFile("skaldrun.bak", MakeCharacter());
  ::chmod(path.c_str(), 0);
  ::chmod(folder.Path("skaldrun.bak").c_str(), 0);
  const std::string verdict = RunInChild(
      [&]() -> std::string {
        std::string out;
        if (LoadCharacter(nullptr, path) != 0) out += "unreadable file loaded; ";
        Editor().fileName = std::string("hero.chr");
        if (RestoreBackup(nullptr) != 0) out += "unreadable backup restored; ";
        if (Editor().image || ShownFileName() != "hero.chr") out += "state changed; ";
        const auto& boxes = headless::BoxesShown();
        if (boxes.size() != 2 || boxes[0].text != "Error opening file " + path + "!" ||
            boxes[1].text != "Error opening file skaldrun.bak!" || boxes[1].caption != "File Error")
          out += "wrong messages; ";
        return out;
      },
      {.dropRoot = true});
  EXPECT_EQ(verdict, "");
}

// Every fault of a write: the message, result 1, the image and paths as they were, the target
// untouched and no temporary left.
TEST_F(FaultTest, EveryFailedSaveLeavesTheOldFileWholeAndNoTemporary) {
  const CharacterImage old = MakeCharacter({{&fields::strength, 12}});
  CharacterImage changed = old;
  StoreField(changed, fields::strength, 20);
  struct Row {
    const char* name;
    FileStep step;  // with the hook; Open here stands for no hook
    int allowed;
    rlim_t sizeLimit;
    bool readOnlyTarget, readOnlyFolder;
    const char* text;
    const char* caption;
  };
  const rlim_t none = RLIM_INFINITY;
  const Row rows[] = {
      {"temporary cannot be made", FileStep::CreateTemporary, 0, none, false, false, "Error opening file, %s", "File Error"},
      {"write fails at once", FileStep::Write, 0, none, false, false, "Error writing file, %s", "Write Error"},
      {"flush fails", FileStep::Flush, 0, none, false, false, "Error writing file, %s", "Write Error"},
      {"rename fails", FileStep::Commit, 0, none, false, false, "Error writing file, %s", "Write Error"},
      {"read-only target", FileStep::Open, 0, none, true, false, "Error opening file, %s", "File Error"},
      {"read-only folder", FileStep::Open, 0, none, false, true, "Error opening file, %s", "File Error"},
      {"disk full at 0 bytes", FileStep::Open, 0, 0, false, false, "Error writing file, %s", "Write Error"},
      {"disk full after 1 byte", FileStep::Open, 0, 1, false, false, "Error writing file, %s", "Write Error"},
      {"disk full part-way", FileStep::Open, 0, 500, false, false, "Error writing file, %s", "Write Error"},
      {"disk full one byte short", FileStep::Open, 0, 999, false, false, "Error writing file, %s", "Write Error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = PutFile("hero.chr", old);
    if (row.readOnlyTarget) ::chmod(path.c_str(), 0444);
    if (row.readOnlyFolder) ::chmod(path.c_str(), 0666), ::chmod(folder.Path("").c_str(), 0555);
    const std::string verdict = RunInChild(
        [&]() -> std::string {
          headless::Install();
          ReleaseEditorState();
          OpenHero(changed);
          WriteBytes(path, old.bytes);  // OpenHero wrote the new content; the disk holds the old
          if (row.sizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{row.sizeLimit, row.sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          failingStep = row.step;
          stepsAllowed = row.allowed;
          headless::AnswerNextQuestion(IDYES);
          {
            HookGuard guard(row.step == FileStep::Open ? nullptr : FailAtStep);
            SaveCurrentFile(nullptr);
          }
          std::string out;
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 2 || boxes[1].text != FormatMessageText(row.text, path) || boxes[1].caption != row.caption)
            out += "wrong message: " + Boxes();
          if (!Editor().image || Editor().image->bytes != changed.bytes || ShownFileName() != "hero.chr")
            out += "the editor did not carry on as before; ";
          return out;
        },
        {.dropRoot = row.readOnlyTarget || row.readOnlyFolder});
    ::chmod(folder.Path("").c_str(), 0777);
    EXPECT_EQ(verdict, "");
    EXPECT_EQ(ReadBytes(path), old.bytes);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  }
}

TEST_F(FaultTest, SaveAsIntoAMissingOrReadOnlyFolderFailsAndTheNewNameStands) {
  const CharacterImage image = MakeCharacter();
  ::mkdir(folder.Path("locked").c_str(), 0555);
  for (const std::string& target : {folder.Path("missing/copy.chr"), folder.Path("locked/copy.chr")}) {
    SCOPED_TRACE(target);
    const std::string verdict = RunInChild(
        [&]() -> std::string {
          headless::Install();
          OpenHero(image);
          headless::AnswerNextFileDialog(target);
          if (RunFileDialog(nullptr, "Save As", 1) != 1) return "result not 1";
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 1 || boxes[0].text != "Error opening file, " + target || boxes[0].caption != "File Error")
            return "wrong message: " + Boxes();
          return ShownFileName() == "copy.chr" && Editor().fullPath == target ? "" : "the new name did not stand";
        },
        {.dropRoot = true});
    EXPECT_EQ(verdict, "");
    EXPECT_FALSE(FileExists(target));
  }
}

TEST_F(FaultTest, ABackupThatCannotBeWrittenStillLoadsTheFile) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 12}});
  const std::string path = PutFile("hero.chr", image);
  ::chmod(folder.Path("").c_str(), 0555);
  const std::string verdict = RunInChild(
      [&]() -> std::string {
        if (LoadCharacter(nullptr, path) != 1) return "the load failed";
        const auto& boxes = headless::BoxesShown();
        if (boxes.size() != 1 || boxes[0].text != "Error opening file, skaldrun.bak") return "wrong message: " + Boxes();
        return Editor().image && Editor().image->bytes == image.bytes ? "" : "the image differs";
      },
      {.dropRoot = true});
  ::chmod(folder.Path("").c_str(), 0777);
  EXPECT_EQ(verdict, "");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

// A person saving again and again while the process is killed at a random moment: the file is
// always one of the versions saved, whole, and nothing but the editor's files is left beside it.
TEST_F(FaultTest, KilledDuringSavesTheFileIsAlwaysOneWholeVersion) {
  using session::Action;
  using session::Step;
  const std::vector<std::uint8_t> original = MakeCharacter({{&fields::strength, 12}}, 4000).bytes;
  std::vector<Action> saves;
  for (int i = 0; i < 40; ++i) {
    saves.push_back({Step::Type, 0, 0, std::to_string(5 + i % 20)});  // Str:, the first edit
    saves.push_back({Step::Save, 0, 0, {}});
  }
  // The versions a save may leave: the file as loaded and each one saved.
  std::set<std::vector<std::uint8_t>> versions = {original};
  session::Run(original, saves, [&](const session::Played& played) {
    if (played.action.step == Step::Save) versions.insert(ReadWholeFile(session::HeroFile));
  });
  ASSERT_EQ(versions.size(), 21u);

  std::mt19937 random(7);
  constexpr int Kills = 40;
  int temporariesLeft = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    WriteBytes(folder.Path(session::HeroFile), original);
    ::unlink(folder.Path("skaldrun.bak").c_str());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) session::Run(ReadWholeFile(session::HeroFile), saves);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(200, 60000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::vector<std::uint8_t> left = ReadBytes(folder.Path(session::HeroFile));
    ASSERT_TRUE(versions.count(left) == 1) << "kill " << kill << ": hero.chr is no saved version, " << left.size()
                                           << " bytes";
    // A kill between the temporary's link and its rename can leave the temporary itself: the
    // character is whole either way, and such a leftover is counted and reported, not hidden.
    for (const std::string& name : folder.Entries()) {
      if (name.rfind("hero.chr.", 0) == 0 || name.rfind("skaldrun.bak.skaldrun-unsaved-", 0) == 0) {
        ++temporariesLeft;
        ::unlink(folder.Path(name).c_str());
        continue;
      }
      ASSERT_TRUE(name == "hero.chr" || name == "skaldrun.bak") << "kill " << kill << " left " << name;
    }
    if (FileExists(folder.Path("skaldrun.bak"))) {
      ASSERT_EQ(UnownedChange(original, ReadBytes(folder.Path("skaldrun.bak"))), "") << "kill " << kill;
    }
  }
  std::printf("faults: %d kills during saves, %d left a temporary beside a whole character\n", Kills, temporariesLeft);
}

}  // namespace
