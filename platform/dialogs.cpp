// Modal prompts: the program's side of message boxes and file dialogs, handed to the host.
#include "platform/dialogs.h"
#include "platform/host.h"

#include <cstring>

namespace {

// Carries modal prompts from the program to one installed host. A file dialog's settings are
// unpacked into a request, the host fills in an answer, and the result is written back into the
// same settings, while message boxes pass straight through. Both kinds share this pointer, which
// is not owned, so the host object must outlive its installation.
const DialogHost* currentHost = nullptr;

// Hands the dialog to the host and takes its answer into settings.
BOOL AskHostForFileName(OPENFILENAMEA* settings, bool save) {
  FileDialogRequest request;
  request.save = save;
  request.owner = settings->hwndOwner;
  request.title = settings->lpstrTitle != nullptr ? settings->lpstrTitle : "";
  request.filters = SplitFilterPairs(settings->lpstrFilter);
  // The flag keeps a null directory distinct from an empty one, and guards the string assignment
  // below against a null pointer.
  request.hasInitialDir = settings->lpstrInitialDir != nullptr;
  if (request.hasInitialDir) request.initialDir = settings->lpstrInitialDir;
  request.flags = settings->Flags;
  request.defaultExtension = settings->lpstrDefExt != nullptr ? settings->lpstrDefExt : "";

  FileDialogAnswer answer;
  // An empty path counts as a cancel even when the host returns true.
  if (currentHost == nullptr || !currentHost->fileDialog(request, answer) || answer.path.empty()) {
    settings->lpstrFile.clear();
    settings->nFileOffset = 0;
    settings->nameNotExact = false;
    return FALSE;
  }
  settings->lpstrFile = std::move(answer.path);
  settings->nameNotExact = answer.nameNotExact;
  // Measured on lpstrFile because answer.path has already been moved from.
  settings->nFileOffset = FileNameOffset(settings->lpstrFile);
  return TRUE;
}

}  // namespace

void SetDialogHost(const DialogHost* host) { currentHost = host; }

int MessageBoxA(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  if (currentHost == nullptr) return type == MB_YESNO ? IDNO : IDOK;
  return currentHost->messageBox(owner, text, caption, type);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* settings) { return AskHostForFileName(settings, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* settings) { return AskHostForFileName(settings, true); }

// "Text\0*.txt\0\0" gives one pair; the extra closing NUL ends the loop, so a non-null list must
// have it.
std::vector<std::pair<std::string, std::string>> SplitFilterPairs(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (filter == nullptr) return pairs;
  while (*filter != '\0') {
    std::string description = filter;
    filter += description.size() + 1;
    if (*filter == '\0') break;
    std::string pattern = filter;
    filter += pattern.size() + 1;
    pairs.emplace_back(std::move(description), std::move(pattern));
  }
  return pairs;
}

std::size_t FileNameOffset(std::string_view path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");  // Windows' file dialogs answer with backslashes
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  // "dir/a.txt" gives 4; a path ending in a separator gives its own length, an empty name.
  return slash == std::string_view::npos ? 0 : slash + 1;
}
