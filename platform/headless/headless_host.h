// The headless host: no toolkit, no screen. It answers every modal prompt from a script that a
// test (or a batch tool) sets up beforehand and records every prompt it was asked to show, so the
// exact texts, captions and buttons can be checked afterwards.
#pragma once

#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace headless {

struct BoxShown {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;  // MB_OK or MB_YESNO
};

// Installs the headless host and empties its script and its record.
void Install();

// Queues the answer to the next Yes/No box. A box with one OK button is always answered IDOK and
// takes nothing from the script; a Yes/No box with nothing queued is answered IDNO.
void AnswerNextQuestion(int answer);

// Queues what the person picks in the next file dialog: a path, or the empty text for Cancel.
// A dialog with nothing queued is cancelled.
void AnswerNextFileDialog(std::string path);

const std::vector<BoxShown>& BoxesShown();
const std::vector<FileDialogRequest>& FileDialogsShown();

// Prompts that found nothing queued for them; a well-scripted test expects 0.
int UnscriptedPrompts();

}  // namespace headless
