// The program's side of file dialogs: filter lists and the chosen path's name offset.
#include "platform/dialogs.h"
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>

namespace {

// The list alternates label and pattern, each ended by a NUL, and an empty string ends it; the
// literal's own terminator supplies that last NUL. "lonely" has no pattern after it, so no half
// pair is returned.
TEST(Dialogs, FilterListSplitsIntoPairs) {
  const auto pairs = SplitFilterPairs("A (*.a)\0*.a\0B\0*.*\0");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"B", "*.*"}));
  EXPECT_TRUE(SplitFilterPairs(nullptr).empty());
  EXPECT_TRUE(SplitFilterPairs("\0").empty());
  EXPECT_TRUE(SplitFilterPairs("lonely\0\0").empty());
}

// The offset is the index where the file name starts. The folder part with its last slash takes 10
// characters, so the name begins at 10; a bare name starts at 0.
TEST(Dialogs, ChosenPathComesBackWithItsNameOffset) {
  headless::Install();
  headless::AnswerNextFileDialog("/home/ann/hero.chr");
  OPENFILENAMEA settings;
  settings.lpstrTitle = "Open";
  EXPECT_EQ(GetOpenFileNameA(&settings), TRUE);
  EXPECT_EQ(settings.lpstrFile, "/home/ann/hero.chr");
  EXPECT_EQ(settings.nFileOffset, 10u);

  // Reuses the settings that still hold the opened path, which shows that a cancelled dialog
  // clears lpstrFile.
  EXPECT_EQ(GetSaveFileNameA(&settings), FALSE);  // nothing scripted: cancelled
  EXPECT_TRUE(settings.lpstrFile.empty());
  EXPECT_EQ(headless::UnscriptedPrompts(), 1);
  EXPECT_EQ(FileNameOffset("hero.chr"), 0u);
}

TEST(Dialogs, QuestionsAreAnsweredFromTheScriptAndOkBoxesTakeNothing) {
  headless::Install();
  // Queued before the OK box, which must not use it up: the first yes/no question takes IDYES, the
  // second finds nothing left, answers IDNO and counts as unscripted.
  headless::AnswerNextQuestion(IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Hello", "Caption", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Ask", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Ask", MB_YESNO), IDNO);
  ASSERT_EQ(headless::BoxesShown().size(), 3u);
  EXPECT_EQ(headless::BoxesShown()[1].text, "Sure?");
  EXPECT_EQ(headless::UnscriptedPrompts(), 1);
}

}  // namespace
