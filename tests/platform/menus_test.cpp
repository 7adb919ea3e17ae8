// Menus: built from the menu table, enabled and grayed by command with the previous state
// returned and the host told, chosen by a person only where enabled, and gone with their window.
#include "platform/host.h"
#include "platform/menus.h"
#include "platform/window_classes.h"

#include "resources/menu.h"
#include "resources/resource.h"
#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Loads the main menu, enables and grays its items, and plays a person choosing from it, checking
// what each step returns and who hears of it. Every test starts with a window whose class names
// the menu, so the menu it reaches through the window is the one that creation attached. Messages
// to the window land in the shared inbox and host notices in a static list. Both outlive a test,
// so the fixture empties them before each body runs.
constexpr const char* MenuClass = "Skaldrun Menu Test";

std::vector<HMENU>& MenuNotices() {
  static std::vector<HMENU> notices;
  return notices;
}
void RecordMenuChange(HMENU menu) { MenuNotices().push_back(menu); }
constexpr WindowHost MenuHost = {nullptr, nullptr, nullptr, RecordMenuChange};

class MenuTest : public LayerTest {
 protected:
  // The order matters: the base installs a fresh host, the class must be registered before a
  // window can be made from it, and the inbox is cleared last so that nothing recorded during
  // creation counts in a test.
  void SetUp() override {
    LayerTest::SetUp();
    MenuNotices().clear();
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszMenuName = IDR_MAIN_MENU;
    windowClass.lpszClassName = MenuClass;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    window = CreateWindowExA(0, MenuClass, "Skaldrun", WS_CAPTION, 0, 0, 422, 389, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(GetMenu(window), nullptr);
    Inbox().clear();
  }
  // The window is not destroyed here but left to the base teardown, which therefore runs first:
  // Win32 refuses to unregister a class that still has windows.
  void TearDown() override {
    LayerTest::TearDown();
    UnregisterClassA(MenuClass, nullptr);
  }

  // Reads the flag from the menu's own data, because asking through EnableMenuItem would change
  // it. An unknown command fails the test outright, so an EXPECT_FALSE on the result cannot pass
  // by mistake.
  bool Enabled(int command) const {
    for (const Menu::Popup& popup : GetMenu(window)->popups)
      for (const MenuItem& item : popup.items)
        if (!item.separator && item.command == command) return item.enabled;
    ADD_FAILURE() << "no command " << command;
    return false;
  }

  HWND window = nullptr;
};

TEST_F(MenuTest, TheMenuMirrorsItsTable) {
  HMENU menu = LoadMenuA(nullptr, IDR_MAIN_MENU);
  ASSERT_NE(menu, nullptr);
  // An assertion, since the loop below indexes the menu's popups by the table's positions.
  ASSERT_EQ(menu->popups.size(), std::size(MainMenuPopups));
  for (std::size_t p = 0; p < std::size(MainMenuPopups); ++p) {
    const MenuPopupTemplate& popupTemplate = MainMenuPopups[p];
    const Menu::Popup& popup = menu->popups[p];
    EXPECT_EQ(popup.text, popupTemplate.text);
    ASSERT_EQ(popup.items.size(), popupTemplate.items.size());
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
      SCOPED_TRACE(popup.text + " item " + std::to_string(i));
      const MenuItemTemplate& itemTemplate = popupTemplate.items[i];
      EXPECT_EQ(popup.items[i].separator, itemTemplate.kind == MenuItemKind::Separator);
      EXPECT_EQ(popup.items[i].text, itemTemplate.text);
      EXPECT_EQ(popup.items[i].command, itemTemplate.command);
      EXPECT_EQ(popup.items[i].enabled, itemTemplate.enabled);
    }
  }
  // A menu loaded by hand belongs to no window, so the test has to destroy it. The second destroy
  // finds the handle gone and answers FALSE.
  EXPECT_EQ(menu->window, nullptr);
  EXPECT_EQ(DestroyMenu(menu), TRUE);
  EXPECT_EQ(DestroyMenu(menu), FALSE);
  EXPECT_EQ(LoadMenuA(nullptr, IDD_STANDARD), nullptr);
}

TEST_F(MenuTest, EnablingAndGrayingReturnThePreviousStateAndTellTheHost) {
  SetWindowHost(&MenuHost);
  HMENU menu = GetMenu(window);
  struct Step {
    int command;
    UINT flags;
    int previous;
    bool told;  // the host hears of changes only
  };
  // The rows build on each other in one menu: Save goes from enabled to grayed, is grayed again
  // without a notice, and is then enabled, so its previous states read enabled, grayed, grayed.
  // Reordering rows changes the expected values.
  const Step steps[] = {
      // clang-format off
      {IDM_SAVE,   MF_BYCOMMAND | MF_GRAYED,  MF_ENABLED, true},
      {IDM_SAVE,   MF_BYCOMMAND | MF_GRAYED,  MF_GRAYED,  false},
      {IDM_SAVEAS, MF_BYCOMMAND | MF_GRAYED,  MF_ENABLED, true},
      {IDM_SAVE,   MF_BYCOMMAND | MF_ENABLED, MF_GRAYED,  true},
      {IDM_ABOUT,  MF_GRAYED,                 MF_ENABLED, true},
      {IDM_OPEN,   MF_ENABLED,                MF_ENABLED, false},
      {12345,      MF_GRAYED,                 -1,         false},
      {0,          MF_GRAYED,                 -1,         false},  // separators carry no command
      // clang-format on
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    // Cleared for each step, so the list holds that step's notice or nothing.
    MenuNotices().clear();
    EXPECT_EQ(EnableMenuItem(menu, static_cast<UINT>(step.command), step.flags), step.previous);
    EXPECT_EQ(MenuNotices(), step.told ? std::vector<HMENU>{menu} : std::vector<HMENU>{});
  }
  EXPECT_TRUE(Enabled(IDM_SAVE));
  EXPECT_FALSE(Enabled(IDM_SAVEAS));
  EXPECT_FALSE(Enabled(IDM_ABOUT));
  EXPECT_TRUE(Enabled(IDM_RESTORE));
  EXPECT_EQ(EnableMenuItem(nullptr, IDM_SAVE, MF_GRAYED), -1);

  SetWindowHost(nullptr);  // a host without the notice is fine too
  EXPECT_EQ(EnableMenuItem(menu, IDM_SAVE, MF_GRAYED), static_cast<int>(MF_ENABLED));
}

TEST_F(MenuTest, APersonsChoiceReachesTheWindowOnlyForAnEnabledItem) {
  EXPECT_TRUE(PersonChoosesMenuCommand(window, IDM_OPEN));
  ASSERT_EQ(CommandsReceived().size(), 1u);
  EXPECT_EQ(CommandsReceived()[0].window, window);
  // A zero high word and a zero lParam mark a command as coming from a menu; a control would send
  // its notification code and its handle.
  EXPECT_EQ(CommandsReceived()[0].wParam, MAKEWPARAM(IDM_OPEN, 0));
  EXPECT_EQ(CommandsReceived()[0].lParam, 0);

  Inbox().clear();
  EnableMenuItem(GetMenu(window), IDM_SAVE, MF_GRAYED);
  EXPECT_FALSE(PersonChoosesMenuCommand(window, IDM_SAVE));
  EXPECT_FALSE(PersonChoosesMenuCommand(window, 12345));
  EXPECT_TRUE(Inbox().empty());
  EnableMenuItem(GetMenu(window), IDM_SAVE, MF_ENABLED);
  EXPECT_TRUE(PersonChoosesMenuCommand(window, IDM_SAVE));

  WindowGuard plain(CreateWindowWithProc(nullptr, RecordingProc, "no menu"));
  EXPECT_FALSE(PersonChoosesMenuCommand(plain.window, IDM_OPEN));
  // The variable keeps the old handle after this, and a choice made through it must be refused.
  DestroyWindow(window);
  EXPECT_FALSE(PersonChoosesMenuCommand(window, IDM_OPEN));
}

}  // namespace
