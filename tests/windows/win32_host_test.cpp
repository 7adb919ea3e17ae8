// The Win32 host's mirror under Wine, as the Qt host's widget tests do it offscreen, on the same
// page driver and so the same page host as the real main window: the program's pages made on real
// Windows controls of the right class, style and text; a change in the layer shown on the real
// control; and what a person does to a real control (a message Windows sends it) reaching the
// layer as the person call it stands for.
#include "document/character_image.h"
#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/host.h"
#include "platform/win32/win32_host.h"
#include "resources/resource.h"
#include "tests/support/character_builder.h"
#include "tests/support/page_driver.h"
#include "tests/windows/real_windows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace {

void OpenCharacter(const CharacterImage& image) {
  EditorState& doc = Editor();
  doc.image = image;
  doc.fullPath = "C:\\hero.chr";
  doc.fileName = std::string("hero.chr");
  doc.directory = "C:\\";
}

CharacterImage Hero() {
  return MakeCharacter({{&fields::strength, 10},
                        {&fields::dexterity, 10},
                        {&fields::race, 1},
                        {&fields::charClass, 2},
                        {&fields::gender, 1}});
}

std::int64_t Stored(const Field& field) { return FieldValue(*Editor().image, field); }

HWND Control(int id) { return GetDlgItem(CurrentPage(), id); }
void* Real(HWND window) { return win32::RealWindowOf(window); }

class Win32HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::Install();
    ReleaseEditorState();
  }
  void TearDown() override {
    StopPages();
    ReleaseEditorState();
  }
};

// The real window class of each kind of control, and the style bits of its type that the host
// gives it from the template's: buttons a click does not check by itself, since the layer does.
struct KindRow {
  ControlKind kind;
  const char* className;
  std::uint32_t (*type)(std::uint32_t templateStyle);
};

std::uint32_t Low(std::uint32_t style) { return style & 0xFFFF; }
std::uint32_t EditType(std::uint32_t style) { return Low(style | ES_AUTOHSCROLL); }
std::uint32_t RadioType(std::uint32_t style) { return (Low(style) & ~BS_TYPEMASK) | 4; }  // BS_RADIOBUTTON
std::uint32_t CheckType(std::uint32_t style) { return (Low(style) & ~BS_TYPEMASK) | 2; }  // BS_CHECKBOX
std::uint32_t NoType(std::uint32_t) { return 0; }  // the icon control's own class takes no style

constexpr KindRow Kinds[] = {
    // clang-format off
    {ControlKind::Static, "Static", Low},        {ControlKind::Edit, "Edit", EditType},
    {ControlKind::GroupBox, "Button", Low},      {ControlKind::RadioButton, "Button", RadioType},
    // clang-format on
    {ControlKind::CheckBox, "Button", CheckType},
    {ControlKind::ComboBox, "ComboBox", Low},
    {ControlKind::PushButton, "Button", Low},
    {ControlKind::IconStatic, "SkaldrunIcon", NoType},
    {ControlKind::Frame, "Static", Low},
};

const KindRow* RowOf(ControlKind kind) {
  for (const KindRow& row : Kinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

TEST_F(Win32HostTest, EveryControlOfEveryPageIsARealControlOfItsClassStyleAndText) {
  OpenCharacter(Hero());
  for (int tab = 0; tab < static_cast<int>(TabCount); ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    StartPages(tab);
    ASSERT_FALSE(CurrentPage()->children.empty());
    for (HWND control : CurrentPage()->children) {
      SCOPED_TRACE("control " + std::to_string(control->id) + " \"" + control->text + "\"");
      void* real = Real(control);
      ASSERT_NE(real, nullptr);
      const KindRow* row = RowOf(control->control);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(real::ClassName(real), row->className);
      if (row->type != NoType) {
        EXPECT_EQ(real::Style(real) & 0xFFFF, row->type(control->style));
      }
      EXPECT_NE(real::Style(real) & WS_CHILD, 0u);
      // The border is the template's: a number edit's single line (which the edit control draws
      // itself, taking WS_BORDER out of its style), never a sunken 3D edge.
      EXPECT_FALSE(real::ClientEdged(real));
      if (control->control != ControlKind::ComboBox && control->control != ControlKind::IconStatic) {
        EXPECT_EQ(real::Text(real), control->text);
      }
      EXPECT_EQ(real::Enabled(real), control->enabled != FALSE);
      EXPECT_EQ(real::Visible(real), control->visible != FALSE);
      if (control->control == ControlKind::ComboBox) {
        EXPECT_EQ(real::ItemCount(real), static_cast<int>(control->items.size()));
        EXPECT_EQ(real::Selection(real), control->selection);
      }
      if (control->control == ControlKind::RadioButton || control->control == ControlKind::CheckBox) {
        EXPECT_EQ(real::Checked(real), control->checkState == BST_CHECKED ? 1 : 0);
      }
    }
  }
}

TEST_F(Win32HostTest, ARealControlFollowsEveryChangeOfTheLayer) {
  OpenCharacter(Hero());
  StartPages(0);
  HWND strength = Control(IDC_STANDARD_STRENGTH);
  SetWindowTextA(strength, "18");
  EXPECT_EQ(real::Text(Real(strength)), "18");
  EnableWindow(strength, FALSE);
  EXPECT_FALSE(real::Enabled(Real(strength)));
  EnableWindow(strength, TRUE);
  EXPECT_TRUE(real::Enabled(Real(strength)));
  ShowWindow(strength, SW_HIDE);
  EXPECT_FALSE(real::Visible(Real(strength)));
  ShowWindow(strength, SW_SHOW);
  EXPECT_TRUE(real::Visible(Real(strength)));

  for (const int id : {IDC_STANDARD_MALE, IDC_STANDARD_FEMALE}) {
    for (const UINT state : {BST_CHECKED, BST_UNCHECKED}) {
      SendMessageA(Control(id), BM_SETCHECK, state, 0);
      EXPECT_EQ(real::Checked(Real(Control(id))), state == BST_CHECKED ? 1 : 0) << id;
    }
  }

  HWND race = Control(IDC_STANDARD_RACE);
  ASSERT_GE(race->items.size(), 3u);
  for (const int index : {2, 0, -1}) {
    SendMessageA(race, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EXPECT_EQ(real::Selection(Real(race)), index);
  }

  // The menu bar: an item the layer grays is grayed on the real menu.
  HMENU menu = GetMenu(MainWindow());
  ASSERT_NE(menu, nullptr);
  for (const UINT state : {MF_GRAYED, MF_ENABLED}) {
    EnableMenuItem(menu, IDM_SAVE, MF_BYCOMMAND | state);
    EXPECT_EQ(real::MenuItemGrayed(Real(MainWindow()), IDM_SAVE), state == MF_GRAYED ? 1 : 0);
  }
}

struct TypingRow {
  const char* name;
  int tab;
  int id;
  bool asText;        // set whole, as a paste that replaces all, rather than typed key by key
  const char* typed;  // into an emptied edit
  const char* shown;  // in the layer and the real edit alike
};

TEST_F(Win32HostTest, WhatAPersonTypesReachesTheLayerThroughTheEditsRules) {
  const TypingRow rows[] = {
      {"digits", 0, IDC_STANDARD_STRENGTH, false, "17", "17"},
      {"a number-only edit takes no letters", 0, IDC_STANDARD_STRENGTH, false, "1a7", "17"},
      {"a pasted letter is refused and the layer's text put back", 0, IDC_STANDARD_STRENGTH, true, "12x", ""},
      {"THAC0 takes any text", 2, IDC_ADVANCED_THAC0, false, "x-7", "x-7"},
      {"THAC0 takes a pasted text", 2, IDC_ADVANCED_THAC0, true, "-5", "-5"},
  };
  OpenCharacter(Hero());
  for (const TypingRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartPages(row.tab);
    HWND edit = Control(row.id);
    ASSERT_TRUE(edit->enabled);
    ASSERT_NE(Real(edit), nullptr);
    real::SetText(Real(edit), "");  // emptied as a person does, through the real edit
    ASSERT_EQ(GetWindowTextA(edit), "");
    if (row.asText)
      real::SetText(Real(edit), row.typed);
    else
      real::TypeCharacters(Real(edit), row.typed);
    EXPECT_EQ(GetWindowTextA(edit), row.shown);
    EXPECT_EQ(real::Text(Real(edit)), row.shown);
    StopPages();
  }
}

TEST_F(Win32HostTest, AClickOnARealRadioButtonIsThePersonsClick) {
  OpenCharacter(Hero());
  StartPages(0);
  HWND male = Control(IDC_STANDARD_MALE);
  HWND female = Control(IDC_STANDARD_FEMALE);
  HWND unchecked = male->checkState == BST_CHECKED ? female : male;
  HWND checked = unchecked == male ? female : male;
  real::Click(Real(unchecked));
  EXPECT_EQ(unchecked->checkState, static_cast<int>(BST_CHECKED));
  EXPECT_EQ(checked->checkState, static_cast<int>(BST_UNCHECKED));
  EXPECT_EQ(real::Checked(Real(unchecked)), 1);
  EXPECT_EQ(real::Checked(Real(checked)), 0);
}

TEST_F(Win32HostTest, APickInARealListIsThePersonsPickAndCommitsThePage) {
  OpenCharacter(Hero());
  StartPages(0);
  real::SetText(Real(Control(IDC_STANDARD_STRENGTH)), "15");
  HWND race = Control(IDC_STANDARD_RACE);
  real::Pick(Real(race), 1);
  EXPECT_EQ(race->selection, 1);
  EXPECT_EQ(Stored(fields::race), 2);
  EXPECT_EQ(Stored(fields::strength), 15);  // everything on the page goes in with the pick
  EXPECT_EQ(real::Selection(Real(race)), 1);
}

TEST_F(Win32HostTest, ARealTabClickShowsTheTabsPage) {
  OpenCharacter(Hero());
  StartPages(0);
  // What a person's click on the second tab does: the tab control selects it and tells its parent.
  SendMessageA(TabControl(), TCM_SETCURSEL, 1, 0);
  NMHDR header{TabControl(), 0, TCN_SELCHANGE};
  SendMessageA(MainWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  ASSERT_NE(CurrentPage(), nullptr);
  EXPECT_EQ(real::Selection(Real(TabControl())), 1);
  EXPECT_NE(Real(CurrentPage()), nullptr);
  EXPECT_TRUE(real::Visible(Real(CurrentPage())));
}

// The main window goes to the program's place from the work area's corner, wherever that corner
// lies, and wholly inside the work area where it fits: moved left or up by as much as it would
// stick out, never past the work area's left or top edge.
struct PlacementRow {
  real::Rect area;
  int x, y;        // the program's place, from the work area's corner
  bool fromRight;  // expected: its right edge on the work area's (else at the place)
  bool fromBottom;
};

constexpr PlacementRow Placements[] = {
    {{0, 0, 1024, 768}, 120, 60, false, false},
    {{200, 100, 1024, 768}, 120, 60, false, false},  // a task bar on the left and at the top
    {{0, 0, 1024, 700}, 120, 60, false, false},      // at the bottom
    {{300, 0, 1024, 768}, 500, 40, true, false},     // too far right for the window
    {{0, 200, 1024, 768}, 40, 400, false, true},     // too low
    {{300, 200, 1024, 768}, 600, 500, true, true},
};

TEST_F(Win32HostTest, TheMainWindowLiesAtTheProgramsPlaceInsideTheWorkAreaWithItsOrigin) {
  const real::Rect saved = real::WorkArea();
  OpenCharacter(Hero());
  for (const PlacementRow& row : Placements) {
    SCOPED_TRACE(testing::Message() << "work area (" << row.area.left << ", " << row.area.top << ")-(" << row.area.right
                                    << ", " << row.area.bottom << "), place (" << row.x << ", " << row.y << ")");
    real::SetWorkArea(row.area);
    // The program's desktop is the work area: its size.
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, row.area.right - row.area.left);
    EXPECT_EQ(desktop.bottom, row.area.bottom - row.area.top);
    StartPagesAt(0, row.x, row.y);
    const real::Rect shown = real::ScreenRect(Real(MainWindow()));
    EXPECT_EQ(shown.left, row.fromRight ? row.area.right - (shown.right - shown.left) : row.area.left + row.x);
    EXPECT_EQ(shown.top, row.fromBottom ? row.area.bottom - (shown.bottom - shown.top) : row.area.top + row.y);
    EXPECT_LE(shown.right, row.area.right);
    EXPECT_LE(shown.bottom, row.area.bottom);
    StopPages();
  }
  real::SetWorkArea(saved);
}

// Open and Save As are Windows' own dialogs, loaded when first asked for: what a person types into
// one and confirms comes back as the chosen path, and a cancel as none.
struct FileDialogRow {
  bool save;
  const char* name;  // in the temporary folder; none for a cancel
  bool exists;       // made before the dialog is shown
};

constexpr FileDialogRow FileDialogs[] = {
    {false, "hero.chr", true},
    {false, nullptr, false},
    {true, "ranger.chr", false},
    {true, nullptr, false},
};

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(Win32HostTest, TheFileDialogsAreWindowsOwnAndGiveBackWhatAPersonChose) {
  for (const FileDialogRow& row : FileDialogs) {
    SCOPED_TRACE(testing::Message() << (row.save ? "Save As, " : "Open, ") << (row.name ? row.name : "cancelled"));
    std::string path;
    if (row.name != nullptr) {
      path = real::TemporaryFile(row.name, "CHR V1.0");
      ASSERT_FALSE(path.empty());
      if (!row.exists) {
        ASSERT_TRUE(real::RemoveFile(path));
      }
    }
    OPENFILENAMEA settings;
    settings.lStructSize = 76;
    settings.lpstrFilter = "Character v1.0 Files (*.chr)\0*.chr\0";
    settings.nMaxFile = 255;
    settings.Flags = OFN_EXPLORER | OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                     (row.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    settings.lpstrDefExt = "chr";
    real::AnswerNextFileDialog(path);
    const BOOL chosen = row.save ? GetSaveFileNameA(&settings) : GetOpenFileNameA(&settings);
    EXPECT_EQ(real::AnsweredDialogClass(), "#32770");
    EXPECT_EQ(chosen != FALSE, row.name != nullptr);
    EXPECT_EQ(Lowered(settings.lpstrFile), Lowered(path));
    if (row.name != nullptr) {
      EXPECT_EQ(settings.lpstrFile.substr(settings.nFileOffset), row.name);
    }
    if (row.name != nullptr && row.exists) real::RemoveFile(path);
  }
}

// Moved to a screen of twice the resolution, the main window takes the place and size Windows
// suggests (larger only where a page needs more), and every control is made again in the dialog
// font at that resolution, about twice as large, and still inside its page.
TEST_F(Win32HostTest, AtAnotherResolutionEveryControlIsLaidOutAgainInThatResolutionsFont) {
  OpenCharacter(Hero());
  StartPages(0);
  void* frame = Real(MainWindow());
  const int fontAt96 = real::FontHeight(Real(Control(IDC_STANDARD_STRENGTH)));
  const real::Rect strAt96 = real::ScreenRect(Real(Control(IDC_STANDARD_STRENGTH)));
  const real::Rect before = real::ScreenRect(frame);
  const real::Rect suggested{40, 30, 40 + 2 * (before.right - before.left), 30 + 2 * (before.bottom - before.top)};
  real::ChangeDpi(frame, 192, suggested);

  const real::Rect after = real::ScreenRect(frame);
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.top, suggested.top);
  EXPECT_GE(after.right, suggested.right);
  EXPECT_GE(after.bottom, suggested.bottom);
  // Heights are negative: at least half as tall again.
  EXPECT_LT(real::FontHeight(Real(Control(IDC_STANDARD_STRENGTH))), fontAt96 * 3 / 2);
  const real::Rect str = real::ScreenRect(Real(Control(IDC_STANDARD_STRENGTH)));
  const int widthAt96 = strAt96.right - strAt96.left;
  // Dialog units follow the font's own letter widths, which grow with the resolution only roughly.
  EXPECT_GE(10 * (str.right - str.left), 17 * widthAt96);
  EXPECT_LE(10 * (str.right - str.left), 23 * widthAt96);
  const real::Rect page = real::ClientOnScreen(Real(CurrentPage()));
  for (HWND control : CurrentPage()->children) {
    const real::Rect r = real::ScreenRect(Real(control));
    EXPECT_TRUE(r.left >= page.left && r.top >= page.top && r.right <= page.right && r.bottom <= page.bottom)
        << "control " << control->id << " outside its page";
  }
}

LRESULT QuietBox(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A popup dialog is a window of its own on the screen: made at the resolution of the main window
// that owns it, and laid out again in its own font and size when it alone is moved to a screen of
// another resolution.
TEST_F(Win32HostTest, APopupDialogIsLaidOutAgainWhenItIsMovedToAnotherResolution) {
  OpenCharacter(Hero());
  StartPages(0);
  void* frame = Real(MainWindow());
  const int fontAt96 = real::FontHeight(Real(Control(IDC_STANDARD_STRENGTH)));
  const real::Rect before = real::ScreenRect(frame);
  real::ChangeDpi(frame, 192, {0, 0, 2 * (before.right - before.left), 2 * (before.bottom - before.top)});
  const int fontAt192 = real::FontHeight(Real(Control(IDC_STANDARD_STRENGTH)));
  ASSERT_LT(fontAt192, fontAt96 * 3 / 2);  // heights are negative

  HWND box = CreateDialogParamA(nullptr, IDD_ABOUT, CurrentPage()->parent, QuietBox, 0);
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->children.empty());
  const auto everyControlInside = [box] {
    const real::Rect client = real::ClientOnScreen(Real(box));
    for (HWND control : box->children) {
      const real::Rect r = real::ScreenRect(Real(control));
      EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
          << "control " << control->id << " outside the box";
    }
  };
  for (HWND control : box->children) {
    if (real::ClassName(Real(control)) == "Button") {
      EXPECT_EQ(real::FontHeight(Real(control)), fontAt192);
    }
  }
  everyControlInside();

  const real::Rect made = real::ScreenRect(Real(box));
  real::ChangeDpi(Real(box), 96, {10, 20, 10 + (made.right - made.left) / 2, 20 + (made.bottom - made.top) / 2});
  const real::Rect moved = real::ScreenRect(Real(box));
  EXPECT_EQ(moved.left, 10);
  EXPECT_EQ(moved.top, 20);
  for (HWND control : box->children) {
    if (real::ClassName(Real(control)) == "Button") {
      EXPECT_EQ(real::FontHeight(Real(control)), fontAt96);
    }
  }
  everyControlInside();
  // The main window stays at its own resolution.
  EXPECT_EQ(real::FontHeight(Real(Control(IDC_STANDARD_STRENGTH))), fontAt192);
  DestroyWindow(box);
}

}  // namespace
