// The dialog templates IDD_STANDARD, IDD_SPECIAL, IDD_ABOUT and IDD_ADVANCED as tables, and the lookup by resource ID.
// Every item carries WS_CHILD | WS_VISIBLE, as a control of a resource script does; every
// control a person can change starts WS_DISABLED and is enabled by its page once a file is open.
#include "resources/dialog_templates.h"

#include "resources/resource.h"

#include <iterator>

namespace {

using CK = ControlKind;

// Comes to 0x50000000. The bits are stored in the rows themselves, so a row that spells out its
// own style, as the three About box rows do, has to include both; without WS_VISIBLE the control
// would be created hidden.
constexpr std::uint32_t ChildStyle = WS_CHILD | WS_VISIBLE;
// SS_LEFT is 0 and adds no bit; it only names the static's type, so the sum is 0x50020000. One
// label control captions a whole column of edits: dialog fonts take 8 vertical units a line, so a
// name plus a blank line is 16 units, the step between the edits (64, 80, 96 and so on). Moving an
// edit off that step parts it from its name.
constexpr std::uint32_t LabelStyle = ChildStyle | SS_LEFT | WS_GROUP;
// BS_GROUPBOX is a type number in the low four bits, not a flag, so it must not be combined with
// another button type: 7 | 9 would give 15, a different type. There is no WS_DISABLED here, so the
// frames and their captions are not grayed while the controls inside them are.
constexpr std::uint32_t GroupStyle = ChildStyle | BS_GROUPBOX;
// BS_CENTER (0x0300) lies outside BS_TYPEMASK (0x000F), so the low four bits still read 7 and the
// control stays a group box; only its caption moves to the middle.
constexpr std::uint32_t CenteredGroupStyle = GroupStyle | BS_CENTER;
// Comes to 0x58812080. ES_NUMBER restricts typing to digits but sets no range, so limits on a
// value are not to be expected from the template. ES_AUTOHSCROLL lets the text grow past the width
// of the box, 28 or 32 units here; without it typing would stop at the edge. SignedEditStyle is
// derived from this constant, so a bit added here reaches the THAC0 edit too.
constexpr std::uint32_t NumberEditStyle =
    ChildStyle | WS_BORDER | WS_TABSTOP | WS_DISABLED | ES_NUMBER | ES_AUTOHSCROLL;
// THAC0 takes a minus sign, so its edit is the one without ES_NUMBER.
constexpr std::uint32_t SignedEditStyle = NumberEditStyle & ~ES_NUMBER;
// Comes to 0x58210403. CBS_DROPDOWNLIST allows a choice from the list but no typed text.
// CBS_NOINTEGRALHEIGHT keeps the dropped-down list at the height in the row instead of trimming it
// to whole lines, and WS_VSCROLL lets a list longer than that height scroll.
constexpr std::uint32_t ChoiceListStyle =
    ChildStyle | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_DISABLED;
// The automatic type clears the other radio buttons of the same group when one is chosen. A group
// runs until the next control with WS_GROUP, so Male and Female must stay together with no such
// control between them. Unlike the edits, lists and check box, this style has no WS_TABSTOP.
constexpr std::uint32_t RadioStyle = ChildStyle | BS_AUTORADIOBUTTON | WS_DISABLED;
// Comes to 0x58010003. The automatic type flips its own check mark on a click, so a handler should
// read the new state and not toggle it again.
constexpr std::uint32_t CheckStyle = ChildStyle | BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED;
// This value, 0x00020000, is the same number as WS_GROUP, so it has meaning only in the exStyle
// column. Put in the style column, it would start a new control group and draw no edge.
constexpr std::uint32_t EditExStyle = WS_EX_STATICEDGE;

// The three pages share one header: a hidden child of the tab control at (2, 16), 260 x 184.
constexpr std::uint32_t PageStyle = WS_CHILD | DS_SETFONT;
// 0x40000000 for WS_CHILD plus 0x40 for DS_SETFONT. Adding WS_VISIBLE would make it 0x50000040 and
// stop the build: the pages lie at the same place, so they would cover one another if they were
// created visible.
static_assert(PageStyle == 0x40000040);
// Unlike the pages, this is a popup that is visible once created. DS_CENTER decides where it
// appears, which is why the position in its table row is just 0, 0. DS_SETFONT goes with the font
// columns of the row, here as in PageStyle.
constexpr std::uint32_t AboutStyle = WS_POPUP | WS_VISIBLE | DS_CENTER | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL;

//   id                             kind             text                                  x    y   cx   cy  style               exStyle
constexpr DialogItem StandardPageItems[] = {
    // clang-format off
    {-1,                            CK::Static,      "Str:\n\nDex:\n\nCon:\n\nInt:\n\nWis:\n\nCha:",
                                                                                          16,  66,  20,  96, LabelStyle,         0},
    {IDC_STANDARD_STRENGTH,         CK::Edit,        "",                                  40,  64,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_DEXTERITY,        CK::Edit,        "",                                  40,  80,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_CONSTITUTION,     CK::Edit,        "",                                  40,  96,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_INTELLIGENCE,     CK::Edit,        "",                                  40, 112,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_WISDOM,           CK::Edit,        "",                                  40, 128,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_CHARISMA,         CK::Edit,        "",                                  40, 144,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_STANDARD_STRENGTH_PERCENT, CK::Edit,        "",                                  72,  64,  28,  15, NumberEditStyle,    EditExStyle},
    {-1,                            CK::GroupBox,    "Attributes",                         4,  40, 108, 140, GroupStyle,         0},
    {-1,                            CK::GroupBox,    "Gender",                             4,   4, 108,  32, GroupStyle,         0},
    {IDC_STANDARD_MALE,             CK::RadioButton, "Male",                              64,  16,  31,  10, RadioStyle,         0},
    {IDC_STANDARD_FEMALE,           CK::RadioButton, "Female",                            11,  16,  39,  10, RadioStyle,         0},
    {-1,                            CK::GroupBox,    "Race",                             119,   4, 135,  32, GroupStyle,         0},
    {IDC_STANDARD_RACE,             CK::ComboBox,    "",                                 130,  16, 115,  93, ChoiceListStyle,    0},
    {-1,                            CK::GroupBox,    "Class",                            120,  40, 135,  32, GroupStyle,         0},
    {IDC_STANDARD_CLASS,            CK::ComboBox,    "",                                 130,  52, 115, 110, ChoiceListStyle,    0},
    {-1,                            CK::GroupBox,    "Alignment",                        120, 112, 135,  32, GroupStyle,         0},
    {IDC_STANDARD_ALIGNMENT,        CK::ComboBox,    "",                                 130, 123, 115, 126, ChoiceListStyle,    0},
    {-1,                            CK::GroupBox,    "Racial Enemy (required for ranger)",
                                                                                         120, 148, 135,  32, GroupStyle,         0},
    {IDC_STANDARD_RACIAL_ENEMY,     CK::ComboBox,    "",                                 130, 160, 115, 104, ChoiceListStyle,    0},
    {-1,                            CK::GroupBox,    "Specialist",                       120,  76, 135,  32, GroupStyle,         0},
    {IDC_STANDARD_SPECIALIST,       CK::ComboBox,    "",                                 130,  88, 115, 104, ChoiceListStyle,    0},
    // clang-format on
};

//   id                          kind             text                                  x    y   cx   cy  style               exStyle
constexpr DialogItem SpecialPageItems[] = {
    // clang-format off
    {-1,                         CK::GroupBox,    "Stealth",                            4,   4,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_STEALTH,        CK::Edit,        "",                                  20,  18,  32,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::GroupBox,    "Find Traps",                        76,   4,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_FIND_TRAPS,     CK::Edit,        "",                                  92,  18,  32,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::GroupBox,    "Open Locks",                         4,  44,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_OPEN_LOCKS,     CK::Edit,        "",                                  20,  58,  32,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::GroupBox,    "Pick Pockets",                      76,  44,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_PICK_POCKETS,   CK::Edit,        "",                                  92,  58,  32,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::Static,      "L.Sword:\n\nS.Sword:\n\nBow:\n\nSpear:\n\nBlunt:\n\nSpiked:\n\nAxe:\n\nMissile:",
                                                                                      168,  34,  32, 124, LabelStyle,         0},
    {IDC_SPECIAL_LONG_SWORD,     CK::Edit,        "",                                 206,  32,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_SHORT_SWORD,    CK::Edit,        "",                                 206,  48,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_BOW,            CK::Edit,        "",                                 206,  64,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_SPEAR,          CK::Edit,        "",                                 206,  80,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_BLUNT,          CK::Edit,        "",                                 206,  96,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_SPIKED,         CK::Edit,        "",                                 206, 112,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_AXE,            CK::Edit,        "",                                 206, 128,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_MISSILE,        CK::Edit,        "",                                 206, 144,  28,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::GroupBox,    "Player Model (some are identical)",
                                                                                        4, 144, 135,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_PLAYER_MODEL,   CK::ComboBox,    "",                                  14, 159, 115,  93, ChoiceListStyle,    0},
    {-1,                         CK::GroupBox,    "Weapons",                          148,   4, 108, 176, GroupStyle,         0},
    {-1,                         CK::GroupBox,    "Hit Point Base",                     4, 104,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_HIT_POINTS,     CK::Edit,        "",                                  20, 118,  32,  15, NumberEditStyle,    EditExStyle},
    {-1,                         CK::GroupBox,    "Num of Attacks",                    76, 104,  64,  36, CenteredGroupStyle, 0},
    {IDC_SPECIAL_ATTACKS,        CK::Edit,        "",                                  92, 118,  32,  15, NumberEditStyle,    EditExStyle},
    {IDC_SPECIAL_MAX_QUANTITIES, CK::CheckBox,    "Max Quantitys",                     40,  88,  61,  10, CheckStyle,         0},
    // clang-format on
};

// The level boxes carry IDs because the page captions them after the class.
//   id                           kind             text                                  x    y   cx   cy  style               exStyle
constexpr DialogItem AdvancedPageItems[] = {
    // clang-format off
    {-1,                          CK::GroupBox,    "Save Vs",                            4,   4, 252,  96, GroupStyle,         0},
    {-1,                          CK::Static,      "Paralyzation, Poison and Death Magic:\n\nRod, Staff or Wand:\n\n"
     // clang-format on
     "Petrification or Polymorph:\n\nBreath Weapon:\n\nSpell:",
     // clang-format off
                                                                                        16,  16, 132,  76, LabelStyle,         0},
    {IDC_ADVANCED_SAVE_DEATH,     CK::Edit,        "",                                 216,  16,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_SAVE_WANDS,     CK::Edit,        "",                                 216,  32,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_SAVE_POLYMORPH, CK::Edit,        "",                                 216,  48,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_SAVE_BREATH,    CK::Edit,        "",                                 216,  64,  28,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_SAVE_SPELL,     CK::Edit,        "",                                 216,  80,  28,  15, NumberEditStyle,    EditExStyle},
    {-1,                          CK::GroupBox,    "THAC0 Base",                         4, 144,  64,  36, CenteredGroupStyle, 0},
    {IDC_ADVANCED_THAC0,          CK::Edit,        "",                                  20, 156,  32,  15, SignedEditStyle,    EditExStyle},
    {-1,                          CK::GroupBox,    "Lore Rating",                       76, 144,  64,  36, CenteredGroupStyle, 0},
    {IDC_ADVANCED_LORE,           CK::Edit,        "",                                  92, 156,  32,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_LEVEL2_BOX,     CK::GroupBox,    "",                                  76, 104,  64,  36, CenteredGroupStyle, 0},
    {IDC_ADVANCED_LEVEL2,         CK::Edit,        "",                                  92, 116,  32,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_LEVEL1_BOX,     CK::GroupBox,    "",                                   4, 104,  64,  36, CenteredGroupStyle, 0},
    {IDC_ADVANCED_LEVEL1,         CK::Edit,        "",                                  20, 116,  32,  15, NumberEditStyle,    EditExStyle},
    {IDC_ADVANCED_LEVEL3_BOX,     CK::GroupBox,    "",                                 148, 104,  64,  36, CenteredGroupStyle, 0},
    {IDC_ADVANCED_LEVEL3,         CK::Edit,        "",                                 164, 116,  32,  15, NumberEditStyle,    EditExStyle},
    // clang-format on
};

// The icon control's text is the number of the icon resource it shows, IDI_PROGRAM.
//   id              kind             text                                  x    y   cx   cy  style               exStyle
constexpr DialogItem AboutBoxItems[] = {
    // clang-format off
    {IDC_ABOUT_OK,   CK::PushButton,  "Skaldrun v" SKALDRUN_VERSION,       52,  20,  80,  20,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,                             WS_EX_TRANSPARENT},
    {IDC_ABOUT_LOGO, CK::IconStatic,  "102",                               19,  20,  21,  20,
     WS_CHILD | WS_VISIBLE | SS_ICON,                                                   WS_EX_TRANSPARENT},
    {-1,             CK::Frame,       "",                                   8,   8, 136,  44,
     WS_CHILD | WS_VISIBLE | SS_BLACKFRAME,                                             0},
    // clang-format on
};
// The check below reads the icon control by its index, 1. A row added or removed fails here first,
// as a prompt to look at that index again.
static_assert(std::size(AboutBoxItems) == 3);

// The decimal number a text spells, for the icon control's text.
constexpr int Decimal(const char* text) {
  // Starting from 0 makes an empty text give 0, so an item without text can't pass for an icon
  // number.
  int value = 0;
  // Each digit shifts the earlier ones up one place: "102" goes 1, 10, 102. The text must be
  // non-null and hold digits alone, since a sign or a space would be counted in as if it were a
  // digit. In a static_assert, a number too large for int is a compile error.
  for (; *text != '\0'; ++text) value = value * 10 + (*text - '0');
  // Reached at the terminating zero, with the digits read so far as the result.
  return value;
}
// IDI_PROGRAM is a constexpr int, which the preprocessor can't turn into a string, so the row
// repeats its number as the literal "102". This ties the two together: renumbering the icon, or
// moving the icon row away from index 1, stops the build instead of leaving the box with the wrong
// icon.
static_assert(Decimal(AboutBoxItems[1].text) == IDI_PROGRAM);

//   id            x  y   cx   cy   style       font             pt weight italic charset items
constexpr DialogTemplate DialogTemplates[] = {
    // clang-format off
    {IDD_STANDARD, 2, 16, 260, 184, PageStyle,  "MS Sans Serif", 8, 0,     false, 1,      StandardPageItems},
    {IDD_SPECIAL,  2, 16, 260, 184, PageStyle,  "MS Sans Serif", 8, 0,     false, 1,      SpecialPageItems},
    {IDD_ABOUT,    0, 0,  152, 60,  AboutStyle, "MS Sans Serif", 8, 0,     false, 1,      AboutBoxItems},
    {IDD_ADVANCED, 2, 16, 260, 184, PageStyle,  "MS Sans Serif", 8, 0,     false, 1,      AdvancedPageItems},
    // clang-format on
};
// A new template needs its row above and this count raised. Item counts need no such care, as each
// row's span takes its length from the item array.
static_assert(std::size(DialogTemplates) == 4);

}  // namespace

// The result points into the constant table, and its items span into the constant item arrays, so
// both stay valid for the whole run and the caller must not free them.
const DialogTemplate* FindDialogTemplate(int id) {
  // The loop variable has to be a reference: with a copy, &t would be the address of a local that
  // is gone after the return. Rows are tried in table order and the first match wins, so IDs must
  // stay unique; 108, for example, passes 101 and 104 and stops at the third row.
  for (const DialogTemplate& t : DialogTemplates)
    if (t.id == id) return &t;
  // Other resource numbers end here too, such as 103, which is the menu's, so a caller has to test
  // the result before using it.
  return nullptr;
}
