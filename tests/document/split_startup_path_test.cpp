// The start-up path taken apart as the runtime's _splitpath does.
#include "document/editor_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The directory is a plain string because it is expected in each row: a path without one must give
// an empty string, which is not the same as no value.
struct Row {
  const char* name;
  const char* commandLine;
  std::optional<std::string> fileName;  // none when no name and extension
  std::string directory;
};

// The cut falls after the last slash or backslash, or else after the drive's colon, and the
// separator stays with the directory. Directory and file name joined therefore give the command
// line back: "C:" and "hero.chr" make "C:hero.chr".
const Row Rows[] = {
    {"drive, folder and name", R"(C:\games\hero.chr)", "hero.chr", R"(C:\games\)"},
    {"bare name", "hero.chr", "hero.chr", ""},
    {"folder only", R"(C:\games\)", std::nullopt, R"(C:\games\)"},
    {"forward slashes", "/home/ann/chars/hero.chr", "hero.chr", "/home/ann/chars/"},
    {"mixed slashes", R"(C:/games\old/hero.chr)", "hero.chr", R"(C:/games\old/)"},
    {"two full stops in the name", R"(C:\games\hero.v2.chr)", "hero.v2.chr", R"(C:\games\)"},
    {"full stop in the folder only", R"(C:\my.games\hero)", "hero", R"(C:\my.games\)"},
    {"drive and name", "C:hero.chr", "hero.chr", "C:"},
    {"drive only", "C:", std::nullopt, "C:"},
    {"quotes kept", R"("C:\games\hero.chr")", R"(hero.chr")", R"("C:\games\)"},
    {"blank in the name", "/tmp/my hero.chr", "my hero.chr", "/tmp/"},
    {"trailing blank kept", "hero.chr ", "hero.chr ", ""},
};

TEST(SplitStartupPath, SplitsLikeSplitpath) {
  for (const Row& row : Rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a released state, so that a name stored by the row before cannot pass
    // for this row's result.
    ReleaseEditorState();
    SplitStartupPath(row.commandLine);
    const EditorState& doc = Editor();
    EXPECT_EQ(doc.fullPath, std::optional<std::string>(row.commandLine));
    if (row.fileName) {
      // The file name is a variant, and std::get throws on the wrong alternative, hence the check
      // first.
      ASSERT_TRUE(std::holds_alternative<std::string>(doc.fileName));
      EXPECT_EQ(std::get<std::string>(doc.fileName), *row.fileName);
    } else {
      EXPECT_FALSE(IsFileOpen());
    }
    EXPECT_EQ(doc.directory, std::optional<std::string>(row.directory));
    EXPECT_FALSE(doc.image.has_value());
  }
  ReleaseEditorState();
}

// Both parts are longer than the 256 characters that _splitpath's usual buffers hold.
TEST(SplitStartupPath, LongPartsAreKeptWhole) {
  const std::string folder = "/" + std::string(300, 'd') + "/";
  const std::string name = std::string(300, 'n') + ".chr";
  SplitStartupPath(folder + name);
  EXPECT_EQ(std::get<std::string>(Editor().fileName), name);
  EXPECT_EQ(Editor().directory, folder);
  ReleaseEditorState();
}

}  // namespace
