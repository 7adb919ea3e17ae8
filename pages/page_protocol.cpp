// The page skeleton and the control helpers.
#include "pages/page_protocol.h"

#include "document/editor_state.h"

#include <algorithm>

namespace {

// The commit sequence, run by UM_COMMIT, WM_DESTROY and WM_NOTIFY.
void CommitSequence(const PageDefinition& page, HWND dialog) {
  if (!IsFileOpen()) return;
  page.commitPage(dialog);
  page.reloadPage(dialog);
  page.syncDependentControls(dialog);
}

}  // namespace

LRESULT RunPageProcedure(const PageDefinition& page, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      page.fillPage(dialog);
      if (IsFileOpen()) page.reloadPage(dialog);
      SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    case WM_COMMAND:
      // Only a choice list's selection change carries notification code 1 on these pages.
      if (HIWORD(wParam) == CBN_SELCHANGE) SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    case UM_REFRESH: {
      const int flag = wParam != 0 ? 1 : 0;
      for (int id : page.enableList) EnableControl(dialog, id, flag);
      if (flag == 0) break;
      page.reloadPage(dialog);
      if (page.commitsAfterRefresh) SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    }
    case UM_COMMIT:
    case WM_DESTROY:
    case WM_NOTIFY:
      CommitSequence(page, dialog);
      break;
    default:
      break;
  }
  return FALSE;
}

void EnableControl(HWND page, int id, int flag) { EnableWindow(GetDlgItem(page, id), flag != 0 ? TRUE : FALSE); }

int IsChecked(HWND page, int id) {
  return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void SetChecked(HWND page, int id, int state) {
  SendDlgItemMessageA(page, id, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void FillChoiceList(HWND page, int id, std::span<const ChoiceEntry> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i].name));
    SendDlgItemMessageA(page, id, CB_SETITEMDATA, i, table[i].code);
  }
}

void SelectChoiceByCode(HWND page, int id, std::span<const ChoiceEntry> table, std::int32_t value) {
  const auto count = static_cast<WPARAM>(table.size());
  if (value != NO_CODE) {
    for (WPARAM i = 0; i < count; ++i) {
      if (static_cast<std::int32_t>(SendDlgItemMessageA(page, id, CB_GETITEMDATA, i, 0)) == value) {
        SendDlgItemMessageA(page, id, CB_SETCURSEL, i, 0);
        return;
      }
    }
  }
  SendDlgItemMessageA(page, id, CB_SETCURSEL, count - 1, 0);
}

std::int32_t GetSelectedCode(HWND page, int id) {
  const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return 0;
  const auto code = static_cast<std::int32_t>(SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  return code == -1 ? 0 : code;
}

std::uint32_t TypedNumber(HWND page, int id, std::uint32_t cap) {
  return std::min<std::uint32_t>(GetDlgItemInt(page, id, nullptr, FALSE), cap);
}
