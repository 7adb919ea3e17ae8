// Faults at every step of reading and writing a character: through the file seam, through the
// disk itself (permissions as an unprivileged user, a file-size limit for a full disk) and by
// killing a process in the middle of its saves. Each gives the program's message, the editor
// carries on as the program says, and no character file is ever left truncated, empty or mixed,
// nor any temporary file beside it; the one exception, a hard-linked file killed while it is
// rewritten in place, always has its whole new version beside it (rules of file_access.h).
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/resource.h>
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
      EXPECT_EQ(ShowOutcome(nullptr, RunFileDialog(nullptr, "Open", FileDialogMode::Open)),
                1);  // a failed Open carries on, as a cancelled one
    }
    ASSERT_EQ(headless::BoxesShown().size(), 1u) << Boxes();
    EXPECT_EQ(headless::BoxesShown()[0].text, FormatMessageText(row.text, path));
    EXPECT_EQ(headless::BoxesShown()[0].caption, row.caption);
    EXPECT_FALSE(Editor().image.has_value());
    EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));
  }
}

TEST_F(FaultTest, AnUnreadableFileOrBackupFailsToOpen) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  PutFile(BackupFileName, MakeCharacter());
  ::chmod(path.c_str(), 0);
  ::chmod(folder.Path(BackupFileName).c_str(), 0);
  const std::string verdict = RunInChild(
      [&]() -> std::string {
        std::string out;
        if (ShowOutcome(nullptr, LoadCharacter(path)) != 0) out += "unreadable file loaded; ";
        Editor().fileName = std::string("hero.chr");
        if (ShowOutcome(nullptr, RestoreBackup()) != 0) out += "unreadable backup restored; ";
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
// untouched and no temporary left (rule 8).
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
      {"temporary cannot be made", FileStep::CreateTemporary, 0, none, false, false, "Error opening file, %s",
       "File Error"},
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
            ShowOutcome(nullptr, SaveCurrentFile(nullptr));
          }
          std::string out;
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 2 || boxes[1].text != FormatMessageText(row.text, path) ||
              boxes[1].caption != row.caption)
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

// A folder that takes no new file refuses the save before anything is made (rules 2 and 8).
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
          if (ShowOutcome(nullptr, RunFileDialog(nullptr, "Save As", FileDialogMode::SaveAs)) != 1)
            return "result not 1";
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

// The backup a load writes goes to the disk before the first save replaces anything; a save whose
// backup cannot be flushed fails as any failed save does, before anything of its own is made, and
// the next save flushes it again first (rule 10).
bool somethingMade = false;
bool madeBeforeTheFailure = false;
bool FailAFlushBeforeTheSave(FileStep step) {
  if (step == FileStep::CreateTemporary) somethingMade = true;
  if (step != FileStep::Flush || stepsAllowed-- > 0) return false;
  madeBeforeTheFailure = somethingMade;
  return true;
}

TEST_F(FaultTest, ASaveWhoseBackupCannotBeFlushedFailsAndReplacesNothing) {
  const CharacterImage old = MakeCharacter({{&fields::strength, 12}});
  struct Row {
    const char* name;
    int allowed;  // flushes that succeed before the failing one
  };
  const Row rows[] = {
      {"the backup's file", 0},
      {"the backup's folder", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& entry : folder.Entries()) ::unlink(folder.Path(entry).c_str());
    const std::string path = PutFile("hero.chr", old);
    const std::string verdict = RunInChild([&]() -> std::string {
      headless::Install();
      ReleaseEditorState();
      Editor().fullPath = path;
      Editor().fileName = std::string("hero.chr");
      if (ShowOutcome(nullptr, LoadCharacter(path)) != 1) return "the load failed";
      StoreField(*Editor().image, fields::strength, 20);
      const CharacterImage changed = *Editor().image;
      somethingMade = madeBeforeTheFailure = false;
      stepsAllowed = row.allowed;
      headless::AnswerNextQuestion(IDYES);
      {
        HookGuard guard(FailAFlushBeforeTheSave);
        ShowOutcome(nullptr, SaveCurrentFile(nullptr));
      }
      std::string out;
      const auto& boxes = headless::BoxesShown();
      if (boxes.size() != 2 || boxes[1].text != "Error writing file, " + path || boxes[1].caption != "Write Error")
        out += "wrong message: " + Boxes();
      if (madeBeforeTheFailure) out += "the save made its file before the backup was flushed; ";
      if (ReadBytes(path) != old.bytes) out += "hero.chr was replaced; ";
      if (folder.Entries() != std::vector<std::string>{"hero.chr", BackupFileName})
        out += "left beside it: " + std::to_string(folder.Entries().size()) + " names; ";
      if (!Editor().image || Editor().image->bytes != changed.bytes) out += "the edits are gone; ";
      // Saved again, the backup is flushed this time and the file written.
      headless::AnswerNextQuestion(IDYES);
      ShowOutcome(nullptr, SaveCurrentFile(nullptr));
      if (headless::BoxesShown().size() != 3 || ReadBytes(path) != changed.bytes)
        out += "the next save did not write; ";
      return out;
    });
    EXPECT_EQ(verdict, "");
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), old.bytes);
  }
}

// The program's own name fails as any write does (rules 1 and 8), and the load goes on.
TEST_F(FaultTest, ABackupThatCannotBeWrittenStillLoadsTheFile) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 12}});
  const std::string path = PutFile("hero.chr", image);
  ::chmod(folder.Path("").c_str(), 0555);
  const std::string verdict = RunInChild(
      [&]() -> std::string {
        if (ShowOutcome(nullptr, LoadCharacter(path)) != 1) return "the load failed";
        const auto& boxes = headless::BoxesShown();
        if (boxes.size() != 1 || boxes[0].text != "Error opening file, skaldrun.bak")
          return "wrong message: " + Boxes();
        return Editor().image && Editor().image->bytes == image.bytes ? "" : "the image differs";
      },
      {.dropRoot = true});
  ::chmod(folder.Path("").c_str(), 0777);
  EXPECT_EQ(verdict, "");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

// What the folder should hold: hero.chr, and party.chr when it is a second name of it.
std::vector<std::string> TheFiles(bool hero, bool party) {
  std::vector<std::string> names;
  if (hero) names.push_back("hero.chr");
  if (party) names.push_back("party.chr");
  return names;
}

// Past the file-size limit (ulimit -f) a write fails as on a full disk and the process lives on
// (rule 9): the old file byte for byte, the edits kept, nothing left beside it.
TEST_F(FaultTest, AWritePastTheFileSizeLimitFailsAsAFullDisk) {
  const CharacterImage old = MakeCharacter({{&fields::strength, 12}}, 600);
  CharacterImage changed = MakeCharacter({{&fields::strength, 20}}, 4000);
  struct Row {
    const char* name;
    bool exists, hardLinked;
  };
  const Row rows[] = {
      {"a file replaced", true, false},
      {"a hard-linked file", true, true},
      {"a new file", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(folder.Path("party.chr"));
    std::filesystem::remove(folder.Path("hero.chr"));
    const std::string path = folder.Path("hero.chr");
    if (row.exists) WriteBytes(path, old.bytes);
    if (row.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), folder.Path("party.chr").c_str()), 0);
    }
    const std::string verdict = RunInChild([&]() -> std::string {
      // The signal's default action, as a shell gives it to the program it starts.
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{1000, 1000};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "could not limit file size";
      headless::Install();
      Editor().image = changed;
      if (ShowOutcome(nullptr, WriteCharacterFile(path)) != 1) return "result not 1";
      const auto& boxes = headless::BoxesShown();
      if (boxes.size() != 1 || boxes[0].text != FormatMessageText("Error writing file, %s", path))
        return "wrong message: " + Boxes();
      return Editor().image && Editor().image->bytes == changed.bytes ? "" : "the edits are gone";
    });
    EXPECT_EQ(verdict, "");
    if (row.exists) {
      EXPECT_EQ(ReadBytes(path), old.bytes);
    } else {
      EXPECT_FALSE(FileExists(path));
    }
    EXPECT_EQ(folder.Entries(), TheFiles(row.exists, row.hardLinked));
  }
}

// Killing a save at every step the file seam takes. The hook is asked before each step, so the
// N-th question ends the process with all the steps before it done.
constexpr int KilledAtStep = 77;
int questionsAsked = 0;
int killAtQuestion = -1;  // none
bool KillAtQuestion(FileStep) {
  if (questionsAsked++ == killAtQuestion) ::_exit(KilledAtStep);
  return false;
}

// What a kill at any step may leave, checked against rules 3, 5, 7 and 8: the target old or new
// and whole; a hard-linked target anything only while the whole new version lies beside it under
// its recognisable name; that name on nothing else; nothing but hidden partial files besides.
TEST_F(FaultTest, KilledAtEveryStepOfASaveNothingButAWholeVersionCarriesAName) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files-by-name way needs a chroot, and so root";
  struct Row {
    const char* name;
    NameOwner owner;
    bool exists, hardLinked;
    std::uint32_t newLength;                  // the old content is 3000 bytes long
    bool anonymous;                           // O_TMPFILE; else by name, in a chroot without /proc
    Durability durability = Durability::Now;  // Later: flushed afterwards, as a save does
  };
  const Row rows[] = {
      {"replaced, anonymous temporary", NameOwner::Person, true, false, 4000, true},
      {"replaced, named temporary", NameOwner::Person, true, false, 4000, false},
      {"new, anonymous temporary", NameOwner::Person, false, false, 2000, true},
      {"new, named temporary", NameOwner::Person, false, false, 2000, false},
      {"the program's own name", NameOwner::Program, true, false, 2000, false},
      {"the program's own name, flushed later, anonymous", NameOwner::Program, true, false, 2000, true,
       Durability::Later},
      {"the program's own name, flushed later, named", NameOwner::Program, true, false, 2000, false, Durability::Later},
      {"hard-linked, longer, anonymous copy", NameOwner::Person, true, true, 4000, true},
      {"hard-linked, shorter, anonymous copy", NameOwner::Person, true, true, 2000, true},
      {"hard-linked, longer, named copy", NameOwner::Person, true, true, 4000, false},
      {"hard-linked, shorter, named copy", NameOwner::Person, true, true, 2000, false},
  };
  const std::vector<std::uint8_t> old = MakeCharacter({{&fields::strength, 12}}, 3000).bytes;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::uint8_t> fresh = MakeCharacter({{&fields::strength, 20}}, row.newLength).bytes;
    const std::string name = "hero.chr";
    const std::string path = folder.Path(name);
    auto prepare = [&] {
      for (const std::string& entry : folder.Entries()) ::unlink(folder.Path(entry).c_str());
      if (row.exists) WriteBytes(path, old);
      if (row.hardLinked) ::link(path.c_str(), folder.Path("party.chr").c_str());
    };
    // Saves in a forked child, which ends at the kill or returns how many questions the hook had.
    auto save = [&] {
      return RunInChild([&]() -> std::string {
        std::string at = path;
        if (!row.anonymous) {
          if (::chroot(folder.Path("").c_str()) != 0 || ::chdir("/") != 0) return "no chroot";
          at = "/" + name;
        }
        questionsAsked = 0;
        SetFileFaultHook(KillAtQuestion);
        const ReplaceResult result = ReplaceFileContents(at, fresh.data(), static_cast<std::uint32_t>(fresh.size()),
                                                         row.owner, 0666, row.durability);
        const bool flushed = FlushLaterReplacement();
        SetFileFaultHook(nullptr);
        if (result != ReplaceResult::Replaced || !flushed) return "the save failed";
        return std::to_string(questionsAsked);
      });
    };
    prepare();
    killAtQuestion = -1;
    const std::string counted = save();
    const int steps = std::atoi(counted.c_str());
    ASSERT_GT(steps, 2) << counted;
    EXPECT_EQ(ReadBytes(path), fresh);

    bool sawPartial = false;
    bool sawMixed = false;  // the new content over the old one's tail, before the cut
    for (int kill = 0; kill <= steps; ++kill) {
      SCOPED_TRACE("killed at question " + std::to_string(kill));
      prepare();
      killAtQuestion = kill;
      const std::string outcome = save();
      if (kill < steps) {
        ASSERT_EQ(outcome, "child exited abnormally");
      } else {
        ASSERT_EQ(outcome, counted);
      }
      bool wholeCopy = false;
      for (const std::string& entry : folder.Entries()) {
        if (entry == name || (row.hardLinked && entry == "party.chr")) continue;
        if (entry.rfind(name + ".skaldrun-unsaved-", 0) == 0) {
          EXPECT_EQ(ReadBytes(folder.Path(entry)), fresh) << entry << " carries the name without the whole version";
          wholeCopy = true;
          continue;
        }
        if (entry.rfind("." + name + ".skaldrun-partial-", 0) == 0) {
          sawPartial = true;
          continue;
        }
        ADD_FAILURE() << "left " << entry;
      }
      const std::vector<std::uint8_t> left = FileExists(path) ? ReadBytes(path) : std::vector<std::uint8_t>{};
      const bool whole = left == fresh || (row.exists ? left == old : !FileExists(path));
      sawMixed = sawMixed || !whole;
      if (row.hardLinked) {
        EXPECT_EQ(ReadBytes(folder.Path("party.chr")), left);
        EXPECT_TRUE(whole || wholeCopy) << "a mixed file without its whole copy";
      } else {
        EXPECT_TRUE(whole) << "hero.chr is neither version, " << left.size() << " bytes";
      }
      if (kill == steps) {
        EXPECT_EQ(folder.Entries(), TheFiles(true, row.hardLinked));
      }
    }
    // One written to be flushed later is never given a recognisable name, only a hidden one.
    EXPECT_EQ(sawPartial, !row.anonymous || row.durability == Durability::Later);
    EXPECT_EQ(sawMixed, row.hardLinked && fresh.size() < old.size());
  }
}

// A person saving again and again while the process is killed at a random moment: the file is
// always one of the versions saved, whole, and nothing but the editor's files is left beside it
// (rules 5 and 6).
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
    ::unlink(folder.Path(BackupFileName).c_str());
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
    ASSERT_TRUE(versions.count(left) == 1)
        << "kill " << kill << ": hero.chr is no saved version, " << left.size() << " bytes";
    // A kill between the temporary's link and its rename can leave the temporary itself: the
    // character is whole either way, and such a leftover is counted and reported, not hidden.
    // The backup a load writes is linked under a hidden name first.
    for (const std::string& name : folder.Entries()) {
      if (name.rfind("hero.chr.", 0) == 0 || name.rfind("skaldrun.bak.skaldrun-unsaved-", 0) == 0 ||
          name.rfind(".skaldrun.bak.skaldrun-partial-", 0) == 0) {
        ++temporariesLeft;
        ::unlink(folder.Path(name).c_str());
        continue;
      }
      ASSERT_TRUE(name == "hero.chr" || name == BackupFileName) << "kill " << kill << " left " << name;
    }
    if (FileExists(folder.Path(BackupFileName))) {
      ASSERT_EQ(UnownedChange(original, ReadBytes(folder.Path(BackupFileName))), "") << "kill " << kill;
    }
  }
  std::printf("faults: %d kills during saves, %d left a temporary beside a whole character\n", Kills, temporariesLeft);
}

// A power cut: whatever was not flushed is lost. The session runs as a process of its own with
// tests/tools/flush_shim.c preloaded, which records each write, flush and change of a name as it
// happens; the record is then played against a disk that keeps a file's data only once it is
// flushed after its last write, and a folder's names as they were at its last flush plus any
// first part of the changes since (a journal keeps them in order). After each recorded step, and
// for every such part, the character must be whole on that disk: hero.chr the file as loaded or a
// flushed one, and, once it is no longer the file as loaded, skaldrun.bak a flushed copy of it;
// a skaldrun.bak there before the load is never left without that name.
struct PowerCutDisk {
  struct Change {
    char kind;  // N, R or U as the shim records them
    std::string from, to;
    unsigned long inode = 0;
  };
  unsigned long folder = 0;
  unsigned long loaded = 0;  // hero.chr's inode at the start
  std::map<std::string, unsigned long> names, durable;
  std::vector<Change> since;        // name changes since the folder's last flush
  std::set<unsigned long> flushed;  // inodes whose every write is on disk
  bool backupAlwaysNamed = false;   // skaldrun.bak was there before: a cut never leaves it without one

  static void Apply(std::map<std::string, unsigned long>& in, const Change& change) {
    if (change.kind == 'U' || change.kind == 'R') in.erase(change.from);
    if (change.kind != 'U') in[change.to] = change.inode;
  }

  // What is wrong with the character on the disk after a cut now; empty when nothing is.
  std::string AfterACut() const {
    for (std::size_t kept = 0; kept <= since.size(); ++kept) {
      std::map<std::string, unsigned long> left = durable;
      for (std::size_t i = 0; i < kept; ++i) Apply(left, since[i]);
      const std::string when = " (" + std::to_string(kept) + " of " + std::to_string(since.size()) +
                               " name changes since the folder's flush kept)";
      auto whole = [&](const char* name) { return left.count(name) == 1 && flushed.count(left.at(name)) == 1; };
      if (!whole("hero.chr")) return "hero.chr is lost" + when;
      if (backupAlwaysNamed && left.count(BackupFileName) == 0) return "skaldrun.bak is gone" + when;
      if (left.at("hero.chr") != loaded && !whole(BackupFileName))
        return "hero.chr is replaced and skaldrun.bak is no whole copy" + when;
      for (const auto& [name, inode] : left)
        if (name.find(".skaldrun-unsaved-") != std::string::npos && flushed.count(inode) == 0)
          return name + " names a file not on disk" + when;
    }
    return "";
  }
};

// Runs the session on hero.chr in folder with the shim preloaded; returns its record, one line a
// step, with the session's "A ACTION" marks among them. keepBackup leaves the skaldrun.bak there.
std::vector<std::string> RecordSession(const ScratchFolder& folder, const std::vector<std::string>& actions,
                                       bool keepBackup) {
  const std::string log = folder.Path("../flushes." + std::to_string(::getpid()));
  ::unlink(log.c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.Path("").c_str()) != 0) ::_exit(126);
    ::setenv("LD_PRELOAD", FLUSH_SHIM, 1);
    ::setenv("SKALDRUN_FLUSH_LOG", log.c_str(), 1);
    // The sanitizers' runtime, where the session has it, would refuse a library loaded before it.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string(options != nullptr ? options : "") + ":verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(POWER_CUT_SESSION)};
    if (keepBackup) argv.push_back(const_cast<char*>("--keep-backup"));
    for (const std::string& action : actions) argv.push_back(const_cast<char*>(action.c_str()));
    argv.push_back(nullptr);
    ::execv(POWER_CUT_SESSION, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session ended with " << status;
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ::unlink(log.c_str());
  return lines;
}

TEST_F(FaultTest, APowerCutAtAnyMomentLeavesTheCharacterWholeAndTheStartWaitsForNoFlush) {
  // Not a ranger, so that the backup is the file as loaded byte for byte.
  const CharacterImage original = MakeCharacter({{&fields::strength, 12}}, 3000);
  struct Row {
    const char* name;
    std::vector<std::string> actions;
    bool heroSaved;
    bool earlierBackup = false;  // a skaldrun.bak of another character is there before the load
  };
  const Row rows[] = {
      {"two saves", {"type=15", "save", "type=16", "save"}, true},
      {"saves, then a Restore and Save As", {"type=15", "save", "restore", "save-as-copy"}, true},
      {"Save As first, then Save to the copy", {"type=15", "save-as-copy", "type=16", "save"}, false},
      {"two saves over an earlier backup", {"type=15", "save", "type=16", "save"}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& entry : folder.Entries()) ::unlink(folder.Path(entry).c_str());
    const std::string hero = PutFile("hero.chr", original);
    if (row.earlierBackup) PutFile(BackupFileName, MakeCharacter({{&fields::strength, 9}}, 2000));
    ::sync();  // what was there before the session is on disk
    struct stat st {};
    ASSERT_EQ(::stat(folder.Path("").c_str(), &st), 0);
    PowerCutDisk disk;
    disk.folder = st.st_ino;
    ASSERT_EQ(::stat(hero.c_str(), &st), 0);
    disk.loaded = st.st_ino;
    disk.names = disk.durable = {{"hero.chr", st.st_ino}};
    disk.flushed = {st.st_ino};
    if (row.earlierBackup) {
      ASSERT_EQ(::stat(folder.Path(BackupFileName).c_str(), &st), 0);
      disk.names[BackupFileName] = disk.durable[BackupFileName] = st.st_ino;
      disk.flushed.insert(st.st_ino);
      disk.backupAlwaysNamed = true;
    }

    const std::vector<std::string> record = RecordSession(folder, row.actions, row.earlierBackup);
    std::string action = "none";
    int flushesBeforeTheFirstAction = 0;
    bool begun = false;
    for (const std::string& line : record) {
      const std::string cut = disk.AfterACut();
      ASSERT_EQ(cut, "") << "a power cut during " << action << ", before: " << line;
      std::istringstream step(line);
      char kind = 0;
      step >> kind;
      unsigned long inode = 0, from = 0, to = 0;
      PowerCutDisk::Change change{kind, {}, {}, 0};
      switch (kind) {
        case 'A':
          step >> action;
          begun = begun || action != "start";
          break;
        case 'W':
          step >> inode;
          disk.flushed.erase(inode);
          break;
        case 'F':
          step >> inode;
          disk.flushed.insert(inode);
          if (begun == false) ++flushesBeforeTheFirstAction;
          break;
        case 'D':
          step >> inode;
          if (begun == false) ++flushesBeforeTheFirstAction;
          if (inode != disk.folder) break;
          disk.durable = disk.names;
          disk.since.clear();
          break;
        case 'N':
          step >> from >> change.to >> change.inode;
          if (from != disk.folder) break;
          disk.since.push_back(change);
          PowerCutDisk::Apply(disk.names, change);
          break;
        case 'R':
          step >> from >> change.from >> to >> change.to >> change.inode;
          ASSERT_EQ(from, to) << line;
          if (from != disk.folder) break;
          disk.since.push_back(change);
          PowerCutDisk::Apply(disk.names, change);
          break;
        case 'U':
          step >> from >> change.from;
          if (from != disk.folder) break;
          disk.since.push_back(change);
          PowerCutDisk::Apply(disk.names, change);
          break;
        default: ADD_FAILURE() << "unknown step " << line;
      }
    }
    EXPECT_EQ(disk.AfterACut(), "") << "a power cut after the session";
    EXPECT_EQ(flushesBeforeTheFirstAction, 0) << "the start-up waited for the disk";
    // The backup is the file as loaded; the record saw the session's own files.
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), original.bytes);
    EXPECT_NE(disk.names.count(BackupFileName), 0u);
    EXPECT_EQ(ReadBytes(hero) != original.bytes, row.heroSaved);
    EXPECT_EQ(FileExists(folder.Path("copy.chr")), !row.heroSaved || row.actions.back() == "save-as-copy");
  }
}

}  // namespace
