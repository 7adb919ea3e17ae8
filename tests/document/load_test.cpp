// Loading a character: the signature check, its failures and their messages, the backup.
#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "tests/support/document_fixture.h"

#include <filesystem>

namespace {

using LoadTest = DocumentTest;

// The view carries its own length, so a text with a NUL inside arrives whole when the caller gives
// the count, as the eight-byte CHR\0V1.0 row does. A bare literal would end at the NUL and give
// three bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Puts the path in place of the first %s and returns a text without one unchanged, so a single
// comparison serves both the messages that name the file and those that don't.
std::string FormatFor(std::string text, const std::string& path) {
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

// One bad file and the box it must raise. The content is the entire file, and the text goes
// through FormatFor before it is compared.
struct FailureRow {
  const char* name;
  std::vector<std::uint8_t> content;
  const char* text;  // "%s" stands for the path
  const char* caption;
};

// The length decides which message is due: five and seven bytes cannot fill the eight-byte
// signature and are read errors, while eight or more bytes that differ from it, in case, version
// or an embedded NUL, are the wrong file.
TEST_F(LoadTest, EachFailureShowsItsMessageAndHoldsNoImage) {
  const FailureRow rows[] = {
      {"five bytes", Bytes("CHR V"), "Error reading file %s!", "Read Error"},
      {"seven bytes", Bytes("CHR V1."), "Error reading file %s!", "Read Error"},
      {"lower-case signature", Bytes("chr v1.0 and the rest"), "Skaldrun requires character v1.0 files.", "Wrong File"},
      {"other signature", Bytes("CHR V2.0"), "Skaldrun requires character v1.0 files.", "Wrong File"},
      {"signature with a NUL", Bytes(std::string_view("CHR\0V1.0", 8)), "Skaldrun requires character v1.0 files.",
       "Wrong File"},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row expects exactly one box, so the boxes of the row before must not be counted.
    headless::Install();
    // Set beforehand, so that finding it false afterwards shows that a refused load clears it too.
    Editor().maxQuantitiesFlag = true;
    const std::string path = folder.Path("bad.chr");
    WriteBytes(path, row.content);

    EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
    ASSERT_EQ(headless::BoxesShown().size(), 1u);
    const headless::BoxShown& box = headless::BoxesShown()[0];
    EXPECT_EQ(box.text, FormatFor(row.text, path));
    EXPECT_EQ(box.caption, row.caption);
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_FALSE(Editor().image.has_value());
    EXPECT_FALSE(Editor().maxQuantitiesFlag);
    EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));
  }
}

TEST_F(LoadTest, MissingFileAndFolderCannotBeOpened) {
  // The empty name gives the scratch folder itself, which must fail with the same message as a
  // name that does not exist.
  for (const std::string& path : {folder.Path("missing.chr"), folder.Path("")}) {
    SCOPED_TRACE(path);
    headless::Install();
    EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
    EXPECT_EQ(OnlyBox().text, "Error opening file " + path + "!");
    EXPECT_EQ(OnlyBox().caption, "File Error");
    EXPECT_FALSE(Editor().image.has_value());
  }
}

// An empty file says why it is refused, as a short one does, so a double-clicked empty character
// never seems to do nothing.
TEST_F(LoadTest, EmptyFileIsRefusedAsAShortFileIs) {
  const std::string path = folder.Path("empty.chr");
  WriteBytes(path, {});
  Editor().maxQuantitiesFlag = true;
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
  EXPECT_EQ(OnlyBox().text, "Error reading file " + path + "!");
  EXPECT_EQ(OnlyBox().caption, "Read Error");
  EXPECT_FALSE(Editor().image.has_value());
  EXPECT_FALSE(Editor().maxQuantitiesFlag);
  EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));
}

TEST_F(LoadTest, FileTooLargeForAnImageIsRefusedAsOutOfMemory) {
  const std::string path = folder.Path("huge.chr");
  WriteBytes(path, Bytes("CHR V1.0"));
  // 4294967297 bytes, which would become 1 if the size were cut to 32 bits. The signature in front
  // is right, so only the size can cause the refusal.
  std::filesystem::resize_file(path, (1ULL << 32) + 1);  // sparse: takes no room on disk
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
  EXPECT_EQ(OnlyBox().text, "Not enough memory!");
  EXPECT_EQ(OnlyBox().caption, "Allocation Error");
  EXPECT_FALSE(Editor().image.has_value());
}

int readsAllowed = 0;
// True makes the step fail. The step is tested first, so other steps use up no allowance. With 1
// allowed, the first read sees 1 and passes, the second sees 0 and fails; with 0 allowed, the
// first already fails.
bool FailReadsAfterAllowance(FileStep step) { return step == FileStep::Read && readsAllowed-- <= 0; }

TEST_F(LoadTest, ReadsThatStopShortAreReadErrors) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  for (int allowed : {0, 1}) {  // the signature read, then the read of the rest
    SCOPED_TRACE(allowed);
    headless::Install();
    readsAllowed = allowed;
    SetFileFaultHook(FailReadsAfterAllowance);
    EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
    // Taken out before the checks, so no later file access meets the fault.
    SetFileFaultHook(nullptr);
    EXPECT_EQ(OnlyBox().text, "Error reading file " + path + "!");
    EXPECT_EQ(OnlyBox().caption, "Read Error");
    EXPECT_FALSE(Editor().image.has_value());
  }
}

TEST_F(LoadTest, MessagesCarryLongPathsWhole) {
  // Whole folder names are added until 4000 characters are reached. None of these folders exists,
  // so the open fails and the message has to carry the entire path.
  std::string path = folder.Path("");
  while (path.size() < 4000) path += "long-folder-name/";
  path += "hero.chr";
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 0);
  EXPECT_EQ(OnlyBox().text, "Error opening file " + path + "!");
}

TEST_F(LoadTest, SuccessAdoptsTheWholeFileAndWritesAnIdenticalBackup) {
  // Class 2 is not one of the ranger classes, so its enemy of 0 must stay 0; a default given to
  // every class would break the byte comparisons below.
  const CharacterImage image = MakeCharacter({{&fields::charClass, 2}, {&fields::racialEnemy, 0}}, 1500);
  const std::string path = PutFile("hero.chr", image);
  Editor().maxQuantitiesFlag = true;

  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_TRUE(headless::BoxesShown().empty());
  ASSERT_TRUE(Editor().image.has_value());
  EXPECT_EQ(Editor().image->bytes, image.bytes);
  EXPECT_FALSE(Editor().maxQuantitiesFlag);
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), image.bytes);
  EXPECT_EQ(ReadBytes(path), image.bytes);
}

TEST_F(LoadTest, BackupRunsNoMaxQuantitiesEvenWhenTheFlagWasSet) {
  // One slot naming record 0, whose quantity would be raised by the max-quantities step.
  CharacterImage image = MakeCharacter({{&fields::bodyLength, 1000}, {&fields::itemCount, 1}}, 1100);
  // In 1100 bytes the last 20 are the item record, from 1080, and the 80 before it start at 1000,
  // where the body length ends. The slot is written at 1000 and the quantity 5 at 1090, ten bytes
  // into the record.
  WriteU16(image, 1100 - 20 - 80, 0);
  WriteU16(image, 1100 - 20 + 10, 5);
  const std::string path = PutFile("hero.chr", image);
  Editor().maxQuantitiesFlag = true;
  ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), image.bytes);
}

// The backup is compared with the changed image, not with the file, so the default has to be
// stored before the backup is written. The file loaded from keeps its enemy of 0.
TEST_F(LoadTest, RangerWithoutEnemyGetsTheDefaultInImageAndBackupButNotInTheFile) {
  for (int rangerClass : {12, 18}) {
    SCOPED_TRACE(rangerClass);
    const CharacterImage image = MakeCharacter({{&fields::charClass, rangerClass}, {&fields::racialEnemy, 0}});
    const std::string path = PutFile("ranger.chr", image);
    ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);

    CharacterImage expected = image;
    StoreField(expected, fields::racialEnemy, 104);
    EXPECT_EQ(Editor().image->bytes, expected.bytes);
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), expected.bytes);
    EXPECT_EQ(ReadBytes(path), image.bytes);
  }
}

TEST_F(LoadTest, ShortFilesLoadAndKeepEveryByte) {
  // The signature is all a file must have; fields beyond its end are simply absent.
  for (std::uint32_t length : {8u, 9u, 200u, 728u, 807u, 808u}) {
    SCOPED_TRACE(length);
    // Class 12 and enemy 0 where the file is long enough for them: the default needs both present.
    const CharacterImage image = MakeCharacter({{&fields::charClass, 12}, {&fields::racialEnemy, 0}}, length);
    const std::string path = PutFile("short.chr", image);
    ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
    ASSERT_TRUE(Editor().image.has_value());
    EXPECT_EQ(Editor().image->bytes.size(), length);
    CharacterImage expected = image;
    // The enemy is at offset 727, so 728 bytes is the shortest length here that gets the default
    // of 104. At 200 bytes the field is absent, and the expected bytes stay those of the file.
    StoreField(expected, fields::racialEnemy, length > 727 ? 104 : 0);
    EXPECT_EQ(Editor().image->bytes, expected.bytes);
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), expected.bytes);
  }
}

// The result tells only whether the character loaded. A backup that fails adds its box, but the
// image is kept and the result is still 1.
TEST_F(LoadTest, FailedBackupIsShownButTheLoadStillSucceeds) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  ASSERT_TRUE(std::filesystem::create_directory(folder.Path(BackupFileName)));  // a folder where the backup goes
  EXPECT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_EQ(OnlyBox().text, "Error opening file, skaldrun.bak");
  EXPECT_EQ(OnlyBox().caption, "File Error");
  EXPECT_TRUE(Editor().image.has_value());
}

TEST_F(LoadTest, LoadNeverChangesThePaths) {
  // Gives the editor a path unlike the one loaded below, so a load that stored its own argument
  // would show in all three checks. The directory keeps its closing slash.
  SplitStartupPath("/somewhere/else.chr");
  const std::string path = PutFile("hero.chr", MakeCharacter());
  ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  EXPECT_EQ(Editor().fullPath, "/somewhere/else.chr");
  EXPECT_EQ(ShownFileName(), "else.chr");
  EXPECT_EQ(Editor().directory, "/somewhere/");
}

}  // namespace
