// Paths a person gives through Qt (a file dialog's answer, a dropped file) as the file system's
// bytes. Qt 6 decodes names as UTF-8 and turns bytes that are not UTF-8 into U+FFFD, so "\xff.chr"
// and "\xef\xbf\xbd.chr" both reach the host as "�.chr"; encoding that text again names the
// second file, whichever the person meant. The text is therefore matched against the folders it
// names, and a name that cannot be carried exactly is never mapped to another file.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qt::detail {

// Returns the bytes of the path whose components show as path's, one component at a time: the one
// entry of its folder that shows as the component, or, where none does (a new name typed in a
// save dialog), the component's UTF-8. Returns nothing when two entries show as one component, or
// when a component holds U+FFFD that no entry of its folder, or no readable folder, accounts for.
std::optional<std::string> PathOnDisk(const QString& path);

// Returns path as it was shown, in UTF-8: what the program names a path by that it cannot carry
// exactly.
std::string ShownPath(const QString& path);

// Returns ShownPath(path) with a NUL before its last '/': a name no file call takes, so the
// program answers a dropped file it cannot carry with its message for a file it cannot open,
// naming the path as the person saw it, and its folder and name still split where they were.
std::string UnnameablePath(const QString& path);

// Returns folder (bytes) as Qt's text, cut before its first name that Qt cannot carry exactly:
// Qt shows no folder by such a name, and would start a dialog wherever it was last instead.
QString ShowableFolder(std::string_view folder);

// PathOnDisk(path), or UnnameablePath(path) where that finds nothing exact.
std::string PathForProgram(const QString& path);

}  // namespace qt::detail
