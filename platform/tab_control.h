// The tab control: one row of text tabs and the selected index. Its state lives in the Window
// record (items for the tabs, selection for the selected tab).
#pragma once

#include "platform/windows.h"

inline constexpr const char* WC_TABCONTROLA = "SysTabControl32";

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr int TCN_SELCHANGE = -551;

struct TCITEMA {
  UINT mask;
  const char* pszText;
};

// The header of every WM_NOTIFY; lParam points at it.
struct NMHDR {
  HWND hwndFrom;
  std::uintptr_t idFrom;
  int code;
};

// A person clicking tab index: selects it and, when the selection changed, sends WM_NOTIFY with
// TCN_SELCHANGE to the tab control's parent. False when nothing changed or the control cannot act.
bool PersonSelectsTab(HWND tabControl, int index);
