// What a test of skaldrun-cli's output asks of a text printed to a terminal: that it reads back to
// the bytes it stands for, and that nothing in it can act on the terminal.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Reads escaped text back: \\ is a backslash, \xHH a byte, anything else itself.
inline std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\\\\") == 0) {
      bytes += '\\';
      ++at;
    } else if (text.compare(at, 2, "\\x") == 0 && at + 3 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
      at += 3;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

// The UTF-8 forms of every character a terminal acts on instead of showing, past ASCII: the C1
// controls and the bidirectional controls.
inline std::vector<std::string> HiddenBeyondAscii() {
  std::vector<std::string> forms;
  for (int c1 = 0x80; c1 <= 0x9F; ++c1) forms.push_back({'\xc2', static_cast<char>(c1)});
  forms.push_back("\xd8\x9c");  // U+061C
  for (const char* bidi :
       {"\xe2\x80\x8e", "\xe2\x80\x8f", "\xe2\x80\xaa", "\xe2\x80\xab", "\xe2\x80\xac", "\xe2\x80\xad", "\xe2\x80\xae",
        "\xe2\x81\xa6", "\xe2\x81\xa7", "\xe2\x81\xa8", "\xe2\x81\xa9"})
    forms.push_back(bidi);
  return forms;
}

// Whether text is well-formed UTF-8 with nothing in it that a terminal would act on; line breaks
// are allowed where lines is set.
inline bool SafeOnATerminal(const std::string& text, bool lines = false) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && !(lines && c == '\n')) || c == 0x7F) return false;
  for (const std::string& hidden : HiddenBeyondAscii())
    if (text.find(hidden) != std::string::npos) return false;
  try {
    (void)nlohmann::json(text).dump();  // refuses text that is not well-formed UTF-8
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
  return true;
}
