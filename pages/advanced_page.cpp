// The Advanced page: saving throws, THAC0 (the one signed field), lore and the three class
// levels, whose boxes are captioned after the stored class at every commit.
#include "pages/advanced_page.h"

#include "document/editor_state.h"
#include "pages/pages.h"

#include <string>

namespace {

// The level boxes, left to right.
constexpr int LevelBoxes[] = {IDC_ADVANCED_LEVEL1_BOX, IDC_ADVANCED_LEVEL2_BOX, IDC_ADVANCED_LEVEL3_BOX};

// Every control, in table order.
constexpr auto EnableList = EnableListInTableOrder<EnabledCount(AdvancedControls)>(AdvancedControls);
static_assert(EnableListMatches(EnableList, AdvancedControls));

void FillPage(HWND page) { FillChoiceLists(page, AdvancedControls); }

void ReloadPage(HWND page) {
  if (Editor().image) ReloadControls(page, *Editor().image, AdvancedControls);
}

void CommitPage(HWND page) {
  if (Editor().image) StoreControls(page, *Editor().image, AdvancedControls);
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
    .tabText = "Advanced",
    .templateId = IDD_ADVANCED,
    .controls = AdvancedControls,
    .fillPage = FillPage,
    .reloadPage = ReloadPage,
    .commitPage = CommitPage,
    .syncDependentControls = SyncDependentControls,
    .enableList = EnableList,
    .commitsAfterRefresh = true,
};

LRESULT AdvancedPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(AdvancedPage, dialog, message, wParam, lParam);
}
