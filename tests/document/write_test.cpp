// Every write of the image: the safe replacement of the target, its failures, and the write-time
// adjustments (max quantities, the ranger default).
#include "document/file_access.h"
#include "document/save.h"
#include "tests/support/child_process.h"
#include "tests/support/document_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts an image straight into the editor state, with no load before it. No backup file is made
// that way, so a test can name the exact content of the scratch folder after a write.
class WriteTest : public DocumentTest {
 protected:
  void Hold(const CharacterImage& image) { Editor().image = image; }

  // The scratch folder holds exactly these names afterwards: no temporary file is left behind.
  void ExpectOnlyEntries(std::vector<std::string> names) {
    // Sorted so that callers may list the names in any order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.Entries(), names);
  }
};

// Adds 15 characters at a time until the path has at least 6000, well past the 4096 that Linux
// allows for one path. The path passed in must end with a separator, or the first folder name
// would run into its last part.
std::string LongPath(std::string path) {
  while (path.size() < 6000) path += "no-such-folder/";
  return path + "hero.chr";
}

mode_t ModeOf(const std::string& path) {
  // Starts out zeroed, so a file that cannot be examined gives mode 0, which no test here expects.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A write without a path gives 0, whereas a write that fails on a real path gives 1. Class 12
// without an enemy is a case that a write would change to 104, so the 0 that remains shows that
// the adjustments were not reached.
TEST_F(WriteTest, NoPathWritesNothingAndAdjustsNothing) {
  Hold(MakeCharacter({{&fields::charClass, 12}, {&fields::racialEnemy, 0}}));
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(std::nullopt)), 0);
  EXPECT_EQ(FieldValue(*Editor().image, fields::racialEnemy), 0);
  EXPECT_TRUE(headless::BoxesShown().empty());
  ExpectOnlyEntries({});
}

TEST_F(WriteTest, CreatesANewFileWithOrdinaryPermissions) {
  const CharacterImage image = MakeCharacter({}, 1234);
  Hold(image);
  // Fixed for the length of the write so that the expected mode is known: 0666 without 022 is
  // 0644. The umask is shared by the whole process and is put back at once.
  const mode_t previous = ::umask(022);
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(folder.Path("new.chr"))), 1);
  ::umask(previous);
  EXPECT_TRUE(headless::BoxesShown().empty());
  EXPECT_EQ(ReadBytes(folder.Path("new.chr")), image.bytes);
  EXPECT_EQ(ModeOf(folder.Path("new.chr")), 0644u);
  ExpectOnlyEntries({"new.chr"});
}

TEST_F(WriteTest, OverwritesWithExactlyTheImageAndKeepsPermissions) {
  const std::string path = folder.Path("hero.chr");
  // The old file is longer than the new image, 5000 bytes against 900, so leftover old bytes would
  // make the comparison fail. Mode 0640 differs from the 0644 of a new file under the usual umask,
  // which shows that the target's own mode is carried over.
  WriteBytes(path, std::vector<std::uint8_t>(5000, 0xEE));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const CharacterImage image = MakeCharacter({}, 900);
  Hold(image);
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(path)), 1);
  EXPECT_EQ(ReadBytes(path), image.bytes);
  EXPECT_EQ(ModeOf(path), 0640u);
  ExpectOnlyEntries({"hero.chr"});
}

// The replacement must happen where the links lead. Putting a new file in place of the link itself
// would leave real/hero.chr with its old three bytes and turn the link into an ordinary file.
TEST_F(WriteTest, WritesThroughSymbolicLinks) {
  ASSERT_EQ(::mkdir(folder.Path("real").c_str(), 0755), 0);
  const std::string real = folder.Path("real/hero.chr");
  WriteBytes(real, {1, 2, 3});
  // Link targets are relative to the folder that holds the link. chain.chr leads through link.chr
  // to an existing file, while dangling.chr leads to a file that the write has to create.
  ASSERT_EQ(::symlink("real/hero.chr", folder.Path("link.chr").c_str()), 0);
  ASSERT_EQ(::symlink("link.chr", folder.Path("chain.chr").c_str()), 0);
  ASSERT_EQ(::symlink("real/new.chr", folder.Path("dangling.chr").c_str()), 0);
  const CharacterImage image = MakeCharacter();
  Hold(image);

  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(folder.Path("chain.chr"))), 1);
  EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(folder.Path("dangling.chr"))), 1);
  EXPECT_TRUE(headless::BoxesShown().empty());
  EXPECT_EQ(ReadBytes(real), image.bytes);
  EXPECT_EQ(ReadBytes(folder.Path("real/new.chr")), image.bytes);
  struct stat info {};
  // lstat examines the link itself; stat would follow it and report an ordinary file.
  ASSERT_EQ(::lstat(folder.Path("link.chr").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::lstat(folder.Path("chain.chr").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(WriteTest, TargetsThatCannotBeOpenedAreReportedAndLeftAlone) {
  ASSERT_EQ(::mkdir(folder.Path("folder.chr").c_str(), 0755), 0);
  struct Row {
    const char* name;
    std::string path;
  };
  const Row rows[] = {
      {"missing folder", folder.Path("no/such/folder/hero.chr")},
      {"a folder", folder.Path("folder.chr")},
      {"path of several thousand characters", LongPath(folder.Path(""))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    // Held again for each row, because the failed write before it has already changed the enemy to
    // 104.
    Hold(MakeCharacter({{&fields::charClass, 12}, {&fields::racialEnemy, 0}}));
    EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(row.path)), 1);
    EXPECT_EQ(OnlyBox().text, "Error opening file, " + row.path);
    EXPECT_EQ(OnlyBox().caption, "File Error");
    EXPECT_EQ(OnlyBox().type, MB_OK);
    // The adjustments were made before the file was opened, and stay.
    EXPECT_EQ(FieldValue(*Editor().image, fields::racialEnemy), 104);
  }
  // The folder that stood in the way is still there and nothing was added beside it.
  ExpectOnlyEntries({"folder.chr"});
}

// Root may write any file, so the permission cases run as an unprivileged user.
TEST_F(WriteTest, ReadOnlyTargetAndReadOnlyFolderAreOpenErrors) {
  const std::vector<std::uint8_t> old(3000, 0x5A);
  const std::string readOnly = folder.Path("readonly.chr");
  WriteBytes(readOnly, old);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(folder.Path("locked").c_str(), 0777), 0);
  const std::string inLocked = folder.Path("locked/hero.chr");
  WriteBytes(inLocked, old);
  ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
  // The folder is locked last, since its file could not be created afterwards by an ordinary user.
  // The file in it stays writable with 0666; it is the folder that accepts no new name, and the
  // write is expected to fail on opening all the same.
  ASSERT_EQ(::chmod(folder.Path("locked").c_str(), 0555), 0);
  Hold(MakeCharacter());

  for (const std::string& path : {readOnly, inLocked}) {
    SCOPED_TRACE(path);
    // The child gives up root for itself alone and reports its first mismatch as a string; an
    // empty string means that all checks held.
    const std::string failure = RunInChild(
        [&] {
          headless::Install();
          if (ShowOutcome(nullptr, WriteCharacterFile(path)) != 1) return std::string("result not 1");
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 1) return "boxes shown: " + std::to_string(boxes.size());
          if (boxes[0].text != "Error opening file, " + path) return "text: " + boxes[0].text;
          if (boxes[0].caption != "File Error") return "caption: " + boxes[0].caption;
          return std::string();
        },
        {.dropRoot = true});
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadBytes(path), old);
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"locked", "readonly.chr"}));
  // Unlocked so that an ordinary user can remove the file when the scratch folder is cleared away.
  ASSERT_EQ(::chmod(folder.Path("locked").c_str(), 0755), 0);
  EXPECT_EQ(EntriesOf(folder.Path("locked")), std::vector<std::string>{"hero.chr"});
}

TEST_F(WriteTest, FullDiskLeavesTheOldFileWholeAndNoTemporary) {
  // 14,000 bytes against a limit of 12,288: the write fails part-way.
  const std::vector<std::uint8_t> old(14000, 0x33);
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, old);
  Hold(MakeCharacter({}, 14000));

  // The existing target must keep its old bytes, and the new one must not appear at all, not even
  // in part.
  for (const std::string& target : {path, folder.Path("new.chr")}) {
    SCOPED_TRACE(target);
    const std::string failure = RunInChild(
        [&] {
          headless::Install();
          ShowOutcome(nullptr, WriteCharacterFile(target));
          const auto& boxes = headless::BoxesShown();
          if (boxes.size() != 1) return "boxes shown: " + std::to_string(boxes.size());
          if (boxes[0].text != "Error writing file, " + target) return "text: " + boxes[0].text;
          if (boxes[0].caption != "Write Error") return "caption: " + boxes[0].caption;
          return std::string();
        },
        {.fileSizeLimit = 12288});
    EXPECT_EQ(failure, "");
  }
  EXPECT_EQ(ReadBytes(path), old);
  ExpectOnlyEntries({"hero.chr"});
}

// The hook receives just the step it is asked about, so the step that should fail is passed
// through this variable. It must be set before the hook is installed and the write begins.
FileStep failingStep;
bool FailAt(FileStep step) { return step == failingStep; }

TEST_F(WriteTest, AFailureAtAnyStepLeavesTheOldFileWhole) {
  struct Row {
    FileStep step;
    const char* text;
    const char* caption;
  };
  // A failure to create the temporary file is reported as an error on opening, the three later
  // steps as errors on writing. The message names the target in each case, not the temporary file.
  const Row rows[] = {
      {FileStep::CreateTemporary, "Error opening file, %s", "File Error"},
      {FileStep::Write, "Error writing file, %s", "Write Error"},
      {FileStep::Flush, "Error writing file, %s", "Write Error"},
      {FileStep::Commit, "Error writing file, %s", "Write Error"},
  };
  const std::vector<std::uint8_t> old(2000, 0x77);
  const std::string path = folder.Path("hero.chr");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    headless::Install();
    WriteBytes(path, old);
    Hold(MakeCharacter());
    failingStep = row.step;
    SetFileFaultHook(FailAt);
    EXPECT_EQ(ShowOutcome(nullptr, WriteCharacterFile(path)), 1);
    // Removed straight after the write, because the hook would otherwise stay in force for later
    // writes, those of other tests included.
    SetFileFaultHook(nullptr);
    std::string text = row.text;
    text.replace(text.find("%s"), 2, path);
    EXPECT_EQ(OnlyBox().text, text);
    EXPECT_EQ(OnlyBox().caption, row.caption);
    EXPECT_EQ(ReadBytes(path), old);
    ExpectOnlyEntries({"hero.chr"});
  }
}

TEST_F(WriteTest, RangerDefaultIsWrittenAndKeptOnlyForRangersWithoutAnEnemy) {
  struct Row {
    int charClass;
    int enemy;
    int written;
  };
  // Classes 12 and 18 get the default 104 when their enemy is 0. An enemy already chosen, here
  // 107, stays, and classes 11, 17 and 0 keep their 0.
  const Row rows[] = {{12, 0, 104}, {18, 0, 104}, {12, 107, 107}, {11, 0, 0}, {0, 0, 0}, {17, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charClass);
    Hold(MakeCharacter({{&fields::charClass, row.charClass}, {&fields::racialEnemy, row.enemy}}));
    ShowOutcome(nullptr, WriteCharacterFile(folder.Path("hero.chr")));
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr"))[fields::racialEnemy.offset], row.written);
    // The default goes into the image as well as the file, so the editor and the file agree after
    // the write.
    EXPECT_EQ(FieldValue(*Editor().image, fields::racialEnemy), row.written);
  }
}

// An image with one item table: bodyLength 1000 and itemCount 3 put the records at 1040..1099 and
// the 37 slots at 960..1033. Every slot is empty (65535) unless a test fills it.
CharacterImage ItemImage() {
  CharacterImage image = MakeCharacter({{&fields::bodyLength, 1000}, {&fields::itemCount, 3}}, 1100);
  // 0xFFFF is not below any count used with this image, so no slot names a record at first.
  for (std::uint32_t k = 0; k < ItemSlotCount; ++k) WriteU16(image, 960 + 2 * k, 0xFFFF);
  return image;
}

// Gives the offset of record i in ItemImage: records are 20 bytes long, so record 2 starts at 1080
// and ends at 1099, the last byte of the image.
constexpr std::uint32_t Record(std::uint32_t i) { return 1040 + 20 * i; }

TEST_F(WriteTest, MaxQuantitiesRaisesEachSlottedRecordToItsWidth) {
  struct Row {
    const char* name;
    std::uint8_t byte10, byte11;
    std::uint8_t want10, want11;
  };
  // Byte 10 is the low half of the quantity and byte 11 the high half. If byte 11 is not 0, both
  // become 255; if just byte 10 is not 0, it alone does, so 5 and 0 gives 255 and 0. A quantity of
  // 0 stays 0.
  const Row rows[] = {
      {"5 and 0", 5, 0, 255, 0},     {"0 and 3", 0, 3, 255, 255}, {"0 and 0", 0, 0, 0, 0},
      {"255 and 0", 255, 0, 255, 0}, {"1 and 1", 1, 1, 255, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CharacterImage image = ItemImage();
    WriteU16(image, 960 + 2 * 5, 1);  // slot 5 names record 1
    image.bytes[Record(1) + 10] = row.byte10;
    image.bytes[Record(1) + 11] = row.byte11;
    Hold(image);
    Editor().maxQuantitiesFlag = true;
    ShowOutcome(nullptr, WriteCharacterFile(folder.Path("hero.chr")));

    CharacterImage expected = image;
    expected.bytes[Record(1) + 10] = row.want10;
    expected.bytes[Record(1) + 11] = row.want11;
    // Byte 16 becomes 1 for every record that a slot names, even where the quantity is 0 and stays
    // so.
    expected.bytes[Record(1) + 16] = 1;
    EXPECT_EQ(Editor().image->bytes, expected.bytes);
    EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), expected.bytes);
    // The write does not use the flag up, so later writes raise the quantities again.
    EXPECT_TRUE(Editor().maxQuantitiesFlag);
  }
}

TEST_F(WriteTest, MaxQuantitiesIgnoresEmptySlotsAndSlotsPastTheCount) {
  CharacterImage image = ItemImage();
  WriteU16(image, 960, 3);       // equal to itemCount: names nothing
  WriteU16(image, 962, 0xFFFF);  // empty
  WriteU16(image, 964, 0x8000);  // far past the count
  // A quantity of 7 would be raised to 255 if a slot reached its record, so each of the three
  // would show a mistaken match.
  for (std::uint32_t i = 0; i < 3; ++i) image.bytes[Record(i) + 10] = 7;
  Hold(image);
  Editor().maxQuantitiesFlag = true;
  ShowOutcome(nullptr, WriteCharacterFile(folder.Path("hero.chr")));
  EXPECT_EQ(Editor().image->bytes, image.bytes);
}

TEST_F(WriteTest, MaxQuantitiesOffChangesNoRecord) {
  CharacterImage image = ItemImage();
  WriteU16(image, 960, 0);
  image.bytes[Record(0) + 10] = 9;
  Hold(image);
  ShowOutcome(nullptr, WriteCharacterFile(folder.Path("hero.chr")));
  EXPECT_EQ(ReadBytes(folder.Path("hero.chr")), image.bytes);
}

TEST_F(WriteTest, MaxQuantitiesIsIdempotentAndTouchesOnlyItsThreeBytes) {
  CharacterImage image = ItemImage();
  WriteU16(image, 960, 0);
  WriteU16(image, 962, 2);
  WriteU16(image, 964, 2);  // record 2 named twice: changed as once
  image.bytes[Record(0) + 10] = 40;
  image.bytes[Record(2) + 11] = 1;
  Hold(image);
  Editor().maxQuantitiesFlag = true;
  ShowOutcome(nullptr, WriteCharacterFile(folder.Path("a.chr")));
  const std::vector<std::uint8_t> once = ReadBytes(folder.Path("a.chr"));
  // The second and third writes start from an image that is already raised. Equal files show that
  // a repeat changes nothing more, whichever path is written.
  ShowOutcome(nullptr, WriteCharacterFile(folder.Path("a.chr")));
  ShowOutcome(nullptr, WriteCharacterFile(folder.Path("b.chr")));
  EXPECT_EQ(ReadBytes(folder.Path("a.chr")), once);
  EXPECT_EQ(ReadBytes(folder.Path("b.chr")), once);

  for (std::uint32_t i = 0; i < once.size(); ++i) {
    // Counts from the first record at 1040 and allows changes at bytes 10, 11 and 16 of a record.
    // Byte 1090, for instance, is 50 past the start, so it is byte 10 of record 2.
    const bool itemByte = i >= 1040 && ((i - 1040) % 20 == 10 || (i - 1040) % 20 == 11 || (i - 1040) % 20 == 16);
    if (!itemByte) {
      EXPECT_EQ(once[i], image.bytes[i]) << "byte " << i;
    }
  }
}

TEST_F(WriteTest, MaxQuantitiesNeverLeavesTheImage) {
  struct Row {
    const char* name;
    std::uint32_t bodyLength, itemCount, length;
    std::uint16_t slotValue;  // written where the geometry puts slot 0, when that lies inside
  };
  // In "record partly outside", record 2 covers 1080 to 1099 but the image ends at 1094. Bytes
  // 1090 and 1091 would fit and 1096 would not, so the whole record must stay as it is. 0x80000000
  // records of 20 bytes come to 0 in 32 bits, and 0x0CCCCCCD records come to 4. In the last row,
  // 60000 more records are matched by 1,200,000 more bytes of body, which leaves the slots inside
  // while record 59999 lies far outside.
  const Row rows[] = {
      {"table past the end", 5000, 3, 1100, 0},
      {"slots before the start", 10, 3, 1100, 0},
      {"count wraps 32 bits", 1000, 0x80000000u, 1100, 0},
      {"count makes start wrap to the top", 0, 0x0CCCCCCDu, 1100, 0},
      {"record partly outside", 1000, 3, 1095, 2},
      {"short file", 1000, 3, 900, 0},
      {"nine bytes", 1000, 3, 9, 0},
      {"huge count, slots inside", 1000 + 20u * 60000, 60003, 1100, 59999},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CharacterImage image =
        MakeCharacter({{&fields::bodyLength, row.bodyLength}, {&fields::itemCount, row.itemCount}}, row.length);
    const ItemTableGeometry table = ItemTable(image);
    // The slots are written before the image is held, so the local copy is the exact state before
    // the adjustment.
    for (std::uint32_t k = 0; k < ItemSlotCount; ++k) WriteU16(image, ItemSlotOffset(table, k), row.slotValue);
    Hold(image);
    Editor().maxQuantitiesFlag = true;
    MaximizeItemQuantities();  // the sanitizer build catches any access outside the image
    const CharacterImage& after = *Editor().image;
    ASSERT_EQ(after.bytes.size(), image.bytes.size());
    for (std::uint32_t i = 0; i < image.bytes.size(); ++i) {
      // Unsigned on purpose of the test below: for a byte before the record the subtraction wraps
      // to a huge number, so rel < 20 rejects it without a second comparison.
      const std::uint32_t rel = i - ItemRecordOffset(table, row.slotValue);
      const bool touchable = row.slotValue < row.itemCount &&
                             InImage(image, ItemRecordOffset(table, row.slotValue), 20) && rel < 20 &&
                             (rel == 10 || rel == 11 || rel == 16);
      if (!touchable) {
        EXPECT_EQ(after.bytes[i], image.bytes[i]) << "byte " << i;
      }
    }
  }
}

}  // namespace
