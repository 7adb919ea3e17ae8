// Dropped files: only a window that accepts them gets WM_DROPFILES, and the handle gives back the
// paths exactly as dropped.
#include "platform/drop_files.h"

#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kept at file scope because the window procedure is a plain function with no argument for test
// data. It only appends, so the test clears it before checking that nothing arrived.
std::vector<std::string> dropped;
UINT counted = 0;

LRESULT DropProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_DROPFILES) return 0;
  auto drop = reinterpret_cast<HDROP>(wParam);
  // The index 0xFFFFFFFF asks for the number of files in place of a path.
  counted = DragQueryFileA(drop, 0xFFFFFFFF, nullptr);
  for (UINT i = 0; i < counted; ++i) {
    std::string path;
    const UINT length = DragQueryFileA(drop, i, &path);
    EXPECT_EQ(length, path.size());
    dropped.push_back(path);
  }
  // The count is one past the last valid index; that query must answer 0 and leave the string
  // alone.
  std::string none = "unchanged";
  EXPECT_EQ(DragQueryFileA(drop, counted, &none), 0u);
  EXPECT_EQ(none, "unchanged");
  // Comes after the last query, since finishing releases the handle.
  DragFinish(drop);
  return 0;
}

TEST(DropFiles, OnlyAWindowThatAcceptsThemGetsThePathsAsDropped) {
  WindowGuard main(CreateWindowWithProc(nullptr, DropProc, "Skaldrun"));
  // The byte E9 followed by "r" is not valid UTF-8, so any conversion of the path on the way would
  // show up as a difference.
  const std::vector<std::string> paths = {"/home/a/h\xE9ro.chr", "/tmp/two words.chr"};
  dropped.clear();
  EXPECT_FALSE(PersonDropsFiles(main.window, paths));  // not accepting yet
  EXPECT_TRUE(dropped.empty());

  DragAcceptFiles(main.window, TRUE);
  EXPECT_EQ(main.window->exStyle & WS_EX_ACCEPTFILES, WS_EX_ACCEPTFILES);
  // An empty drop is refused even though the window now accepts files.
  EXPECT_FALSE(PersonDropsFiles(main.window, {}));
  EXPECT_TRUE(PersonDropsFiles(main.window, paths));
  EXPECT_EQ(counted, 2u);
  EXPECT_EQ(dropped, paths);

  dropped.clear();
  EnableWindow(main.window, FALSE);
  EXPECT_FALSE(PersonDropsFiles(main.window, paths));
  // Enabled again so that the next refusal can come only from turning acceptance off.
  EnableWindow(main.window, TRUE);
  DragAcceptFiles(main.window, FALSE);
  EXPECT_FALSE(PersonDropsFiles(main.window, paths));
  EXPECT_TRUE(dropped.empty());
  EXPECT_FALSE(PersonDropsFiles(nullptr, paths));
}

}  // namespace
