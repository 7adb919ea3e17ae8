// The Special page: the thief skills as effective values, weapon proficiencies, attacks, hit
// points, the player model and the "Max Quantitys" option. It does not commit after a refresh, so
// a file opened while it is shown appears as stored until the next commit.
#include "document/editor_state.h"
#include "pages/pages.h"
#include "pages/thief_skills.h"

#include <algorithm>

namespace {

// The walk finds a skill by its base field, so every effective-skill row must store a base.
constexpr bool EverySkillRowStoresABase() {
  return std::all_of(std::begin(SpecialControls), std::end(SpecialControls), [](const PageControl& control) {
    return control.store != StoreRule::EffectiveSkill ||
           std::any_of(std::begin(ThiefSkills), std::end(ThiefSkills),
                       [&](const ThiefSkillInfo& skill) { return skill.base == control.field; });
  });
}
static_assert(EverySkillRowStoresABase());

// The list and the check box are enabled right after the proficiencies, ahead of attacks and hit
// points; every other control in table order.
constexpr int EnabledAhead[] = {IDC_SPECIAL_PLAYER_MODEL, IDC_SPECIAL_MAX_QUANTITIES};
constexpr auto EnableList =
    EnableListMoving<EnabledCount(SpecialControls)>(SpecialControls, EnabledAhead, IDC_SPECIAL_ATTACKS);
static_assert(EnableListMatches(EnableList, SpecialControls));

// The check box is set first, then the list filled.
void FillPage(HWND page) {
  SetCheckBoxes(page, SpecialControls);
  FillChoiceLists(page, SpecialControls);
}

void ReloadPage(HWND page) {
  if (Editor().image) ReloadControls(page, *Editor().image, SpecialControls);
}

void CommitPage(HWND page) {
  if (Editor().image) StoreControls(page, *Editor().image, SpecialControls);
}

void SyncDependentControls(HWND) {}

}  // namespace

const PageDefinition SpecialPage = {
    .tabText = "Special",
    .templateId = IDD_SPECIAL,
    .controls = SpecialControls,
    .fillPage = FillPage,
    .reloadPage = ReloadPage,
    .commitPage = CommitPage,
    .syncDependentControls = SyncDependentControls,
    .enableList = EnableList,
    .commitsAfterRefresh = false,
};

LRESULT SpecialPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(SpecialPage, dialog, message, wParam, lParam);
}
