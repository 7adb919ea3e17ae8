// The three tab pages, in tab order, and their dialog procedures.
#pragma once

#include "pages/page_protocol.h"

#include <cstddef>

extern const PageDefinition StandardPage;  // tab 0, template 101
extern const PageDefinition SpecialPage;   // tab 1, template 104
extern const PageDefinition AdvancedPage;  // tab 2, template 111

LRESULT StandardPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SpecialPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AdvancedPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct TabPage {
  const PageDefinition* page;
  DLGPROC proc;
};

// Indexed by tab.
inline const TabPage TabPages[] = {
    {&StandardPage, StandardPageProc},
    {&SpecialPage, SpecialPageProc},
    {&AdvancedPage, AdvancedPageProc},
};
inline constexpr std::size_t TabCount = 3;
