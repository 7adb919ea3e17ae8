// The Advanced page: saving throws, THAC0 (the one signed field), lore and the three class
// levels, whose boxes are captioned after the stored class at every commit.
#include "pages/advanced_page.h"

#include "document/editor_state.h"
#include "pages/pages.h"

#include <string>

namespace {

constexpr int Thac0Edit = 1049;

struct NumberBinding {
  int id;
  const Field* field;
  std::uint32_t cap;
};

// In the order the page reloads and commits them; THAC0 sits between the saves and lore.
// edit  field                     cap
constexpr NumberBinding SaveEdits[] = {
    {1048, &fields::saveDeath,     255},
    {1029, &fields::saveWands,     255},
    {1030, &fields::savePolymorph, 255},
    {1031, &fields::saveBreath,    255},
    {1032, &fields::saveSpell,     255},
};
// The level edits do not follow their IDs: level1 is 1053 at the left, level2 1052 in the middle.
constexpr NumberBinding LaterEdits[] = {
    {1050, &fields::lore,          255},
    {1053, &fields::level1,        20},
    {1052, &fields::level2,        20},
    {1054, &fields::level3,        20},
};

// The level boxes, left to right.
constexpr int LevelBoxes[] = {1051, 1055, 1056};

constexpr int EnableList[] = {1048, 1029, 1030, 1031, 1032, 1049, 1050, 1053, 1052, 1054};

void FillPage(HWND) {}

void ReloadPage(HWND page) {
  if (!Editor().image) return;
  const CharacterImage& image = *Editor().image;
  for (const NumberBinding& edit : SaveEdits)
    SetDlgItemInt(page, edit.id, static_cast<UINT>(FieldValue(image, *edit.field)), FALSE);
  SetDlgItemInt(page, Thac0Edit, static_cast<UINT>(FieldValue(image, fields::thac0)), TRUE);
  for (const NumberBinding& edit : LaterEdits)
    SetDlgItemInt(page, edit.id, static_cast<UINT>(FieldValue(image, *edit.field)), FALSE);
}

void CommitPage(HWND page) {
  if (!Editor().image) return;
  CharacterImage& image = *Editor().image;
  for (const NumberBinding& edit : SaveEdits) StoreField(image, *edit.field, TypedNumber(page, edit.id, edit.cap));
  // No cap: the byte takes the typed number modulo 256.
  StoreField(image, fields::thac0, static_cast<std::int32_t>(GetDlgItemInt(page, Thac0Edit, nullptr, TRUE)));
  for (const NumberBinding& edit : LaterEdits) StoreField(image, *edit.field, TypedNumber(page, edit.id, edit.cap));
}

void SyncDependentControls(HWND page) {
  if (!Editor().image) return;
  const auto& row = ClassLevelRow(static_cast<std::uint8_t>(FieldValue(*Editor().image, fields::charClass)));
  for (std::size_t box = 0; box < std::size(LevelBoxes); ++box) SetLevelCaption(page, LevelBoxes[box], row[box]);
}

}  // namespace

const ClassLevelNames& ClassLevelRow(std::uint8_t charClass) {
  return ClassLevelLabels[charClass < std::size(ClassLevelLabels) ? charClass : 0];
}

void SetLevelCaption(HWND page, int boxId, const char* name) {
  const std::string caption = name != nullptr ? std::string(name) + " Level" : std::string();
  SetWindowTextA(GetDlgItem(page, boxId), caption.c_str());
}

const PageDefinition AdvancedPage = {
    "Advanced", 111, FillPage, ReloadPage, CommitPage, SyncDependentControls, EnableList, true,
};

LRESULT AdvancedPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(AdvancedPage, dialog, message, wParam, lParam);
}
