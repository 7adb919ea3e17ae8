// Restore from skaldrun.bak, and the states it leads to.
#include "document/editor_state.h"
#include "document/load.h"
#include "tests/support/document_fixture.h"

#include <unistd.h>

namespace {

using RestoreTest = DocumentTest;

// Nothing is loaded first, so the restore depends on the file in the folder alone.
TEST_F(RestoreTest, RestoresABackupLeftByAnEarlierRun) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 17}});
  WriteBytes(folder.Path(BackupFileName), image.bytes);

  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
  EXPECT_TRUE(headless::BoxesShown().empty());
  ASSERT_TRUE(Editor().image.has_value());
  EXPECT_EQ(Editor().image->bytes, image.bytes);
  EXPECT_TRUE(IsFileOpen());
  EXPECT_TRUE(HoldsBackupMarker());
  EXPECT_EQ(ShownFileName(), "skaldrun.bak");
  // The marker gives a name to show but no path, which is why Save has no target in this state.
  EXPECT_FALSE(Editor().fullPath.has_value());
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), image.bytes);
}

// A kept fullPath does not mean that the image came from that file; the marker tells the two
// apart.
TEST_F(RestoreTest, RestoreAfterALoadKeepsThePathsOfTheOpenFile) {
  const CharacterImage original = MakeCharacter({{&fields::strength, 12}});
  const std::string path = PutFile("hero.chr", original);
  SplitStartupPath(path);
  // This load writes the backup that the restore reads, so strength goes from 12 to 3 and back to
  // 12.
  ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  StoreField(*Editor().image, fields::strength, 3);  // an edit that Restore throws away

  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
  EXPECT_EQ(Editor().image->bytes, original.bytes);
  EXPECT_TRUE(HoldsBackupMarker());
  EXPECT_EQ(Editor().fullPath, path);
  EXPECT_EQ(Editor().directory, folder.Path(""));
}

// Restoring applies the same default as loading and then writes the backup again, so the file just
// read changes from 0 to 104.
TEST_F(RestoreTest, RangerDefaultRewritesTheBackupItReads) {
  const CharacterImage image = MakeCharacter({{&fields::charClass, 18}, {&fields::racialEnemy, 0}});
  WriteBytes(folder.Path(BackupFileName), image.bytes);
  ASSERT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
  EXPECT_EQ(FieldValue(*Editor().image, fields::racialEnemy), 104);
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName))[fields::racialEnemy.offset], 104);
}

TEST_F(RestoreTest, WithoutABackupItFailsAndLeavesNameWithoutImage) {
  const std::string path = PutFile("hero.chr", MakeCharacter());
  SplitStartupPath(path);
  ASSERT_EQ(ShowOutcome(nullptr, LoadCharacter(path)), 1);
  // The load above left a backup, which has to go before the restore can fail.
  ASSERT_EQ(::unlink(folder.Path(BackupFileName).c_str()), 0);

  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 0);
  EXPECT_EQ(OnlyBox().text, "Error opening file skaldrun.bak!");
  EXPECT_EQ(OnlyBox().caption, "File Error");
  // A failed restore drops the image that was held, unlike a failed Open through the file dialog,
  // which keeps it.
  EXPECT_FALSE(Editor().image.has_value());
  EXPECT_EQ(ShownFileName(), "hero.chr");  // Name without image
  EXPECT_FALSE(HoldsBackupMarker());
  EXPECT_EQ(Editor().fullPath, path);
}

// With no name to fall back on, the failure must not leave the marker or anything else that counts
// as an open file.
TEST_F(RestoreTest, WithoutABackupOrAFileItStaysNoFile) {
  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 0);
  EXPECT_EQ(OnlyBox().caption, "File Error");
  EXPECT_FALSE(IsFileOpen());
  EXPECT_FALSE(Editor().image.has_value());
}

// The marker outlives the image here, so code that sees it must still check that an image is held.
TEST_F(RestoreTest, FailedRestoreAfterARestoreKeepsTheMarker) {
  WriteBytes(folder.Path(BackupFileName), MakeCharacter().bytes);
  ASSERT_EQ(ShowOutcome(nullptr, RestoreBackup()), 1);
  ASSERT_EQ(::unlink(folder.Path(BackupFileName).c_str()), 0);
  EXPECT_EQ(ShowOutcome(nullptr, RestoreBackup()), 0);
  EXPECT_TRUE(HoldsBackupMarker());
  EXPECT_FALSE(Editor().image.has_value());
}

}  // namespace
