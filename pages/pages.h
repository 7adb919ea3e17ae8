// The three tab pages, in tab order, and their dialog procedures.
#pragma once

#include "pages/page_protocol.h"

#include <cstddef>
#include <iterator>

extern const PageDefinition StandardPage;  // tab 0, template IDD_STANDARD
extern const PageDefinition SpecialPage;   // tab 1, template IDD_SPECIAL
extern const PageDefinition AdvancedPage;  // tab 2, template IDD_ADVANCED

LRESULT StandardPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SpecialPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AdvancedPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct TabPage {
  const PageDefinition* page;
  DLGPROC proc;
};

// Indexed by tab; each page's controls are PageControlTables[tab] (page_controls.h).
inline const TabPage TabPages[] = {
    {&StandardPage, StandardPageProc},
    {&SpecialPage, SpecialPageProc},
    {&AdvancedPage, AdvancedPageProc},
};
inline constexpr std::size_t TabCount = std::size(TabPages);
static_assert(TabCount == std::size(PageControlTables));
