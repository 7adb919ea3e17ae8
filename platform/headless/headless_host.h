// The headless host: no toolkit, no screen. It answers every modal prompt from a script that a
// test (or a batch tool) sets up beforehand and records every prompt it was asked to show, so the
// exact texts, captions and buttons can be checked afterwards. The person's input is a queue of
// actions that the message loop runs one at a time whenever it waits; timers tick only when told,
// and the desktop is as large as the script says.
#pragma once

#include "platform/host.h"

#include <functional>
#include <string>
#include <vector>

namespace headless {

struct BoxShown {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;  // MB_OK or MB_YESNO
};

// Installs the headless host (prompts, message loop, desktop) and empties its script, its record
// and its input queue; the desktop is 1024 x 768 again. So that every test starts afresh, it also
// destroys every window left from before, empties the message queue and the timers, and forgets
// the common-controls initialisation.
void Install();

// The desktop's client size from now on, the work area at (0, 0).
void SetDesktopSize(int width, int height);
// The work area from now on, with its origin: the desktop's client size is its size.
void SetWorkArea(int x, int y, int width, int height);

// Queues an action of the person. Each time the message loop finds its queue empty it runs the next
// action; when none is left, the loop ends as if the person closed the program.
void QueueInput(std::function<void()> action);

// Queues n actions, each of which makes every timer that runs at that moment elapse once.
void QueueTimerTicks(int n);

// Queues the answer to the next Yes/No box. A box with one OK button is always answered IDOK and
// takes nothing from the script; a Yes/No box with nothing queued is answered IDNO.
void AnswerNextQuestion(int answer);

// Queues what the person picks in the next file dialog: a path, or the empty text for Cancel;
// with nameNotExact, a name the host could not carry exactly, as it showed it. A dialog with
// nothing queued is cancelled.
void AnswerNextFileDialog(std::string path, bool nameNotExact = false);

const std::vector<BoxShown>& BoxesShown();
const std::vector<FileDialogRequest>& FileDialogsShown();

// Prompts that found nothing queued for them; a well-scripted test expects 0.
int UnscriptedPrompts();

}  // namespace headless
