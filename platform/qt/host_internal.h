// What the Qt host's own source files share: the parts of the host each file makes, and the window
// mirror's lookup for the prompts.
#pragma once

#include "platform/host.h"

class QWidget;

namespace qt::detail {

extern const WindowHost QtWindows;  // layer_notices.cpp
extern const DialogHost QtPrompts;  // prompt_host.cpp
bool AnyTopLevelWindowLives();      // layer_notices.cpp

// The widget that owns a prompt for owner: the widget of owner's top-level window, or nullptr.
QWidget* OwnerWidgetFor(HWND owner);

}  // namespace qt::detail
