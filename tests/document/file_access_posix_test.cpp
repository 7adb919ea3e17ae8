// What the file seam does with the folders and names around a character on POSIX: a link planted at
// the program's own backup name is replaced, never written through; a person's link is followed
// only where the kernel would follow it; one open per read, so nothing can be swapped in between;
// a file nobody may write stays unwritten, root or not; a save keeps what the file was, and no
// more (rule 4 of file_access.h); the backup gets no more permission than its source; a file
// larger than any character is refused before anything is allocated or read.
#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "document/message_text.h"
#include "document/save.h"
#include "tests/support/child_process.h"
#include "tests/support/document_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uid_t Intruder = 65533;  // owns what is planted; the tests' unprivileged user is 65534

class FileAccessTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    victim = folder.Path("home/.profile");
    std::filesystem::create_directory(folder.Path("home"));
    WriteBytes(victim, victimBytes);
    ::chmod(victim.c_str(), 0666);  // anyone could write it, so only the program's care keeps it
  }
  void TearDown() override {
    SetFileFaultHook(nullptr);
    DocumentTest::TearDown();
  }

  // Makes the scratch folder a shared one, like /tmp: world-writable with the sticky bit.
  void MakeShared() { ASSERT_EQ(::chmod(folder.Path("").c_str(), 01777), 0); }

  void Plant(const std::string& name, const std::string& to, uid_t owner = Intruder) {
    ASSERT_EQ(::symlink(to.c_str(), folder.Path(name).c_str()), 0);
    ASSERT_EQ(::lchown(folder.Path(name).c_str(), owner, owner), 0);
  }

  static bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  const std::vector<std::uint8_t> victimBytes = {'e', 'x', 'p', 'o', 'r', 't', ' ', 'P', 'A', 'T', 'H', '\n'};
  std::string victim;
};

struct PlantedLink {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name -> target, planted in this order
  std::string untouched;                                   // relative to the scratch folder
};

std::vector<PlantedLink> PlantedLinks(const std::string& absoluteVictim) {
  return {
      {"absolute", {{BackupFileName, absoluteVictim}}, "home/.profile"},
      {"relative", {{BackupFileName, "home/.profile"}}, "home/.profile"},
      {"chain", {{"step", "home/.profile"}, {BackupFileName, "step"}}, "home/.profile"},
      {"dangling", {{BackupFileName, "home/.bashrc"}}, "home/.bashrc"},
  };
}

TEST_F(FileAccessTest, ABackupLinkPlantedInASharedFolderIsReplacedNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  MakeShared();
  const CharacterImage hero = MakeCharacter({{&fields::strength, 14}});
  const std::string path = PutFile("hero.chr", hero);
  for (const PlantedLink& row : PlantedLinks(victim)) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(folder.Path(BackupFileName));
    std::filesystem::remove(folder.Path("step"));
    for (const auto& [name, to] : row.links) Plant(name, to);

    // The victim as an ordinary user: the sticky folder keeps the intruder's link from being
    // replaced, so the backup fails with its message, and nothing is written through it.
    const std::string asUser = RunInChild(
        [&]() -> std::string {
          headless::Install();
          if (ShowOutcome(nullptr, LoadCharacter(path)) != 1) return "the load failed";
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 1 || boxes[0].text != "Error writing file, skaldrun.bak") return "no write error shown";
          return "";
        },
        {.dropRoot = true});
    EXPECT_EQ(asUser, "");
    EXPECT_TRUE(IsLink(folder.Path(BackupFileName)));

    // The victim as root may replace anything: the link goes, its target stays.
    headless::Install();
    ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
    EXPECT_TRUE(headless::BoxesShown().empty());
    EXPECT_FALSE(IsLink(folder.Path(BackupFileName)));
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), hero.bytes);

    EXPECT_EQ(ReadBytes(victim), victimBytes);
    EXPECT_FALSE(FileExists(folder.Path("home/.bashrc")));
    std::filesystem::remove(folder.Path("step"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "home", BackupFileName}));
  }
}

TEST_F(FileAccessTest, RestoreRefusesABackupThatIsALink) {
  const std::string path = PutFile("elsewhere.chr", MakeCharacter());
  ASSERT_EQ(::symlink(path.c_str(), folder.Path(BackupFileName).c_str()), 0);
  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 0);
  EXPECT_EQ(OnlyBox().text, "Error opening file skaldrun.bak!");
  EXPECT_EQ(OnlyBox().caption, "File Error");
  EXPECT_FALSE(Editor().image.has_value());
}

TEST_F(FileAccessTest, SaveFollowsAPersonsLinkOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other owners need root";
  struct Row {
    const char* name;
    bool shared;  // the folder is sticky and world-writable
    uid_t linkOwner;
    uid_t folderOwner;
    bool followed;
  };
  const Row rows[] = {
      {"the user's own link in a shared folder", true, 0, 0, true},
      {"another user's link in a shared folder", true, Intruder, 0, false},
      {"the folder owner's link in a shared folder", true, Intruder, Intruder, true},
      {"another user's link in a private folder", false, Intruder, 0, true},
  };
  const CharacterImage hero = MakeCharacter({{&fields::strength, 9}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    std::filesystem::remove(folder.Path("hero.chr"));
    WriteBytes(victim, victimBytes);
    ASSERT_EQ(::chown(folder.Path("").c_str(), row.folderOwner, row.folderOwner), 0);
    ASSERT_EQ(::chmod(folder.Path("").c_str(), row.shared ? 01777 : 0755), 0);
    Plant("hero.chr", victim, row.linkOwner);
    Editor().image = hero;

    const Outcome written = WriteCharacterFile(folder.Path("hero.chr"));
    EXPECT_EQ(ShowOutcome(nullptr, written), 1);
    if (row.followed) {
      EXPECT_TRUE(headless::BoxesShown().empty());
      EXPECT_EQ(ReadBytes(victim), hero.bytes);
    } else {
      EXPECT_EQ(OnlyBox().text, FormatMessageText("Error opening file, %s", folder.Path("hero.chr")));
      EXPECT_EQ(written.refusal, Refusal::NotTrusted);  // the cause a line can give
      EXPECT_EQ(ReadBytes(victim), victimBytes);
    }
    EXPECT_TRUE(IsLink(folder.Path("hero.chr")));
  }
  ASSERT_EQ(::chown(folder.Path("").c_str(), 0, 0), 0);
}

// The check and the open are one: whatever the name holds when it is opened is what is checked,
// so a pipe swapped in at that very moment is refused at once instead of blocking for ever.
std::string swappedPath;
bool SwapInAPipe(FileStep step) {
  if (step != FileStep::Open) return false;
  ::unlink(swappedPath.c_str());
  ::mkfifo(swappedPath.c_str(), 0666);
  return false;
}

TEST_F(FileAccessTest, APipeSwappedInAtTheOpenIsRefusedWithoutBlocking) {
  swappedPath = PutFile("hero.chr", MakeCharacter());
  const std::string outcome = RunInChild([&]() -> std::string {
    ::alarm(10);  // a blocked open ends the child, and the test fails instead of hanging
    headless::Install();
    SetFileFaultHook(SwapInAPipe);
    const int loaded = ShowOutcome(nullptr, LoadCharacter(swappedPath));
    SetFileFaultHook(nullptr);
    if (loaded != 0) return "the pipe loaded";
    const auto& boxes = headless::BoxesShown();
    if (boxes.size() != 1 || boxes[0].text != "Error opening file " + swappedPath + "!") return "wrong message";
    return "";
  });
  EXPECT_EQ(outcome, "");
}

TEST_F(FileAccessTest, AFileNobodyMayWriteStaysUnwrittenForRootToo) {
  const CharacterImage old = MakeCharacter({{&fields::strength, 3}});
  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}});
  for (const bool dropRoot : {false, true}) {
    SCOPED_TRACE(dropRoot ? "as uid 65534" : "as the test's user");
    const std::string path = PutFile("hero.chr", old);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string outcome = RunInChild(
        [&]() -> std::string {
          headless::Install();
          Editor().image = hero;
          ShowOutcome(nullptr, WriteCharacterFile(path));
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 1 || boxes[0].text != FormatMessageText("Error opening file, %s", path))
            return "no open error shown";
          return "";
        },
        {.dropRoot = dropRoot});
    EXPECT_EQ(outcome, "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(ReadBytes(path), old.bytes);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "home"}));
    ::chmod(path.c_str(), 0644);
  }
}

std::vector<char> Attribute(const std::string& path, const char* name) {
  std::vector<char> value(256);
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return value;
}

// An access control list as the kernel stores it: version 2, then (tag, permissions, id) entries:
// the owner may read and write, uid 65534 and the group (and so the mask) have forNobody, others
// forOthers.
std::vector<char> AccessList(std::uint16_t forNobody = 4, std::uint16_t forOthers = 0) {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const Entry entries[] = {
      {0x01, 6, ~0u}, {0x02, forNobody, 65534}, {0x04, forNobody, ~0u}, {0x10, forNobody, ~0u}, {0x20, forOthers, ~0u}};
  std::vector<char> blob(4 + sizeof entries);
  const std::uint32_t version = 2;
  std::memcpy(blob.data(), &version, 4);
  std::memcpy(blob.data() + 4, entries, sizeof entries);
  return blob;
}

TEST_F(FileAccessTest, ASaveKeepsModeOwnerGroupAndExtendedAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the file another owner needs root";
  const std::string path = PutFile("hero.chr", MakeCharacter({{&fields::strength, 3}}));
  ASSERT_EQ(::chown(path.c_str(), 65534, Intruder), 0);
  ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
  const bool attributes = ::setxattr(path.c_str(), "user.skaldrun.note", "kept", 4, 0) == 0;
  const std::vector<char> acl = AccessList();
  const bool acls = ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}});
  Editor().image = hero;
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(path)), 1);
  EXPECT_TRUE(headless::BoxesShown().empty());

  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced by a rename, not rewritten in place
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, Intruder);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  if (attributes) {
    EXPECT_EQ(Attribute(path, "user.skaldrun.note"), (std::vector<char>{'k', 'e', 'p', 't'}));
  }
  if (acls) {
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
  }
  EXPECT_EQ(ReadBytes(path), hero.bytes);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "home"}));
}

// Every extended attribute of a file, by name.
std::map<std::string, std::vector<char>> Attributes(const std::string& path) {
  std::map<std::string, std::vector<char>> all;
  std::vector<char> names(4096);
  const ssize_t listed = ::listxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    all[name] = Attribute(path, name.c_str());
  }
  return all;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder's default access list is what a new file gets; a save of an existing file ends with
// exactly the old file's list and attributes, whatever the temporary took from the folder.
TEST_F(FileAccessTest, ASaveGivesTheFileExactlyItsOldAccessListNotTheFolderDefault) {
  const std::string lists = folder.Path("lists");
  ASSERT_EQ(::mkdir(lists.c_str(), 0755), 0);
  const CharacterImage old = MakeCharacter({{&fields::strength, 3}});
  const std::string bare = lists + "/bare.chr";
  const std::string own = lists + "/own.chr";
  WriteBytes(bare, old.bytes);
  WriteBytes(own, old.bytes);
  ASSERT_EQ(::chmod(bare.c_str(), 0600), 0);
  const std::vector<char> ownList = AccessList(4, 0);
  const std::vector<char> folderDefault = AccessList(6, 4);  // uid 65534 may write, everyone read
  if (::setxattr(own.c_str(), "system.posix_acl_access", ownList.data(), ownList.size(), 0) != 0 ||
      ::setxattr(lists.c_str(), "system.posix_acl_default", folderDefault.data(), folderDefault.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no access control lists";

  struct Row {
    const char* name;
    std::string path;
    bool existed;
  };
  const Row rows[] = {
      {"a file without a list of its own", bare, true},
      {"a file with a list of its own", own, true},
      {"a new file takes the folder's default", lists + "/new.chr", false},
  };
  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    const auto before = Attributes(row.path);
    const mode_t modeBefore = ModeOf(row.path);
    Editor().image = hero;
    EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(row.path)), 1);
    EXPECT_TRUE(headless::BoxesShown().empty());
    EXPECT_EQ(ReadBytes(row.path), hero.bytes);
    if (row.existed) {
      EXPECT_EQ(Attributes(row.path), before);
      EXPECT_EQ(ModeOf(row.path), modeBefore);
    } else {
      EXPECT_EQ(Attributes(row.path).count("system.posix_acl_access"), 1u);
    }
  }
  EXPECT_EQ(EntriesOf(lists), (std::vector<std::string>{"bare.chr", "new.chr", "own.chr"}));
}

// The backup copies the loaded file, so it may be read by no one who may not read that file:
// its permission bits are the file's, less the umask and any set-id bit. Its owner may always
// write it, or the next load could not replace it.
TEST_F(FileAccessTest, TheBackupGetsNoMorePermissionThanTheFileItCopies) {
  struct Row {
    mode_t source, umask, backup;
  };
  // source  umask  backup
  const Row rows[] = {
      // clang-format off
      {0600,   022,   0600},
      {0640,   022,   0640},
      {0644,   022,   0644},
      {0666,   022,   0644},
      {0604,   022,   0604},
      {0644,   077,   0600},
      {06755,  022,   0755},
      {0444,   022,   0644},
      {0400,   022,   0600},
      // clang-format on
  };
  const CharacterImage hero = MakeCharacter({{&fields::strength, 14}});
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << "source " << row.source << ", umask " << row.umask);
    headless::Install();
    const std::string path = PutFile("hero.chr", hero);
    ASSERT_EQ(::chmod(path.c_str(), row.source), 0);
    const std::string outcome = RunInChild([&]() -> std::string {
      ::umask(row.umask);
      if (ShowOutcome(nullptr, LoadCharacter(path)) != 1 || !headless::BoxesShown().empty()) return "the load failed";
      return "";
    });
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(ModeOf(folder.Path(BackupFileName)), row.backup);
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), hero.bytes);
    std::filesystem::remove(path);
  }
}

// Every write by an ordinary user clears the set-id bits, so the mode is given after the last one,
// whether the file is replaced or rewritten in place.
TEST_F(FileAccessTest, AnOrdinaryUsersSaveKeepsTheSetIdBits) {
  struct Row {
    const char* name;
    mode_t mode;
    bool hardLinked;
  };
  const Row rows[] = {
      {"set-user-id on the user's own file", 04755, false},
      {"set-group-id with the user's group", 02750, false},
      {"both", 06750, false},
      {"set-group-id, the group may not run it", 02640, false},
      {"set-user-id, rewritten in place", 04755, true},
      {"both, rewritten in place", 06750, true},
  };
  const bool root = ::geteuid() == 0;
  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(folder.Path("party.chr"));
    const std::string path = PutFile("hero.chr", MakeCharacter({{&fields::strength, 3}}));
    if (row.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), folder.Path("party.chr").c_str()), 0);
    }
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
    const std::string outcome = RunInChild(
        [&]() -> std::string {
          headless::Install();
          Editor().image = hero;
          ShowOutcome(nullptr, WriteCharacterFile(path));
          return headless::BoxesShown().empty() ? "" : headless::BoxesShown()[0].text;
        },
        {.dropRoot = root});
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(ReadBytes(path), hero.bytes);
    EXPECT_EQ(ModeOf(path), row.mode);
  }
}

// The kernel's protected_regular rule, as rule 1 of file_access.h takes it: an existing file in a
// sticky, world-writable folder that belongs to neither the user nor the folder's owner may have
// been planted there for the save to write through, or for root to hand to its planter.
TEST_F(FileAccessTest, APlantedFileInASharedFolderIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other owners need root";
  struct Row {
    const char* name;
    bool shared;  // the folder is sticky and world-writable
    uid_t fileOwner;
    uid_t folderOwner;
    bool hardLinked;
    bool asUser;  // saved by uid 65534 instead of root
    bool written;
  };
  const Row rows[] = {
      {"another user's file, saved by root", true, Intruder, 0, false, false, false},
      {"another user's file, saved by a user", true, Intruder, 0, false, true, false},
      {"another user's hard-linked file, saved by a user", true, Intruder, 0, true, true, false},
      {"another user's hard-linked file, saved by root", true, Intruder, 0, true, false, false},
      {"the user's own file", true, 65534, 0, false, true, true},
      {"the user's own hard-linked file", true, 65534, 0, true, true, true},
      {"the folder owner's file", true, Intruder, Intruder, false, false, true},
      {"another user's file in a private folder", false, Intruder, 0, false, false, true},
  };
  const CharacterImage old = MakeCharacter({{&fields::strength, 3}});
  const CharacterImage hero = MakeCharacter({{&fields::strength, 9}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(folder.Path("party.chr"));
    const std::string path = PutFile("hero.chr", old);
    if (row.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), folder.Path("party.chr").c_str()), 0);
    }
    ASSERT_EQ(::chown(path.c_str(), row.fileOwner, row.fileOwner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chown(folder.Path("").c_str(), row.folderOwner, row.folderOwner), 0);
    ASSERT_EQ(::chmod(folder.Path("").c_str(), row.shared ? 01777 : 0755), 0);
    const std::string shown = RunInChild(
        [&]() -> std::string {
          headless::Install();
          Editor().image = hero;
          ShowOutcome(nullptr, WriteCharacterFile(path));
          return headless::BoxesShown().empty() ? "" : headless::BoxesShown()[0].text;
        },
        {.dropRoot = row.asUser});
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, row.fileOwner);
    if (row.written) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(ReadBytes(path), hero.bytes);
    } else {
      EXPECT_EQ(shown, FormatMessageText("Error opening file, %s", path));
      EXPECT_EQ(ReadBytes(path), old.bytes);
    }
    EXPECT_EQ(folder.Entries(), row.hardLinked ? (std::vector<std::string>{"hero.chr", "home", "party.chr"})
                                               : (std::vector<std::string>{"hero.chr", "home"}));
  }
  ASSERT_EQ(::chown(folder.Path("").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(folder.Path("").c_str(), 0755), 0);
}

// Whatever stands at skaldrun.bak and cannot be replaced, the load still loads, says which name is
// in the way, and writes nothing through it.
TEST_F(FileAccessTest, WhatCannotBeReplacedAtTheBackupNameIsNamedAndLeftAlone) {
  struct Row {
    const char* name;
    int kind;  // 0 a folder, 1 a pipe, 2 another user's file in a shared folder
    bool needsRoot;
    const char* text;
  };
  const Row rows[] = {
      {"a folder", 0, false, "Error opening file, skaldrun.bak"},
      {"a pipe", 1, false, "Error opening file, skaldrun.bak"},
      {"another user's file in a shared folder", 2, true, "Error writing file, skaldrun.bak"},
  };
  const CharacterImage hero = MakeCharacter({{&fields::strength, 14}});
  const std::string path = PutFile("hero.chr", hero);
  const std::string backup = folder.Path(BackupFileName);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.needsRoot && ::geteuid() != 0) continue;  // another user's file needs root to make
    std::filesystem::remove_all(backup);
    if (row.kind == 0) {
      ASSERT_EQ(::mkdir(backup.c_str(), 0777), 0);
      WriteBytes(backup + "/inside", victimBytes);
    } else if (row.kind == 1) {
      ASSERT_EQ(::mkfifo(backup.c_str(), 0666), 0);
    } else {
      WriteBytes(backup, victimBytes);
      ASSERT_EQ(::chown(backup.c_str(), Intruder, Intruder), 0);
      ASSERT_EQ(::chmod(backup.c_str(), 0666), 0);
      MakeShared();
    }
    const std::string outcome = RunInChild(
        [&]() -> std::string {
          ::alarm(10);  // a write blocked on the pipe ends the child, and the test fails
          headless::Install();
          if (ShowOutcome(nullptr, LoadCharacter(path)) != 1) return "the load failed";
          if (!Editor().image || Editor().image->bytes != hero.bytes) return "the image differs";
          const auto& boxes = headless::BoxesShown();
          return boxes.size() == 1 ? boxes[0].text : "boxes shown: " + std::to_string(boxes.size());
        },
        {.dropRoot = row.kind == 2});
    EXPECT_EQ(outcome, row.text);
    struct stat st {};
    ASSERT_EQ(::lstat(backup.c_str(), &st), 0);
    if (row.kind == 0) {
      EXPECT_EQ(ReadBytes(backup + "/inside"), victimBytes);
    }
    if (row.kind == 1) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    if (row.kind == 2) {
      EXPECT_EQ(ReadBytes(backup), victimBytes);
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "home", BackupFileName}));
  }
  std::filesystem::remove_all(backup);
}

TEST_F(FileAccessTest, AHardLinkedFileStaysOneFileUnderAllItsNames) {
  const std::string path = PutFile("hero.chr", MakeCharacter({{&fields::strength, 3}}));
  ASSERT_EQ(::link(path.c_str(), folder.Path("party-hero.chr").c_str()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}}, 1200);
  Editor().image = hero;
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(path)), 1);
  EXPECT_TRUE(headless::BoxesShown().empty());
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadBytes(folder.Path("party-hero.chr")), hero.bytes);

  // Shorter than before: nothing of the old content is left past the new end.
  const CharacterImage shorter = MakeCharacter({{&fields::strength, 5}}, 900);
  Editor().image = shorter;
  ShowOutcome(nullptr, WriteCharacterFile(path));
  EXPECT_EQ(ReadBytes(folder.Path("party-hero.chr")), shorter.bytes);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hero.chr", "home", "party-hero.chr"}));
}

// A failed in-place rewrite must never leave a partial character without a whole one beside it.
std::uint32_t linkedWritesAllowed = 0;
bool FailTheRewrite(FileStep step) { return step == FileStep::Write && linkedWritesAllowed-- == 0; }

TEST_F(FileAccessTest, AHardLinkedFileThatCannotBeRewrittenKeepsAWholeCopyBesideIt) {
  const CharacterImage old = MakeCharacter({{&fields::strength, 3}});
  const std::string path = PutFile("hero.chr", old);
  ASSERT_EQ(::link(path.c_str(), folder.Path("party-hero.chr").c_str()), 0);
  const CharacterImage hero = MakeCharacter({{&fields::strength, 16}});
  Editor().image = hero;
  linkedWritesAllowed = 1;  // the copy beside it is written, the rewrite is not
  SetFileFaultHook(FailTheRewrite);
  ShowOutcome(nullptr, WriteCharacterFile(path));
  SetFileFaultHook(nullptr);
  EXPECT_EQ(OnlyBox().text, FormatMessageText("Error writing file, %s", path));
  EXPECT_EQ(ReadBytes(path), old.bytes);  // failed before its first byte changed
  std::vector<std::string> copies;
  for (const std::string& name : folder.Entries())
    if (name.rfind("hero.chr.skaldrun-unsaved-", 0) == 0) copies.push_back(name);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(folder.Path(copies[0])), hero.bytes);
}

std::uint32_t readsAsked = 0;
bool CountReads(FileStep step) {
  if (step == FileStep::Read) ++readsAsked;
  return false;
}

TEST_F(FileAccessTest, AFileLargerThanAnyCharacterIsRefusedBeforeAnythingIsRead) {
  const std::string path = PutFile("huge.chr", MakeCharacter());
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxCharacterFileSize + 1)), 0);  // sparse
  readsAsked = 0;
  SetFileFaultHook(CountReads);
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
  EXPECT_EQ(readsAsked, 0u);
  EXPECT_EQ(OnlyBox().text, "Not enough memory!");
  EXPECT_EQ(OnlyBox().caption, "Allocation Error");
  EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));

  // At the cap itself it is still a character.
  headless::Install();
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxCharacterFileSize)), 0);
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_EQ(ImageLength(*Editor().image), MaxCharacterFileSize);
}

TEST_F(FileAccessTest, NamesAreTheBytesGiven) {
  const std::string name = std::string("h\xE9ro \x01 \\ hero.chr");  // Latin-1, a control, a backslash
  const CharacterImage hero = MakeCharacter({{&fields::strength, 11}});
  const std::string path = PutFile(name, hero);
  ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_EQ(Editor().image->bytes, hero.bytes);
  StoreField(*Editor().image, fields::strength, 12);
  ShowOutcome(nullptr, WriteCharacterFile(path));
  EXPECT_TRUE(headless::BoxesShown().empty());
  EXPECT_EQ(ReadBytes(path)[fields::strength.offset], 12);
  // A NUL would cut the name short and name another file: such a name is refused.
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(std::string("hero.chr\0.txt", 13))), 0);
}

}  // namespace
