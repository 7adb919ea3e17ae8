// The prompts of the Win32 host: Windows' own message box and common file dialogs, modal to
// the frame that owns them. The dialogs' library is loaded when a dialog is first asked for, not
// at start: it and what it brings with it took a third of the editor's memory at start under Wine
// and delayed its first frame. Only from the system folder, never from the folder the editor runs
// in, where the characters are.
//   NativeMessageBox         OK, or Yes and No
//   RunNativeFileDialog      Open or Save As, with the program's filters, folder and flags
#include "platform/win32/native_internal.h"

#include <commdlg.h>

#include <cwchar>

namespace win32 {

using namespace detail;

namespace {

using FileDialog = BOOL(WINAPI*)(OPENFILENAMEW*);

FileDialog FileDialogFunction(bool save) {
  static HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return nullptr;
  return reinterpret_cast<FileDialog>(
      reinterpret_cast<void*>(GetProcAddress(library, save ? "GetSaveFileNameW" : "GetOpenFileNameW")));
}

}  // namespace

bool NativeMessageBox(NativeWindow owner, std::string_view text, std::string_view caption, bool yesNo) {
  const int answer = MessageBoxW(AsWindow(owner), Wide(text).c_str(), Wide(caption).c_str(), yesNo ? MB_YESNO : MB_OK);
  return answer == IDOK || answer == IDYES;
}

bool RunNativeFileDialog(const NativeFileDialog& request, std::string& chosenPath) {
  std::wstring filter;
  for (const auto& [description, pattern] : request.filters) {
    filter += Wide(description);
    filter += L'\0';
    filter += Wide(pattern);
    filter += L'\0';
  }
  filter += L'\0';
  std::wstring file(32768, L'\0');
  const std::wstring title = Wide(request.title);
  const std::wstring folder = Wide(request.initialDir);
  const std::wstring extension = Wide(request.defaultExtension);

  OPENFILENAMEW settings{};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = AsWindow(request.owner);
  settings.lpstrFilter = request.filters.empty() ? nullptr : filter.c_str();
  settings.nFilterIndex = 1;
  settings.lpstrFile = file.data();
  settings.nMaxFile = static_cast<DWORD>(file.size());
  settings.lpstrInitialDir = request.hasInitialDir ? folder.c_str() : nullptr;
  settings.lpstrTitle = title.empty() ? nullptr : title.c_str();
  settings.Flags = request.flags;
  settings.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  const FileDialog dialog = FileDialogFunction(request.save);
  if (dialog == nullptr || !dialog(&settings)) return false;
  chosenPath = Utf8(file.c_str(), static_cast<int>(wcslen(file.c_str())));
  return !chosenPath.empty();
}

}  // namespace win32
