// skaldrun-cli's runs of the editor: set writes exactly the bytes that the same entries, made by a
// person on the headless host's person's-side calls, and Save answered Yes write; it refuses what
// the pages would not take at that moment and then writes nothing; the backup appears only when
// asked for; loads and writes that fail report the editor's own messages with the paths as given.
#include "cli/editor_session.h"

#include "cli/system_error.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "platform/headless/headless_host.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#endif

namespace {

// The cause the system gives, as a message ends with it, for a file that is not there, or one
// whose folder is not there.
std::string NotThere(bool folder = false) {
#ifdef _WIN32
  return " (" + SystemErrorText(folder ? 3 : 2) + ")";  // ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND
#else
  (void)folder;
  return " (" + SystemErrorText(ENOENT) + ")";
#endif
}

// Installs a new headless host first and then resets the program's state for that host's module
// handle, so that no window, recorded box or loaded character passes from one run to the next.
void ResetProgram() {
  headless::Install();
  ResetProgramState(GetModuleHandleA(nullptr));
}

// One thing a person does on a page, by control ID.
struct PersonAction {
  // The defaults let each action leave out what it does not use: a visit needs only the tab, a
  // click no text or index.
  enum What { Visit, Type, Click, Pick } what;
  int tab;
  int id = 0;
  std::string text = {};
  int index = 0;
};

PersonAction Type(int tab, int id, std::string text) { return {PersonAction::Type, tab, id, std::move(text)}; }
PersonAction Click(int tab, int id) { return {PersonAction::Click, tab, id}; }
// The index is a position in the list and not the code stored in the file: Ranger is picked at 11,
// while the character byte for it is 12.
PersonAction Pick(int tab, int id, int index) { return {PersonAction::Pick, tab, id, "", index}; }
PersonAction Visit(int tab) { return {PersonAction::Visit, tab}; }

// Starts the whole program with path, plays the actions as a person and chooses Save, answered
// Yes. Returns whether every action was taken and the overwrite question was asked.
bool PlayAsAPerson(const std::string& path, const std::vector<PersonAction>& actions) {
  ResetProgram();
  bool taken = true;
  for (const PersonAction& action : actions)
    headless::QueueInput([&taken, action] {
      if (Shell().currentTab != action.tab) taken &= PersonSelectsTab(Shell().tabControl, action.tab);
      // Looked up when the step plays and after the tab change, since currentPage is then the page
      // that holds this ID. Queuing a handle in advance is impossible: no page exists before
      // WinMain runs.
      HWND control = GetDlgItem(Shell().currentPage, action.id);
      switch (action.what) {
        case PersonAction::Visit: break;
        case PersonAction::Type: taken &= PersonTypesText(control, action.text); break;
        case PersonAction::Click: taken &= PersonClicksButton(control); break;
        case PersonAction::Pick: taken &= PersonPicksListEntry(control, action.index); break;
      }
    });
  headless::QueueInput([&taken] {
    // The answer has to be set before the command is chosen, because Save asks its question while
    // PersonChoosesMenuCommand is still running.
    headless::AnswerNextQuestion(IDYES);
    taken &= PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVE);
  });
  WinMain(GetModuleHandleA(nullptr), nullptr, path.c_str(), SW_SHOWDEFAULT);
  bool asked = false;
  // Looks for the overwrite question among the boxes shown, as proof that Save got that far. The
  // boxes are read before the reset below, which installs a new host.
  for (const headless::BoxShown& box : headless::BoxesShown()) asked |= box.caption == "Overwrite";
  ResetProgram();
  return taken && asked;
}

// Takes the image by value and changes the copy, so one fighter can serve as the base of several
// variants in the same test.
CharacterImage Changed(CharacterImage image, std::initializer_list<FieldSetting> settings) {
  for (const auto& [field, value] : settings) StoreField(image, *field, value);
  return image;
}

// A sane Human fighter with an item table whose slots 0 and 1 name records 1 and 2, so that the
// max-quantities step has something to change; the pattern bytes stay everywhere else.
CharacterImage Fighter() {
  CharacterImage image = Changed(MakeCharacter({}, 1000), {
                                                              // clang-format off
      {&fields::strength, 12},       {&fields::strengthPercent, 0}, {&fields::dexterity, 13},
      {&fields::constitution, 14},   {&fields::intelligence, 10},   {&fields::wisdom, 9},
      {&fields::charisma, 11},       {&fields::gender, 1},          {&fields::race, 1},
      {&fields::charClass, 2},       {&fields::alignment, 0x11},    {&fields::racialEnemy, 0},
      {&fields::specialist, 0x4000}, {&fields::openLocksBase, 20},  {&fields::stealthBase, 0},
      {&fields::findTrapsBase, 0},   {&fields::pickPocketsBase, 0}, {&fields::maxHitPoints, 40},
                                                              // clang-format on
                                                              {&fields::currentHitPoints, 30},
                                                              {&fields::playerModel, 0x6100},
                                                              {&fields::numAttacks, 1},
                                                              {&fields::level1, 5},
                                                              {&fields::thac0, 15},
                                                              {&fields::bodyLength, 860},
                                                              {&fields::itemCount, 3},
                                                          });
  const std::uint32_t tableStart = 100 + 860 - 60;
  for (std::uint32_t slot = 0; slot < 37; ++slot) WriteU16(image, tableStart - 80 + 2 * slot, 0xFFFF);
  WriteU16(image, tableStart - 80, 1);
  WriteU16(image, tableStart - 78, 2);
  return image;
}

std::vector<Entry> Entries(const std::vector<std::string>& assignments) {
  std::vector<Entry> entries;
  for (const std::string& assignment : assignments) {
    Entry entry{};
    std::string refusal;
    // EXPECT and not ASSERT, because ASSERT_TRUE returns without a value and cannot be used in a
    // function that returns one. A refused assignment still marks the calling test as failed.
    EXPECT_TRUE(ParseAssignment(assignment, entry, refusal)) << refusal;
    entries.push_back(entry);
  }
  return entries;
}

class EditorSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgram(); }
  // The fault hook is a global that outlives a test. Clearing it here also covers a test that an
  // ASSERT ended early, so later tests do not inherit its failing writes.
  void TearDown() override {
    SetFileFaultHook(nullptr);
    ResetProgram();
  }

  // Returns the full path, but a test may equally pass the bare name to RunSet, since the scratch
  // folder is the current one. Tests that check messages use the bare name because it is repeated
  // in them.
  std::string Put(const std::string& name, const CharacterImage& image) {
    WriteBytes(folder.Path(name), image.bytes);
    return folder.Path(name);
  }

  ScratchFolder folder;  // the current folder, where a backup would land
};

// One edit told twice: assignments for RunSet and the matching actions for PlayAsAPerson. Both
// start from character, so a case only means something if the two lists describe the same entries.
struct SetCase {
  const char* name;
  CharacterImage character;
  std::vector<std::string> assignments;
  std::vector<PersonAction> person;
};

TEST_F(EditorSessionTest, SetWritesWhatTheSameEntriesOfAPersonWrite) {
  const CharacterImage fighter = Fighter();
  const CharacterImage ranger = Changed(fighter, {{&fields::charClass, 12}, {&fields::racialEnemy, 0}});
  const CharacterImage noSkills = Changed(fighter, {{&fields::openLocksBase, 0}});
  const CharacterImage mage = Changed(fighter, {{&fields::charClass, 1}, {&fields::specialist, 0x800}});
  const CharacterImage strong = Changed(
      fighter,
      {{&fields::maxHitPoints, 40000}, {&fields::numAttacks, 9}, {&fields::level1, 30}, {&fields::strength, 18}});
  const SetCase cases[] = {
      {"caps on the Standard page",
       fighter,
       {"strength=30", "dexterity=18", "charisma=0"},
       {Type(0, IDC_STANDARD_STRENGTH, "30"), Type(0, IDC_STANDARD_DEXTERITY, "18"),
        Type(0, IDC_STANDARD_CHARISMA, "0")}},
      {"exceptional strength",
       fighter,
       {"strength=18", "strengthPercent=150"},
       {Type(0, IDC_STANDARD_STRENGTH, "18"), Type(0, IDC_STANDARD_STRENGTH_PERCENT, "150")}},
      {"a typed value commits with the next pick",
       fighter,
       {"strength=20", "charClass=Mage", "specialist=Invoker"},
       {Type(0, IDC_STANDARD_STRENGTH, "20"), Pick(0, IDC_STANDARD_CLASS, 0), Pick(0, IDC_STANDARD_SPECIALIST, 5)}},
      {"a new ranger picks its enemy",
       fighter,
       {"charClass=Ranger", "racialEnemy=Ogre"},
       {Pick(0, IDC_STANDARD_CLASS, 11), Pick(0, IDC_STANDARD_RACIAL_ENEMY, 7)}},
      {"a new ranger without an enemy gets the default",
       fighter,
       {"charClass=Cleric/Ranger"},
       {Pick(0, IDC_STANDARD_CLASS, 17)}},
      {"a ranger's enemy of 0 becomes the default at Save", ranger, {"lore=5"}, {Type(2, IDC_ADVANCED_LORE, "5")}},
      {"a mage turned fighter keeps its specialist byte",
       mage,
       {"charClass=Fighter"},
       {Pick(0, IDC_STANDARD_CLASS, 1)}},
      {"--- in the class list keeps the class",
       fighter,
       {"charClass=---", "alignment=True Neutral"},
       {Pick(0, IDC_STANDARD_CLASS, 18), Pick(0, IDC_STANDARD_ALIGNMENT, 4)}},
      {"gender is a click stored at the next commit",
       fighter,
       {"gender=Female", "race=Elf"},
       {Click(0, IDC_STANDARD_FEMALE), Pick(0, IDC_STANDARD_RACE, 1)}},
      {"thief skills keep their effective values",
       fighter,
       {"dexterity=18", "race=Dwarf"},
       {Type(0, IDC_STANDARD_DEXTERITY, "18"), Pick(0, IDC_STANDARD_RACE, 3)}},
      // Entered in the order given, the Special page would store bases first and Dexterity would move them.
      {"pages in tab order whatever the order given",
       noSkills,
       {"saveSpell=3", "Stealth=30", "dexterity=18"},
       {Type(0, IDC_STANDARD_DEXTERITY, "18"), Type(1, IDC_SPECIAL_STEALTH, "30"),
        Type(2, IDC_ADVANCED_SAVE_SPELL, "3")}},
      {"the Special page's edits and a shared model code",
       fighter,
       {"Stealth=300", "profBow=9", "numAttacks=4", "maxHitPoints=32621", "playerModel=Male/Half-Elf/Fighter"},
       {Type(1, IDC_SPECIAL_STEALTH, "300"), Type(1, IDC_SPECIAL_BOW, "9"), Type(1, IDC_SPECIAL_ATTACKS, "4"),
        Type(1, IDC_SPECIAL_HIT_POINTS, "32621"), Pick(1, IDC_SPECIAL_PLAYER_MODEL, 14)}},
      {"max quantities reach the item table", fighter, {"maxQuantities=1"}, {Click(1, IDC_SPECIAL_MAX_QUANTITIES)}},
      {"visiting the Special page caps what it shows", strong, {"maxQuantities=0"}, {Visit(1)}},
      {"the Advanced page",
       strong,
       {"thac0=-5", "level2=25", "saveDeath=300", "level3=0", "lore=07"},
       {Type(2, IDC_ADVANCED_THAC0, "-5"), Type(2, IDC_ADVANCED_LEVEL2, "25"), Type(2, IDC_ADVANCED_SAVE_DEATH, "300"),
        Type(2, IDC_ADVANCED_LEVEL3, "0"), Type(2, IDC_ADVANCED_LORE, "07")}},
      {"THAC0 out of the byte's range", fighter, {"thac0=-300"}, {Type(2, IDC_ADVANCED_THAC0, "-300")}},
      {"the same field twice, the last one stays",
       fighter,
       {"strength=5", "level1=3", "strength=7"},
       {Type(0, IDC_STANDARD_STRENGTH, "5"), Type(0, IDC_STANDARD_STRENGTH, "7"), Type(2, IDC_ADVANCED_LEVEL1, "3")}},
  };
  for (const SetCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string bySet = Put("set.chr", row.character);
    const std::string byPerson = Put("person.chr", row.character);

    std::vector<std::string> errors;
    ASSERT_EQ(RunSet({bySet, std::nullopt, false, Entries(row.assignments)}, errors), ExitDone);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));

    ASSERT_TRUE(PlayAsAPerson(byPerson, row.person));
    EXPECT_EQ(ReadBytes(bySet), ReadBytes(byPerson));
    EXPECT_NE(ReadBytes(bySet), row.character.bytes);
    std::filesystem::remove(folder.Path(BackupFileName));
  }
}

TEST_F(EditorSessionTest, OutputGetsTheBytesSaveWouldWriteAndTheFileStays) {
  const CharacterImage ranger = Changed(Fighter(), {{&fields::charClass, 12}});
  const std::string file = Put("hero.chr", ranger);
  const std::string inPlace = Put("copy.chr", ranger);
  const std::vector<std::string> assignments = {"strength=19", "maxQuantities=1", "level1=2"};

  std::vector<std::string> errors;
  ASSERT_EQ(RunSet({"hero.chr", "out/new.chr", false, Entries(assignments)}, errors), ExitFileError);
  ASSERT_EQ(errors.size(), 1u);  // the folder does not exist: the editor's message names it as given
  EXPECT_EQ(errors[0], "out/new.chr: Error opening file, out/new.chr" + NotThere(true));

  errors.clear();
  ASSERT_EQ(RunSet({"hero.chr", "new.chr", false, Entries(assignments)}, errors), ExitDone);
  ASSERT_EQ(RunSet({inPlace, std::nullopt, false, Entries(assignments)}, errors), ExitDone);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadBytes(file), ranger.bytes);
  EXPECT_EQ(ReadBytes(folder.Path("new.chr")), ReadBytes(inPlace));
  EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));
}

TEST_F(EditorSessionTest, BackupOnlyWhenAskedAndThenAsTheEditorWritesIt) {
  const CharacterImage ranger = Changed(Fighter(), {{&fields::charClass, 12}, {&fields::racialEnemy, 0}});
  const std::string file = Put("hero.chr", ranger);
  std::vector<std::string> errors;
  ASSERT_EQ(RunSet({"hero.chr", std::nullopt, true, Entries({"maxQuantities=1", "strength=3"})}, errors), ExitDone);
  const std::vector<std::uint8_t> backup = ReadBytes(folder.Path(BackupFileName));

  ASSERT_TRUE(PlayAsAPerson(Put("person.chr", ranger), {}));
  EXPECT_EQ(backup, ReadBytes(folder.Path(BackupFileName)));  // the load's backup: only the ranger default
  EXPECT_EQ(backup[fields::racialEnemy.offset], 104);

  CharacterImage onDisk;
  Put("fresh.chr", ranger);
  std::filesystem::remove(folder.Path(BackupFileName));
  ASSERT_EQ(LoadAsTheEditorDoes("fresh.chr", false, onDisk, errors), ExitDone);
  EXPECT_FALSE(FileExists(folder.Path(BackupFileName)));
  ASSERT_EQ(LoadAsTheEditorDoes("fresh.chr", true, onDisk, errors), ExitDone);
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), backup);
  EXPECT_EQ(onDisk.bytes, ranger.bytes);  // as on disk, without the default the load puts in memory
  EXPECT_TRUE(errors.empty());
}

#ifndef _WIN32
// The backup a command writes is the editor's, and so is a file set writes under a new name: no
// more permission than the file it copies.
TEST_F(EditorSessionTest, TheBackupAndTheOutputGetNoMorePermissionThanTheFileTheyCopy) {
  const mode_t umaskWas = ::umask(022);
  struct Row {
    mode_t file;
    mode_t backup;
  };
  for (const Row row : {Row{0600, 0600}, Row{0640, 0640}, Row{0644, 0644}, Row{0444, 0644}, Row{06755, 0755}}) {
    SCOPED_TRACE(row.file);
    const std::string file = Put("hero.chr", Fighter());
    ASSERT_EQ(::chmod(file.c_str(), row.file), 0);
    std::filesystem::remove(folder.Path(BackupFileName));
    std::vector<std::string> errors;
    CharacterImage onDisk;
    ASSERT_EQ(LoadAsTheEditorDoes("hero.chr", true, onDisk, errors), ExitDone);
    struct stat backup {};
    ASSERT_EQ(::stat(folder.Path(BackupFileName).c_str(), &backup), 0);
    EXPECT_EQ(backup.st_mode & 07777, row.backup) << "show's backup";

    std::filesystem::remove(folder.Path(BackupFileName));
    ASSERT_EQ(RunSet({"hero.chr", "out.chr", true, Entries({"strength=3"})}, errors), ExitDone);
    ASSERT_EQ(::stat(folder.Path(BackupFileName).c_str(), &backup), 0);
    EXPECT_EQ(backup.st_mode & 07777, row.backup) << "set's backup";
    struct stat output {};
    ASSERT_EQ(::stat(folder.Path("out.chr").c_str(), &output), 0);
    EXPECT_EQ(output.st_mode & 07777, row.backup) << "set's --output";
    ::chmod(file.c_str(), 0600);
    std::filesystem::remove(file);
    std::filesystem::remove(folder.Path("out.chr"));
  }
  ::umask(umaskWas);
}
#endif

TEST_F(EditorSessionTest, AValueAPageWouldNotTakeThenIsRefusedAndNothingIsWritten) {
  const CharacterImage fighter = Fighter();
  struct Row {
    std::vector<std::string> assignments;
    const char* refusal;
  };
  const Row rows[] = {
      {{"racialEnemy=Ogre"},
       "racialEnemy: the list is disabled while the class is \"Fighter\", which is not a ranger class"},
      {{"specialist=Invoker"},
       "specialist: the list is disabled while the class is \"Fighter\", which is not a mage class"},
      // The class is picked first whatever the order given, as the page's controls come.
      {{"specialist=Invoker", "charClass=Ranger"},
       "specialist: the list is disabled while the class is \"Ranger\", which is not a mage class"},
      {{"charClass=Mage", "racialEnemy=Spider"},
       "racialEnemy: the list is disabled while the class is \"Mage\", which is not a ranger class"},
      {{"charClass=Ranger", "specialist=Invoker"},
       "specialist: the list is disabled while the class is \"Ranger\", which is not a mage class"},
      {{"strength=5", "saveSpell=3", "charClass=Thief", "specialist=---"},
       "specialist: the list is disabled while the class is \"Thief\", which is not a mage class"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.refusal);
    const std::string file = Put("hero.chr", fighter);
    std::vector<std::string> errors;
    EXPECT_EQ(RunSet({"hero.chr", "out.chr", true, Entries(row.assignments)}, errors), ExitRefused);
    EXPECT_EQ(errors, std::vector<std::string>{"hero.chr: " + std::string(row.refusal)});
    EXPECT_EQ(ReadBytes(file), fighter.bytes);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  }
}

TEST_F(EditorSessionTest, AFileTheEditorCannotLoadGivesItsMessage) {
  WriteBytes(folder.Path("wrong.chr"), std::vector<std::uint8_t>(900, 'x'));
  WriteBytes(folder.Path("short.chr"), {'C', 'H', 'R', ' ', 'V'});
  WriteBytes(folder.Path("empty.chr"), {});
  std::filesystem::create_directory(folder.Path("sub"));
  struct Row {
    const char* file;
    std::string message;  // the editor's text, then the cause: the program's check, or the system's words
  };
  const Row rows[] = {
      {"missing.chr", "Error opening file missing.chr!" + NotThere()},
      {"sub/../missing.chr", "Error opening file sub/../missing.chr!" + NotThere()},
      {"wrong.chr",
       "Skaldrun requires character v1.0 files. (it does not begin with \"CHR V1.0\", as every character does)"},
      {"short.chr",
       "Error reading file short.chr! (the file ends before its first 8 bytes, which begin every character)"},
      {"empty.chr", "Error reading file empty.chr! (the file is empty)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::vector<std::string> errors;
    // Each line names its file first, so a loop over many files tells which one failed.
    const std::string line = std::string(row.file) + ": " + row.message;
    EXPECT_EQ(RunSet({row.file, std::nullopt, true, Entries({"strength=3"})}, errors), ExitFileError);
    EXPECT_EQ(errors, std::vector<std::string>{line});
    errors.clear();
    CharacterImage onDisk;
    EXPECT_EQ(LoadAsTheEditorDoes(row.file, true, onDisk, errors), ExitFileError);
    EXPECT_EQ(errors, std::vector<std::string>{line});
  }
  std::vector<std::string> errors;
  EXPECT_EQ(RunSet({"sub/", std::nullopt, false, Entries({"strength=3"})}, errors), ExitFileError);
  EXPECT_EQ(errors, std::vector<std::string>{"sub/: names no file to load"});
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"empty.chr", "short.chr", "sub", "wrong.chr"}));
}

// A global because the hook is a plain function that cannot carry state. It has to be set to 0
// before FailTheFirstTemporary is installed.
int temporariesMade = 0;

// The load's backup is kept in memory, so the first temporary made is the save's.
bool FailTheFirstTemporary(FileStep step) { return step == FileStep::CreateTemporary && ++temporariesMade == 1; }
bool FailEveryWrite(FileStep step) { return step == FileStep::Write; }

TEST_F(EditorSessionTest, AFailedWriteGivesTheEditorsMessage) {
  const CharacterImage fighter = Fighter();
  // Put comes before any hook is set, so the starting file is written without interference.
  const std::string file = Put("hero.chr", fighter);
  std::vector<std::string> errors;
  temporariesMade = 0;
  SetFileFaultHook(FailTheFirstTemporary);
  EXPECT_EQ(RunSet({"hero.chr", std::nullopt, false, Entries({"strength=3"})}, errors), ExitFileError);
  EXPECT_EQ(errors, std::vector<std::string>{"hero.chr: Error opening file, hero.chr"});
  // The failure came before the file was replaced, so the old character is still there in full.
  EXPECT_EQ(ReadBytes(file), fighter.bytes);

  // With every write failing the editor's own backup fails first: asked for, it stops the run.
  errors.clear();
  // Replaces the first hook. The backup is the first thing written in this run, so the message
  // names skaldrun.bak and not the character file.
  SetFileFaultHook(FailEveryWrite);
  EXPECT_EQ(RunSet({"hero.chr", std::nullopt, true, Entries({"strength=3"})}, errors), ExitFileError);
  EXPECT_EQ(errors, std::vector<std::string>{"hero.chr: Error writing file, skaldrun.bak"});
  EXPECT_EQ(ReadBytes(file), fighter.bytes);
  // Neither a partial backup nor a temporary file may stay behind after the two failures.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
}

// A cap the editor applies is not refused: the value goes in as typed and a note says what is
// stored. A field past the end of a short file is refused, since the editor would skip it.
TEST_F(EditorSessionTest, CapsAreNotedAndFieldsBeyondTheEndRefused) {
  const CharacterImage fighter = Fighter();
  Put("hero.chr", fighter);
  std::vector<std::string> errors;
  std::vector<std::string> notes;
  ASSERT_EQ(RunSet({"hero.chr", std::nullopt, false,
                    Entries({"strength=300", "dexterity=18", "Stealth=999", "profBow=9", "lore=007", "thac0=-300"})},
                   errors, &notes),
            ExitDone);
  EXPECT_TRUE(errors.empty());
  // First each value stored otherwise than typed, with the true reason; then every field not named
  // that the pages' commits changed in this patterned file, with its rule.
  const std::string skillsStay =
      "the base moves so that the effective skill stays as it was after a race or dexterity change";
  const std::string capOf7 = "the page shows and stores at most 7, the editor's cap";
  EXPECT_EQ(
      notes,
      (std::vector<std::string>{
          "hero.chr: strength: 300 is stored as 25, the editor's cap",
          "hero.chr: Stealth: 999 is stored as 255, the editor's cap",
          "hero.chr: profBow: 9 is stored as 7, the editor's cap",
          "hero.chr: thac0: -300 is stored as -44, the field is 1 signed byte (-128 to 127), so the value wraps around",
          "hero.chr: currentHitPoints: 30 -> 40: the Special page stores maxHitPoints here as well",
          "hero.chr: openLocksBase: 20 -> 5 (OpenLocks 30 -> 30): " + skillsStay,
          "hero.chr: findTrapsBase: 0 -> -5 (bytes 0 -> 251; FindTraps 5 -> 5): " + skillsStay,
          "hero.chr: pickPocketsBase: 0 -> -10 (bytes 0 -> 246; PickPockets 15 -> 15): " + skillsStay,
          "hero.chr: profLongSword: 101 -> 7: " + capOf7, "hero.chr: profShortSword: 138 -> 7: " + capOf7,
          "hero.chr: profSpear: 212 -> 7: " + capOf7, "hero.chr: profBlunt: 249 -> 7: " + capOf7,
          "hero.chr: profSpiked: 30 -> 7: " + capOf7, "hero.chr: profAxe: 67 -> 7: " + capOf7,
          "hero.chr: profMissile: 104 -> 7: " + capOf7,
          "hero.chr: level2: 40 -> 20: the page shows and stores at most 20, the editor's cap",
          "hero.chr: level3: 77 -> 20: the page shows and stores at most 20, the editor's cap"}));

  const CharacterImage shortFile = MakeCharacter({}, 600);
  const std::string file = Put("short.chr", shortFile);
  notes.clear();
  EXPECT_EQ(RunSet({"short.chr", std::nullopt, false, Entries({"lore=3", "strength=12"})}, errors, &notes),
            ExitRefused);
  EXPECT_EQ(errors, std::vector<std::string>{"short.chr: strength: beyond the end of this 600-byte file"});
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(ReadBytes(file), shortFile.bytes);
}

}  // namespace

namespace {

// A Human thief with nothing out of range, so that every line of the notes comes from the rule
// the row is about: Strength 12 beside a percentage of 96, Dexterity 14, the four skills' bases.
CharacterImage Thief() {
  CharacterImage thief = Changed(Fighter(), {
                                                // clang-format off
      {&fields::charClass, 4},        {&fields::strengthPercent, 96}, {&fields::dexterity, 14},
      {&fields::openLocksBase, 20},   {&fields::stealthBase, 30},     {&fields::findTrapsBase, 25},
                                                // clang-format on
                                                {&fields::pickPocketsBase, 35},
                                                {&fields::currentHitPoints, 40},
                                                {&fields::level2, 0},
                                                {&fields::level3, 0},
                                            });
  for (const Field* proficiency :
       {&fields::profLongSword, &fields::profShortSword, &fields::profBow, &fields::profSpear, &fields::profBlunt,
        &fields::profSpiked, &fields::profAxe, &fields::profMissile})
    StoreField(thief, *proficiency, 1);
  return thief;
}

// Nothing changes silently: each field the entries did not name whose stored value the pages or
// the save changed gets a line with the rule, and each value stored otherwise than typed its
// true reason.
TEST_F(EditorSessionTest, EveryChangeNotNamedIsNotedWithItsRule) {
  const std::string skillsStay =
      "the base moves so that the effective skill stays as it was after a race or dexterity change";
  const std::string percentRule = "the page shows and stores the percentage as 0 while strength is not 18";
  struct Row {
    const char* what;
    std::vector<std::string> assignments;
    std::vector<std::string> notes;
  };
  const Row rows[] = {
      {"the README's example",
       {"charClass=ranger", "racialEnemy=Carrion Crawler", "dexterity=18", "Stealth=60"},
       {"hero.chr: openLocksBase: 20 -> 5 (OpenLocks 30 -> 30): " + skillsStay,
        "hero.chr: findTrapsBase: 25 -> 20 (FindTraps 30 -> 30): " + skillsStay,
        "hero.chr: pickPocketsBase: 35 -> 25 (PickPockets 50 -> 50): " + skillsStay,
        "hero.chr: strengthPercent: 96 -> 0: " + percentRule}},
      {"a base below zero",
       {"race=Dwarf", "dexterity=25"},
       {"hero.chr: openLocksBase: 20 -> -40 (bytes 20 -> 216; OpenLocks 30 -> 30): " + skillsStay,
        "hero.chr: stealthBase: 30 -> -5 (bytes 30 -> 251; Stealth 40 -> 40): " + skillsStay,
        "hero.chr: findTrapsBase: 25 -> -30 (bytes 25 -> 226; FindTraps 30 -> 30): " + skillsStay,
        "hero.chr: pickPocketsBase: 35 -> -10 (bytes 35 -> 246; PickPockets 50 -> 50): " + skillsStay,
        "hero.chr: strengthPercent: 96 -> 0: " + percentRule}},
      {"the percentage beside a Strength that is not 18",
       {"strengthPercent=150"},
       {"hero.chr: strengthPercent: 150 is stored as 0, " + percentRule}},
      {"the percentage's cap beside 18",
       {"strength=18", "strengthPercent=150"},
       {"hero.chr: strengthPercent: 150 is stored as 100, the editor's cap"}},
      {"THAC0's byte wraps",
       {"thac0=200", "lore=30"},
       {"hero.chr: thac0: 200 is stored as -56, the field is 1 signed byte (-128 to 127), so the value wraps around",
        "hero.chr: strengthPercent: 96 -> 0: " + percentRule}},
      {"the ranger's default enemy",
       {"charClass=Ranger"},
       {"hero.chr: strengthPercent: 96 -> 0: " + percentRule,
        "hero.chr: racialEnemy: 0 -> 104: a ranger class with no enemy gets the editor's default enemy at save"}},
      {"max quantities",
       {"maxQuantities=1", "lore=30"},
       {"hero.chr: strengthPercent: 96 -> 0: " + percentRule,
        "hero.chr: the quantities of 2 items: raised at save to the largest their width holds, as maxQuantities=1 asks"}},
      {"both hit points",
       {"maxHitPoints=50", "strengthPercent=0"},
       {"hero.chr: currentHitPoints: 40 -> 50: the Special page stores maxHitPoints here as well"}},
      {"nothing else changed", {"strength=18", "strengthPercent=96"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CharacterImage thief = Thief();
    Put("hero.chr", thief);
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    ASSERT_EQ(RunSet({"hero.chr", "out.chr", false, Entries(row.assignments)}, errors, &notes), ExitDone);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(notes, row.notes);
    std::filesystem::remove(folder.Path("out.chr"));
  }
}

// Within a page the values go in in the order of its controls: a class and its list in either
// order write the same bytes, the bytes of a person picking the class first.
TEST_F(EditorSessionTest, AnyOrderOfTheValuesWritesTheSameBytes) {
  const CharacterImage thief = Thief();
  const std::vector<std::vector<std::string>> orders = {
      {"charClass=Ranger", "racialEnemy=Carrion Crawler", "dexterity=18", "Stealth=60"},
      {"racialEnemy=Carrion Crawler", "charClass=Ranger", "Stealth=60", "dexterity=18"},
      {"Stealth=60", "dexterity=18", "racialEnemy=carrion crawler", "charclass=ranger"},
  };
  std::vector<std::vector<std::uint8_t>> written;
  for (const std::vector<std::string>& order : orders) {
    Put("hero.chr", thief);
    std::vector<std::string> errors;
    EXPECT_EQ(RunSet({"hero.chr", std::nullopt, false, Entries(order)}, errors), ExitDone) << order[0];
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    written.push_back(ReadBytes(folder.Path("hero.chr")));
  }
  EXPECT_EQ(written[1], written[0]);
  EXPECT_EQ(written[2], written[0]);
  EXPECT_EQ(FieldValue(CharacterImage{written[0]}, fields::racialEnemy), 104);
}

// A dry run writes nothing, not even the backup asked for, and gives the bytes a save would write
// with the same notes.
TEST_F(EditorSessionTest, ADryRunWritesNothingAndTellsWhatASaveWould) {
  const CharacterImage thief = Thief();
  const std::string file = Put("hero.chr", thief);
  const std::vector<std::string> assignments = {"charClass=Ranger", "maxQuantities=1", "strengthPercent=150"};
  std::vector<std::string> errors;
  std::vector<std::string> savedNotes;
  ASSERT_EQ(RunSet({"hero.chr", "saved.chr", false, Entries(assignments)}, errors, &savedNotes), ExitDone);
  const std::vector<std::uint8_t> saved = ReadBytes(folder.Path("saved.chr"));
  std::filesystem::remove(folder.Path("saved.chr"));

  for (const std::optional<std::string>& output :
       {std::optional<std::string>(), std::optional<std::string>("out.chr")}) {
    std::vector<std::string> notes;
    CharacterImage wouldWrite;
    CharacterImage loaded;
    SetRequest request{"hero.chr", output, true, Entries(assignments), true};
    ASSERT_EQ(RunSet(request, errors, &notes, &wouldWrite, &loaded), ExitDone);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(notes, savedNotes);
    EXPECT_EQ(wouldWrite.bytes, saved);
    EXPECT_EQ(loaded.bytes, thief.bytes);
    EXPECT_EQ(ReadBytes(file), thief.bytes);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"hero.chr"});
  }
}

// The notes of a set show only the pages up to the last one a number was typed on: those first
// pages show the same texts, enabled the same, as when all three are made and shown, whether they
// are made fresh or after a show of all three or of fewer.
TEST_F(EditorSessionTest, TheFirstPagesShowWhatTheyShowWithAllThree) {
  const CharacterImage characters[] = {
      Fighter(),
      Changed(Fighter(), {{&fields::charClass, 12},
                          {&fields::racialEnemy, 113},
                          {&fields::race, 3},
                          {&fields::openLocksBase, 20},
                          {&fields::dexterity, 17},
                          {&fields::thac0, 200}}),
      Changed(Fighter(), {{&fields::charClass, 14}, {&fields::specialist, 0x800}, {&fields::gender, 2}}),
      MakeCharacter({{&fields::charClass, 40}, {&fields::race, 99}}, 700),
  };
  auto texts = [](const std::vector<ShownValue>& shown) {
    std::vector<std::tuple<const EditBinding*, std::string, bool>> seen;
    for (const ShownValue& value : shown) seen.emplace_back(value.binding, value.text, value.enabled);
    return seen;
  };
  for (const CharacterImage& image : characters) {
    ResetProgram();
    const auto all = texts(ShowOnPages(image));
    for (std::size_t tabs = 1; tabs <= TabCount; ++tabs) {
      SCOPED_TRACE(tabs);
      std::size_t count = 0;
      for (const EditBinding& binding : EditBindings) count += static_cast<std::size_t>(binding.tab) < tabs ? 1 : 0;
      const decltype(all) first(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
      EXPECT_EQ(texts(ShowOnPages(image, tabs)), first) << "after a show of all three";
      ResetProgram();
      EXPECT_EQ(texts(ShowOnPages(image, tabs)), first) << "made fresh";
      EXPECT_EQ(texts(ShowOnPages(image)), all) << "all three after fewer";
    }
  }
}

}  // namespace
