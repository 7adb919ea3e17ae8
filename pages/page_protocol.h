// What the three tab pages share: the private messages between the main window and a page, the
// page skeleton that decides when a page fills, enables, reloads and commits, and the helpers
// that read and write buttons and choice lists.
//
// A page owns no data. The image in EditorState is the only copy of every value: a page's reload
// copies fields into its controls, its commit copies the controls back with the page's caps, and
// every commit is followed by a reload so the controls always show what the image holds.
#pragma once

#include "document/code_tables.h"
#include "pages/page_controls.h"
#include "platform/windows.h"

#include <cstdint>
#include <span>

constexpr UINT UM_CREATEPAGE = WM_USER + 1;  // to the main window; wParam: tab 0, 1 or 2
constexpr UINT UM_REFRESH = WM_USER + 2;     // to the main window: 0; to a page: 1 file open, 0 none
constexpr UINT UM_COMMIT = WM_USER + 3;      // to a page: commit, reload, sync dependent controls
static_assert(UM_CREATEPAGE == 1025 && UM_REFRESH == 1026 && UM_COMMIT == 1027);

// Selects a choice list's fallback entry, whatever the codes say.
constexpr std::int32_t NO_CODE = 0xFFFFFF;

// One page: its tab's text, its template, its controls, its four operations, its enable list and
// its one switch.
struct PageDefinition {
  const char* tabText;
  int templateId;
  std::span<const PageControl> controls;
  void (*fillPage)(HWND page);
  void (*reloadPage)(HWND page);  // does nothing without an image
  void (*commitPage)(HWND page);  // does nothing without an image
  void (*syncDependentControls)(HWND page);
  std::span<const int> enableList;  // enabled and disabled by UM_REFRESH, in this order
  bool commitsAfterRefresh;         // sends itself UM_COMMIT after the reload of UM_REFRESH 1
};

// The walks over a page's control table that its operations are made of. The fill fills the lists
// (in table order, or in the order given) and sets the check box from maxQuantitiesFlag; the reload
// shows every row's field; the store copies every row back by its kind and StoreRule, in table order.
void FillChoiceLists(HWND page, std::span<const PageControl> table);
void FillChoiceLists(HWND page, std::span<const PageControl> table, std::span<const int> order);
void SetCheckBoxes(HWND page, std::span<const PageControl> table);
void ReloadControls(HWND page, const CharacterImage& image, std::span<const PageControl> table);
void StoreControls(HWND page, CharacterImage& image, std::span<const PageControl> table);

// The skeleton every page's dialog procedure runs. Returns FALSE for every message.
LRESULT RunPageProcedure(const PageDefinition& page, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void EnableControl(HWND page, int id, int flag);
int IsChecked(HWND page, int id);  // 1 only for a button whose state is exactly checked
void SetChecked(HWND page, int id, int state);

// Appends every entry's name in table order and gives item i the code of entry i.
void FillChoiceList(HWND page, int id, std::span<const ChoiceEntry> table);

// Selects the first of the table's count items whose code equals value; otherwise, and always for
// NO_CODE, the last item, the table's "---".
void SelectChoiceByCode(HWND page, int id, std::span<const ChoiceEntry> table, std::int32_t value);

// The selected item's code; 0 when nothing is selected or the code reads as -1.
std::int32_t GetSelectedCode(HWND page, int id);

// The edit's text as an unsigned number, capped at cap. Text that is no number reads 0; a number
// too large for 32 bits is larger than every cap.
std::uint32_t TypedNumber(HWND page, int id, std::uint32_t cap);
