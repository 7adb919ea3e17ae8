// The message table and the one place its boxes are shown.
#include "document/messages.h"

#include "document/character_image.h"
#include "document/message_text.h"
#include "platform/dialogs.h"

#include <iterator>

namespace {

// message                           text                                                                                           caption              buttons
constexpr MessageText Messages[] = {
    // clang-format off
    {Message::None,               "",                                                                                               "",                  MB_OK},
    {Message::CannotOpen,         "Error opening file %s!",                                                                         "File Error",        MB_OK},
    {Message::CannotRead,         "Error reading file %s!",                                                                         "Read Error",        MB_OK},
    {Message::NoMemory,           "Not enough memory!",                                                                             "Allocation Error",  MB_OK},
    {Message::WrongFile,          "Skaldrun requires character v1.0 files.",                                                        "Wrong File",        MB_OK},
    {Message::CannotOpenForWrite, "Error opening file, %s",                                                                         "File Error",        MB_OK},
    {Message::CannotWrite,        "Error writing file, %s",                                                                         "Write Error",       MB_OK},
    {Message::NoSaveTarget,       "No target file to save to, if you restored from backup you`ll need to \"Save As...\"",           "No file target!",   MB_OK},
    {Message::ConfirmOverwrite,   "This will overwrite existing file %s, Proceed?",                                                 "Overwrite",         MB_YESNO},
    {Message::NoMemoryForCaption, "Not enough memory.",                                                                             "Memory Error",      MB_OK},
    // clang-format on
};
// RowOf indexes the table by the message's value, so there must be one row per value:
// NoMemoryForCaption is 9, hence ten rows. The check rests on that being the last enumerator; a
// message added after it has to be named here in its place.
static_assert(std::size(Messages) == static_cast<std::size_t>(Message::NoMemoryForCaption) + 1);

// The count alone would let two rows trade places. With the CannotRead and NoMemory rows swapped,
// i = 2 finds the value 3, this returns false and the build stops.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(Messages); ++i)
    if (static_cast<std::size_t>(Messages[i].message) != i) return false;
  return true;
}
static_assert(InEnumOrder());

// Found by comparing refusal, not by position, so the rows may stand in any order.
struct RefusalCause {
  Refusal refusal;
  const char* text;
};

// The sizes are written out as words in the texts below, so changing either constant stops the
// build until its text is changed too.
static_assert(MaxCharacterFileSize == 4u * 1024 * 1024 && SignatureLength == 8, "the texts name the sizes");
// Each text is a fragment without a capital or full stop, since it follows a message.
// Refusal::None has no row, which is how RefusalText comes to return "" for it.
constexpr RefusalCause RefusalCauses[] = {
    // clang-format off
    {Refusal::ReadOnly,    "the file is read-only"},
    {Refusal::Folder,      "it is a folder, not a file"},
    {Refusal::Device,      "it is a device, not a file"},
    {Refusal::NotAFile,    "it is a pipe or a socket, not a file"},
    {Refusal::NotTrusted,  "it is someone else's, in a folder everyone may write to"},
    {Refusal::Empty,       "the file is empty"},
    {Refusal::TooLarge,    "the file is larger than 4 MiB, far more than any character"},
    {Refusal::TooShort,    "the file ends before its first 8 bytes, which begin every character"},
    {Refusal::NoSignature, "it does not begin with \"CHR V1.0\", as every character does"},
    // clang-format on
};

OutcomeListener outcomeListener = nullptr;

}  // namespace

// The index is not checked, so message must be one of the enumerators. The row lives as long as
// the program, and callers may keep the reference.
const MessageText& RowOf(Message message) { return Messages[static_cast<std::size_t>(message)]; }

std::string TextOf(Message message, std::string_view file) { return FormatMessageText(RowOf(message).text, file); }

// Reads the last error and refusal at the moment it is called, so call it before another file
// operation can replace them. Pass systemError as false where no call failed, as SaveCurrentFile
// does for NoSaveTarget, or an older error would be reported as this one's cause. The file name is
// copied, so the outcome may outlive the caller's path. The values follow the order of Outcome's
// fields.
Outcome Failure(int result, Step step, Message message, std::string_view file, bool systemError) {
  return {result,
          step,
          message,
          std::string(file),
          systemError ? LastSystemError() : 0,
          systemError ? LastRefusal() : Refusal::None};
}

std::string RefusalText(Refusal refusal) {
  for (const RefusalCause& cause : RefusalCauses)
    if (cause.refusal == refusal) return cause.text;
  return "";
}

Message MessageFor(ReplaceResult result) {
  switch (result) {
    case ReplaceResult::Replaced: return Message::None;
    case ReplaceResult::OpenFailed: return Message::CannotOpenForWrite;
    case ReplaceResult::WriteFailed: return Message::CannotWrite;
  }
  // Reached only by a result the switch does not name, which then counts as a failed write and not
  // as success.
  return Message::CannotWrite;
}

std::string OutcomeText(const Outcome& outcome) {
  return outcome.message == Message::None ? std::string() : TextOf(outcome.message, outcome.file);
}

int ShowOutcome(HWND owner, const Outcome& outcome) {
  // Comes before the box, which holds up this call until it is dismissed, and outside the test for
  // a message, so silent successes are heard too.
  if (outcomeListener != nullptr) outcomeListener(outcome);
  if (outcome.message != Message::None) {
    const MessageText& row = RowOf(outcome.message);
    MessageBoxA(owner, FormatMessageText(row.text, outcome.file), row.caption, row.buttons);
  }
  // The result is independent of the box: a failed save shows its message and still returns 1.
  return outcome.result;
}

// Builds no outcome, so the listener does not hear the question. The message's row needs MB_YESNO,
// as ConfirmOverwrite has, for IDYES to be a possible answer.
int AskQuestion(HWND owner, Message message, std::string_view file) {
  const MessageText& row = RowOf(message);
  return MessageBoxA(owner, FormatMessageText(row.text, file), row.caption, row.buttons);
}

// There is one listener for the whole program, and setting another replaces it.
void SetOutcomeListener(OutcomeListener listener) { outcomeListener = listener; }
