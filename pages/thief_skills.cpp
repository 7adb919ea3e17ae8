// The thief-skill conversions over the constant tables of thief_skills.h.
#include "pages/thief_skills.h"

namespace {

constexpr ThiefAdjustment NoAdjustment{0, 0, 0, 0};

// A race code or Dexterity beyond its table reads as a row of zeros, so both directions agree.
const ThiefAdjustment& RaceRow(std::uint8_t race) {
  return race < std::size(ThiefRaceAdjustment) ? ThiefRaceAdjustment[race] : NoAdjustment;
}

const ThiefAdjustment& DexRow(std::uint8_t dexterity) {
  return dexterity < std::size(ThiefDexAdjustment) ? ThiefDexAdjustment[dexterity] : NoAdjustment;
}

int TotalAdjustment(ThiefSkill skill, std::uint8_t race, std::uint8_t dexterity) {
  const ThiefSkillInfo& info = ThiefSkillRecord(skill);
  return RaceRow(race).*info.column + DexRow(dexterity).*info.column + info.constant;
}

// A field as the conversions take it: one byte of the file, whatever the field's width.
std::uint8_t Byte(const CharacterImage& image, const Field& field) {
  return static_cast<std::uint8_t>(FieldValue(image, field));
}

}  // namespace

// The sums are formed in int and reduced once; conversion to an unsigned byte is modulo 256.
std::uint8_t ThiefSkillEffective(ThiefSkill skill, std::uint8_t base, std::uint8_t race, std::uint8_t dexterity) {
  return static_cast<std::uint8_t>(base + TotalAdjustment(skill, race, dexterity));
}

std::uint8_t ThiefSkillBase(ThiefSkill skill, std::uint8_t effective, std::uint8_t race, std::uint8_t dexterity) {
  return static_cast<std::uint8_t>(effective - TotalAdjustment(skill, race, dexterity));
}

std::uint8_t StoredEffectiveSkill(const CharacterImage& image, const ThiefSkillInfo& skill) {
  return ThiefSkillEffective(skill.skill, Byte(image, *skill.base), Byte(image, fields::race),
                             Byte(image, fields::dexterity));
}

void StoreEffectiveSkill(CharacterImage& image, const ThiefSkillInfo& skill, std::uint8_t effective) {
  StoreField(image, *skill.base,
             ThiefSkillBase(skill.skill, effective, Byte(image, fields::race), Byte(image, fields::dexterity)));
}
