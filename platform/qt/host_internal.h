// What the Qt host's own source files share: the window mirror's lookups for the prompts, the
// count of modal prompts running, and the timers that die with their window.
#pragma once

#include "platform/message_loop.h"

class QWidget;

namespace qt::detail {

void InstallWindowHost();
void InstallPromptHost();

// The widget that owns a prompt for owner: the widget of owner's top-level window, or nullptr.
QWidget* OwnerWidgetFor(HWND owner);

// True while some top-level layer window lives.
bool AnyTopLevelWindowLives();

// Modal prompts run their own event loop; while one runs, timer ticks are dispatched as they come,
// as a modal loop on Windows does.
void EnterModalPrompt();
void LeaveModalPrompt();

// Stops every Qt timer that stands for a timer of window.
void StopTimersOf(HWND window);

}  // namespace qt::detail
