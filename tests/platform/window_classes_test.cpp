// Window classes and the windows made from them: registration, creation with its WM_CREATE and its
// two ways of failing, the class menu, the built-in tab control class, the default procedure,
// client rectangles, the desktop, icons and the common-controls initialisation.
#include "platform/host.h"
#include "platform/window_classes.h"

#include "platform/menus.h"
#include "platform/tab_control.h"
#include "platform/xpm.h"
#include "resources/art.h"
#include "resources/resource.h"
#include "tests/platform/layer_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* TestClass = "Skaldrun Test";
constexpr DWORD FrameStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// What the creating procedure does with WM_CREATE, and what it saw of its window then.
struct CreationScript {
  // An answer of -1 to WM_CREATE refuses the window; 0 lets the creation go on.
  LRESULT answer = 0;
  bool destroySelf = false;
  HMENU menuSeen = nullptr;
  RECT clientSeen{};
};

// CreatingProc gets no argument from the tests, so they hand it their instructions and read back
// its findings through this one shared script. SetUp resets it.
CreationScript& Creation() {
  static CreationScript script;
  return script;
}

// Records every message first and then leaves all but WM_CREATE to the default procedure.
// Recording comes before anything that could destroy the window, so the inbox keeps the order in
// which messages arrived.
LRESULT CreatingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordingProc(window, message, wParam, lParam);
  if (message != WM_CREATE) return DefWindowProcA(window, message, wParam, lParam);
  CreationScript& script = Creation();
  script.menuSeen = GetMenu(window);
  GetClientRect(window, &script.clientSeen);
  // This sends WM_DESTROY to this same procedure before the call returns, so the window is already
  // gone when the answer to WM_CREATE is given.
  if (script.destroySelf) DestroyWindow(window);
  return script.answer;
}

class WindowClassTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Creation() = CreationScript{};
  }
  void TearDown() override {
    LayerTest::TearDown();
    // A name that is still registered makes Register answer 0, so it is given back here for the
    // next test. Tests that never registered it, or already removed it, just get FALSE, which is
    // ignored.
    UnregisterClassA(TestClass, nullptr);
  }

  // A menuId of 0 makes a class without a menu; another ID names the menu that each top-level
  // window of the class gets.
  static ATOM Register(int menuId) {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = CreatingProc;
    windowClass.lpszMenuName = menuId;
    windowClass.lpszClassName = TestClass;
    return RegisterClassExA(&windowClass);
  }

  // The style has no WS_VISIBLE, so these windows start hidden. The result is null when the class
  // is not registered or when the procedure refuses WM_CREATE.
  static HWND CreateTopLevel(int width = 422, int height = 389) {
    return CreateWindowExA(0, TestClass, "Skaldrun", FrameStyle, 301, 221, width, height, nullptr, nullptr, nullptr,
                           nullptr);
  }

  static std::vector<UINT> MessagesReceived() {
    std::vector<UINT> messages;
    for (const Received& r : Inbox()) messages.push_back(r.message);
    return messages;
  }
};

// Names are compared without regard to case, both when registering and when unregistering. A
// refused registration answers 0 and leaves the existing class as it was.
TEST_F(WindowClassTest, ANameIsRegisteredOnceWhateverItsCase) {
  EXPECT_NE(Register(0), 0);
  EXPECT_EQ(Register(0), 0);

  WNDCLASSEXA other;
  other.lpfnWndProc = CreatingProc;
  other.lpszClassName = "SKALDRUN test";
  EXPECT_EQ(RegisterClassExA(&other), 0);
  // The built-in tab control class occupies its name from the start, so a program cannot register
  // it again.
  other.lpszClassName = WC_TABCONTROLA;
  EXPECT_EQ(RegisterClassExA(&other), 0);
  other.lpszClassName = "No procedure";
  other.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassExA(&other), 0);
  EXPECT_EQ(RegisterClassExA(nullptr), 0);

  EXPECT_EQ(UnregisterClassA("skaldrun TEST", nullptr), TRUE);
  EXPECT_EQ(UnregisterClassA(TestClass, nullptr), FALSE);
  // With the class unregistered there is nothing to create a window from; registering the name
  // again then works as if for the first time.
  EXPECT_EQ(CreateTopLevel(), nullptr);
  EXPECT_NE(Register(0), 0);
}

TEST_F(WindowClassTest, CreationFillsTheRecordBindsTheClassMenuAndSendsWmCreate) {
  ASSERT_NE(Register(IDR_MAIN_MENU), 0);
  HWND window = CreateWindowExA(0, TestClass, "Skaldrun", FrameStyle | WS_VISIBLE, 301, 221, 422, 389, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(window->kind, WindowKind::Plain);
  EXPECT_EQ(window->className, TestClass);
  EXPECT_EQ(window->proc, CreatingProc);
  EXPECT_EQ(GetWindowTextA(window), "Skaldrun");
  EXPECT_EQ(window->style, FrameStyle | WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(window->pixelX, 301);
  EXPECT_EQ(window->pixelY, 221);
  EXPECT_EQ(window->pixelWidth, 422);
  EXPECT_EQ(window->pixelHeight, 389);

  // WM_CREATE is the first message, and the window is whole by then: the main window takes its
  // menu and lays out its tab control from its client rectangle while it handles it.
  EXPECT_EQ(MessagesReceived(), std::vector<UINT>{WM_CREATE});
  EXPECT_EQ(Inbox()[0].window, window);
  HMENU menu = GetMenu(window);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Creation().menuSeen, menu);
  EXPECT_EQ(menu->window, window);
  // 422 less two borders of 4 is 414. 389 less the same borders, a caption of 19 and a menu bar of
  // 19 is 343. The last 19 shows that the class menu was already bound when WM_CREATE arrived.
  EXPECT_EQ(Creation().clientSeen.right, 414);
  EXPECT_EQ(Creation().clientSeen.bottom, 343);
  ASSERT_EQ(menu->popups.size(), 2u);
  EXPECT_EQ(menu->popups[0].text, "&File");

  DestroyWindow(window);
  EXPECT_EQ(GetMenu(window), nullptr);
  // The menu pointer is kept from before the destruction and used as a dead handle: EnableMenuItem
  // answers -1 for it.
  EXPECT_EQ(EnableMenuItem(menu, IDM_SAVE, MF_GRAYED), -1);  // the menu went with its window
}

TEST_F(WindowClassTest, AGivenMenuIsBoundInsteadAndAClassWithoutOneHasNone) {
  ASSERT_NE(Register(0), 0);
  WindowGuard bare(CreateTopLevel());
  EXPECT_EQ(GetMenu(bare.window), nullptr);

  // The loaded menu belongs to no window until creation binds it, after which the menu and the
  // window refer to each other.
  HMENU menu = LoadMenuA(nullptr, IDR_MAIN_MENU);
  WindowGuard withMenu(CreateWindowExA(0, TestClass, "", FrameStyle, 0, 0, 422, 389, nullptr, menu, nullptr, nullptr));
  EXPECT_EQ(GetMenu(withMenu.window), menu);
  EXPECT_EQ(menu->window, withMenu.window);
}

// Creation that is refused still ends with a full life cycle: the window gets WM_DESTROY after
// WM_CREATE, its handle dies, and the caller receives null.
TEST_F(WindowClassTest, RefusingWmCreateOrDestroyingItselfCreatesNothing) {
  ASSERT_NE(Register(IDR_MAIN_MENU), 0);
  struct Row {
    const char* name;
    LRESULT answer;
    bool destroySelf;
  };
  // The last row does both. WM_DESTROY must still arrive once, not a second time because of the
  // -1.
  const Row rows[] = {{"answers -1", -1, false}, {"destroys itself", 0, true}, {"both", -1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Inbox().clear();
    // The two findings that are not listed here take their defaults, so nothing seen in an earlier
    // row is carried over.
    Creation() = CreationScript{row.answer, row.destroySelf};
    EXPECT_EQ(CreateTopLevel(), nullptr);
    ASSERT_FALSE(Inbox().empty());
    // The creation call returned null, so the handle has to be taken from the recorded WM_CREATE.
    const HWND made = Inbox()[0].window;
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(MessagesReceived(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  }
}

// The class is registered with a menu on purpose: a child of that class must still have none,
// since the class menu is for top-level windows. The last argument of CreateWindowExA becomes the
// child's ID.
TEST_F(WindowClassTest, ChildrenTakeTheirIdAndNoMenu) {
  ASSERT_NE(Register(IDR_MAIN_MENU), 0);
  WindowGuard parent(CreateTopLevel());
  HWND child =
      CreateWindowExA(0, TestClass, "child", WS_CHILD, 8, 8, 100, 50, parent.window, nullptr, nullptr, nullptr, 12);
  ASSERT_TRUE(IsWindow(child));
  EXPECT_EQ(GetParent(child), parent.window);
  EXPECT_EQ(GetDlgCtrlID(child), 12);
  EXPECT_EQ(GetDlgItem(parent.window, 12), child);
  EXPECT_EQ(GetMenu(child), nullptr);
  EXPECT_FALSE(IsWindowVisible(child));

  // A parent that has been destroyed is refused like an unknown class name: the result is null and
  // no window is left behind.
  HWND dead = CreateTopLevel();
  DestroyWindow(dead);
  EXPECT_EQ(CreateWindowExA(0, TestClass, "", WS_CHILD, 0, 0, 1, 1, dead, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, "Nobody's class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The control class must not depend on InitCommonControlsEx. The tab control is created while the
// set of initialised classes is still 0, and the call only records which classes were asked for.
TEST_F(WindowClassTest, TheTabControlClassIsThereBeforeTheCommonControlsAreInitialised) {
  ASSERT_EQ(InitialisedControlClasses(), 0u);
  ASSERT_NE(Register(IDR_MAIN_MENU), 0);
  WindowGuard parent(CreateTopLevel());
  HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 398, 327, parent.window,
                              nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(IsWindow(tabs));
  EXPECT_EQ(tabs->kind, WindowKind::Control);
  EXPECT_EQ(tabs->control, ControlKind::TabControl);
  EXPECT_EQ(GetParent(tabs), parent.window);
  EXPECT_TRUE(IsWindowVisible(tabs));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);

  const INITCOMMONCONTROLSEX init{8, ICC_TAB_CLASSES};
  EXPECT_EQ(InitCommonControlsEx(&init), TRUE);
  EXPECT_EQ(InitialisedControlClasses(), ICC_TAB_CLASSES);
  // The size field has to be exactly 8; 12 is refused, as is a null pointer.
  const INITCOMMONCONTROLSEX wrongSize{12, ICC_TAB_CLASSES};
  EXPECT_EQ(InitCommonControlsEx(&wrongSize), FALSE);
  EXPECT_EQ(InitCommonControlsEx(nullptr), FALSE);
  EXPECT_EQ(UpdateWindow(parent.window), TRUE);

  // Installing the headless host again clears the recorded classes, so one test cannot see what
  // another initialised.
  headless::Install();
  EXPECT_EQ(InitialisedControlClasses(), 0u);
}

TEST_F(WindowClassTest, TheDefaultProcedureDestroysOnCloseAndAnswersZeroOtherwise) {
  ASSERT_NE(Register(0), 0);
  HWND window = CreateTopLevel();
  Inbox().clear();
  // Calling the default procedure directly bypasses CreatingProc, which is why the inbox stays
  // empty for these two messages.
  EXPECT_EQ(DefWindowProcA(window, WM_CHAR, 27, 0), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_USER, 1, 2), 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(Inbox().empty());
  // Sent as a message, WM_CLOSE reaches CreatingProc, which records it and passes it on. The
  // default procedure then destroys the window, so WM_DESTROY is recorded second, before
  // SendMessageA returns.
  EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(MessagesReceived(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowClassTest, ClientRectangles) {
  ASSERT_NE(Register(IDR_MAIN_MENU), 0);
  // This second class has no menu, so the same outer size leaves 19 more pixels of height than the
  // main window has: 362 against 343.
  WNDCLASSEXA bare;
  bare.lpfnWndProc = DefWindowProcA;
  bare.lpszClassName = "Skaldrun Test Bare";
  ASSERT_NE(RegisterClassExA(&bare), 0);

  struct Row {
    const char* name;
    const char* className;
    bool child;
    int width, height;
    int right, bottom;
  };
  // A top-level window loses 2 x 4 across and 2 x 4 + 19 caption + 19 menu bar (if any) down.
  const Row rows[] = {
      // clang-format off
      {"main window",          TestClass,            false, 422, 389, 414, 343},
      {"without a menu",       "Skaldrun Test Bare", false, 422, 389, 414, 362},
      {"smaller than a frame", TestClass,            false, 5,   40,  0,   0},
      {"a child",              TestClass,            true,  100, 50,  100, 50},
      {"a child without size", TestClass,            true,  0,   0,   0,   0},
      // clang-format on
  };
  // Only the child rows use this window as a parent. A child has no frame in these rows, so its
  // client area is its full size.
  WindowGuard parent(CreateTopLevel());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WindowGuard window(CreateWindowExA(0, row.className, "", row.child ? WS_CHILD : FrameStyle, 3, 4, row.width,
                                       row.height, row.child ? parent.window : nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(IsWindow(window.window));
    // Starting from -1 shows that all four sides are written, also where the answer is 0. In the
    // row of 5 x 40 the frame would leave -3 x -6, and the result is held at 0 x 0.
    RECT rect{-1, -1, -1, -1};
    EXPECT_EQ(GetClientRect(window.window, &rect), TRUE);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, row.right);
    EXPECT_EQ(rect.bottom, row.bottom);
  }
  // TearDown removes TestClass alone, so the second class is given back here, after the windows
  // made from it have gone.
  UnregisterClassA("Skaldrun Test Bare", nullptr);

  RECT rect{};
  EXPECT_EQ(GetClientRect(parent.window, nullptr), FALSE);
  HWND dead = CreateTopLevel();
  DestroyWindow(dead);
  EXPECT_EQ(GetClientRect(dead, &rect), FALSE);
}

// The desktop is one lasting window whose size is asked of the host each time, so a change shows
// up without a new handle.
TEST_F(WindowClassTest, TheDesktopIsAlwaysThereAndAsLargeAsTheHostSays) {
  HWND desktop = GetDesktopWindow();
  EXPECT_TRUE(IsWindow(desktop));
  EXPECT_EQ(GetDesktopWindow(), desktop);

  RECT rect{};
  ASSERT_EQ(GetClientRect(desktop, &rect), TRUE);
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);
  headless::SetDesktopSize(800, 600);
  GetClientRect(desktop, &rect);
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 600);
  // With no desktop host set, the size falls back to 1024 x 768.
  SetDesktopHost(nullptr);
  GetClientRect(desktop, &rect);
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);

  // Neither a direct call nor WM_CLOSE may end the desktop, and its handle stays valid through a
  // new Install as well.
  EXPECT_EQ(DestroyWindow(desktop), FALSE);
  EXPECT_EQ(SendMessageA(desktop, WM_CLOSE, 0, 0), 0);
  headless::Install();
  EXPECT_TRUE(IsWindow(desktop));
  GetClientRect(desktop, &rect);
  EXPECT_EQ(rect.right, 1024);  // Install gives the default size back
}

TEST_F(WindowClassTest, IconsAreDecodedFromTheirArtworkOnce) {
  for (int id : {IDI_PROGRAM, IDI_SPARE}) {
    SCOPED_TRACE(id);
    HICON icon = LoadIconA(nullptr, id);
    ASSERT_NE(icon, nullptr);
    // The second call gives the same handle, so an icon can be compared by pointer and is not
    // decoded again.
    EXPECT_EQ(LoadIconA(nullptr, id), icon);
    EXPECT_EQ(icon->id, id);
    // The artwork is decoded here independently, and both sizes of the icon are compared with it
    // pixel by pixel.
    const Bitmap large = DecodeXpm(IconXpm(id, 32));
    const Bitmap small = DecodeXpm(IconXpm(id, 16));
    EXPECT_EQ(icon->Large().width, 32);
    EXPECT_EQ(icon->Large().height, 32);
    EXPECT_EQ(icon->Large().pixels, large.pixels);
    EXPECT_EQ(icon->Small().width, 16);
    EXPECT_EQ(icon->Small().pixels, small.pixels);
  }
  EXPECT_NE(LoadIconA(nullptr, IDI_PROGRAM), LoadIconA(nullptr, IDI_SPARE));
  // These IDs are zero, a menu and a bitmap. None names an icon, so each gives null.
  for (int id : {0, IDR_MAIN_MENU, IDB_LOGO}) EXPECT_EQ(LoadIconA(nullptr, id), nullptr) << id;
}

}  // namespace

namespace {

TEST_F(WindowClassTest, AWindowShowsTheIconItsClassWasRegisteredWith) {
  ASSERT_NE(Register(0), 0);
  WindowGuard bare(CreateTopLevel());
  EXPECT_EQ(ClassIconOf(bare.window), nullptr);
  // The name has to be free before it can be registered with an icon. The first window is still
  // alive at this point and simply outlasts its class.
  UnregisterClassA(TestClass, nullptr);

  WNDCLASSEXA withIcon;
  withIcon.lpfnWndProc = CreatingProc;
  withIcon.hIcon = LoadIconA(nullptr, IDI_PROGRAM);
  withIcon.lpszClassName = TestClass;
  ASSERT_NE(RegisterClassExA(&withIcon), 0);
  WindowGuard shown(CreateTopLevel());
  // The comparison by pointer works because LoadIconA returns the same icon for the same ID.
  EXPECT_EQ(ClassIconOf(shown.window), LoadIconA(nullptr, IDI_PROGRAM));
  // No window, and a window that has no icon of its own class such as the desktop, both answer
  // null.
  EXPECT_EQ(ClassIconOf(nullptr), nullptr);
  EXPECT_EQ(ClassIconOf(GetDesktopWindow()), nullptr);
}

}  // namespace
