// Menu 103: its menus and items in order, with their exact texts, commands and states.
#include "resources/menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Menu, WalksInOrderWithExactTextsAndCommands) {
  struct Row {
    const char* menu;
    MenuItemKind kind;
    const char* text;
    int command;
  };
  const Row expected[] = {
      {"&File", MenuItemKind::Command, "&Open\tCtrl+O", 40006},
      {"&File", MenuItemKind::Command, "&Save\tCtrl+S", 40005},
      {"&File", MenuItemKind::Command, "&Save As...", 40003},
      {"&File", MenuItemKind::Separator, "", 0},
      {"&File", MenuItemKind::Command, "&Restore", 40011},
      {"&File", MenuItemKind::Separator, "", 0},
      {"&File", MenuItemKind::Command, "&Exit", 40004},
      {"&?", MenuItemKind::Command, "&About", 40007},
  };
  EXPECT_EQ(MainMenu.id, 103);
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
