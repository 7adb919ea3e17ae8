// What the Qt host's tests share: a stand-in main window of a registered test class with the main
// menu, a real tab control and the page of its selected tab, played the way the main window plays the
// page protocol; a record of what the stand-in heard; and the widgets that show them.
#pragma once

#include "document/editor_state.h"
#include "platform/qt/qt_host.h"
#include "platform/windows.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct StandIn {
  HWND mainWindow = nullptr;
  HWND tabControl = nullptr;
  HWND currentPage = nullptr;
  int currentTab = 0;
  std::vector<Heard> heard;  // every message the main window's procedure was sent
};

StandIn& Stand();

// Creates and shows the stand-in main window with the page of tab, at (x, y) on the layer's
// desktop (at (120, 60) without them); ends any earlier one first.
HWND StartStandIn(int tab);
HWND StartStandInAt(int tab, int x, int y);
void StopStandIn();

// The messages of one kind the main window heard, in order.
std::vector<Heard> HeardOf(UINT message);

// Deletes the widgets of windows destroyed so far, as the host's loop does between two inputs.
inline void DeleteGoneWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The widget of control id on the current page, as W; nullptr (and a failure) when there is none.
template <class W>
W* Shown(int id) {
  W* widget = qobject_cast<W*>(qt::WidgetOf(GetDlgItem(Stand().currentPage, id)));
  EXPECT_NE(widget, nullptr) << "no widget of the right kind for control " << id;
  return widget;
}

// Holds image as the open file hero.chr.
void OpenCharacter(const CharacterImage& image);

class QtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt::Install();
    ReleaseEditorState();
  }
  void TearDown() override {
    StopStandIn();
    DeleteGoneWidgets();
    ReleaseEditorState();
  }
};
