// The whole program on the headless host, from start-up to exit: the main window, its commands,
// the tab changes and the About box, driven by a script of a person's actions.
#include "document/editor_state.h"
#include "pages/pages.h"
#include "platform/drop_files.h"
#include "platform/headless/headless_host.h"
#include "platform/message_loop.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include <string>

namespace {

// Runs the whole program in-process on the headless host and checks what a person would see and
// what ends up on disk. A test writes character files into its scratch folder, queues actions with
// Then, and calls Run, which enters WinMain; the queued actions then execute in order inside the
// program's message loop. Checks on windows, menus and the editor's state therefore sit inside the
// actions, while exit codes and file bytes are checked after Run returns. The host's records and
// the program's state are process-wide, so both are reset around each test.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ResetProgram();
  }
  // Exit leaves the main window alive, as the process end would take it; here the next test
  // would inherit it, so the headless host takes down whatever windows are left.
  void TearDown() override {
    headless::Install();
    ResetProgram();
  }

  static void ResetProgram() { ResetProgramState(GetModuleHandleA(nullptr)); }

  // Runs the program with the command line; the queued actions run as its input.
  static int Run(const std::string& commandLine) {
    // Returns the program's exit code. It also comes back when no action chose Exit, since the
    // program ends once the queued input has run out.
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
  }

  // Must be called before Run. Actions capture the test's locals by reference, which works because
  // Run finishes before those locals go out of scope. An ASSERT inside an action leaves only that
  // action, not the test.
  static void Then(std::function<void()> action) { headless::QueueInput(std::move(action)); }

  static HWND Main() { return Shell().mainWindow; }
  static HWND Page() { return Shell().currentPage; }
  // Looks the page up afresh on each call, so after a tab change the same helper finds the
  // controls of the new page.
  static HWND PageControl(int id) { return GetDlgItem(Shell().currentPage, id); }
  static bool Enabled(int command) {
    for (const auto& popup : GetMenu(Main())->popups)
      for (const MenuItem& item : popup.items)
        if (item.command == command) return item.enabled;
    // An id that no popup holds is reported as a failure of its own; otherwise a check that
    // expects a grayed command would pass for a command that does not exist.
    ADD_FAILURE() << "no command " << command;
    return false;
  }
  // Expects the choice to succeed. Tests that expect a refusal, as with a grayed item, call
  // PersonChoosesMenuCommand themselves.
  static void Choose(int command) { EXPECT_TRUE(PersonChoosesMenuCommand(Main(), command)) << command; }

  std::string PutCharacter(const std::string& name, const CharacterImage& image) {
    const std::string path = folder.Path(name);
    WriteBytes(path, image.bytes);
    return path;
  }

  // gtest builds a new fixture object for each test, so each has its own folder object; the backup
  // written on load also lands there, beside the character.
  ScratchFolder folder;
};

TEST(WindowPlacement, FollowsTheDesktop) {
  struct Row {
    int width, height, x, y;
  };
  // The expected positions fit half the distance between the desktop and 422 by 326, with the sign
  // dropped and the fraction cut: 800 gives 378 / 2 = 189, and 400 gives 22 / 2 = 11 rather than
  // -11. The last two rows pin the rounding around zero: 423 gives 0 and 328 gives 1.
  const Row rows[] = {{1024, 768, 301, 221}, {800, 600, 189, 137}, {640, 480, 109, 77},
                      {400, 300, 11, 13},    {423, 327, 0, 0},     {422, 328, 0, 1}};
  for (const Row& row : rows) {
    const WindowPlacement place = PlaceMainWindow(row.width, row.height);
    EXPECT_EQ(place.x, row.x) << row.width << "x" << row.height;
    EXPECT_EQ(place.y, row.y) << row.width << "x" << row.height;
  }
}

TEST_F(ShellTest, TheWindowGoesWhereThePlacementSays) {
  headless::SetDesktopSize(800, 600);
  RECT rect{};
  // The RECT is only a carrier for four numbers: right and bottom hold the width and height here,
  // not edges. They are copied inside an action because the window exists only while the program
  // runs.
  Then([&] { rect = {Main()->pixelX, Main()->pixelY, Main()->pixelWidth, Main()->pixelHeight}; });
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(rect.left, 189);
  EXPECT_EQ(rect.top, 137);
  EXPECT_EQ(rect.right, 422);
  EXPECT_EQ(rect.bottom, 389);
}

TEST_F(ShellTest, StartsWithoutAFile) {
  Then([&] {
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun");
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_FALSE(Enabled(IDM_SAVE));
    EXPECT_FALSE(Enabled(IDM_SAVEAS));
    EXPECT_TRUE(Enabled(IDM_OPEN));
    EXPECT_EQ(SendMessageA(Shell().tabControl, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(Shell().tabControl, TCM_GETITEMCOUNT, 0, 0), 3);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Page()));
    // With no character loaded, the page is visible but its listed controls must stay disabled, so
    // nothing can be typed into them.
    for (int id : StandardPage.enableList) EXPECT_FALSE(IsWindowEnabled(PageControl(id))) << id;
    EXPECT_FALSE(IsFileOpen());
  });
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(headless::BoxesShown().empty());
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST_F(ShellTest, StartsWithAFileShownAndCommitted) {
  // Strength 30 is above what the page accepts: it is shown as 25, and 25 is also what the image
  // in memory holds right after start-up, before anyone touches the page.
  const CharacterImage image =
      MakeCharacter({{&fields::strength, 30}, {&fields::charClass, 12}, {&fields::racialEnemy, 0}});
  const std::string path = PutCharacter("hero.chr", image);
  Then([&] {
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
    EXPECT_TRUE(Enabled(IDM_SAVE));
    EXPECT_TRUE(Enabled(IDM_SAVEAS));
    EXPECT_TRUE(IsWindowEnabled(PageControl(IDC_STANDARD_STRENGTH)));
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "25");
    EXPECT_EQ(FieldValue(*Editor().image, fields::strength), 25);
    EXPECT_EQ(SendMessageA(PageControl(IDC_STANDARD_RACIAL_ENEMY), CB_GETCURSEL, 0, 0),
              0);  // "Carrion Crawler", the default
  });
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(ReadBytes(path), image.bytes);  // nothing is written without Save
  // The character was built with 0 in this field, yet the backup holds 104: the default is put in
  // before the backup is written, while the opened file keeps its own byte.
  EXPECT_EQ(ReadBytes(folder.Path(BackupFileName))[fields::racialEnemy.offset], 104);
}

TEST_F(ShellTest, APathWithBlanksGivenWholeLoads) {
  const std::string path = PutCharacter("my hero.chr", MakeCharacter());
  std::string caption;
  Then([&] { caption = GetWindowTextA(Main()); });
  // The path goes in without quotes, so the command line has to be taken as one path and not split
  // at the blank.
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(caption, "Skaldrun - [my hero.chr]");
}

// Ending with 1 lets a launcher or a script tell that the file it named did not open.
TEST_F(ShellTest, AFailedStartUpLoadEndsTheProgramWithoutAWindowAndWithCode1) {
  const std::string path = folder.Path("hero.chr");
  WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 'c', 'h', 'a', 'r'});
  const std::string empty = folder.Path("empty.chr");
  WriteBytes(empty, {});
  // The path is tried bare and in quotes. The empty file comes last because the checks after the
  // loop read its message box.
  for (const std::string& commandLine : {path, "\"" + path + "\"", folder.Path("missing.chr"), empty}) {
    SCOPED_TRACE(commandLine);
    // A fresh host for each row clears the recorded boxes, so a count of exactly one holds for
    // each command line by itself.
    headless::Install();
    ResetProgram();
    bool ranInput = false;
    Then([&] { ranInput = true; });
    EXPECT_EQ(Run(commandLine), 1);
    ASSERT_EQ(headless::BoxesShown().size(), 1u);
    EXPECT_EQ(Main(), nullptr);
    // The load fails before the message loop starts, so the queued action is never reached.
    EXPECT_FALSE(ranInput);
  }
  // Only the last row's box is still recorded here, since each pass through the loop began with a
  // new Install.
  EXPECT_EQ(headless::BoxesShown()[0].text, "Error reading file " + empty + "!");
  EXPECT_EQ(headless::BoxesShown()[0].caption, "Read Error");
}

TEST_F(ShellTest, AProgramThatLoadedItsFileEndsWithCode0AfterALaterFailedOpen) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter());
  Then([&] {
    // The answer has to be queued before the command, because the dialog opens and is answered
    // within Choose.
    headless::AnswerNextFileDialog(folder.Path("missing.chr"));
    Choose(IDM_OPEN);
  });
  Then([&] { Choose(IDM_EXIT); });
  // Code 1 is kept for a failed load at start-up; a failed Open later in the run must not change
  // the result.
  EXPECT_EQ(Run(path), 0);
}

TEST_F(ShellTest, AFolderOnTheCommandLineLoadsNothing) {
  std::string caption;
  Then([&] { caption = GetWindowTextA(Main()); });
  EXPECT_EQ(Run(folder.Path("")), 0);
  EXPECT_EQ(caption, "Skaldrun");
  EXPECT_TRUE(headless::BoxesShown().empty());
}

TEST_F(ShellTest, CancelledOpenShowsTheStoredValuesAgain) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}}));
  Then([&] {
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "17"));
    headless::AnswerNextFileDialog("");
    Choose(IDM_OPEN);
    // The typed 17 was never committed, so the page is filled again from the image, which still
    // holds 12.
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "12");
    EXPECT_EQ(FieldValue(*Editor().image, fields::strength), 12);
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
  });
  EXPECT_EQ(Run(path), 0);
}

// The typed value is not committed yet when Open is chosen, so what the editor keeps after a
// wrong pick is the image's value, shown again on the page, and the program goes on.
TEST_F(ShellTest, OpenOfAWrongFileKeepsTheCharacterAndTheWindow) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 12}});
  const std::string path = PutCharacter("hero.chr", image);
  const std::string wrong = folder.Path("wrong.chr");
  WriteBytes(wrong, std::vector<std::uint8_t>(900, 'x'));
  bool ranAfter = false;
  Then([&] {
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "3"));
    headless::AnswerNextFileDialog(wrong);
    Choose(IDM_OPEN);
    EXPECT_EQ(headless::BoxesShown().back().caption, "Wrong File");
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
    EXPECT_EQ(Shell().currentTab, 0);
    EXPECT_TRUE(Enabled(IDM_SAVE));
    // The path must survive as well as the caption, as both belong to the character that is still
    // being edited.
    EXPECT_EQ(Editor().fullPath, path);
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "12");
  });
  // Queued as a separate action, so it runs only if the message loop is still going after the
  // failed Open.
  Then([&] { ranAfter = true; });
  Then([&] { Choose(IDM_EXIT); });
  EXPECT_EQ(Run(path), 0);
  EXPECT_TRUE(ranAfter);
  EXPECT_EQ(ReadBytes(path), image.bytes);
}

TEST_F(ShellTest, ADroppedFileOpensAsTheOpenDialogWouldOpenIt) {
  const std::string first = PutCharacter("first.chr", MakeCharacter({{&fields::strength, 5}}));
  const CharacterImage secondImage = MakeCharacter({{&fields::strength, 9}});
  const std::string second = PutCharacter("second.chr", secondImage);
  const std::string wrong = folder.Path("notes.txt");
  WriteBytes(wrong, std::vector<std::uint8_t>(20, 'x'));
  Then([&] {
    // Several files at once: which one was meant is not known, so none opens.
    EXPECT_TRUE(PersonDropsFiles(Main(), {second, first}));
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [first.chr]");
    EXPECT_TRUE(headless::BoxesShown().empty());

    EXPECT_TRUE(PersonDropsFiles(Main(), {second}));
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [second.chr]");
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "9");
    EXPECT_EQ(Editor().fullPath, second);
    EXPECT_EQ(Editor().directory, folder.Path(""));
    // Opening by drop renews the backup too: it now holds the second character, so a Restore would
    // no longer bring back the first.
    EXPECT_EQ(ReadBytes(folder.Path(BackupFileName)), secondImage.bytes);
    EXPECT_TRUE(headless::FileDialogsShown().empty());

    // Anything but a character gets the load's message and keeps the character.
    EXPECT_TRUE(PersonDropsFiles(Main(), {wrong}));
    EXPECT_EQ(headless::BoxesShown().back().caption, "Wrong File");
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [second.chr]");
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "9");
    // A drop without files is reported as not delivered, unlike the drop of several, which reaches
    // the window and is ignored.
    EXPECT_FALSE(PersonDropsFiles(Main(), {}));
  });
  EXPECT_EQ(Run(first), 0);
}

TEST_F(ShellTest, ADroppedFileOpensWhenNoFileIsOpen) {
  const std::string hero = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 14}}));
  Then([&] {
    EXPECT_FALSE(Enabled(IDM_SAVE));
    EXPECT_TRUE(PersonDropsFiles(Main(), {hero}));
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
    EXPECT_TRUE(Enabled(IDM_SAVE));
    EXPECT_TRUE(IsWindowEnabled(PageControl(IDC_STANDARD_STRENGTH)));
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "14");
  });
  EXPECT_EQ(Run(""), 0);
}

TEST_F(ShellTest, OpenLoadsAnotherFileAndResynchronises) {
  const std::string first = PutCharacter("first.chr", MakeCharacter({{&fields::strength, 5}}));
  const std::string second = PutCharacter("second.chr", MakeCharacter({{&fields::strength, 9}}));
  Then([&] {
    headless::AnswerNextFileDialog(second);
    Choose(IDM_OPEN);
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [second.chr]");
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "9");
    // The dialog starts in the folder of the file that is open, here the one given on the command
    // line.
    EXPECT_EQ(headless::FileDialogsShown().back().initialDir, folder.Path(""));
  });
  EXPECT_EQ(Run(first), 0);
}

TEST_F(ShellTest, TabChangesCommitAndComeBack) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}, {&fields::lore, 4}}));
  Then([&] {
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "16"));
    // Leaving a page is what commits it: the 16 is only text in a control until this tab change
    // puts it in the image.
    EXPECT_TRUE(PersonSelectsTab(Shell().tabControl, 2));
    EXPECT_EQ(Shell().currentTab, 2);
    EXPECT_EQ(FieldValue(*Editor().image, fields::strength), 16);
    EXPECT_NE(PageControl(IDC_ADVANCED_LORE), nullptr);
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_ADVANCED_LORE), "99"));
    EXPECT_TRUE(PersonSelectsTab(Shell().tabControl, 0));
    EXPECT_EQ(Shell().currentTab, 0);
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "16");
    // Lore went the same way on the way back: 99 was typed on the third tab and committed when the
    // first was selected again.
    EXPECT_EQ(FieldValue(*Editor().image, fields::lore), 99);
  });
  EXPECT_EQ(Run(path), 0);
}

TEST_F(ShellTest, SaveCommitsFirstThenAsksThenWrites) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}}));
  Then([&] {
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "21"));
    headless::AnswerNextQuestion(IDYES);
    Choose(IDM_SAVE);
    EXPECT_EQ(headless::BoxesShown().back().text, "This will overwrite existing file hero.chr, Proceed?");
  });
  EXPECT_EQ(Run(path), 0);
  // The typed 21 reached the file although no tab change came before Save. A 12 here would mean
  // that the image was written before the page was committed.
  EXPECT_EQ(ReadBytes(path)[fields::strength.offset], 21);
}

TEST_F(ShellTest, RestoreThenSaveThenSaveAs) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}}));
  const std::string copy = folder.Path("copy.chr");
  Then([&] {
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "3"));
    // The backup was made at load, when strength was 12, so Restore drops the uncommitted 3 and
    // shows 12 again.
    Choose(IDM_RESTORE);
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [skaldrun.bak]");
    EXPECT_EQ(GetWindowTextA(PageControl(IDC_STANDARD_STRENGTH)), "12");
    // After a Restore there is no file to save to, so Save only shows a message. Save As supplies
    // a target, and the next Save asks and writes there.
    Choose(IDM_SAVE);
    EXPECT_EQ(headless::BoxesShown().back().caption, "No file target!");
    headless::AnswerNextFileDialog(copy);
    Choose(IDM_SAVEAS);
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [copy.chr]");
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "8"));
    headless::AnswerNextQuestion(IDYES);
    Choose(IDM_SAVE);
  });
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(ReadBytes(copy)[fields::strength.offset], 8);
  // The restored session now belongs to the copy, so the 8 went there and the file first opened
  // keeps its 12.
  EXPECT_EQ(ReadBytes(path)[fields::strength.offset], 12);
}

TEST_F(ShellTest, FailedRestoreLeavesEverythingAsItWas) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}}));
  Then([&] {
    // The backup was written when the character loaded, so it exists by now; removing it makes the
    // Restore fail.
    ASSERT_EQ(::unlink(folder.Path(BackupFileName).c_str()), 0);
    Choose(IDM_RESTORE);
    EXPECT_EQ(headless::BoxesShown().back().text, "Error opening file skaldrun.bak!");
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
    // The failed Restore leaves the editor without an image even though the caption still names
    // the file, so Save and Save As must depend on the image and not on the caption.
    EXPECT_FALSE(Editor().image.has_value());
    // Nothing to write without an image, so neither command may ask or seem to write.
    EXPECT_FALSE(Enabled(IDM_SAVE));
    EXPECT_FALSE(Enabled(IDM_SAVEAS));
    EXPECT_FALSE(PersonChoosesMenuCommand(Main(), IDM_SAVE));
    EXPECT_FALSE(PersonChoosesMenuCommand(Main(), IDM_SAVEAS));
    // The one box is the Restore error from above; the two refused commands added none.
    EXPECT_EQ(headless::BoxesShown().size(), 1u);
    EXPECT_TRUE(headless::FileDialogsShown().empty());
    EXPECT_EQ(GetWindowTextA(Main()), "Skaldrun - [hero.chr]");
    // A good Restore brings them back.
    WriteBytes(folder.Path(BackupFileName), ReadBytes(path));
    Choose(IDM_RESTORE);
    EXPECT_TRUE(Enabled(IDM_SAVE));
    EXPECT_TRUE(Enabled(IDM_SAVEAS));
  });
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(ReadBytes(path)[fields::strength.offset], 12);
}

TEST_F(ShellTest, ExitCloseAndEscapeEndWithoutAQuestionOrAWrite) {
  const CharacterImage image = MakeCharacter({{&fields::strength, 12}});
  struct Row {
    const char* name;
    std::function<void()> end;
  };
  const Row rows[] = {
      {"Exit", [] { PersonChoosesMenuCommand(Shell().mainWindow, IDM_EXIT); }},
      {"close box", [] { SendMessageA(Shell().mainWindow, WM_CLOSE, 0, 0); }},
      {"Escape", [] { SendMessageA(Shell().mainWindow, WM_CHAR, 27, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    headless::Install();
    ResetProgram();
    const std::string path = PutCharacter("hero.chr", image);
    bool ranAfter = false;
    // Leaves an uncommitted 20 on the page, so that each way out has a change it could ask about
    // or write.
    Then([&] { EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "20")); });
    Then(row.end);
    Then([&] { ranAfter = true; });
    EXPECT_EQ(Run(path), 0);
    // The action queued behind the ending one must not run, which shows that the loop stopped
    // there and did not merely run out of input.
    EXPECT_FALSE(ranAfter);
    EXPECT_TRUE(headless::BoxesShown().empty());
    EXPECT_EQ(ReadBytes(path), image.bytes);
  }
}

TEST_F(ShellTest, ControlCharactersOtherThanEscapeDoNothing) {
  bool ranAfter = false;
  Then([] {
    // A Ctrl+letter character is the letter's place in the alphabet, so O gives 15 and S gives 19;
    // 13 is Enter and 9 is Tab.
    for (WPARAM c : {15u, 19u, 13u, 9u}) SendMessageA(Shell().mainWindow, WM_CHAR, c, 0);  // Ctrl+O, Ctrl+S
  });
  Then([&] {
    ranAfter = true;
    EXPECT_TRUE(headless::FileDialogsShown().empty());
    EXPECT_TRUE(headless::BoxesShown().empty());
  });
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(ranAfter);
}

TEST_F(ShellTest, ClassRegistrationFailureEndsAtOnce) {
  WNDCLASSEXA taken;
  taken.lpfnWndProc = DefWindowProcA;
  taken.lpszClassName = ProgramName;
  // A class name can be registered only once, so taking the program's name first makes its own
  // registration fail.
  ASSERT_NE(RegisterClassExA(&taken), 0);
  bool ranInput = false;
  Then([&] { ranInput = true; });
  // Unlike a failed start-up load, this ending gives code 0, with no window made and no input
  // read.
  EXPECT_EQ(Run(""), 0);
  EXPECT_FALSE(ranInput);
  EXPECT_EQ(Main(), nullptr);
}

TEST_F(ShellTest, AboutBoxAnimatesAndGraysItsCommand) {
  HWND box = nullptr;
  std::vector<int> drawn;
  std::uint64_t lastCount = 0;
  Then([&] {
    Choose(IDM_ABOUT);
    EXPECT_FALSE(Enabled(IDM_ABOUT));
    ASSERT_EQ(RunningTimers().size(), 1u);
    // The box is found through its timer, which is the only one running.
    box = RunningTimers()[0].window;
    EXPECT_EQ(RunningTimers()[0].intervalMs, 10u);
    EXPECT_EQ(GetWindowTextA(GetDlgItem(box, IDOK)), "Skaldrun v2.1");
  });
  // One tick and one sampling action alternate, so each entry in drawn describes exactly one tick.
  for (int i = 0; i < 70; ++i) {
    headless::QueueTimerTicks(1);
    Then([&] {
      const std::uint64_t count = WindowDrawCount(GetDlgItem(box, IDC_ABOUT_LOGO));
      // The index has already moved on when it is read, so taking the step away gives the frame
      // just drawn: after frame 4 the index is 3 and the step -1, and 3 - (-1) = 4. A tick that
      // drew nothing is recorded as -1.
      drawn.push_back(count > lastCount ? About().frameIndex - About().frameStep : -1);
      lastCount = count;
    });
  }
  Then([&] {
    EXPECT_TRUE(PersonClicksButton(GetDlgItem(box, IDOK)));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(RunningTimers().empty());
    EXPECT_TRUE(Enabled(IDM_ABOUT));
    Choose(IDM_ABOUT);
    // The 70 ticks stopped in the middle of a pause, so zeros here show that reopening starts the
    // animation over instead of resuming it.
    EXPECT_EQ(About().frameIndex, 0);
    EXPECT_EQ(About().pauseTicks, 0);
  });
  EXPECT_EQ(Run(""), 0);

  std::vector<int> expected;
  // One cycle is 1 + 25 + 7 = 33 ticks. Three cycles are built and cut to 70: two whole ones, then
  // frame 0 and three paused ticks.
  while (expected.size() < 70) {
    expected.push_back(0);
    for (int i = 0; i < 25; ++i) expected.push_back(-1);
    for (int f : {1, 2, 3, 4, 3, 2, 1}) expected.push_back(f);
  }
  expected.resize(70);
  EXPECT_EQ(drawn, expected);
}

TEST_F(ShellTest, TheMainWindowStaysUsableWhileTheAboutBoxIsOpen) {
  const std::string path = PutCharacter("hero.chr", MakeCharacter({{&fields::strength, 12}}));
  HWND box = nullptr;
  Then([&] {
    Choose(IDM_ABOUT);
    box = RunningTimers().at(0).window;
    EXPECT_FALSE(PersonChoosesMenuCommand(Main(), IDM_ABOUT));  // grayed: no second box
    EXPECT_EQ(RunningTimers().size(), 1u);
    EXPECT_TRUE(PersonTypesText(PageControl(IDC_STANDARD_STRENGTH), "19"));
    // The tab change commits the typed 19 while the box is open, so the Save below finds it in the
    // image.
    EXPECT_TRUE(PersonSelectsTab(Shell().tabControl, 1));
    EXPECT_EQ(FieldValue(*Editor().image, fields::strength), 19);
    headless::AnswerNextQuestion(IDYES);
    Choose(IDM_SAVE);
    EXPECT_TRUE(IsWindow(box));
  });
  // These ticks come after the action, so the box is still animating when the input runs out and
  // the program has to end with it open.
  headless::QueueTimerTicks(3);
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(ReadBytes(path)[fields::strength.offset], 19);
}

}  // namespace
