// The system's own words for an error number it gave, for the cause at the end of a message.
#pragma once

#include <string>

// Returns the text of error as the system words it (strerror, or FormatMessageW on Windows, as
// UTF-8), without a trailing full stop or line break; empty for 0.
std::string SystemErrorText(int error);
