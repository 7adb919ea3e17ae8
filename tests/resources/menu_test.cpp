// The main menu: its menus and items in order, with their exact texts, commands and states.
#include "resources/menu.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(Menu, WalksInOrderWithExactTextsAndCommands) {
  struct Row {
    const char* menu;
    MenuItemKind kind;
    const char* text;
    int command;
  };
  const Row expected[] = {
      {"&File", MenuItemKind::Command, "&Open\tCtrl+O", IDM_OPEN},
      {"&File", MenuItemKind::Command, "&Save\tCtrl+S", IDM_SAVE},
      {"&File", MenuItemKind::Command, "&Save As...", IDM_SAVEAS},
      {"&File", MenuItemKind::Separator, "", 0},
      {"&File", MenuItemKind::Command, "&Restore", IDM_RESTORE},
      {"&File", MenuItemKind::Separator, "", 0},
      {"&File", MenuItemKind::Command, "&Exit", IDM_EXIT},
      {"&?", MenuItemKind::Command, "&About", IDM_ABOUT},
  };
  EXPECT_EQ(MainMenu.id, IDR_MAIN_MENU);
  std::size_t row = 0;
  for (const MenuPopupTemplate& menu : MainMenu.popups)
    for (const MenuItemTemplate& item : menu.items) {
      ASSERT_LT(row, std::size(expected));
      const Row& e = expected[row++];
      SCOPED_TRACE(testing::Message() << "item " << row << " " << e.text);
      EXPECT_STREQ(menu.text, e.menu);
      EXPECT_EQ(item.kind, e.kind);
      EXPECT_EQ(std::string(item.text), std::string(e.text));
      EXPECT_EQ(item.command, e.command);
      EXPECT_TRUE(item.enabled);
    }
  EXPECT_EQ(row, std::size(expected));
}

}  // namespace

namespace {

// The numbers themselves are the program's contract with its resources: renumbering one by
// mistake must fail here, since every other file only says the names.
TEST(Menu, NumbersAreTheResourcesOwn) {
  EXPECT_EQ(IDR_MAIN_MENU, 103);
  const int commands[] = {IDM_SAVEAS, IDM_EXIT, IDM_SAVE, IDM_OPEN, IDM_ABOUT, IDM_RESTORE};
  EXPECT_EQ(std::vector<int>(std::begin(commands), std::end(commands)),
            (std::vector<int>{40003, 40004, 40005, 40006, 40007, 40011}));
}

}  // namespace
