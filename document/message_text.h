// Message texts that carry a value. They are built to whatever length the value needs, so a long
// path can never overflow a fixed buffer or be cut off.
#pragma once

#include <string>
#include <string_view>

// Returns format with its first "%s" replaced by value.
std::string FormatMessageText(std::string_view format, std::string_view value);
