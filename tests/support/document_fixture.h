// The common ground of the document tests: a scratch current folder (where the backup lands), the
// headless host answering prompts, and an empty EditorState before and after each test.
#pragma once

#include "document/editor_state.h"
#include "platform/headless/headless_host.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ReleaseEditorState();
  }
  void TearDown() override { ReleaseEditorState(); }

  // Writes image to name in the scratch folder and returns its path.
  std::string PutFile(const std::string& name, const CharacterImage& image) {
    const std::string path = folder.Path(name);
    WriteBytes(path, image.bytes);
    return path;
  }

  // The only box shown so far, or fails the test.
  const headless::BoxShown& OnlyBox() {
    const auto& boxes = headless::BoxesShown();
    EXPECT_EQ(boxes.size(), 1u);
    static const headless::BoxShown none{nullptr, "", "", 0};
    return boxes.empty() ? none : boxes.front();
  }

  ScratchFolder folder;
};
