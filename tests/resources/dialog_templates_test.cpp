// The dialog templates: the rows the pages and the hosts rely on.
#include "resources/dialog_templates.h"

#include "pages/page_controls.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Returns the first item with that ID, as a pointer into the template's own items, or nullptr if
// there is none. It is of no use for -1, which several items of a template can share.
const DialogItem* FindItem(const DialogTemplate& t, int id) {
  for (const DialogItem& item : t.items)
    if (item.id == id) return &item;
  return nullptr;
}

// True only if all the bits are set, not just one of them: a style of WS_CHILD alone does not have
// WS_CHILD | WS_VISIBLE.
bool Has(std::uint32_t style, std::uint32_t bits) { return (style & bits) == bits; }

// Push buttons are left out, so the disabled-at-start test expects the About box's button to be
// enabled.
bool IsEditable(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::RadioButton || kind == ControlKind::CheckBox ||
         kind == ControlKind::ComboBox;
}

// In tab order, as PageControlTables holds the pages' tables.
constexpr int PageTemplates[] = {IDD_STANDARD, IDD_SPECIAL, IDD_ADVANCED};

TEST(DialogTemplates, PagesShareOneHeaderAndTheAboutBoxHasItsOwn) {
  // The three pages take turns in the same place, so one set of expected values serves them all; a
  // page that differed in position or size would fail under its own ID.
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
  const DialogTemplate* about = FindDialogTemplate(IDD_ABOUT);
  ASSERT_NE(about, nullptr);
  // The style is compared whole, so an extra bit fails the test just as a missing one does.
  EXPECT_EQ(about->style, WS_POPUP | WS_VISIBLE | DS_CENTER | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL);
  EXPECT_EQ(about->x, 0);
  EXPECT_EQ(about->y, 0);
  EXPECT_EQ(about->cx, 152);
  EXPECT_EQ(about->cy, 60);
  EXPECT_STREQ(about->fontName, "MS Sans Serif");

  // Numbers that belong to no dialog must find nothing, even when they are valid IDs of an icon, a
  // menu, a bitmap or a control.
  for (int unknown : {0, 100, IDI_PROGRAM, IDR_MAIN_MENU, IDB_LOGO, IDC_STANDARD_STRENGTH})
    EXPECT_EQ(FindDialogTemplate(unknown), nullptr) << unknown;
}

// The numbers the names stand for are the resources' own; control IDs stay in their one range.
TEST(DialogTemplates, ResourceNumbersAreTheResourcesOwn) {
  // The literals on the right are the point here: the other tests use the names on both sides and
  // would still pass if a number changed.
  EXPECT_EQ((std::vector<int>{IDD_STANDARD, IDD_SPECIAL, IDD_ABOUT, IDD_ADVANCED}),
            (std::vector<int>{101, 104, 108, 111}));
  EXPECT_EQ((std::vector<int>{IDI_PROGRAM, IDI_SPARE, IDB_LOGO}), (std::vector<int>{102, 110, 122}));
  // Items with -1 have no ID of their own, and the About box's button is exempt from the range.
  // Its logo is not exempt and must lie within 1000 to 1056 like the controls of the pages.
  for (int id : {IDD_STANDARD, IDD_SPECIAL, IDD_ADVANCED, IDD_ABOUT})
    for (const DialogItem& item : FindDialogTemplate(id)->items)
      if (item.id != -1 && item.id != IDC_ABOUT_OK) {
        EXPECT_GE(item.id, 1000) << id;
        EXPECT_LE(item.id, 1056) << id;
      }
  // The two ends of the range are pinned to names, so the range cannot shift as a whole unnoticed.
  EXPECT_EQ(IDC_STANDARD_STRENGTH, 1000);
  EXPECT_EQ(IDC_ADVANCED_LEVEL3_BOX, 1056);
}

// Every control ID of each template: on a page the IDs of its control table, the "Female" button
// beside "Male" and the level boxes, which are no controls of a table.
struct NamedControls {
  int templateId;
  std::vector<int> ids;
};

// The list of extra IDs is taken by value and the table's IDs are appended to it. The resulting
// order means nothing, since the comparison sorts both sides.
std::vector<int> TableIds(std::span<const PageControl> table, std::vector<int> others) {
  for (const PageControl& control : table) others.push_back(control.id);
  return others;
}

const NamedControls Named[] = {
    {IDD_STANDARD, TableIds(StandardControls, {IDC_STANDARD_FEMALE})},
    {IDD_SPECIAL, TableIds(SpecialControls, {})},
    {IDD_ADVANCED,
     TableIds(AdvancedControls, {IDC_ADVANCED_LEVEL1_BOX, IDC_ADVANCED_LEVEL2_BOX, IDC_ADVANCED_LEVEL3_BOX})},
    {IDD_ABOUT, {IDC_ABOUT_OK, IDC_ABOUT_LOGO}},
};

// Works on its own copy, so the caller's list keeps its order.
std::vector<int> Sorted(std::vector<int> ids) {
  std::ranges::sort(ids);
  return ids;
}

// Within a template no two items share an ID, and the IDs are exactly the names of that template.
TEST(DialogTemplates, ControlIdsAreUniquePerTemplateAndEveryOneNamed) {
  for (const NamedControls& named : Named) {
    SCOPED_TRACE(named.templateId);
    const DialogTemplate* t = FindDialogTemplate(named.templateId);
    ASSERT_NE(t, nullptr);
    std::vector<int> ids;
    for (const DialogItem& item : t->items)
      if (item.id != -1) ids.push_back(item.id);
    // A set drops repeats, so its size falls below the list's as soon as one ID occurs twice:
    // 1000, 1001, 1000 gives 2 against 3.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    // Comparing sorted lists fails both for an item that no name covers and for a name that has no
    // item.
    EXPECT_EQ(Sorted(ids), Sorted(named.ids));
  }
}

// Where each control stands says what it is: inside the group box of its caption (a level edit
// inside its level box), or carrying its own text. Swapped IDs move a control out of its box.
TEST(DialogTemplates, EachControlSitsInTheBoxThatNamesIt) {
  struct Row {
    int templateId;
    int id;
    const char* box;  // the caption of the group box around it; nullptr: boxId
    // Used for the level boxes, whose captions are empty and so cannot tell them apart. In rows
    // that give a caption it is 0 and not read.
    int boxId;
  };
  const Row rows[] = {
      {IDD_STANDARD, IDC_STANDARD_STRENGTH, "Attributes", 0},
      {IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT, "Attributes", 0},
      {IDD_STANDARD, IDC_STANDARD_CHARISMA, "Attributes", 0},
      {IDD_STANDARD, IDC_STANDARD_MALE, "Gender", 0},
      {IDD_STANDARD, IDC_STANDARD_FEMALE, "Gender", 0},
      {IDD_STANDARD, IDC_STANDARD_RACE, "Race", 0},
      {IDD_STANDARD, IDC_STANDARD_CLASS, "Class", 0},
      {IDD_STANDARD, IDC_STANDARD_ALIGNMENT, "Alignment", 0},
      {IDD_STANDARD, IDC_STANDARD_RACIAL_ENEMY, "Racial Enemy (required for ranger)", 0},
      {IDD_STANDARD, IDC_STANDARD_SPECIALIST, "Specialist", 0},
      {IDD_SPECIAL, IDC_SPECIAL_STEALTH, "Stealth", 0},
      {IDD_SPECIAL, IDC_SPECIAL_FIND_TRAPS, "Find Traps", 0},
      {IDD_SPECIAL, IDC_SPECIAL_OPEN_LOCKS, "Open Locks", 0},
      {IDD_SPECIAL, IDC_SPECIAL_PICK_POCKETS, "Pick Pockets", 0},
      {IDD_SPECIAL, IDC_SPECIAL_LONG_SWORD, "Weapons", 0},
      {IDD_SPECIAL, IDC_SPECIAL_MISSILE, "Weapons", 0},
      {IDD_SPECIAL, IDC_SPECIAL_PLAYER_MODEL, "Player Model (some are identical)", 0},
      {IDD_SPECIAL, IDC_SPECIAL_HIT_POINTS, "Hit Point Base", 0},
      {IDD_SPECIAL, IDC_SPECIAL_ATTACKS, "Num of Attacks", 0},
      {IDD_ADVANCED, IDC_ADVANCED_SAVE_DEATH, "Save Vs", 0},
      {IDD_ADVANCED, IDC_ADVANCED_SAVE_SPELL, "Save Vs", 0},
      {IDD_ADVANCED, IDC_ADVANCED_THAC0, "THAC0 Base", 0},
      {IDD_ADVANCED, IDC_ADVANCED_LORE, "Lore Rating", 0},
      {IDD_ADVANCED, IDC_ADVANCED_LEVEL1, nullptr, IDC_ADVANCED_LEVEL1_BOX},
      {IDD_ADVANCED, IDC_ADVANCED_LEVEL2, nullptr, IDC_ADVANCED_LEVEL2_BOX},
      {IDD_ADVANCED, IDC_ADVANCED_LEVEL3, nullptr, IDC_ADVANCED_LEVEL3_BOX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "template " << row.templateId << " control " << row.id);
    const DialogTemplate* t = FindDialogTemplate(row.templateId);
    ASSERT_NE(t, nullptr);
    const DialogItem* control = FindItem(*t, row.id);
    ASSERT_NE(control, nullptr);
    std::vector<const DialogItem*> around;
    // A box counts if it holds the control's left, top and right edges and at most the first 15
    // units of its height. The cap is there because a combo box's height in a template includes
    // its dropped-down list: one at y 30 with height 80 needs a box reaching down to 45, not to
    // 110. Touching edges count as inside.
    for (const DialogItem& box : t->items)
      if (box.kind == ControlKind::GroupBox && box.x <= control->x && box.y <= control->y &&
          control->x + control->cx <= box.x + box.cx && control->y + std::min(control->cy, 15) <= box.y + box.cy)
        around.push_back(&box);
    // Exactly one box may surround the control. None means that it lies outside or across an edge;
    // two would leave open which caption names it.
    ASSERT_EQ(around.size(), 1u);
    if (row.box != nullptr)
      EXPECT_STREQ(around[0]->text, row.box);
    else
      EXPECT_EQ(around[0]->id, row.boxId);
  }

  const DialogTemplate* standard = FindDialogTemplate(IDD_STANDARD);
  const DialogItem* strength = FindItem(*standard, IDC_STANDARD_STRENGTH);
  const DialogItem* percent = FindItem(*standard, IDC_STANDARD_STRENGTH_PERCENT);
  EXPECT_EQ(percent->y, strength->y);  // the percentage stands beside the strength
  EXPECT_GT(percent->x, strength->x + strength->cx);
  const DialogTemplate* advanced = FindDialogTemplate(IDD_ADVANCED);
  // Level 1, 2 and 3 stand from left to right on the page, although the template lists the box of
  // level 2 first. Position therefore has to be checked apart from the order of the items.
  EXPECT_LT(FindItem(*advanced, IDC_ADVANCED_LEVEL1_BOX)->x, FindItem(*advanced, IDC_ADVANCED_LEVEL2_BOX)->x);
  EXPECT_LT(FindItem(*advanced, IDC_ADVANCED_LEVEL2_BOX)->x, FindItem(*advanced, IDC_ADVANCED_LEVEL3_BOX)->x);
  const DialogTemplate* about = FindDialogTemplate(IDD_ABOUT);
  EXPECT_EQ(FindItem(*about, IDC_ABOUT_OK)->kind, ControlKind::PushButton);
  EXPECT_EQ(FindItem(*about, IDC_ABOUT_LOGO)->kind, ControlKind::IconStatic);
}

// Template order is creation and tab order. A group box stands right before the one control in
// it, and a multi-line label right before the edits level with it; of the boxes around a label
// and its edits, "Save Vs" opens its page, "Attributes" is the ninth item and "Weapons" the 20th.
TEST(DialogTemplates, TemplateOrderIsTheTabOrder) {
  struct Row {
    int templateId;
    // Only items with an ID of their own are listed, in template order. Unnamed labels, boxes and
    // frames are checked by the rules in the loop further down.
    std::vector<int> order;  // the named controls
  };
  const Row rows[] = {
      {IDD_STANDARD,
       {IDC_STANDARD_STRENGTH, IDC_STANDARD_DEXTERITY, IDC_STANDARD_CONSTITUTION, IDC_STANDARD_INTELLIGENCE,
        IDC_STANDARD_WISDOM, IDC_STANDARD_CHARISMA, IDC_STANDARD_STRENGTH_PERCENT, IDC_STANDARD_MALE,
        IDC_STANDARD_FEMALE, IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT, IDC_STANDARD_RACIAL_ENEMY,
        IDC_STANDARD_SPECIALIST}},
      {IDD_SPECIAL,
       {IDC_SPECIAL_STEALTH, IDC_SPECIAL_FIND_TRAPS, IDC_SPECIAL_OPEN_LOCKS, IDC_SPECIAL_PICK_POCKETS,
        IDC_SPECIAL_LONG_SWORD, IDC_SPECIAL_SHORT_SWORD, IDC_SPECIAL_BOW, IDC_SPECIAL_SPEAR, IDC_SPECIAL_BLUNT,
        IDC_SPECIAL_SPIKED, IDC_SPECIAL_AXE, IDC_SPECIAL_MISSILE, IDC_SPECIAL_PLAYER_MODEL, IDC_SPECIAL_HIT_POINTS,
        IDC_SPECIAL_ATTACKS, IDC_SPECIAL_MAX_QUANTITIES}},
      {IDD_ADVANCED,
       {IDC_ADVANCED_SAVE_DEATH, IDC_ADVANCED_SAVE_WANDS, IDC_ADVANCED_SAVE_POLYMORPH, IDC_ADVANCED_SAVE_BREATH,
        IDC_ADVANCED_SAVE_SPELL, IDC_ADVANCED_THAC0, IDC_ADVANCED_LORE, IDC_ADVANCED_LEVEL2_BOX, IDC_ADVANCED_LEVEL2,
        IDC_ADVANCED_LEVEL1_BOX, IDC_ADVANCED_LEVEL1, IDC_ADVANCED_LEVEL3_BOX, IDC_ADVANCED_LEVEL3}},
      {IDD_ABOUT, {IDC_ABOUT_OK, IDC_ABOUT_LOGO}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templateId);
    const std::span<const DialogItem> items = FindDialogTemplate(row.templateId)->items;
    std::vector<int> order;
    for (const DialogItem& item : items)
      if (item.id != -1) order.push_back(item.id);
    // The lists are compared unsorted on purpose: two items that change places keep the same set
    // of IDs but change the tab order.
    EXPECT_EQ(order, row.order);

    for (std::size_t n = 0; n < items.size(); ++n) {
      const DialogItem& item = items[n];
      // Only unnamed labels and group boxes go on from here. The level boxes have IDs, so their
      // places are already fixed by the order compared above.
      if (item.id != -1 || (item.kind != ControlKind::GroupBox && item.kind != ControlKind::Static)) continue;
      SCOPED_TRACE(item.text);
      // All four comparisons are strict, so an item never counts as surrounding itself, and a
      // label that touches the edge of the box is not inside it.
      const bool surroundsALabel = std::ranges::any_of(items, [&](const DialogItem& label) {
        return label.kind == ControlKind::Static && label.x > item.x && label.y > item.y &&
               label.x + label.cx < item.x + item.cx && label.y + label.cy < item.y + item.cy;
      });
      if (surroundsALabel) {
        // Positions count from 0, so the ninth item is 8 and the 20th is 19. Any other caption
        // falls through to 19 as well, so a further box around a label would fail unless it stood
        // at the place of "Weapons".
        const std::size_t at = std::string(item.text) == "Save Vs"      ? 0
                               : std::string(item.text) == "Attributes" ? 8
                                                                        : 19;
        EXPECT_EQ(n, at);
        continue;
      }
      // A label or a one-control box: the next item is a control, inside it or level with it.
      ASSERT_LT(n + 1, items.size());
      // The item that follows must have an ID, so two unnamed items in a row fail here unless the
      // first is a box around a label, which has been dealt with above.
      EXPECT_NE(items[n + 1].id, -1);
      // For a box, the next item's corner must lie right of the box's left edge and above its
      // bottom edge. For a label only the order is checked here.
      if (item.kind == ControlKind::GroupBox) {
        EXPECT_GT(items[n + 1].x, item.x);
        EXPECT_LT(items[n + 1].y, item.y + item.cy);
      }
    }
  }
}

// Each label holds its names one blank line apart, and the edits beside it stand 16 units apart,
// one per name, so every name is level with its edit.
TEST(DialogTemplates, MultiLineLabelsLineUpWithTheirEdits) {
  struct Row {
    int templateId;
    const char* text;
    // The edits stand in the same order as the names in the text, since the index in this list
    // gives the expected row.
    std::vector<int> edits;
  };
  const Row rows[] = {
      {IDD_STANDARD,
       "Str:\n\nDex:\n\nCon:\n\nInt:\n\nWis:\n\nCha:",
       {IDC_STANDARD_STRENGTH, IDC_STANDARD_DEXTERITY, IDC_STANDARD_CONSTITUTION, IDC_STANDARD_INTELLIGENCE,
        IDC_STANDARD_WISDOM, IDC_STANDARD_CHARISMA}},
      {IDD_SPECIAL,
       "L.Sword:\n\nS.Sword:\n\nBow:\n\nSpear:\n\nBlunt:\n\nSpiked:\n\nAxe:\n\nMissile:",
       {IDC_SPECIAL_LONG_SWORD, IDC_SPECIAL_SHORT_SWORD, IDC_SPECIAL_BOW, IDC_SPECIAL_SPEAR, IDC_SPECIAL_BLUNT,
        IDC_SPECIAL_SPIKED, IDC_SPECIAL_AXE, IDC_SPECIAL_MISSILE}},
      {IDD_ADVANCED,
       "Paralyzation, Poison and Death Magic:\n\nRod, Staff or Wand:\n\nPetrification or Polymorph:\n\n"
       "Breath Weapon:\n\nSpell:",
       {IDC_ADVANCED_SAVE_DEATH, IDC_ADVANCED_SAVE_WANDS, IDC_ADVANCED_SAVE_POLYMORPH, IDC_ADVANCED_SAVE_BREATH,
        IDC_ADVANCED_SAVE_SPELL}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.templateId);
    const DialogTemplate* t = FindDialogTemplate(row.templateId);
    ASSERT_NE(t, nullptr);
    // The first static item of each page has to be the multi-line label; a single-line label
    // placed before it would be picked instead and fail the text comparison.
    const auto label =
        std::ranges::find_if(t->items, [](const DialogItem& i) { return i.kind == ControlKind::Static; });
    ASSERT_NE(label, t->items.end());
    EXPECT_STREQ(label->text, row.text);
    EXPECT_EQ(label->style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
    const std::string text = label->text;
    // Two line breaks part each name from the next and none follows the last: six names need 2 *
    // (6 - 1) = 10, eight need 14.
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(text, '\n')), 2 * (row.edits.size() - 1));
    const DialogItem* first = FindItem(*t, row.edits.front());
    ASSERT_NE(first, nullptr);
    for (std::size_t k = 0; k < row.edits.size(); ++k) {
      const DialogItem* edit = FindItem(*t, row.edits[k]);
      ASSERT_NE(edit, nullptr) << row.edits[k];
      // Rows are counted from the first edit, so moving the whole block keeps the test passing.
      // The sixth edit, with k = 5, must lie 80 units below the first.
      EXPECT_EQ(edit->y, first->y + 16 * static_cast<int>(k)) << row.edits[k];
      EXPECT_GT(edit->x, label->x) << row.edits[k];
    }
  }
}

// Every control a person can change starts disabled; labels, group boxes and the About box's
// button, icon and frame do not. Every item is a visible child.
TEST(DialogTemplates, DisabledAtStartExactlyTheEditableControls) {
  for (int id : {IDD_STANDARD, IDD_SPECIAL, IDD_ABOUT, IDD_ADVANCED}) {
    const DialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr);
    for (std::size_t n = 0; n < t->items.size(); ++n) {
      const DialogItem& item = t->items[n];
      // The position is part of the trace, counted from 1, because unnamed items all show the same
      // ID of -1.
      SCOPED_TRACE(testing::Message() << "template " << id << " item " << n + 1 << " id " << item.id);
      // The comparison works both ways: an editable control that starts enabled fails, and so does
      // a label or box that starts disabled.
      EXPECT_EQ((item.style & WS_DISABLED) != 0, IsEditable(item.kind));
      EXPECT_TRUE(Has(item.style, WS_CHILD | WS_VISIBLE));
    }
  }
}

// The edits of each page are the edit rows of its control table.
TEST(DialogTemplates, EveryEditIsNumberOnlyButThac0) {
  const std::uint32_t editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL;
  // The index serves both PageTemplates and PageControlTables, so the two must list the pages in
  // the same order. If they differ, the edits of one page are compared with the rows of another.
  for (std::size_t tab = 0; tab < std::size(PageTemplates); ++tab) {
    const int id = PageTemplates[tab];
    std::vector<int> edits;
    for (const DialogItem& item : FindDialogTemplate(id)->items) {
      if (item.kind != ControlKind::Edit) continue;
      SCOPED_TRACE(testing::Message() << "template " << id << " edit " << item.id);
      edits.push_back(item.id);
      // ES_NUMBER lets only digits be typed, which would shut out a minus sign. This one edit must
      // be without it, and every other edit must have it.
      const bool thac0 = id == IDD_ADVANCED && item.id == IDC_ADVANCED_THAC0;
      EXPECT_EQ(item.style, thac0 ? editStyle : editStyle | ES_NUMBER);
      EXPECT_EQ(item.exStyle, WS_EX_STATICEDGE);
    }
    std::vector<int> editRows;
    // Both kinds of edit rows count, since both are edits in the template; rows of other kinds
    // belong to radio buttons, lists or check boxes and are left out.
    for (const PageControl& control : PageControlTables[tab])
      if (control.kind == EntryKind::NumberEdit || control.kind == EntryKind::SignedEdit)
        editRows.push_back(control.id);
    EXPECT_EQ(Sorted(edits), Sorted(editRows)) << "template " << id;
  }
}

// Compares the captions of the centred boxes with the full expected set, so a box centred by
// mistake fails as well as one that has lost its centring.
TEST(DialogTemplates, GroupBoxesCentredWhereTheirPageCentresThem) {
  struct Row {
    int templateId;
    std::set<std::string> centred;  // group boxes named by caption, the level boxes by ID
  };
  const Row rows[] = {
      {IDD_STANDARD, {}},
      {IDD_SPECIAL,
       {"Stealth", "Find Traps", "Open Locks", "Pick Pockets", "Player Model (some are identical)", "Hit Point Base",
        "Num of Attacks"}},
      {IDD_ADVANCED,
       {"THAC0 Base", "Lore Rating", std::to_string(IDC_ADVANCED_LEVEL1_BOX), std::to_string(IDC_ADVANCED_LEVEL2_BOX),
        std::to_string(IDC_ADVANCED_LEVEL3_BOX)}},
  };
  for (const Row& row : rows) {
    std::set<std::string> centred;
    // Without this count a page that had lost all its group boxes would still pass where no
    // centred box is expected, as on the standard page.
    int groups = 0;
    for (const DialogItem& item : FindDialogTemplate(row.templateId)->items) {
      if (item.kind != ControlKind::GroupBox) continue;
      ++groups;
      // The button type is a number in the low bits, not a set of flags, so it has to be masked
      // out and compared as a whole.
      EXPECT_EQ(item.style & BS_TYPEMASK, BS_GROUPBOX);
      // A WS_GROUP on a box would begin a new group at that point and could cut the radio buttons
      // off from the group they share.
      EXPECT_EQ(item.style & WS_GROUP, 0u) << item.text;
      // BS_CENTER is BS_LEFT and BS_RIGHT together, so both bits have to be set; a plain test for
      // a nonzero result would take a left-aligned box for a centred one. A box with an empty
      // caption goes in under its ID as decimal text.
      if (Has(item.style, BS_CENTER)) centred.insert(*item.text != '\0' ? item.text : std::to_string(item.id));
    }
    EXPECT_EQ(centred, row.centred) << row.templateId;
    EXPECT_GT(groups, 0);
  }
  // The empty captions are what makes the set above fall back on IDs for these three boxes.
  const DialogTemplate* advanced = FindDialogTemplate(IDD_ADVANCED);
  for (int box : {IDC_ADVANCED_LEVEL1_BOX, IDC_ADVANCED_LEVEL2_BOX, IDC_ADVANCED_LEVEL3_BOX})
    EXPECT_STREQ(FindItem(*advanced, box)->text, "") << box;
}

// "Female" stands left of "Male" on one line; both auto radio buttons share the page's one group
// and are left out of the tab order.
TEST(DialogTemplates, GenderButtonsFemaleLeftOfMaleInOneGroup) {
  const DialogTemplate* standard = FindDialogTemplate(IDD_STANDARD);
  const DialogItem* male = FindItem(*standard, IDC_STANDARD_MALE);
  const DialogItem* female = FindItem(*standard, IDC_STANDARD_FEMALE);
  ASSERT_NE(male, nullptr);
  ASSERT_NE(female, nullptr);
  EXPECT_STREQ(male->text, "Male");
  EXPECT_STREQ(female->text, "Female");
  // The right edge of "Female" must end before "Male" begins, so the two buttons may neither touch
  // nor overlap.
  EXPECT_LT(female->x + female->cx, male->x);
  EXPECT_EQ(female->y, male->y);
  for (const DialogItem* radio : {male, female}) {
    EXPECT_EQ(radio->kind, ControlKind::RadioButton);
    EXPECT_EQ(radio->style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    EXPECT_EQ(radio->style & (WS_TABSTOP | WS_GROUP), 0u);
  }
  int grouped = 0;
  // Each comparison adds 0 or 1. Together with the check of item 0 below, a total of 1 shows that
  // the only group begins at the first item, so it runs to the end of the page and takes in both
  // radio buttons.
  for (const DialogItem& item : standard->items) grouped += (item.style & WS_GROUP) != 0;
  EXPECT_EQ(grouped, 1);
  EXPECT_NE(standard->items[0].style & WS_GROUP, 0u);
}

TEST(DialogTemplates, ChoiceListsAreUnsortedDropDownLists) {
  const std::uint32_t listStyle =
      WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_DISABLED;
  // Filled page by page and in template order, then compared unsorted, so the test also fixes
  // which lists exist and the order in which they come.
  std::vector<int> lists;
  for (int id : PageTemplates)
    for (const DialogItem& item : FindDialogTemplate(id)->items)
      if (item.kind == ControlKind::ComboBox) {
        lists.push_back(item.id);
        EXPECT_EQ(item.style, listStyle) << item.id;  // nothing else, so no CBS_SORT
      }
  EXPECT_EQ(lists, (std::vector<int>{IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT,
                                     IDC_STANDARD_RACIAL_ENEMY, IDC_STANDARD_SPECIALIST, IDC_SPECIAL_PLAYER_MODEL}));

  const DialogItem* check = FindItem(*FindDialogTemplate(IDD_SPECIAL), IDC_SPECIAL_MAX_QUANTITIES);
  ASSERT_NE(check, nullptr);
  // The caption is compared letter for letter, in the spelling that the program shows.
  EXPECT_STREQ(check->text, "Max Quantitys");
  EXPECT_EQ(check->style, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED);
}

TEST(DialogTemplates, AboutBoxButtonIconAndFrame) {
  const DialogTemplate* about = FindDialogTemplate(IDD_ABOUT);
  // This check is fatal because the items are then read by index 0, 1 and 2.
  ASSERT_EQ(about->items.size(), 3u);
  const DialogItem& button = about->items[0];
  EXPECT_EQ(button.kind, ControlKind::PushButton);
  EXPECT_STREQ(button.text, "Skaldrun v2.1");
  EXPECT_EQ(button.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
  EXPECT_EQ(button.exStyle, WS_EX_TRANSPARENT);
  // Position and size are compared as one list, so a failure prints all four numbers together.
  EXPECT_EQ(std::vector<int>({button.x, button.y, button.cx, button.cy}), std::vector<int>({52, 20, 80, 20}));

  const DialogItem& icon = about->items[1];
  EXPECT_EQ(icon.kind, ControlKind::IconStatic);
  // The icon item carries its resource number as decimal text, here 102, in place of a caption.
  // The comparison with a std::string goes by content, not by pointer.
  EXPECT_EQ(icon.text, std::to_string(IDI_PROGRAM));
  EXPECT_EQ(icon.style, WS_CHILD | WS_VISIBLE | SS_ICON);
  EXPECT_EQ(icon.exStyle, WS_EX_TRANSPARENT);

  const DialogItem& frame = about->items[2];
  EXPECT_EQ(frame.kind, ControlKind::Frame);
  EXPECT_STREQ(frame.text, "");
  EXPECT_EQ(frame.style, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME);
  EXPECT_EQ(frame.exStyle, 0u);
  // The frame leaves an even margin of 8 units inside the 152 by 60 box: 8 + 136 + 8 across and 8
  // + 44 + 8 down.
  EXPECT_EQ(std::vector<int>({frame.x, frame.y, frame.cx, frame.cy}), std::vector<int>({8, 8, 136, 44}));
}

}  // namespace
