// Properties of the whole editor over generated characters and sessions: bytes no rule owns never
// change, a field changes only through its own rule, the editor's normalisation is idempotent, and
// the thief-skill conversions are exact inverses. Every failure prints the seed that replays it.
#include "document/code_tables.h"
#include "document/editor_state.h"
#include "pages/page_controls.h"
#include "pages/thief_skills.h"
#include "shell/shell_state.h"
#include "tests/properties/byte_rules.h"
#include "tests/properties/generator.h"
#include "tests/properties/session.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using session::Action;
using session::Played;
using session::Step;

// Plays generated sessions through the whole editor and judges them twice: after each action
// FieldRuleChecker compares the image with the one before, and after the run the files on disk go
// through the byte check. What a page may store is not listed by hand but read from the page
// tables into EditRules and FieldOwners before the tests start. The checker holds typed texts back
// until their page commits, then works out what the field must hold. Two more tests save a file
// repeatedly and run the thief-skill conversions over every byte value.
constexpr std::uint32_t FirstSeed = 20240501;
constexpr int Sessions = 600;

// The values index PageControlTables and pending and are compared with the page numbers a played
// action reports, so they must keep the order of the pages.
enum Tab { Standard = 0, Special = 1, Advanced = 2 };

// A number edit: the page it is on, the field it stores, the cap, and whether it reads signed.
struct EditRule {
  Tab page;
  int id;
  const Field* field;
  std::uint32_t cap;  // 0: the low bits of the signed number, no cap
};

// The edits whose typed number is stored as read, capped: every edit row of the pages' tables but
// the thief skills, stored as their bases, and the percentage, stored only beside a strength of 18.
std::vector<EditRule> EditRulesOfTheTables() {
  std::vector<EditRule> rules;
  for (int tab = Standard; tab <= Advanced; ++tab)
    for (const PageControl& control : PageControlTables[tab]) {
      const bool edit = control.kind == EntryKind::NumberEdit || control.kind == EntryKind::SignedEdit;
      // A BothHitPoints row is included because its own field takes the typed number as a Plain
      // one does; Compare looks at the second field separately. A signed row gets cap 0, which the
      // checker later takes as the mark to read the text as signed.
      if (edit && (control.store == StoreRule::Plain || control.store == StoreRule::BothHitPoints))
        rules.push_back({static_cast<Tab>(tab), control.id, control.field,
                         control.kind == EntryKind::SignedEdit ? 0 : control.cap});
    }
  return rules;
}
// Filled during static initialisation, so the page tables it walks must be ready by then.
const std::vector<EditRule> EditRules = EditRulesOfTheTables();

// The Special page's thief-skill edits, in ThiefSkill order.
constexpr int ThiefEdits[] = {IDC_SPECIAL_OPEN_LOCKS, IDC_SPECIAL_STEALTH, IDC_SPECIAL_FIND_TRAPS,
                              IDC_SPECIAL_PICK_POCKETS};

// Which pages own a field; the thief bases belong to both Standard (the rebase) and Special.
struct FieldOwner {
  const Field* field;
  bool standard, special, advanced;
};

// Every field with the pages whose tables store it; the Special page stores currentHitPoints
// beside maxHitPoints, and the Standard page's rebase moves the thief bases.
std::vector<FieldOwner> FieldOwnersOfTheTables() {
  std::vector<FieldOwner> owners;
  for (const Field* field : CharacterFields) {
    FieldOwner owner{field, false, false, false};
    // In Tab order, so that a tab number picks its flag.
    bool* const owns[] = {&owner.standard, &owner.special, &owner.advanced};
    for (int tab = Standard; tab <= Advanced; ++tab)
      for (const PageControl& control : PageControlTables[tab])
        if (control.field == field || (control.store == StoreRule::BothHitPoints && field == &fields::currentHitPoints))
          *owns[tab] = true;
    owner.standard = owner.standard || std::any_of(std::begin(ThiefSkills), std::end(ThiefSkills),
                                                   [&](const ThiefSkillInfo& skill) { return skill.base == field; });
    // A field no page stores keeps three false flags, and any change of it then counts as a
    // failure unless saving explains it.
    owners.push_back(owner);
  }
  return owners;
}
const std::vector<FieldOwner> FieldOwners = FieldOwnersOfTheTables();

// The edit's text read as the platform reads a number: blanks, a minus sign where signed, digits
// up to the first other character, saturating at the width.
std::int64_t ReadTyped(const std::string& text, bool isSigned) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  // In an unsigned edit the minus is simply the first character that is no digit, so "-5" reads as
  // 0.
  bool negative = false;
  if (isSigned && at < text.size() && text[at] == '-') negative = true, ++at;
  // Held at 2^33, above both 32-bit limits, so a long run of digits cannot overflow before the
  // final clamp.
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), std::int64_t{1} << 33);
  if (!isSigned) return std::min<std::int64_t>(value, UINT_MAX);
  return negative ? std::max<std::int64_t>(-value, INT_MIN) : std::min<std::int64_t>(value, INT_MAX);
}

template <typename Table>
bool HasCode(const Table& table, std::int64_t code) {
  return std::any_of(std::begin(table), std::end(table), [&](const ChoiceEntry& e) { return e.code == code; });
}

std::uint8_t Effective(int skill, const CharacterImage& image) {
  return StoredEffectiveSkill(image, ThiefSkills[skill]);
}

bool AllBasesZero(const CharacterImage& image) {
  for (const ThiefSkillInfo& info : ThiefSkills)
    if (FieldValue(image, *info.base) != 0) return false;
  return true;
}

// Follows one session action by action and checks each change of a field against the rule that
// owns it. The typed texts wait, per page, until that page's next commit.
struct FieldRuleChecker {
  std::optional<CharacterImage> before;
  std::map<int, std::string> pending[3];  // control ID -> text typed since the page's last commit
  std::string failure;

  void Fail(const Action& action, const std::string& what) {
    // Only the first failure is kept, as later ones may merely follow from it.
    if (failure.empty()) failure = "after \"" + session::Describe(action) + "\": " + what;
  }

  void Check(const Played& played) {
    const std::optional<CharacterImage>& now = Editor().image;
    const Action& action = played.action;
    const bool loads = action.step == Step::Open || action.step == Step::Restore;
    // A load replaces the whole image, so there is nothing to compare and the waiting texts are
    // void.
    if (played.ran && loads) {
      for (auto& typed : pending) typed.clear();
      before = now;
      return;
    }
    // Typing commits nothing by itself; a second text in the same control replaces the first.
    if (played.ran && action.step == Step::Type && played.pageBefore >= 0)
      pending[played.pageBefore][played.controlId] = action.text;
    // Without two images of one size there is no field-by-field comparison, and the new image just
    // becomes the next starting point.
    if (before && now && before->bytes.size() == now->bytes.size()) Compare(played, *before, *now);
    // Cleared after Compare, which still needs the texts of the pages that commit now.
    for (int page : Committed(played)) pending[page].clear();
    before = now;
  }

  // The pages whose commit sequence ran during the action.
  static std::vector<int> Committed(const Played& played) {
    std::vector<int> pages;
    if (!played.ran) return pages;
    switch (played.action.step) {
      case Step::Pick:
      case Step::Save:
      case Step::SaveAs:
        if (played.pageBefore >= 0) pages.push_back(played.pageBefore);
        break;
      case Step::Tab:
        // A change of tab counts for both pages, the one left and the one shown. Tabbing to the
        // page already shown lists it twice, which makes no difference to a search or a clear.
        if (played.pageBefore >= 0) pages.push_back(played.pageBefore);
        if (played.pageAfter >= 0) pages.push_back(played.pageAfter);
        break;
      default: break;
    }
    return pages;
  }

  void Compare(const Played& played, const CharacterImage& was, const CharacterImage& is) {
    const Action& action = played.action;
    const std::vector<int> committed = Committed(played);
    const auto commits = [&](int page) {
      return std::find(committed.begin(), committed.end(), page) != committed.end();
    };
    const bool writes = played.ran && (action.step == Step::Save || action.step == Step::SaveAs);
    const auto value = [&](const Field& f) { return FieldValue(is, f); };
    // Taken after the action, so a class picked now already decides whether the enemy and
    // specialist rules apply.
    const std::int64_t charClass = value(fields::charClass);

    for (const FieldOwner& owner : FieldOwners) {
      const Field& f = *owner.field;
      if (FieldValue(was, f) == value(f)) continue;
      const bool byPage = (owner.standard && commits(Standard)) || (owner.special && commits(Special)) ||
                          (owner.advanced && commits(Advanced));
      // Saving may also give a ranger the default racial enemy, even when the Standard page is not
      // the one committed.
      const bool byWrite = writes && &f == &fields::racialEnemy && value(f) == DefaultRangerEnemy &&
                           IsRangerClass(static_cast<std::int32_t>(charClass));
      if (!byPage && !byWrite)
        Fail(action, std::string(f.name) + " changed without its rule: " + std::to_string(FieldValue(was, f)) +
                         " became " + std::to_string(value(f)) + " (page " + std::to_string(played.pageBefore) +
                         " to " + std::to_string(played.pageAfter) + ")");
    }

    if (commits(Standard)) {
      if (value(fields::strength) != 18 && value(fields::strengthPercent) != 0 && FieldInImage(is, fields::strength))
        Fail(action, "strengthPercent beside a strength other than 18");
      if (value(fields::strengthPercent) > 100) Fail(action, "strengthPercent above 100");
      if (FieldInImage(is, fields::gender) && value(fields::gender) != 1 && value(fields::gender) != 2)
        Fail(action, "gender neither 1 nor 2");
      for (const Field* f : {&fields::race, &fields::charClass, &fields::alignment}) {
        // An unknown code that came with the file may stay; only a new value must be in the table
        // and not 0.
        if (FieldValue(was, *f) == value(*f)) continue;
        const bool known = f == &fields::race        ? HasCode(RaceChoices, value(*f))
                           : f == &fields::charClass ? HasCode(ClassChoices, value(*f))
                                                     : HasCode(AlignmentChoices, value(*f));
        if (!known || value(*f) == 0) Fail(action, std::string(f->name) + " took a code outside its table");
      }
      if (FieldValue(was, fields::racialEnemy) != value(fields::racialEnemy) &&
          !IsRangerClass(static_cast<std::int32_t>(charClass)))
        Fail(action, "racialEnemy stored for a class that is no ranger");
      if (FieldValue(was, fields::specialist) != value(fields::specialist) &&
          (!IsMageClass(static_cast<std::int32_t>(charClass)) ||
           !HasCode(SpecialistChoices, value(fields::specialist))))
        Fail(action, "specialist stored outside its rule");
      CheckRebase(played, was, is);
    }
    if (commits(Special)) {
      if (FieldInImage(is, fields::maxHitPoints) && value(fields::currentHitPoints) != value(fields::maxHitPoints) &&
          FieldInImage(is, fields::currentHitPoints))
        Fail(action, "currentHitPoints differs from maxHitPoints");
      if (FieldValue(was, fields::playerModel) != value(fields::playerModel) &&
          !HasCode(PlayerModelChoices, value(fields::playerModel)))
        Fail(action, "playerModel took a code outside its table");
    } else if (!commits(Standard) &&
               std::any_of(std::begin(ThiefSkills), std::end(ThiefSkills),
                           [&](const ThiefSkillInfo& i) { return FieldValue(was, *i.base) != value(*i.base); })) {
      Fail(action, "a thief base changed without a commit");
    }

    // What was typed is stored capped at the next commit of its page.
    for (const EditRule& rule : EditRules) {
      if (!commits(rule.page)) continue;
      const auto typed = pending[rule.page].find(rule.id);
      // No text typed since the last commit, or a field past the end of the file, leaves nothing
      // to compare.
      if (typed == pending[rule.page].end() || !FieldInImage(is, *rule.field)) continue;
      const std::int64_t read = ReadTyped(typed->second, rule.cap == 0);
      // Uncapped rows keep the low byte as a signed number: "300" gives 44 and "200" gives -56.
      // With a cap of 20, "300" gives 20.
      const std::int64_t expected =
          rule.cap == 0 ? static_cast<std::int8_t>(read & 0xFF) : std::min<std::int64_t>(read, rule.cap);
      if (value(*rule.field) != expected)
        Fail(action, std::string(rule.field->name) + " holds " + std::to_string(value(*rule.field)) + " after \"" +
                         typed->second + "\" was typed");
    }
    if (commits(Special))
      for (int skill = 0; skill < 4; ++skill) {
        const auto typed = pending[Special].find(ThiefEdits[skill]);
        if (typed == pending[Special].end() || !FieldInImage(is, *ThiefSkills[skill].base)) continue;
        // The skill is compared as shown, not as its base, because the base also depends on race
        // and Dexterity. A typed "300" is held to 255.
        const std::int64_t expected = std::min<std::int64_t>(ReadTyped(typed->second, false), 255);
        if (Effective(skill, is) != expected)
          Fail(action, std::string(ThiefSkills[skill].caption) + " is not what was typed");
      }
    // Beside another strength the typed percentage is not stored, and the check above wants 0
    // there.
    if (commits(Standard) && pending[Standard].count(IDC_STANDARD_STRENGTH_PERCENT) > 0 &&
        value(fields::strength) == 18 &&
        value(fields::strengthPercent) !=
            std::min<std::int64_t>(ReadTyped(pending[Standard][IDC_STANDARD_STRENGTH_PERCENT], false), 100))
      Fail(action, "strengthPercent is not what was typed");

    if (played.ran && action.step == Step::Pick && commits(Standard)) CheckPick(played, is);
  }

  // Race and Dexterity move the bases so that the shown skills stay, unless all four are 0.
  void CheckRebase(const Played& played, const CharacterImage& was, const CharacterImage& is) {
    const bool typedSkills = std::any_of(std::begin(ThiefEdits), std::end(ThiefEdits),
                                         [&](int id) { return pending[Special].count(id) > 0; });
    // Tabbing from Special with typed skills commits those too, so the shown values change by hand
    // and cannot be held to the old ones. The texts are still pending here because Check clears
    // them after Compare.
    if (played.pageBefore == Special && typedSkills) return;
    // A base outside a short file cannot take up a change of race or Dexterity, so nothing is
    // asked of it.
    for (const ThiefSkillInfo& info : ThiefSkills)
      if (!FieldInImage(is, *info.base)) return;
    if (AllBasesZero(was)) {
      if (!AllBasesZero(is)) Fail(played.action, "thief bases that were all 0 moved");
      return;
    }
    // Each side is worked out with its own race and Dexterity, so equal results mean the bases
    // took up the difference.
    for (int skill = 0; skill < 4; ++skill)
      if (Effective(skill, was) != Effective(skill, is))
        Fail(played.action, std::string(ThiefSkills[skill].caption) + " moved with race or Dexterity");
  }

  void CheckPick(const Played& played, const CharacterImage& is) {
    const std::int64_t code = played.pickedCode;
    const auto expect = [&](const Field& f, std::int64_t stored) {
      if (FieldInImage(is, f) && FieldValue(is, f) != stored)
        Fail(played.action, std::string(f.name) + " is not the entry picked");
    };
    // Race, class and alignment ask nothing of a pick with code 0, while the racial enemy and the
    // specialist are held to the picked code even at 0.
    switch (played.controlId) {
      case IDC_STANDARD_RACE:
        if (code != 0) expect(fields::race, code);
        break;
      case IDC_STANDARD_CLASS:
        if (code != 0) expect(fields::charClass, code);
        break;
      case IDC_STANDARD_ALIGNMENT:
        if (code != 0) expect(fields::alignment, code);
        break;
      case IDC_STANDARD_RACIAL_ENEMY: expect(fields::racialEnemy, code); break;
      case IDC_STANDARD_SPECIALIST: expect(fields::specialist, code); break;
      default: break;
    }
  }
};

class PropertyTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the program is reset while folder still exists.
  void TearDown() override { session::ResetProgram(); }
  ScratchFolder folder;
};

TEST_F(PropertyTest, SessionsChangeOnlyOwnedBytesAndOnlyThroughTheirRules) {
  std::set<std::vector<std::uint8_t>> files;
  std::set<std::string> sequences;
  int actionsPlayed = 0;
  for (std::uint32_t seed = FirstSeed; seed < FirstSeed + Sessions; ++seed) {
    // A fresh engine per seed lets any one session replay without those before it.
    Random random(seed);
    // Drawn before the actions from the same engine; swapping the two would change what a seed
    // stands for.
    const std::vector<std::uint8_t> file = GenerateCharacter(random);
    const std::vector<Action> actions = GenerateActions(random);
    files.insert(file);
    sequences.insert(session::Describe(actions));
    FieldRuleChecker checker;
    // The second callback hands the checker its starting image; with before empty, the first
    // action would go uncompared.
    actionsPlayed += session::Run(
        file, actions, [&](const Played& played) { checker.Check(played); }, [&] { checker.before = Editor().image; });
    const std::string bytes = CheckWrittenFiles(file);
    // The field failure is asserted first, since it names the action that caused it.
    ASSERT_EQ(checker.failure, "") << "seed " << seed << ": " << session::Describe(actions);
    ASSERT_EQ(bytes, "") << "seed " << seed << ": " << session::Describe(actions);
  }
  std::printf("properties: %zu distinct files, %zu distinct action sequences, %d actions played\n", files.size(),
              sequences.size(), actionsPlayed);
}

// Showing every page and saving: the image the editor normalises to does not move again.
TEST_F(PropertyTest, NormalisingTwiceGivesTheSameBytesAsOnce) {
  // Visits pages 1, 2 and 0, so each page commits at least once before the save.
  const std::vector<Action> showAndSave = {
      {Step::Tab, 0, 1, {}}, {Step::Tab, 0, 2, {}}, {Step::Tab, 0, 0, {}}, {Step::Save, 0, 0, {}}};
  std::vector<Action> twice = showAndSave;
  twice.insert(twice.end(), showAndSave.begin(), showAndSave.end());
  int files = 0;
  for (std::uint32_t seed = FirstSeed; seed < FirstSeed + Sessions / 2; ++seed) {
    Random random(seed);
    const std::vector<std::uint8_t> file = GenerateCharacter(random);
    session::Run(file, showAndSave);
    // Read now because the next run uses the same file name.
    const std::vector<std::uint8_t> once = ReadWholeFile(session::HeroFile);
    // The saved result, loaded afresh, must come back unchanged.
    session::Run(once, showAndSave);
    ASSERT_EQ(ReadWholeFile(session::HeroFile), once) << "seed " << seed << ": a second run moved bytes";
    // Two rounds without a reload catch state that stays in memory from the first save to the
    // second.
    session::Run(file, twice);
    ASSERT_EQ(ReadWholeFile(session::HeroFile), once) << "seed " << seed << ": two rounds in one run differ";
    ++files;
  }
  std::printf("properties: %d files normalised three ways\n", files);
}

TEST(ThiefSkillProperty, ConversionsAreExactInversesForEveryByteTriple) {
  for (const ThiefSkillInfo& info : ThiefSkills)
    for (int race = 0; race < 256; ++race)
      for (int dex = 0; dex < 256; ++dex)
        for (int value = 0; value < 256; ++value) {
          // The loops count in int, because a byte counter would go from 255 back to 0 and never
          // end.
          const auto r = static_cast<std::uint8_t>(race), d = static_cast<std::uint8_t>(dex),
                     v = static_cast<std::uint8_t>(value);
          const std::uint8_t effective = ThiefSkillEffective(info.skill, v, r, d);
          const std::uint8_t base = ThiefSkillBase(info.skill, v, r, d);
          // Both directions are tried over 16,777,216 triples per skill. Holding for all 256
          // values means no two share a result, so a conversion that clamped at 0 or 255 would
          // fail here.
          if (ThiefSkillBase(info.skill, effective, r, d) != v || ThiefSkillEffective(info.skill, base, r, d) != v)
            FAIL() << info.caption << " race " << race << " dex " << dex << " value " << value;
        }
}

}  // namespace
