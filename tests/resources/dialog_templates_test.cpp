// The dialog templates: the rows the pages and the hosts rely on.
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const DialogItem* FindItem(const DialogTemplate& t, int id) {
  for (const DialogItem& item : t.items)
    if (item.id == id) return &item;
  return nullptr;
}

bool Has(std::uint32_t style, std::uint32_t bits) { return (style & bits) == bits; }

bool IsEditable(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::RadioButton || kind == ControlKind::CheckBox ||
         kind == ControlKind::ComboBox;
}

constexpr int PageTemplates[] = {101, 104, 111};

TEST(DialogTemplates, PagesShareOneHeaderAndTheAboutBoxHasItsOwn) {
  for (int id : PageTemplates) {
    SCOPED_TRACE(id);
    const DialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, id);
    EXPECT_EQ(t->x, 2);
    EXPECT_EQ(t->y, 16);
    EXPECT_EQ(t->cx, 260);
    EXPECT_EQ(t->cy, 184);
    EXPECT_EQ(t->style, 0x40000040u);  // WS_CHILD | DS_SETFONT, hidden until the page is shown
    EXPECT_STREQ(t->fontName, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->fontCharSet, 1);
  }
  const DialogTemplate* about = FindDialogTemplate(108);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->style, WS_POPUP | WS_VISIBLE | DS_CENTER | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL);
  EXPECT_EQ(about->x, 0);
  EXPECT_EQ(about->y, 0);
  EXPECT_EQ(about->cx, 152);
  EXPECT_EQ(about->cy, 60);
  EXPECT_STREQ(about->fontName, "MS Sans Serif");

  for (int unknown : {0, 100, 102, 103, 122, 1000})
    EXPECT_EQ(FindDialogTemplate(unknown), nullptr) << unknown;
}

TEST(DialogTemplates, ControlIdsInTemplateOrder) {
  struct Row {
    int templateId;
    std::vector<int> ids;
  };
  const Row rows[] = {
      {101, {-1, 1000, 1001, 1002, 1003, 1004, 1005, 1006, -1, -1, 1007, 1008, -1, 1011, -1, 1012, -1, 1013,
             -1, 1015, -1, 1016}},
      {104, {-1, 1028, -1, 1029, -1, 1030, -1, 1031, -1, 1042, 1032, 1033, 1034, 1035, 1036, 1037, 1039,
             -1, 1041, -1, -1, 1038, -1, 1040, 1047}},
      {111, {-1, -1, 1048, 1029, 1030, 1031, 1032, -1, 1049, -1, 1050, 1055, 1052, 1051, 1053, 1056, 1054}},
      {108, {1, 1045, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templateId);
    const DialogTemplate* t = FindDialogTemplate(row.templateId);
    ASSERT_NE(t, nullptr);
    std::vector<int> ids;
    for (const DialogItem& item : t->items) ids.push_back(item.id);
    EXPECT_EQ(ids, row.ids);
  }
}

// Each label holds its names one blank line apart, and the edits beside it stand 16 units apart,
// one per name, so every name is level with its edit.
TEST(DialogTemplates, MultiLineLabelsLineUpWithTheirEdits) {
  struct Row {
    int templateId;
    const char* text;
    std::vector<int> edits;
  };
  const Row rows[] = {
      {101, "Str:\n\nDex:\n\nCon:\n\nInt:\n\nWis:\n\nCha:", {1000, 1001, 1002, 1003, 1004, 1005}},
      {104, "L.Sword:\n\nS.Sword:\n\nBow:\n\nSpear:\n\nBlunt:\n\nSpiked:\n\nAxe:\n\nMissile:",
       {1042, 1032, 1033, 1034, 1035, 1036, 1037, 1039}},
      {111,
       "Paralyzation, Poison and Death Magic:\n\nRod, Staff or Wand:\n\nPetrification or Polymorph:\n\n"
       "Breath Weapon:\n\nSpell:",
       {1048, 1029, 1030, 1031, 1032}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templateId);
    const DialogTemplate* t = FindDialogTemplate(row.templateId);
    ASSERT_NE(t, nullptr);
    const auto label = std::ranges::find_if(t->items, [](const DialogItem& i) { return i.kind == ControlKind::Static; });
    ASSERT_NE(label, t->items.end());
    EXPECT_STREQ(label->text, row.text);
    EXPECT_EQ(label->style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
    const std::string text = label->text;
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(text, '\n')), 2 * (row.edits.size() - 1));
    const DialogItem* first = FindItem(*t, row.edits.front());
    ASSERT_NE(first, nullptr);
    for (std::size_t k = 0; k < row.edits.size(); ++k) {
      const DialogItem* edit = FindItem(*t, row.edits[k]);
      ASSERT_NE(edit, nullptr) << row.edits[k];
      EXPECT_EQ(edit->y, first->y + 16 * static_cast<int>(k)) << row.edits[k];
      EXPECT_GT(edit->x, label->x) << row.edits[k];
    }
  }
}

// Every control a person can change starts disabled; labels, group boxes and the About box's
// button, icon and frame do not. Every item is a visible child.
TEST(DialogTemplates, DisabledAtStartExactlyTheEditableControls) {
  for (int id : {101, 104, 108, 111}) {
    const DialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr);
    for (std::size_t n = 0; n < t->items.size(); ++n) {
      const DialogItem& item = t->items[n];
      SCOPED_TRACE(testing::Message() << "template " << id << " item " << n + 1 << " id " << item.id);
      EXPECT_EQ((item.style & WS_DISABLED) != 0, IsEditable(item.kind));
      EXPECT_TRUE(Has(item.style, WS_CHILD | WS_VISIBLE));
    }
  }
}

TEST(DialogTemplates, EveryEditIsNumberOnlyButThac0) {
  const std::uint32_t editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL;
  int edits = 0;
  for (int id : PageTemplates) {
    for (const DialogItem& item : FindDialogTemplate(id)->items) {
      if (item.kind != ControlKind::Edit) continue;
      SCOPED_TRACE(testing::Message() << "template " << id << " edit " << item.id);
      ++edits;
      const bool thac0 = id == 111 && item.id == 1049;
      EXPECT_EQ(item.style, thac0 ? editStyle : editStyle | ES_NUMBER);
      EXPECT_EQ(item.exStyle, WS_EX_STATICEDGE);
    }
  }
  EXPECT_EQ(edits, 7 + 14 + 10);
}

TEST(DialogTemplates, GroupBoxesCentredWhereTheirPageCentresThem) {
  struct Row {
    int templateId;
    std::set<std::string> centred;  // group boxes named by caption, the level boxes by ID
  };
  const Row rows[] = {
      {101, {}},
      {104, {"Stealth", "Find Traps", "Open Locks", "Pick Pockets", "Player Model (some are identical)",
             "Hit Point Base", "Num of Attacks"}},
      {111, {"THAC0 Base", "Lore Rating", "1051", "1055", "1056"}},
  };
  for (const Row& row : rows) {
    std::set<std::string> centred;
    int groups = 0;
    for (const DialogItem& item : FindDialogTemplate(row.templateId)->items) {
      if (item.kind != ControlKind::GroupBox) continue;
      ++groups;
      EXPECT_EQ(item.style & BS_TYPEMASK, BS_GROUPBOX);
      EXPECT_EQ(item.style & WS_GROUP, 0u) << item.text;
      if (Has(item.style, BS_CENTER)) centred.insert(*item.text != '\0' ? item.text : std::to_string(item.id));
    }
    EXPECT_EQ(centred, row.centred) << row.templateId;
    EXPECT_GT(groups, 0);
  }
  const DialogTemplate* advanced = FindDialogTemplate(111);
  for (int box : {1051, 1055, 1056}) EXPECT_STREQ(FindItem(*advanced, box)->text, "") << box;
}

// "Female" stands left of "Male" on one line; both auto radio buttons share the page's one group
// and are left out of the tab order.
TEST(DialogTemplates, GenderButtonsFemaleLeftOfMaleInOneGroup) {
  const DialogTemplate* standard = FindDialogTemplate(101);
  const DialogItem* male = FindItem(*standard, 1007);
  const DialogItem* female = FindItem(*standard, 1008);
  ASSERT_NE(male, nullptr);
  ASSERT_NE(female, nullptr);
  EXPECT_STREQ(male->text, "Male");
  EXPECT_STREQ(female->text, "Female");
  EXPECT_LT(female->x + female->cx, male->x);
  EXPECT_EQ(female->y, male->y);
  for (const DialogItem* radio : {male, female}) {
    EXPECT_EQ(radio->kind, ControlKind::RadioButton);
    EXPECT_EQ(radio->style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    EXPECT_EQ(radio->style & (WS_TABSTOP | WS_GROUP), 0u);
  }
  int grouped = 0;
  for (const DialogItem& item : standard->items) grouped += (item.style & WS_GROUP) != 0;
  EXPECT_EQ(grouped, 1);
  EXPECT_NE(standard->items[0].style & WS_GROUP, 0u);
}

TEST(DialogTemplates, ChoiceListsAreUnsortedDropDownLists) {
  const std::uint32_t listStyle =
      WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_DISABLED;
  std::vector<int> lists;
  for (int id : PageTemplates)
    for (const DialogItem& item : FindDialogTemplate(id)->items)
      if (item.kind == ControlKind::ComboBox) {
        lists.push_back(item.id);
        EXPECT_EQ(item.style, listStyle) << item.id;  // nothing else, so no CBS_SORT
      }
  EXPECT_EQ(lists, (std::vector<int>{1011, 1012, 1013, 1015, 1016, 1041}));

  const DialogItem* check = FindItem(*FindDialogTemplate(104), 1047);
  ASSERT_NE(check, nullptr);
  EXPECT_STREQ(check->text, "Max Quantitys");
  EXPECT_EQ(check->style, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED);
}

TEST(DialogTemplates, AboutBoxButtonIconAndFrame) {
  const DialogTemplate* about = FindDialogTemplate(108);
  ASSERT_EQ(about->items.size(), 3u);
  const DialogItem& button = about->items[0];
  EXPECT_EQ(button.kind, ControlKind::PushButton);
  EXPECT_STREQ(button.text, "Skaldrun v2.1");
  EXPECT_EQ(button.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
  EXPECT_EQ(button.exStyle, WS_EX_TRANSPARENT);
  EXPECT_EQ(std::vector<int>({button.x, button.y, button.cx, button.cy}), std::vector<int>({52, 20, 80, 20}));

  const DialogItem& icon = about->items[1];
  EXPECT_EQ(icon.kind, ControlKind::IconStatic);
  EXPECT_STREQ(icon.text, "102");
  EXPECT_EQ(icon.style, WS_CHILD | WS_VISIBLE | SS_ICON);
  EXPECT_EQ(icon.exStyle, WS_EX_TRANSPARENT);

  const DialogItem& frame = about->items[2];
  EXPECT_EQ(frame.kind, ControlKind::Frame);
  EXPECT_STREQ(frame.text, "");
  EXPECT_EQ(frame.style, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME);
  EXPECT_EQ(frame.exStyle, 0u);
  EXPECT_EQ(std::vector<int>({frame.x, frame.y, frame.cx, frame.cy}), std::vector<int>({8, 8, 136, 44}));
}

}  // namespace
