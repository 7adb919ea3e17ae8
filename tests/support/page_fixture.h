// The common ground of the page tests: an empty EditorState, the headless host, and a way to
// open a character the way a successful load leaves it.
#pragma once

#include "document/editor_state.h"
#include "platform/headless/headless_host.h"
#include "tests/support/character_builder.h"
#include "tests/support/page_driver.h"

#include <gtest/gtest.h>

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ReleaseEditorState();
  }
  void TearDown() override {
    StopPages();
    ReleaseEditorState();
  }

  // Holds image as the open file hero.chr, after ending the pages of an earlier case (whose last
  // commit would otherwise land in the new image).
  static void Open(const CharacterImage& image) {
    StopPages();
    EditorState& doc = Editor();
    doc.image = image;
    doc.fullPath = "/tmp/hero.chr";
    doc.fileName = std::string("hero.chr");
    doc.directory = "/tmp/";
  }

  static std::int64_t Stored(const Field& field) { return FieldValue(*Editor().image, field); }
};
