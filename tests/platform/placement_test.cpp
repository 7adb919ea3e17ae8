// Where hosts put top-level windows and with what show command, decided once for every host
// (platform/mirror_kit.h): the work area with its origin, as the headless host reports it here.
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/mirror_kit.h"
#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

namespace {

using PlacementTest = LayerTest;

HWND MainWindowAt(int x, int y) {
  static const bool registered = [] {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Skaldrun Placement";
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "Skaldrun Placement", "Skaldrun", WS_CAPTION | WS_THICKFRAME, x, y, 422, 389, nullptr,
                         nullptr, nullptr, nullptr);
}

// A frame of width x height whose program's place is (x, y) from the work area's corner, on a host
// at dpi: where its top left corner goes on the screen.
struct PlaceRow {
  kit::Rect area;
  int x, y, dpi, width, height;
  kit::Point expected;
};

constexpr PlaceRow Places[] = {
    {{0, 0, 1024, 768}, 211, 163, 96, 422, 389, {211, 163}},
    {{200, 100, 1080, 900}, 211, 163, 96, 422, 389, {411, 263}},   // task bars left and top
    {{-1280, 0, 1280, 1024}, 40, 30, 96, 422, 389, {-1240, 30}},   // a screen left of the first
    {{200, 100, 1080, 900}, 211, 163, 192, 884, 706, {396, 294}},  // at 192 dpi: kept inside, right and bottom
    {{0, 0, 1280, 1024}, 429, 349, 96, 884, 706, {396, 318}},      // too large for its place
    {{300, 40, 600, 500}, 100, 100, 96, 800, 700, {300, 40}},      // too large for the area: its corner inside
    {{0, 0, 1280, 1024}, 109, 93, 192, 900, 770, {218, 186}},      // scaled with the resolution
};

TEST_F(PlacementTest, AMainWindowGoesToItsPlaceFromTheWorkAreasCornerWhollyInsideWhereItFits) {
  for (const PlaceRow& row : Places) {
    SCOPED_TRACE(testing::Message() << "area (" << row.area.x << ", " << row.area.y << ") " << row.area.width << " x "
                                    << row.area.height << ", place (" << row.x << ", " << row.y << ") at " << row.dpi
                                    << " dpi");
    headless::SetWorkArea(row.area.x, row.area.y, row.area.width, row.area.height);
    const kit::Rect area = kit::WorkArea();
    EXPECT_EQ(area.x, row.area.x);
    EXPECT_EQ(area.y, row.area.y);
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.left, 0);
    EXPECT_EQ(desktop.top, 0);
    EXPECT_EQ(desktop.right, row.area.width);
    EXPECT_EQ(desktop.bottom, row.area.height);
    HWND window = MainWindowAt(row.x, row.y);
    ASSERT_NE(window, nullptr);
    const kit::Point at = kit::TopLevelPlace(window, area, row.dpi, row.width, row.height);
    EXPECT_EQ(at.x, row.expected.x);
    EXPECT_EQ(at.y, row.expected.y);
    DestroyWindow(window);
  }
}

TEST_F(PlacementTest, APopupIsCentredInTheWorkAreaWithItsOrigin) {
  headless::SetWorkArea(200, 100, 800, 600);
  const kit::Rect area = kit::WorkArea();
  const kit::Point at = kit::CentredIn(area.x, area.y, area.width, area.height, 300, 200);
  EXPECT_EQ(at.x, 450);
  EXPECT_EQ(at.y, 300);
}

// What the program asked of ShowWindow, and the command it was started with (-1: none, or no
// longer, after the first showing): what the host shows it with.
struct ShowRow {
  int asked, startup, expected;
};

constexpr ShowRow Shows[] = {
    {SW_SHOWDEFAULT, -1, SW_SHOWNORMAL},
    {SW_SHOWDEFAULT, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},      // start /min
    {SW_SHOWDEFAULT, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},  // a shortcut set to "Minimized"
    {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
    {SW_SHOW, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
    {SW_SHOW, -1, SW_SHOW},
    {SW_HIDE, SW_SHOWMINIMIZED, SW_HIDE},
    {SW_MINIMIZE, SW_SHOWNORMAL, SW_MINIMIZE},  // the program's own choice stands
};

TEST_F(PlacementTest, TheFirstShowingTakesTheStartUpShowCommandInsteadOfTheOrdinaryOnes) {
  for (const ShowRow& row : Shows) {
    SCOPED_TRACE(testing::Message() << "asked " << row.asked << ", started with " << row.startup);
    EXPECT_EQ(kit::ShowCommandOf(row.asked, row.startup), row.expected);
  }
  EXPECT_TRUE(kit::IsMinimised(SW_SHOWMINIMIZED));
  EXPECT_TRUE(kit::IsMinimised(SW_SHOWMINNOACTIVE));
  EXPECT_FALSE(kit::IsMinimised(SW_SHOWNORMAL));
}

// The layer keeps what ShowWindow was asked, and a host hears of another command for a window that
// stays visible.
TEST_F(PlacementTest, TheLayerCarriesTheShowCommandToTheHost) {
  HWND window = MainWindowAt(0, 0);
  ASSERT_NE(window, nullptr);
  kit::Shown shown;
  kit::TakeChanges(window, shown);
  EXPECT_EQ(kit::ShowCommandAsked(window), SW_HIDE);
  ShowWindow(window, SW_SHOWDEFAULT);
  EXPECT_TRUE(kit::TakeChanges(window, shown).visible);
  EXPECT_EQ(kit::ShowCommandAsked(window), SW_SHOWDEFAULT);
  ShowWindow(window, SW_SHOWMINIMIZED);
  EXPECT_TRUE(kit::TakeChanges(window, shown).visible);
  EXPECT_EQ(kit::ShowCommandAsked(window), SW_SHOWMINIMIZED);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(kit::TakeChanges(window, shown).visible);
  ShowWindow(window, SW_HIDE);
  EXPECT_TRUE(kit::TakeChanges(window, shown).visible);
  EXPECT_EQ(kit::ShowCommandAsked(window), SW_HIDE);
  DestroyWindow(window);
}

}  // namespace
