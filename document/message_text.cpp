/*
 * Builds a message by putting a value in place of the format's first "%s", leaving any later one
 * as text.
 */
#include "document/message_text.h"

std::string FormatMessageText(std::string_view format, std::string_view value) {
  const std::size_t at = format.find("%s");
  if (at == std::string_view::npos) return std::string(format);
  std::string text;
  text.reserve(format.size() - 2 + value.size());
  text.append(format.substr(0, at)).append(value).append(format.substr(at + 2));
  return text;
}
