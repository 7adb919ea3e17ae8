// The Special page: the thief skills as effective values, weapon proficiencies, attacks, hit
// points, the player model and the "Max Quantitys" option. It does not commit after a refresh, so
// a file opened while it is shown appears as stored until the next commit.
#include "document/editor_state.h"
#include "pages/pages.h"
#include "pages/thief_skills.h"

namespace {

constexpr int HitPointEdit = 1038;
constexpr int AttacksEdit = 1040;
constexpr int PlayerModelList = 1041;
constexpr int MaxQuantitiesCheck = 1047;

constexpr std::uint32_t EffectiveCap = 255;
constexpr std::uint32_t ProficiencyCap = 7;
constexpr std::uint32_t AttacksCap = 5;
constexpr std::uint32_t HitPointCap = 32622;

struct SkillEdit {
  int id;
  ThiefSkill skill;
};

// In the order the page reloads and commits them: the order of the base fields.
// edit  skill
constexpr SkillEdit SkillEdits[] = {
    {1030, ThiefSkill::OpenLocks},
    {1028, ThiefSkill::Stealth},
    {1029, ThiefSkill::FindTraps},
    {1031, ThiefSkill::PickPockets},
};

struct NumberBinding {
  int id;
  const Field* field;
};

// The edit IDs do not follow the fields' order: 1038 in the middle is the hit point edit.
// edit  field
constexpr NumberBinding ProficiencyEdits[] = {
    {1042, &fields::profLongSword},
    {1032, &fields::profShortSword},
    {1033, &fields::profBow},
    {1034, &fields::profSpear},
    {1035, &fields::profBlunt},
    {1036, &fields::profSpiked},
    {1037, &fields::profAxe},
    {1039, &fields::profMissile},
};

constexpr int EnableList[] = {1030, 1028, 1029, 1031, 1042, 1032, 1033, 1034,
                              1035, 1036, 1037, 1039, 1041, 1047, 1040, 1038};

std::uint8_t Byte(const CharacterImage& image, const Field& field) {
  return static_cast<std::uint8_t>(FieldValue(image, field));
}

void FillPage(HWND page) {
  SetChecked(page, MaxQuantitiesCheck, Editor().maxQuantitiesFlag ? BST_CHECKED : BST_UNCHECKED);
  FillChoiceList(page, PlayerModelList, PlayerModelChoices);
}

void ReloadPage(HWND page) {
  if (!Editor().image) return;
  const CharacterImage& image = *Editor().image;
  for (const SkillEdit& edit : SkillEdits) {
    const ThiefSkillInfo& skill = ThiefSkillRecord(edit.skill);
    SetDlgItemInt(page, edit.id,
                  ThiefSkillEffective(edit.skill, Byte(image, *skill.base), Byte(image, fields::race),
                                      Byte(image, fields::dexterity)),
                  FALSE);
  }
  for (const NumberBinding& edit : ProficiencyEdits) SetDlgItemInt(page, edit.id, Byte(image, *edit.field), FALSE);
  SetDlgItemInt(page, AttacksEdit, Byte(image, fields::numAttacks), FALSE);
  SetDlgItemInt(page, HitPointEdit, static_cast<UINT>(FieldValue(image, fields::maxHitPoints)), FALSE);
  SelectChoiceByCode(page, PlayerModelList, PlayerModelChoices,
                     static_cast<std::int32_t>(FieldValue(image, fields::playerModel)));
}

void CommitPage(HWND page) {
  EditorState& doc = Editor();
  if (!doc.image) return;
  CharacterImage& image = *doc.image;
  for (const SkillEdit& edit : SkillEdits) {
    const auto effective = static_cast<std::uint8_t>(TypedNumber(page, edit.id, EffectiveCap));
    StoreField(image, *ThiefSkillRecord(edit.skill).base,
               ThiefSkillBase(edit.skill, effective, Byte(image, fields::race), Byte(image, fields::dexterity)));
  }
  for (const NumberBinding& edit : ProficiencyEdits)
    StoreField(image, *edit.field, TypedNumber(page, edit.id, ProficiencyCap));
  StoreField(image, fields::numAttacks, TypedNumber(page, AttacksEdit, AttacksCap));
  const std::uint32_t hitPoints = TypedNumber(page, HitPointEdit, HitPointCap);
  StoreField(image, fields::maxHitPoints, hitPoints);
  StoreField(image, fields::currentHitPoints, hitPoints);
  StoreField(image, fields::playerModel, GetSelectedCode(page, PlayerModelList));
  doc.maxQuantitiesFlag = IsChecked(page, MaxQuantitiesCheck) == 1;
}

void SyncDependentControls(HWND) {}

}  // namespace

const PageDefinition SpecialPage = {
    "Special", 104, FillPage, ReloadPage, CommitPage, SyncDependentControls, EnableList, false,
};

LRESULT SpecialPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunPageProcedure(SpecialPage, dialog, message, wParam, lParam);
}
