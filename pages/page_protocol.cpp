// The page skeleton, the control helpers and the walks over a page's control table.
#include "pages/page_protocol.h"

#include "document/editor_state.h"
#include "pages/thief_skills.h"

#include <algorithm>

namespace {

// The commit sequence, run by UM_COMMIT, WM_DESTROY and WM_NOTIFY.
void CommitSequence(const PageDefinition& page, HWND dialog) {
  if (!IsFileOpen()) return;
  // The reload comes after the commit so that it replaces the typed text with what was stored: a
  // dexterity typed as 30 is stored as 25 and then shown as 25.
  page.commitPage(dialog);
  page.reloadPage(dialog);
  page.syncDependentControls(dialog);
}

// Dereferences the search result unchecked, so id must belong to a row of table;
// NamesEveryListOnce can prove that for an order at compile time.
const PageControl& RowOf(std::span<const PageControl> table, int id) {
  return *std::find_if(table.begin(), table.end(), [id](const PageControl& row) { return row.id == id; });
}

// Matches by the address of the Field object, not by its contents, so base must be the very object
// a ThiefSkills entry points to. The static_assert on the Special page's table guarantees a match
// for its rows.
const ThiefSkillInfo& SkillStoredIn(const Field& base) {
  return *std::find_if(std::begin(ThiefSkills), std::end(ThiefSkills),
                       [&base](const ThiefSkillInfo& skill) { return skill.base == &base; });
}

// The strength typed in the table's strength edit, capped as its row says.
std::uint32_t TypedStrength(HWND page, std::span<const PageControl> table) {
  const auto strength =
      std::find_if(table.begin(), table.end(), [](const PageControl& row) { return row.field == &fields::strength; });
  // Capping cannot produce a false 18: a typed 30 becomes 25. A table without a strength row gives
  // 0, which also fails the test for 18.
  return strength != table.end() ? TypedNumber(page, strength->id, strength->cap) : 0;
}

// The class chosen in the table's class list, which the dependent lists follow rather than the
// class stored so far.
std::int32_t ChosenClass(HWND page, std::span<const PageControl> table) {
  const auto classList =
      std::find_if(table.begin(), table.end(), [](const PageControl& row) { return row.field == &fields::charClass; });
  return classList != table.end() ? GetSelectedCode(page, classList->id) : 0;
}

void ReloadControl(HWND page, const CharacterImage& image, const PageControl& control) {
  switch (control.kind) {
    case EntryKind::NumberEdit:
      if (control.store == StoreRule::EffectiveSkill) {
        // The row's field is only the base; the number shown is worked out from the image and the
        // skill entry.
        const ThiefSkillInfo& skill = SkillStoredIn(*control.field);
        SetDlgItemInt(page, control.id, StoredEffectiveSkill(image, skill), FALSE);
      } else {
        SetDlgItemInt(page, control.id, static_cast<UINT>(FieldValue(image, *control.field)), FALSE);
      }
      break;
    case EntryKind::SignedEdit:
      // TRUE makes the call read the value as signed, so -2, which the cast turns into 4294967294,
      // is shown as "-2".
      SetDlgItemInt(page, control.id, static_cast<UINT>(FieldValue(image, *control.field)), TRUE);
      break;
    case EntryKind::ChoiceList:
      SelectChoiceByCode(page, control.id, control.choices,
                         static_cast<std::int32_t>(FieldValue(image, *control.field)));
      break;
    case EntryKind::GenderRadio: {  // the row's button is "Male"; the one radio pair has "Female" beside it
      // Any stored value other than GenderMale selects "Female", so one of the two buttons is
      // always checked after a reload and the next commit stores 1 or 2.
      const bool male = FieldValue(image, *control.field) == GenderMale;
      SetChecked(page, control.id, male ? BST_CHECKED : BST_UNCHECKED);
      SetChecked(page, IDC_STANDARD_FEMALE, male ? BST_UNCHECKED : BST_CHECKED);
      break;
    }
    case EntryKind::CheckBox: break;  // it shows maxQuantitiesFlag, which the image does not hold
  }
}

// Takes the whole table besides the row because the strength percentage depends on another row's
// edit.
void StoreNumber(HWND page, CharacterImage& image, const PageControl& control, std::span<const PageControl> table) {
  switch (control.store) {
    case StoreRule::IfExceptionalStrength:
      // Both numbers come from the edits, not the image, so the result does not depend on whether
      // strength was stored first. Strength 18 with 150 typed stores 100; strength 19 stores 0.
      StoreField(image, *control.field,
                 TypedStrength(page, table) == ExceptionalStrength ? TypedNumber(page, control.id, control.cap) : 0);
      break;
    case StoreRule::EffectiveSkill: {
      const ThiefSkillInfo& skill = SkillStoredIn(*control.field);
      // The narrowing loses nothing as long as the row's cap is at most 255: a typed 300 has
      // already become 255.
      const auto effective = static_cast<std::uint8_t>(TypedNumber(page, control.id, control.cap));
      StoreEffectiveSkill(image, skill, effective);
      break;
    }
    case StoreRule::BothHitPoints: {
      // Every commit of this row sets the current hit points to the maximum, even when the edit
      // was not touched.
      const std::uint32_t hitPoints = TypedNumber(page, control.id, control.cap);
      StoreField(image, *control.field, hitPoints);
      StoreField(image, fields::currentHitPoints, hitPoints);
      break;
    }
    default: StoreField(image, *control.field, TypedNumber(page, control.id, control.cap)); break;
  }
}

void StoreChoice(HWND page, CharacterImage& image, const PageControl& control, std::span<const PageControl> table) {
  switch (control.store) {
    // Code 0 also stands for a list with no selection or an item code of -1, so those leave the
    // stored value alone too.
    case StoreRule::UnlessNone:
      if (const std::int32_t code = GetSelectedCode(page, control.id); code != 0)
        StoreField(image, *control.field, code);
      break;
    case StoreRule::IfRangerChosen:
      // For any other class the field keeps its old value rather than being cleared. Asking the
      // class list lets a newly picked class and its dependent list be stored correctly in the
      // same commit.
      if (IsRangerClass(ChosenClass(page, table))) StoreField(image, *control.field, GetSelectedCode(page, control.id));
      break;
    case StoreRule::IfMageChosen:
      if (IsMageClass(ChosenClass(page, table))) StoreField(image, *control.field, GetSelectedCode(page, control.id));
      break;
    default: StoreField(image, *control.field, GetSelectedCode(page, control.id)); break;
  }
}

}  // namespace

void FillChoiceLists(HWND page, std::span<const PageControl> table) {
  for (const PageControl& control : table)
    if (control.kind == EntryKind::ChoiceList) FillChoiceList(page, control.id, control.choices);
}

void FillChoiceLists(HWND page, std::span<const PageControl> table, std::span<const int> order) {
  // Lists that order leaves out stay empty, and each id must have a row in table.
  for (int id : order) FillChoiceList(page, id, RowOf(table, id).choices);
}

// Reads the editor state, not the image, so it works before a file is open. The reload skips check
// boxes, which makes this the step that shows the flag.
void SetCheckBoxes(HWND page, std::span<const PageControl> table) {
  for (const PageControl& control : table)
    if (control.kind == EntryKind::CheckBox)
      SetChecked(page, control.id, Editor().maxQuantitiesFlag ? BST_CHECKED : BST_UNCHECKED);
}

void ReloadControls(HWND page, const CharacterImage& image, std::span<const PageControl> table) {
  for (const PageControl& control : table) ReloadControl(page, image, control);
}

void StoreControls(HWND page, CharacterImage& image, std::span<const PageControl> table) {
  for (const PageControl& control : table) {
    switch (control.kind) {
      case EntryKind::NumberEdit: StoreNumber(page, image, control, table); break;
      // No cap: the byte takes the typed number modulo 256.
      case EntryKind::SignedEdit:
        StoreField(image, *control.field, static_cast<std::int32_t>(GetDlgItemInt(page, control.id, nullptr, TRUE)));
        break;
      case EntryKind::ChoiceList: StoreChoice(page, image, control, table); break;
      case EntryKind::GenderRadio:
        // With neither button checked, the stored gender stays as it was.
        if (IsChecked(page, control.id))
          StoreField(image, *control.field, GenderMale);
        else if (IsChecked(page, IDC_STANDARD_FEMALE))
          StoreField(image, *control.field, GenderFemale);
        break;
      // This goes to the editor state rather than to the image passed in.
      case EntryKind::CheckBox: Editor().maxQuantitiesFlag = IsChecked(page, control.id) == 1; break;
    }
  }
}

LRESULT RunPageProcedure(const PageDefinition& page, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // Filling must come first, since the reload selects list entries by searching the items
      // already added. The reload must in turn precede the commit, or the still empty edits would
      // be stored as 0. With no file open, the commit returns at once.
      page.fillPage(dialog);
      if (IsFileOpen()) page.reloadPage(dialog);
      SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    // Typing in an edit sends other notification codes, so typed text waits in the control until
    // the next commit.
    case WM_COMMAND:
      // Only a choice list's selection change carries notification code 1 on these pages.
      if (HIWORD(wParam) == CBN_SELCHANGE) SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    case UM_REFRESH: {
      const int flag = wParam != 0 ? 1 : 0;
      for (int id : page.enableList) EnableControl(dialog, id, flag);
      // Without a file the controls are only disabled; they keep the values they last showed.
      if (flag == 0) break;
      page.reloadPage(dialog);
      if (page.commitsAfterRefresh) SendMessageA(dialog, UM_COMMIT, 0, 0);
      break;
    }
    case UM_COMMIT:
    // WM_DESTROY reaches the dialog while its child controls still exist, so the last typed values
    // can still be read and stored.
    case WM_DESTROY:
    case WM_NOTIFY: CommitSequence(page, dialog); break;
    default: break;
  }
  // For WM_INITDIALOG, FALSE also tells the system not to set the default keyboard focus.
  return FALSE;
}

void EnableControl(HWND page, int id, int flag) { EnableWindow(GetDlgItem(page, id), flag != 0 ? TRUE : FALSE); }

int IsChecked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

void SetChecked(HWND page, int id, int state) {
  SendDlgItemMessageA(page, id, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void FillChoiceList(HWND page, int id, std::span<const ChoiceEntry> table) {
  // Using i as the item index requires a list that starts empty and does not sort. On a second
  // fill, the codes would go to the old items and not to the appended ones.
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
  // With an empty table, count - 1 wraps to -1, which clears the selection.
  SendDlgItemMessageA(page, id, CB_SETCURSEL, count - 1, 0);
}

std::int32_t GetSelectedCode(HWND page, int id) {
  const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  // Checked before the index is used, since CB_ERR is -1 and names no item.
  if (index == CB_ERR) return 0;
  const auto code =
      static_cast<std::int32_t>(SendDlgItemMessageA(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The test for -1 also catches a failed CB_GETITEMDATA, whose CB_ERR has the same value.
  return code == -1 ? 0 : code;
}

std::uint32_t TypedNumber(HWND page, int id, std::uint32_t cap) {
  // The null pointer discards the success flag, so an emptied edit and a typed 0 give the same
  // result.
  return std::min<std::uint32_t>(GetDlgItemInt(page, id, nullptr, FALSE), cap);
}
