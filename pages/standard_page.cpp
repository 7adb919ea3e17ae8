// The Standard page: abilities with exceptional strength, gender, race, class, alignment, and the
// class-dependent racial enemy and specialist lists. A change of race or Dexterity moves the
// stored thief-skill bases so that the effective values the Special page shows stay put.
#include "document/editor_state.h"
#include "pages/pages.h"
#include "pages/thief_skills.h"

#include <array>

namespace {

constexpr int StrengthEdit = 1000;
constexpr int StrengthPercentEdit = 1006;
constexpr int MaleRadio = 1007;
constexpr int FemaleRadio = 1008;
constexpr int RaceList = 1011;
constexpr int ClassList = 1012;
constexpr int AlignmentList = 1013;
constexpr int RacialEnemyList = 1015;
constexpr int SpecialistList = 1016;

constexpr std::uint32_t AbilityCap = 25;
constexpr std::uint32_t StrengthPercentCap = 100;
constexpr std::uint32_t ExceptionalStrength = 18;

struct NumberBinding {
  int id;
  const Field* field;
};

// The abilities after strength, in the order the page reloads and commits them.
// edit  field
constexpr NumberBinding OtherAbilities[] = {
    {1001, &fields::dexterity},
    {1002, &fields::constitution},
    {1003, &fields::intelligence},
    {1004, &fields::wisdom},
    {1005, &fields::charisma},
};

constexpr int EnableList[] = {1000, 1006, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1011, 1012, 1013};

CharacterImage* Image() {
  auto& image = Editor().image;
  return image ? &*image : nullptr;
}

std::int32_t Stored(const CharacterImage& image, const Field& field) {
  return static_cast<std::int32_t>(FieldValue(image, field));
}

void FillPage(HWND page) {
  FillChoiceList(page, RaceList, RaceChoices);
  FillChoiceList(page, ClassList, ClassChoices);
  FillChoiceList(page, AlignmentList, AlignmentChoices);
  FillChoiceList(page, SpecialistList, SpecialistChoices);
  FillChoiceList(page, RacialEnemyList, RacialEnemyChoices);
}

void ReloadPage(HWND page) {
  const CharacterImage* image = Image();
  if (image == nullptr) return;
  const bool male = Stored(*image, fields::gender) == 1;
  SetChecked(page, MaleRadio, male ? BST_CHECKED : BST_UNCHECKED);
  SetChecked(page, FemaleRadio, male ? BST_UNCHECKED : BST_CHECKED);
  SelectChoiceByCode(page, RaceList, RaceChoices, Stored(*image, fields::race));
  SelectChoiceByCode(page, ClassList, ClassChoices, Stored(*image, fields::charClass));
  SelectChoiceByCode(page, AlignmentList, AlignmentChoices, Stored(*image, fields::alignment));
  SetDlgItemInt(page, StrengthEdit, static_cast<UINT>(Stored(*image, fields::strength)), FALSE);
  SetDlgItemInt(page, StrengthPercentEdit, static_cast<UINT>(Stored(*image, fields::strengthPercent)), FALSE);
  for (const NumberBinding& edit : OtherAbilities)
    SetDlgItemInt(page, edit.id, static_cast<UINT>(Stored(*image, *edit.field)), FALSE);
  SelectChoiceByCode(page, RacialEnemyList, RacialEnemyChoices, Stored(*image, fields::racialEnemy));
  SelectChoiceByCode(page, SpecialistList, SpecialistChoices, Stored(*image, fields::specialist));
}

std::uint8_t Byte(const CharacterImage& image, const Field& field) {
  return static_cast<std::uint8_t>(FieldValue(image, field));
}

void CommitPage(HWND page) {
  CharacterImage* image = Image();
  if (image == nullptr) return;

  if (IsChecked(page, MaleRadio))
    StoreField(*image, fields::gender, 1);
  else if (IsChecked(page, FemaleRadio))
    StoreField(*image, fields::gender, 2);

  // All four bases 0 means the character has no thief skills to keep.
  bool keepSkills = false;
  for (const ThiefSkillInfo& skill : ThiefSkills) keepSkills |= Byte(*image, *skill.base) != 0;
  std::array<std::uint8_t, std::size(ThiefSkills)> effective{};
  if (keepSkills)
    for (const ThiefSkillInfo& skill : ThiefSkills)
      effective[static_cast<std::size_t>(skill.skill)] =
          ThiefSkillEffective(skill.skill, Byte(*image, *skill.base), Byte(*image, fields::race),
                              Byte(*image, fields::dexterity));

  const std::uint32_t strength = TypedNumber(page, StrengthEdit, AbilityCap);
  StoreField(*image, fields::strength, strength);
  StoreField(*image, fields::strengthPercent,
             strength == ExceptionalStrength ? TypedNumber(page, StrengthPercentEdit, StrengthPercentCap) : 0);
  for (const NumberBinding& edit : OtherAbilities)
    StoreField(*image, *edit.field, TypedNumber(page, edit.id, AbilityCap));

  if (const std::int32_t race = GetSelectedCode(page, RaceList); race != 0) StoreField(*image, fields::race, race);
  // The dependent lists follow the class chosen in the list, not the one stored so far.
  const std::int32_t chosenClass = GetSelectedCode(page, ClassList);
  if (IsRangerClass(chosenClass)) StoreField(*image, fields::racialEnemy, GetSelectedCode(page, RacialEnemyList));
  if (IsMageClass(chosenClass)) StoreField(*image, fields::specialist, GetSelectedCode(page, SpecialistList));
  if (chosenClass != 0) StoreField(*image, fields::charClass, chosenClass);
  if (const std::int32_t alignment = GetSelectedCode(page, AlignmentList); alignment != 0)
    StoreField(*image, fields::alignment, alignment);

  if (keepSkills)
    for (const ThiefSkillInfo& skill : ThiefSkills)
      StoreField(*image, *skill.base,
                 ThiefSkillBase(skill.skill, effective[static_cast<std::size_t>(skill.skill)],
                                Byte(*image, fields::race), Byte(*image, fields::dexterity)));
}

// The forced "---" is display only: the commit stores neither list for a class that fails its test.
void SyncDependentList(HWND page, int id, std::span<const ChoiceEntry> table, bool applies) {
  if (!applies) SelectChoiceByCode(page, id, table, NO_CODE);
  EnableControl(page, id, applies ? 1 : 0);
}

void SyncDependentControls(HWND page) {
  const std::int32_t shownClass = GetSelectedCode(page, ClassList);
  SyncDependentList(page, SpecialistList, SpecialistChoices, IsMageClass(shownClass));
  SyncDependentList(page, RacialEnemyList, RacialEnemyChoices, IsRangerClass(shownClass));
}

}  // namespace

const PageDefinition StandardPage = {
    "Standard", 101, FillPage, ReloadPage, CommitPage, SyncDependentControls, EnableList, true,
};

LRESULT StandardPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(StandardPage, dialog, message, wParam, lParam);
}
