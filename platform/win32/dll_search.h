// Where a Windows program looks for a DLL loaded by name once it runs. By default that is also the
// current folder, which is the character's own folder when Explorer opens one, and any folder a
// person started the program from: a DLL planted there would be loaded with the person's rights
// by whatever asks for a DLL by name, the system's own dialogs included. Both programs therefore
// search the system folder alone from their first line on. They are linked statically and load
// nothing of their own from beside themselves, so their own folder is left out too. Without
// windows.h, so that the editor's entry, which sees the window layer's own types, may call it.
#pragma once

namespace win32 {

void RestrictDllSearch();

}  // namespace win32
