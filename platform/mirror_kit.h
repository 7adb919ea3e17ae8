// What every host that mirrors the layer onto a toolkit does, done once, so that a host only maps
// state to its toolkit's calls and a person's input to the person calls below.
//   Registry         the mirrored windows by handle; TopLevelOf, AnyTopLevelWindowLives, OwnerOf
//   Shown, Changes   what a window showed last, and what of it changed since (TakeChanges)
//   Echo, Person*    a person's input told to the layer, then what the control must show again
//   placement        the dialog-unit arithmetic of controls, icons, pages and centred popups
//   modal prompts    a timer's tick during a prompt's own loop, and outside it
//   command line     the program's arguments as the path it opens
#pragma once

#include "platform/host.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

// ---------------------------------------------------------------------------------------------
// The registry of mirrored windows.

// The top-level window above window (window itself for one), or nullptr.
HWND TopLevelOf(HWND window);

// The mirror of each shown window, found by its handle. Mirror is the host's own record.
template <class Mirror>
class Registry {
 public:
  // The mirror of a window, or nullptr for a window the host shows nothing of (or no longer).
  Mirror* Find(HWND window) {
    const auto at = mirrors_.find(window);
    return at != mirrors_.end() ? &at->second : nullptr;
  }
  Mirror& Add(HWND window, Mirror mirror) { return mirrors_[window] = std::move(mirror); }
  // Forgets the window; its mirror is handed back for the host to take down.
  std::optional<Mirror> Remove(HWND window) {
    const auto at = mirrors_.find(window);
    if (at == mirrors_.end()) return std::nullopt;
    std::optional<Mirror> gone(std::move(at->second));
    mirrors_.erase(at);
    return gone;
  }
  // The mirror of the top-level window a prompt for owner belongs to, or nullptr.
  Mirror* OwnerOf(HWND owner) { return IsWindow(owner) ? Find(TopLevelOf(owner)) : nullptr; }
  // True while some top-level window is shown: the loop waits for input only then.
  bool AnyTopLevelWindowLives() const {
    return std::any_of(mirrors_.begin(), mirrors_.end(),
                       [](const auto& entry) { return IsTopLevelWindow(entry.first); });
  }

 private:
  std::unordered_map<HWND, Mirror> mirrors_;
};

// ---------------------------------------------------------------------------------------------
// What a window showed last, and what changed since.

// -1 in a flag: not shown yet, so that the first notice shows it whatever the toolkit started with.
struct Shown {
  std::string text;
  int enabled = -1;
  int visible = -1;
  int showCommand = -1;
  int checked = -1;
  int selection = -2;
  std::size_t items = 0;
  HMENU menu = nullptr;
  std::vector<bool> menuEnabled;  // one per menu item in menu order
  std::uint64_t drawCount = 0;
  int acceptsFiles = -1;
};

// What a host must show again of a window; the values to show are the record's (and Checked,
// Selection, PixelsToShow below).
struct Changes {
  bool text = false;     // the caption, or a control's text; never for lists, tabs or the icon
  bool checked = false;  // radio buttons and check boxes
  bool items = false;    // the entries of a list or the tabs of a tab control
  bool selection = false;
  bool enabled = false;
  bool visible = false;                // and for a top-level window, another show command
  bool menu = false;                   // another menu (or none): the menu bar is built again
  std::vector<std::size_t> menuItems;  // items (in menu order) that were enabled or grayed since
  bool acceptsFiles = false;           // top-level windows
  bool pixels = false;                 // the icon control: copied onto since
};

// The item at a place in menu order (as Changes::menuItems counts them).
const MenuItem& MenuItemAt(HMENU menu, std::size_t at);

// What changed since shown, which then holds the window's state as the host is to show it.
Changes TakeChanges(HWND window, Shown& shown);

// What the host shows: a button's check (any state but BST_CHECKED shows unchecked), a list's or a
// tab control's selection (-1 for none), the pixels copied onto a window (nullptr for none).
bool Checked(HWND control);
int Selection(HWND control);
const Bitmap* PixelsToShow(HWND window);
bool AcceptsFiles(HWND window);
bool ShowsText(HWND window);  // not lists, tab controls or the icon control, which show no text
bool IsEdit(HWND window);
bool IsCheckable(HWND window);

// ---------------------------------------------------------------------------------------------
// A person's input. The host finds a person's input on its control and calls one of these; each
// does nothing for a window that is gone, tells the layer, then has the host show the layer's
// state again, so that the toolkit's own reaction (a toggled box, a tab it selected) never sticks.

struct Echo {
  Shown* (*shownOf)(HWND window);                         // nullptr for a window that is not shown
  void (*showAgain)(HWND window);                         // the window's changes shown
  void (*putBackText)(HWND edit, std::string_view text);  // the edit shows the layer's text again
};

void PersonTyped(const Echo& host, HWND edit, std::string_view text);
void PersonClicked(const Echo& host, HWND button);
void PersonPicked(const Echo& host, HWND list, int index);
void PersonPickedTab(const Echo& host, HWND tabControl, int index);
void PersonChoseCommand(const Echo& host, HWND window, int command);
void PersonClosed(const Echo& host, HWND window);  // the close box: WM_CLOSE
void PersonDropped(const Echo& host, HWND window, std::vector<std::string> paths);

// A key typed on the top-level window itself: the character WM_CHAR carries for the key's text
// (one UTF-16 unit), VK_ESCAPE for the Escape key, 0 for a key the program never hears of.
unsigned CharacterOf(std::u16string_view text, bool escape);
// Sends WM_CHAR for a character the program hears (ASCII, not 0); false for any other.
bool PersonTypedCharacter(const Echo& host, HWND window, unsigned character);

// ---------------------------------------------------------------------------------------------
// Placement, in the dialog units of the templates.

struct Units {
  int x, y, cx, cy;
};

// A control's place and size as its template gives it.
Units ControlUnits(HWND control);
// The icon control takes the icon's size, in pixels, whatever its template says.
constexpr int IconControlPixels = 32;
// The icons a host makes from the program's art, by resource number.
constexpr std::array<int, 2> ProgramIcons = {102, 110};
// What a tab control must hold of its page: the page's left offset in from the left, and as far
// from the right and bottom edges.
Units PageNeeds(HWND page);
// Where a DS_CENTER popup of width x height goes in an area; elsewhere its template's place.
struct Point {
  int x, y;
};
Point CentredIn(int areaX, int areaY, int areaWidth, int areaHeight, int width, int height);

// The program's pixels, which are pixels at 96 dpi, at another resolution.
int AtDpi(int pixels, int dpi);

// The work area the host reports, with its origin (DesktopHost).
struct Rect {
  int x, y, width, height;
};
Rect WorkArea();
// A window of width x height wanted at a place in an area: wholly inside it where it fits, its top
// left corner inside always.
Point KeptInside(const Rect& area, Point wanted, int width, int height);
// Where a top-level window goes on the screen, width x height being its frame as the host made it:
// the layer's place (from the work area's corner, in pixels at 96 dpi) at the host's dpi, from the
// corner of area (the work area in the host's own pixels), kept inside it.
Point TopLevelPlace(HWND window, const Rect& area, int dpi, int width, int height);

// What a host shows a top-level window with: the command the program asked of ShowWindow, or for
// the process's first showing (startup not -1) the one the program was started with, as a
// shortcut set to "Minimized" or "start /min" asks: it replaces SW_SHOWDEFAULT, SW_SHOWNORMAL and
// SW_SHOW, never SW_HIDE. SW_SHOWDEFAULT without a start-up command is SW_SHOWNORMAL.
int ShowCommandOf(int asked, int startup);
bool IsMinimised(int command);  // SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE
// The command a window is shown with as the layer holds it: SW_HIDE when hidden, SW_SHOW for a window
// shown otherwise than by ShowWindow.
int ShowCommandAsked(HWND window);

// ---------------------------------------------------------------------------------------------
// Modal prompts and timers.

// A host's own prompt (a message box, a file dialog) runs its own loop between these.
void EnterModalPrompt();
void LeaveModalPrompt();
// A timer's interval has passed: outside a modal prompt the tick is queued for the program's loop,
// like any other message; a prompt's own loop dispatches it at once, so that the About box's logo
// keeps moving meanwhile.
void TimerTicked(HWND window, UINT_PTR id);

// ---------------------------------------------------------------------------------------------
// The command line: the program's arguments joined by single blanks are the path it opens, so a
// path with blanks given unquoted names one file, as it would on the program's home platform.
std::string CommandLineOf(const std::vector<std::string>& arguments);

}  // namespace kit
