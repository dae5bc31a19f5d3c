/*
 * Quotes a word in two passes. The first looks for anything unprintable and, finding none, wraps
 * the word as it stands. Otherwise the second switches between plain quotes and $'...' stretches,
 * with one flag telling which kind is open. Both step by the length that the UTF-8 check returns,
 * where 0 means one byte to escape.
 */
#include "base/quoting.h"

#include <cstddef>

namespace t2a {

namespace {

// The length of the printable character at `at`: a byte from 20h to 7Eh,
// or a well-formed UTF-8 sequence that is no C1 control; 0 for anything
// else.
std::size_t printableLength(std::string_view word, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(word[i]); };
  const unsigned char first = byte(at);
  if (first >= 0x20 && first < 0x7F) return 1;
  std::size_t length = 0;
  unsigned value = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0Fu;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the word's end is refused before its missing bytes are read.
  if (at + length > word.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  // Indexed by length, the least value that needs that many bytes: E0 80 80 decodes to 0, below
  // 800h, and is refused as overlong.
  const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  // C2 85 decodes to 85h and is refused; its bytes are then escaped singly, as \302\205.
  if (value >= 0x80 && value <= 0x9F) return 0;
  return length;
}

void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      // Three octal digits, zeros included: 1Bh gives \033.
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
  }
}

}  // namespace

std::string quotedWord(std::string_view word) {
  bool plain = true;
  for (std::size_t at = 0; at < word.size() && plain;) {
    const std::size_t length = printableLength(word, at);
    plain = length > 0;
    at += length;
  }
  if (plain) return "'" + std::string(word) + "'";
  std::string out = "'";
  bool escaping = false;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = printableLength(word, at);
    if (length == 0) {
      // Only the first of a run of unprintable bytes opens the $'...' stretch.
      if (!escaping) out += "'$'";
      escaping = true;
      appendEscape(out, static_cast<unsigned char>(word[at]));
      ++at;
      continue;
    }
    if (escaping) out += "''";
    escaping = false;
    if (word[at] == '\'') {
      out += "'\\''";
    } else {
      out.append(word.substr(at, length));
    }
    at += length;
  }
  // Closes whichever kind of quote is open.
  out += '\'';
  return out;
}

}  // namespace t2a
