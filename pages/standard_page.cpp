// The Standard page: abilities with exceptional strength, gender, race, class, alignment, and the
// class-dependent racial enemy and specialist lists. A change of race or Dexterity moves the
// stored thief-skill bases so that the effective values the Special page shows stay put.
#include "document/editor_state.h"
#include "pages/pages.h"
#include "pages/thief_skills.h"

#include <array>

namespace {

// The fill takes the specialist list before the racial enemy list, unlike the table.
constexpr int FillOrder[] = {IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT, IDC_STANDARD_SPECIALIST,
                             IDC_STANDARD_RACIAL_ENEMY};
static_assert(NamesEveryListOnce(FillOrder, StandardControls));

// The number edits first, then the gender buttons and the lists; the racial enemy and specialist
// lists are not on it: only SyncDependentControls enables them.
constexpr int EnabledLast[] = {IDC_STANDARD_MALE, IDC_STANDARD_RACE, IDC_STANDARD_CLASS, IDC_STANDARD_ALIGNMENT};
constexpr auto EnableList = EnableListMoving<EnabledCount(StandardControls)>(StandardControls, EnabledLast, 0);
static_assert(EnableListMatches(EnableList, StandardControls));

CharacterImage* Image() {
  auto& image = Editor().image;
  return image ? &*image : nullptr;
}

void FillPage(HWND page) { FillChoiceLists(page, StandardControls, FillOrder); }

void ReloadPage(HWND page) {
  if (const CharacterImage* image = Image()) ReloadControls(page, *image, StandardControls);
}

// The effective thief skills before a commit, when the character has any: all four bases 0
// means there are none to keep.
struct KeptSkills {
  bool any = false;
  std::array<std::uint8_t, std::size(ThiefSkills)> effective{};
};

KeptSkills EffectiveSkills(const CharacterImage& image) {
  KeptSkills kept;
  for (const ThiefSkillInfo& skill : ThiefSkills) kept.any |= FieldValue(image, *skill.base) != 0;
  if (kept.any)
    for (const ThiefSkillInfo& skill : ThiefSkills)
      kept.effective[static_cast<std::size_t>(skill.skill)] = StoredEffectiveSkill(image, skill);
  return kept;
}

// Rebases the kept skills on the race and Dexterity now stored, so they show as before.
void KeepEffectiveSkills(CharacterImage& image, const KeptSkills& kept) {
  if (!kept.any) return;
  for (const ThiefSkillInfo& skill : ThiefSkills)
    StoreEffectiveSkill(image, skill, kept.effective[static_cast<std::size_t>(skill.skill)]);
}

// Two steps: store the controls into their fields, then keep the effective thief skills that the
// new race and Dexterity would otherwise move.
void CommitPage(HWND page) {
  CharacterImage* image = Image();
  if (image == nullptr) return;
  const KeptSkills kept = EffectiveSkills(*image);
  StoreControls(page, *image, StandardControls);
  KeepEffectiveSkills(*image, kept);
}

// The forced "---" is display only: the commit stores neither list for a class that fails its test.
void SyncDependentList(HWND page, int id, std::span<const ChoiceEntry> table, bool applies) {
  if (!applies) SelectChoiceByCode(page, id, table, NO_CODE);
  EnableControl(page, id, applies ? 1 : 0);
}

void SyncDependentControls(HWND page) {
  const std::int32_t shownClass = GetSelectedCode(page, IDC_STANDARD_CLASS);
  SyncDependentList(page, IDC_STANDARD_SPECIALIST, SpecialistChoices, IsMageClass(shownClass));
  SyncDependentList(page, IDC_STANDARD_RACIAL_ENEMY, RacialEnemyChoices, IsRangerClass(shownClass));
}

}  // namespace

const PageDefinition StandardPage = {
    .tabText = "Standard",
    .templateId = IDD_STANDARD,
    .controls = StandardControls,
    .fillPage = FillPage,
    .reloadPage = ReloadPage,
    .commitPage = CommitPage,
    .syncDependentControls = SyncDependentControls,
    .enableList = EnableList,
    .commitsAfterRefresh = true,
};

LRESULT StandardPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(StandardPage, dialog, message, wParam, lParam);
}
