// The person's side of the controls, shared by both hosts: what happens when someone types into
// an edit, clicks a button or picks an entry of a drop-down list. The Qt host turns real input
// into these calls; tests make them directly. Each refuses, returning false and changing nothing,
// when the control is gone, disabled or hidden, or its dialog is disabled.
#pragma once

#include "platform/windows.h"

#include <string_view>

// Replaces the edit's text. A number-only edit (ES_NUMBER) takes digits only; the empty text is
// allowed. Sends nothing: the program does not listen to edits changing.
bool PersonTypesText(HWND control, std::string_view text);

// Clicks a button: an auto check box toggles, an auto radio button becomes checked and the other
// auto radio buttons of its group unchecked, a push button changes nothing. Then the dialog gets
// WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), control).
bool PersonClicksButton(HWND control);

// Picks entry index of a drop-down list, then the dialog gets WM_COMMAND
// (MAKEWPARAM(id, CBN_SELCHANGE), control). False for an index that is no entry.
bool PersonPicksListEntry(HWND control, int index);
