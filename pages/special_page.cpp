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
  return std::ranges::all_of(SpecialControls, [](const PageControl& control) {
    return control.store != StoreRule::EffectiveSkill ||
           std::ranges::any_of(ThiefSkills, [&](const ThiefSkillInfo& skill) { return skill.base == control.field; });
  });
}
static_assert(EverySkillRowStoresABase());

// After the proficiencies the list and the check box, then attacks and hit points: not the table's
// order.
constexpr int EnableList[] = {
    IDC_SPECIAL_OPEN_LOCKS, IDC_SPECIAL_STEALTH,      IDC_SPECIAL_FIND_TRAPS, IDC_SPECIAL_PICK_POCKETS,
    IDC_SPECIAL_LONG_SWORD, IDC_SPECIAL_SHORT_SWORD,  IDC_SPECIAL_BOW,        IDC_SPECIAL_SPEAR,
    IDC_SPECIAL_BLUNT,      IDC_SPECIAL_SPIKED,       IDC_SPECIAL_AXE,        IDC_SPECIAL_MISSILE,
    IDC_SPECIAL_PLAYER_MODEL, IDC_SPECIAL_MAX_QUANTITIES, IDC_SPECIAL_ATTACKS, IDC_SPECIAL_HIT_POINTS,
};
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
