// The names assistive technology gives a dialog's controls, as a person reading the page would
// name them: an edit or list by the label line level with it or else by the group box it sits in,
// a button by its own text; the program's own names where no label tells (resources/).
#pragma once

#include "platform/windows.h"

#include <string>

// Returns the control's accessible name; "" for a label, a box or a frame, which name others.
std::string AccessibleName(HWND control);

// Returns the label or group box on the page whose text the control's accessible name is, or
// nullptr: for a button, which names itself, and where the program's own name stands.
HWND AccessibleLabel(HWND control);

// True when a dialog holds every item of its template (or is no template's), so that its controls
// can be named: a label may come after the control it names.
bool HoldsAllTemplateItems(HWND dialog);
