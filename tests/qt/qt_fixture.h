// What the Qt host's tests share: the page driver's main window (tests/support/page_driver.h),
// which plays the page protocol through the page host as the real main window does, on the Qt
// host; the widgets that show its controls; and a fixture that installs the host.
#pragma once

#include "document/editor_state.h"
#include "platform/qt/qt_host.h"
#include "platform/windows.h"
#include "tests/support/page_driver.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// Deletes the widgets of windows destroyed so far, as the host's loop does between two inputs.
inline void DeleteGoneWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The widget of control id on the current page, as W; nullptr (and a failure) when there is none.
template <class W>
W* Shown(int id) {
  W* widget = qobject_cast<W*>(qt::WidgetOf(GetDlgItem(CurrentPage(), id)));
  EXPECT_NE(widget, nullptr) << "no widget of the right kind for control " << id;
  return widget;
}

// Holds image as the open file hero.chr.
inline void OpenCharacter(const CharacterImage& image) {
  EditorState& doc = Editor();
  doc.image = image;
  doc.fullPath = "/tmp/hero.chr";
  doc.fileName = std::string("hero.chr");
  doc.directory = "/tmp/";
}

class QtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt::Install();
    ReleaseEditorState();
  }
  void TearDown() override {
    StopPages();
    DeleteGoneWidgets();
    ReleaseEditorState();
  }
};
