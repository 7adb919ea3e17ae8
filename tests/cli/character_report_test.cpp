// What show and diff tell: the stored values as the file holds them (null beyond its end), the
// name, and what the editor's pages show for them; and the differences between two characters.
#include "cli/character_report.h"

#include "cli/editor_session.h"
#include "platform/headless/headless_host.h"
#include "tests/cli/terminal_text.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// Works on its own copy, so the caller's image keeps its name. The name field is the 32 bytes from
// 8 to 39: the image must hold at least 40 bytes and name at most 32 characters. Clearing the
// field first leaves nothing of a longer old name behind a shorter new one, and supplies the NUL
// that the copy leaves out.
CharacterImage Named(CharacterImage image, const char* name) {
  std::memset(image.bytes.data() + 8, 0, 32);
  std::memcpy(image.bytes.data() + 8, name, std::strlen(name));
  return image;
}

// Parsing runs with exceptions off, so malformed output comes back as a discarded value and is
// reported as a failed expectation instead of ending the test with a throw.
Json ShowAsJson(const CharacterImage& image) {
  const Json json = Json::parse(ShowJson(DescribeCharacter("hero.chr", image)), nullptr, false);
  EXPECT_FALSE(json.is_discarded());
  return json;
}

// The line of show's text that starts with name, its blanks run together.
std::string TextLineOf(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The blank after the name keeps one name from matching a longer one: "strength" must not find
    // the line of strengthPercent. Searching backwards from position 0 can only match at the
    // line's start.
    if (line.rfind(name + " ", 0) != 0) continue;
    std::string squeezed;
    for (char c : line)
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    return squeezed;
  }
  // An empty result means that no line has this name, which the tests also use to check that a
  // line is absent.
  return "";
}

// The headless host is installed afresh on both sides of each test, so that windows and control
// states left by one test do not decide what the next one reads.
class CharacterReportTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override { headless::Install(); }
};

// The values are picked so that the stored number and what a page makes of it differ: a negative
// thac0, a strength of 30, thief skills near the top of a byte, and codes that their lists show as
// "---". The fields part must repeat the stored numbers, while effective and shown carry the
// pages' view.
TEST_F(CharacterReportTest, JsonHoldsTheStoredValuesAndWhatThePagesShow) {
  const CharacterImage image = Named(
      // clang-format off
      MakeCharacter({{&fields::charClass, 12},      {&fields::racialEnemy, 0},    {&fields::thac0, -5},
                     {&fields::race, 1},            {&fields::dexterity, 13},     {&fields::openLocksBase, 20},
                     {&fields::stealthBase, 0},     {&fields::findTrapsBase, 250}, {&fields::pickPocketsBase, 240},
                     {&fields::playerModel, 0x6101}, {&fields::gender, 3},         {&fields::alignment, 0x14},
                     {&fields::specialist, 0},      {&fields::strength, 30}}),
      // clang-format on
      "Ajantis");
  const Json json = ShowAsJson(image);

  EXPECT_EQ(json["file"], "hero.chr");
  EXPECT_EQ(json["name"], "Ajantis");
  // One less than the table, since the signature is left out. Together with the loop below, which
  // looks up each other name, this also rules out extra keys.
  ASSERT_EQ(json["fields"].size(), std::size(CharacterFields) - 1);
  for (const Field* field : CharacterFields) {
    if (field == &fields::signature) {
      EXPECT_FALSE(json["fields"].contains("signature"));
      continue;
    }
    EXPECT_EQ(json["fields"][field->name], FieldValue(image, *field)) << field->name;
  }
  EXPECT_EQ(json["fields"]["thac0"], -5);
  EXPECT_EQ(json["fields"]["racialEnemy"], 0);  // no write-time default
  EXPECT_EQ(json["fields"]["strength"], 30);    // no cap: nothing was committed

  // A Human with Dexterity 13 gets only each skill's constant: Open Locks 20 + 10 = 30, Stealth 0
  // + 10 = 10, Find Traps 250 + 5 = 255 and Pick Pockets 240 + 15 = 255.
  EXPECT_EQ(json["effective"], (Json{{"OpenLocks", 30}, {"Stealth", 10}, {"FindTraps", 255}, {"PickPockets", 255}}));
  // Gender 3 still reads "Female", while alignment 0x14 and the zero racialEnemy read "---". The
  // specialist list reads "---" because the class is a ranger.
  EXPECT_EQ(json["shown"], (Json{{"race", "Human"},
                                 {"charClass", "Ranger"},
                                 {"alignment", "---"},
                                 {"racialEnemy", "---"},
                                 {"specialist", "---"},
                                 {"playerModel", "Male/Elf/Fighter"},
                                 {"gender", "Female"}}));
}

TEST_F(CharacterReportTest, ShownListsFollowTheClassAsThePageDoes) {
  struct Row {
    std::int64_t charClass, racialEnemy, specialist;
    const char* shownEnemy;
    const char* shownSpecialist;
  };
  // Rows two and three store the same enemy and specialist as the first, so only the class can
  // account for the different lists.
  const Row rows[] = {
      {12, 113, 0x800, "Ogre", "---"},     // a ranger: its enemy; the specialist list is forced to "---"
      {2, 113, 0x800, "---", "---"},       // a fighter: both lists disabled
      {14, 113, 0x800, "---", "Invoker"},  // a cleric/mage
      {18, 105, 0x40, "---", "---"},       // a code the enemy list does not hold
      {40, 113, 0x800, "---", "---"},      // a class outside the table
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charClass);
    const Json json = ShowAsJson(MakeCharacter({{&fields::charClass, row.charClass},
                                                {&fields::racialEnemy, row.racialEnemy},
                                                {&fields::specialist, row.specialist}}));
    EXPECT_EQ(json["shown"]["racialEnemy"], row.shownEnemy);
    EXPECT_EQ(json["shown"]["specialist"], row.shownSpecialist);
    // A list that shows "---" must not hide the number: the stored code is reported even where the
    // class disables its list.
    EXPECT_EQ(json["fields"]["racialEnemy"], row.racialEnemy);
  }
}

// What show prints of one file and what the pages showed, each control's text and whether it
// was enabled.
struct Shown {
  std::string text, json;
  std::vector<std::pair<std::string, bool>> controls;
  // Comparing all members makes a control that is wrongly enabled or disabled count as a
  // difference, even when the printed text is the same.
  bool operator==(const Shown&) const = default;
};

// Loads and shows file as one file of a show of many does, after whatever was shown before it.
Shown ShowAfterTheOthers(const std::string& file) {
  CharacterImage onDisk;
  std::vector<std::string> errors;
  // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only stand in a function that
  // returns void. A failed load is therefore reported and the function still returns a value.
  EXPECT_EQ(LoadAsTheEditorDoes(file, false, onDisk, errors), ExitDone) << file;
  const CharacterReport report = DescribeCharacter(file, onDisk);
  Shown shown{ShowText(report), ShowJson(report), {}};
  for (const ShownValue& value : report.shown) shown.controls.emplace_back(value.text, value.enabled);
  return shown;
}

// Checks that nothing from one file leaks into the report of the next. Each file is first shown on
// a fresh host as the reference, then all are shown in a row on one host, and each result must
// equal its reference.
TEST_F(CharacterReportTest, EachOfManyFilesShowsAsItDoesAlone) {
  // Classes whose dependent lists are enabled and disabled in turn, races, genders and thief
  // skills that move the effective values, a short file whose later fields read 0, and lists set
  // to codes they do not hold.
  const std::vector<CharacterImage> characters = {
      Named(MakeCharacter({{&fields::charClass, 12},
                           {&fields::racialEnemy, 113},
                           {&fields::race, 1},
                           {&fields::gender, 1},
                           {&fields::strength, 18},
                           {&fields::strengthPercent, 77},
                           {&fields::openLocksBase, 20},
                           {&fields::dexterity, 17}}),
            "Ranger"),
      Named(MakeCharacter({{&fields::charClass, 14},
                           {&fields::specialist, 0x800},
                           {&fields::race, 3},
                           {&fields::gender, 2},
                           {&fields::alignment, 0x14},
                           {&fields::thac0, -5},
                           {&fields::profBow, 3}}),
            "Mage"),
      Named(MakeCharacter({{&fields::charClass, 2},
                           {&fields::racialEnemy, 113},
                           {&fields::specialist, 0x800},
                           {&fields::race, 5},
                           {&fields::playerModel, 0x6101},
                           {&fields::findTrapsBase, 250}}),
            "Fighter"),
      MakeCharacter({{&fields::charClass, 12}, {&fields::racialEnemy, 113}}, 700),
      Named(MakeCharacter({{&fields::charClass, 40},
                           {&fields::race, 99},
                           {&fields::alignment, 0x77},
                           {&fields::gender, 3},
                           {&fields::racialEnemy, 105}}),
            "Odd"),
  };
  const ScratchFolder folder;
  std::vector<std::string> files;
  std::vector<Shown> alone;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    files.push_back(folder.Path("c" + std::to_string(i) + ".chr"));
    WriteBytes(files.back(), characters[i].bytes);
    // A fresh host for each file: the reference must not depend on the files before it.
    headless::Install();
    alone.push_back(ShowAfterTheOthers(files.back()));
  }
  // Both directions are needed, since a leftover can only disturb files shown later. Going first
  // to last, c0.chr follows nothing; in reverse it comes after the other four.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "last to first" : "first to last");
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (reversed) std::ranges::reverse(order);
    // Installed once for a direction and not inside the loop, so that the controls keep their
    // state from file to file; that carried state is what is under test.
    headless::Install();
    for (const std::size_t i : order)
      EXPECT_EQ(ShowAfterTheOthers(files[i]), alone[i]) << files[i] << "\n" << alone[i].text;
  }
}

TEST_F(CharacterReportTest, JsonGivesNullForWhatLiesBeyondTheEndOfTheFile) {
  // The lengths sit on and around field ends: 39 and 40 on either side of the name's end, 205
  // between two thief skills, 727 just short of the class.
  for (const std::uint32_t length : {8u, 39u, 40u, 100u, 137u, 205u, 700u, 727u, 807u, 808u}) {
    SCOPED_TRACE(length);
    const CharacterImage image = MakeCharacter({}, length);
    const Json json = ShowAsJson(image);
    for (const Field* field : CharacterFields) {
      // The JSON has no signature key, and looking up a missing key in a const Json is not
      // allowed, so this field must be skipped before any lookup.
      if (field == &fields::signature) continue;
      // A field counts as present only if its last byte lies in the file. A one-byte field at
      // offset 727 needs a length of 728, so it is null at 727 and has a value at 807.
      const bool present = field->offset + FieldWidth(field->type) <= length;
      EXPECT_EQ(json["fields"][field->name].is_null(), !present) << field->name;
      if (present) {
        EXPECT_EQ(json["fields"][field->name], FieldValue(image, *field)) << field->name;
      }
    }
    // The name needs its whole field, 8 + 32 = 40 bytes, even if the text in it is shorter.
    EXPECT_EQ(json["name"].is_null(), length < 40);
    // An effective skill is null only when its own base is missing. At length 205 Open Locks has a
    // value, although the race that adjusts it lies beyond even byte 700.
    EXPECT_EQ(json["effective"]["OpenLocks"].is_null(), length <= 203);
    EXPECT_EQ(json["effective"]["FindTraps"].is_null(), length <= 205);
    EXPECT_EQ(json["shown"]["specialist"].is_null(), length < 684);
    EXPECT_EQ(json["shown"]["charClass"].is_null(), length <= 727);
    EXPECT_EQ(json["shown"]["gender"].is_null(), length <= 729);
  }
}

TEST_F(CharacterReportTest, NameStopsAtTheFirstNulAndReadsAsLatin1) {
  // Byte 0xE1 is U+00E1 in Latin-1, and that character is the two bytes 0xC3 0xA1 in UTF-8.
  CharacterImage image = Named(MakeCharacter(), "Dyn\xe1heir");
  EXPECT_EQ(CharacterName(image), "Dyn\xc3\xa1heir");
  std::memset(image.bytes.data() + 8, 'a', 32);  // no NUL at all: all 32 bytes
  EXPECT_EQ(CharacterName(image), std::string(32, 'a'));
  // At 39 bytes the field is one byte short, which gives no name at all and not a shortened one.
  EXPECT_EQ(CharacterName(MakeCharacter({}, 39)), std::nullopt);
}

// Well-formed UTF-8 passes unchanged unless it is a control character or one of the direction
// marks; those, and bytes that form no valid sequence, become \x and two lower-case hex digits for
// each byte.
TEST(EscapedForTerminalTest, EscapesWhatATerminalWouldActOnAndStrayBytes) {
  struct Row {
    const char* what;
    std::string text;
    std::string escaped;
  };
  // A backslash is doubled only where the output after it would start with x or another backslash,
  // so a plain Windows path stays readable. Of two backslashes the first is doubled and the last
  // is not, which makes three. Some literals are split because a hex escape takes in every hex
  // digit behind it: "\x9b2J" would swallow the 2.
  const Row rows[] = {
      // clang-format off
      {"a plain name",                 "hero.chr",                "hero.chr"},
      {"letters beyond ASCII",         "\xc3\xa9 \xf0\x9f\x98\x80", "\xc3\xa9 \xf0\x9f\x98\x80"},
      {"U+FFFD itself",                "\xef\xbf\xbd.chr",          "\xef\xbf\xbd.chr"},
      {"a stray byte",                 "\xff.chr",                "\\xff.chr"},
      {"ESC and BEL",                  "\x1b]0;X\x07",             "\\x1b]0;X\\x07"},
      {"a line break and DEL",         "a\nb\x7f",                 "a\\x0ab\\x7f"},
      {"CSI as a raw byte",            "\x9b" "2J",               "\\x9b2J"},
      {"CSI as U+009B",                "\xc2\x9b" "2J",           "\\xc2\\x9b2J"},
      {"the first C1 control",         "\xc2\x80",                "\\xc2\\x80"},
      {"the first letter past C1",     "\xc2\xa0",                "\xc2\xa0"},
      // clang-format on
      {"U+202E right-to-left override",
       "a\xe2\x80\xae"
       "rhc.exe",
       "a\\xe2\\x80\\xaerhc.exe"},
      // clang-format off
      {"U+202A left-to-right embedding", "\xe2\x80\xaa",          "\\xe2\\x80\\xaa"},
      {"U+2066 left-to-right isolate", "\xe2\x81\xa6",            "\\xe2\\x81\\xa6"},
      {"U+2069 pop directional isolate", "\xe2\x81\xa9",          "\\xe2\\x81\\xa9"},
      {"U+200E left-to-right mark",    "\xe2\x80\x8e",            "\\xe2\\x80\\x8e"},
      {"U+200F right-to-left mark",    "\xe2\x80\x8f",            "\\xe2\\x80\\x8f"},
      {"U+061C Arabic letter mark",    "\xd8\x9c",                "\\xd8\\x9c"},
      {"U+200D, a joiner, is shown",   "\xe2\x80\x8d",            "\xe2\x80\x8d"},
      {"U+202F, a space, is shown",    "\xe2\x80\xaf",            "\xe2\x80\xaf"},
      {"an overlong slash",            "\xc0\xaf",                "\\xc0\\xaf"},
      {"an overlong three bytes",      "\xe0\x80\xaf",            "\\xe0\\x80\\xaf"},
      {"a surrogate",                  "\xed\xa0\x80",            "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF",              "\xf4\x90\x80\x80",        "\\xf4\\x90\\x80\\x80"},
      {"a sequence cut short",         "a\xe2\x80",               "a\\xe2\\x80"},
      {"a Windows path",               "C:\\saves\\hero.chr",      "C:\\saves\\hero.chr"},
      {"a backslash before an x",      "a\\x41",                  "a\\\\x41"},
      {"two backslashes",              "\\\\",                    "\\\\\\"},
      {"a backslash before an escape", "\\\x1b",                  "\\\\\\x1b"},
      // clang-format on
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EscapedForTerminal(row.text), row.escaped) << row.what;
    // Reading the escaped text back must give the original bytes, which also proves that two
    // different names cannot escape to the same text.
    EXPECT_EQ(Unescaped(row.escaped), row.text) << row.what;
  }
}

// Every text of up to two bytes, and every text of up to four from the bytes that start or end an
// escape or a sequence: each reads back exactly, and nothing in it can act on a terminal.
TEST(EscapedForTerminalTest, EveryShortTextReadsBackExactlyAndSafely) {
  std::vector<std::string> texts = {""};
  for (int first = 0; first < 256; ++first) {
    texts.push_back(std::string(1, static_cast<char>(first)));
    // The two-character list makes a string of exactly two bytes, so a NUL in either place is
    // kept.
    for (int second = 0; second < 256; ++second) texts.push_back({static_cast<char>(first), static_cast<char>(second)});
  }
  // The literal starts with four plain characters, a backslash, x, a and 0, which together look
  // like an escape already made. The thirteen raw bytes after them bring the set to 17.
  const std::string edges = "\\xa0\x1b\x80\x9b\xaa\xbf\xc2\xd8\xe2\xed\xef\xf0\xf4\xff";
  for (const char a : edges)
    for (const char b : edges)
      for (const char c : edges) {
        texts.push_back({a, b, c});
        for (const char d : edges) texts.push_back({a, b, c, d});
      }
  // 1 + 256 + 65536 short texts and 17^3 + 17^4 = 88434 from the edge bytes make 154227 in all.
  // The assertions are fatal so that one broken rule stops at its first text and does not report
  // thousands.
  for (const std::string& text : texts) {
    const std::string escaped = EscapedForTerminal(text);
    ASSERT_EQ(Unescaped(escaped), text) << Json(escaped).dump();
    ASSERT_TRUE(SafeOnATerminal(escaped)) << Json(escaped).dump();
  }
}

TEST_F(CharacterReportTest, JsonNamesEveryFileApartAndAsTheTextDoes) {
  const CharacterImage image = Named(MakeCharacter(), "Bad\x1b]0;X\x07\x9b");
  // The first two names would become one if a stray byte were replaced by U+FFFD, as the second
  // name holds that character itself. The last holds a backslash, x, 4 and 1 as plain text, which
  // must not read back as the letter A.
  const char* const files[] = {"\xff.chr", "\xef\xbf\xbd.chr", "\x1b[2J.chr",
                               "\xe2\x80\xae"
                               "rhc.chr",
                               "a\\x41.chr"};
  std::vector<std::string> shown;
  for (const std::string file : files) {
    const std::string line = ShowJson(DescribeCharacter(file, image));
    const Json json = Json::parse(line, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << line;
    ASSERT_TRUE(json["file"].is_string()) << line;
    shown.push_back(json["file"]);
    EXPECT_EQ(Unescaped(json["file"]), file) << line;
    EXPECT_TRUE(SafeOnATerminal(json["file"])) << line;
    const std::string text = ShowText(DescribeCharacter(file, image));
    // Text and JSON must carry the same escaped spelling, so a name copied from one can be found
    // in the other.
    EXPECT_EQ(TextLineOf(text, "file"), "file " + std::string(json["file"])) << text;
    // The name's 0x9b reads as Latin-1, so it is U+009B.
    EXPECT_EQ(json["name"], "Bad\\x1b]0;X\\x07\\xc2\\x9b") << line;
    EXPECT_EQ(TextLineOf(text, "name"), "name " + std::string(json["name"])) << text;
  }
  // Compares each pair once: different files must have different names in the output.
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_NE(shown[i], shown[j]) << files[i] << " " << files[j];
}

TEST_F(CharacterReportTest, TextHasOneAlignedLineAField) {
  const CharacterImage image = Named(MakeCharacter({{&fields::charClass, 2},
                                                    {&fields::racialEnemy, 113},
                                                    {&fields::gender, 1},
                                                    {&fields::race, 1},
                                                    {&fields::dexterity, 13},
                                                    {&fields::openLocksBase, 20},
                                                    {&fields::thac0, -5},
                                                    {&fields::profBow, 3}}),
                                     "Ajantis");
  const std::string text = ShowText(DescribeCharacter("hero.chr", image));
  EXPECT_EQ(TextLineOf(text, "file"), "file hero.chr");
  EXPECT_EQ(TextLineOf(text, "name"), "name Ajantis");
  EXPECT_EQ(TextLineOf(text, "charClass"), "charClass 2 Fighter");
  EXPECT_EQ(TextLineOf(text, "gender"), "gender 1 Male");
  EXPECT_EQ(TextLineOf(text, "racialEnemy"), "racialEnemy 113 --- (the list is disabled for this class)");
  // Stored base 20 plus the constant 10 for a Human with Dexterity 13. The base is printed alone,
  // without a stored number, because the two are equal.
  EXPECT_EQ(TextLineOf(text, "OpenLocks"), "OpenLocks 30 (effective; base 20)");
  EXPECT_EQ(TextLineOf(text, "thac0"), "thac0 -5");
  EXPECT_EQ(TextLineOf(text, "maxQuantities"), "");  // the check box stands for no byte of the file

  // Every name column ends at the same place.
  std::istringstream lines(text);
  std::size_t valueColumn = std::string::npos;
  for (std::string line; std::getline(lines, line);) {
    // The first blank ends the name and the next character that is not blank starts the value. The
    // first line sets the column and the later ones must match it, so the original text is read
    // here, not the squeezed lines.
    const std::size_t at = line.find_first_not_of(' ', line.find(' '));
    if (valueColumn == std::string::npos) valueColumn = at;
    EXPECT_EQ(at, valueColumn) << line;
  }

  // At 700 bytes the race is cut off but the name is complete, so the first must say that it is
  // missing and the second must still have its line.
  const std::string shortText = ShowText(DescribeCharacter("short.chr", MakeCharacter({}, 700)));
  EXPECT_EQ(TextLineOf(shortText, "race"), "race - (beyond the end of the file)");
  EXPECT_EQ(TextLineOf(shortText, "name").rfind("name ", 0), 0u);
}

TEST_F(CharacterReportTest, DiffListsTheNamedFieldsThenTheOtherBytes) {
  const CharacterImage a = Named(MakeCharacter({{&fields::strength, 12}, {&fields::charClass, 2}}), "Ajantis");
  // The same image under two file names is identical: the file name is no difference.
  const DiffOutcome same = DiffCharacters(DescribeCharacter("a.chr", a), DescribeCharacter("b.chr", a));
  EXPECT_TRUE(same.identical);
  EXPECT_EQ(same.text, "");

  CharacterImage b = Named(a, "Kivan");
  StoreField(b, fields::strength, 16);
  StoreField(b, fields::charClass, 12);
  // Flipping one bit makes the byte differ whatever it held. It belongs to no named field, so it
  // must appear in the count of other bytes; the changed name bytes must not be counted there
  // again.
  b.bytes[900] ^= 1;
  const DiffOutcome changed = DiffCharacters(DescribeCharacter("a.chr", a), DescribeCharacter("b.chr", b));
  EXPECT_FALSE(changed.identical);
  // The values line up two blanks behind the longest name listed, charClass with 9 letters, so
  // each starts at column 11.
  EXPECT_EQ(changed.text,
            "name       \"Ajantis\" -> \"Kivan\"\n"
            "strength   12 -> 16\n"
            "charClass  2 (Fighter) -> 12 (Ranger)\n"
            "1 other byte differs\n");

  CharacterImage longer = a;
  // The four added bytes appear only in the line about lengths, 1000 + 4 = 1004, and not as other
  // bytes that differ: the shared part is equal, hence the 0.
  longer.bytes.insert(longer.bytes.end(), {1, 2, 3, 4});
  const DiffOutcome lengths = DiffCharacters(DescribeCharacter("a.chr", a), DescribeCharacter("c.chr", longer));
  EXPECT_FALSE(lengths.identical);
  EXPECT_EQ(lengths.text, "0 other bytes differ\nthe lengths differ: 1000 and 1004 bytes\n");

  const CharacterImage cut = MakeCharacter({{&fields::strength, 12}}, 700);
  const DiffOutcome shorter = DiffCharacters(DescribeCharacter("a.chr", cut), DescribeCharacter("b.chr", a));
  // Only the start of the line is fixed here: "-" for the side without the field, then the stored
  // number and an opening bracket. The race's shown text is left open.
  const std::string race = "race - -> " + std::to_string(FieldValue(a, fields::race)) + " (";
  EXPECT_EQ(TextLineOf(shorter.text, "race").rfind(race, 0), 0u) << shorter.text;
  EXPECT_NE(shorter.text.find("the lengths differ: 700 and 1000 bytes\n"), std::string::npos);
}

// A thief skill's base reads as a player reads it, beside the effective skill: a base the race and
// Dexterity adjustments exceed reads below zero, and a diff of bases that keep the skill reads so.
TEST_F(CharacterReportTest, ThiefSkillBasesReadBesideTheEffectiveSkill) {
  // A Human with Dexterity 13 adds only the skill's constant: Open Locks 10, Find Traps 5.
  const CharacterImage a = MakeCharacter(
      {{&fields::race, 1}, {&fields::dexterity, 13}, {&fields::openLocksBase, 20}, {&fields::findTrapsBase, 250}});
  struct Row {
    const char* name;
    std::string line;
  };
  const std::string text = ShowText(DescribeCharacter("a.chr", a));
  // Find Traps stores 250, which read as a signed byte is 250 - 256 = -6. As base and stored
  // number now differ, both are printed. The effective value is 250 + 5 = 255.
  const Row shown[] = {
      {"OpenLocks", "OpenLocks 30 (effective; base 20)"},
      {"FindTraps", "FindTraps 255 (effective; base -6, stored 250)"},
  };
  for (const Row& row : shown) EXPECT_EQ(TextLineOf(text, row.name), row.line);

  // Dexterity 18 adds 15 to Open Locks and 5 to Find Traps; the bases move and the skills stay.
  CharacterImage b = a;
  // The skills come out as before: Open Locks 5 + 10 + 15 = 30 and Find Traps 245 + 5 + 5 = 255.
  // Only the bases and Dexterity differ between the two characters.
  StoreField(b, fields::dexterity, 18);
  StoreField(b, fields::openLocksBase, 5);
  StoreField(b, fields::findTrapsBase, 245);
  const DiffOutcome diff = DiffCharacters(DescribeCharacter("a.chr", a), DescribeCharacter("b.chr", b));
  // A changed base is listed even though its skill is the same on both sides, with the skill in
  // brackets to show that. The second base reads 245 - 256 = -11.
  const Row lines[] = {
      {"openLocksBase", "openLocksBase base 20 (OpenLocks 30) -> base 5 (OpenLocks 30)"},
      {"findTrapsBase", "findTrapsBase base -6, stored 250 (FindTraps 255) -> base -11, stored 245 (FindTraps 255)"},
  };
  for (const Row& row : lines) EXPECT_EQ(TextLineOf(diff.text, row.name), row.line) << diff.text;
}

}  // namespace
