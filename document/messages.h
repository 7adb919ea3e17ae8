// Every text the editor shows in a message box, with its caption and buttons, as one table; and
// the outcome record that load, backup, restore and save return instead of showing anything. The
// callers show an outcome with ShowOutcome, so a person sees the same box wherever it comes from,
// and a tool reads the record without ever matching a caption.
#pragma once

#include "document/file_access.h"
#include "platform/win_types.h"

#include <string>
#include <string_view>

enum class Message {
  None,                // nothing to show
  CannotOpen,          // a file to load cannot be opened
  CannotRead,          // a file to load is empty or ends before it should
  NoMemory,            // no memory for a file to load, or it is too large to be a character
  WrongFile,           // a file to load lacks the signature
  CannotOpenForWrite,  // a file to write can be neither made nor replaced
  CannotWrite,         // writing, flushing or naming a file failed
  NoSaveTarget,        // Save without a file of its own to write to
  ConfirmOverwrite,    // the question Save asks before writing
  NoMemoryForCaption,  // the caption's text could not be made
};

struct MessageText {
  Message message;
  const char* text;  // "%s" stands for the outcome's file
  const char* caption;
  UINT buttons;  // MB_OK or MB_YESNO
};

// Returns the table's row for message.
const MessageText& RowOf(Message message);

// Returns the text of message with "%s" replaced by file.
std::string TextOf(Message message, std::string_view file);

// The file operation an outcome is about.
enum class Step {
  None,
  Load,     // reading a file into the editor: at start, by Open or by a drop
  Backup,   // writing skaldrun.bak after a load
  Restore,  // reading skaldrun.bak back
  Save,     // writing the character by Save or Save As
  Caption,  // making the main window's caption
};

struct Outcome {
  int result = 1;                   // what the operation returns, as its contract says
  Step step = Step::None;           // the step that went wrong; None when none did
  Message message = Message::None;  // its message; None when nothing went wrong or nothing is said
  std::string file;                 // the file the message names, exactly as the operation had it
  int systemError = 0;              // the system's error number the failing call left, or 0
  Refusal refusal = Refusal::None;  // the program's own check that refused the file, if one did
};

// An outcome of step that names file, with the system's last error number and the seam's last
// refusal where the failure came from the seam (systemError), and 0 and None otherwise.
Outcome Failure(int result, Step step, Message message, std::string_view file, bool systemError);

// The cause a refusal gives, to follow a message where the system gave none; "" for None.
std::string RefusalText(Refusal refusal);

// The message a failed replacement gives (None for Replaced).
Message MessageFor(ReplaceResult result);

// Returns the text a person reads for outcome; "" when it has no message.
std::string OutcomeText(const Outcome& outcome);

// Shows the outcome's message, if any, in a modal box owned by owner with the table's caption and
// buttons, and returns outcome.result. A listener, when set, hears every outcome first.
int ShowOutcome(HWND owner, const Outcome& outcome);

// Asks message (a question with Yes and No) about file in a box owned by owner; returns the button.
int AskQuestion(HWND owner, Message message, std::string_view file);

// For a tool that runs the editor's whole program: listener hears each outcome ShowOutcome is
// given; nullptr for none.
using OutcomeListener = void (*)(const Outcome& outcome);
void SetOutcomeListener(OutcomeListener listener);
