#include "terminal/key_decoder.h"

#include <algorithm>

namespace t2a {
namespace {

constexpr auto kScanCode = KeyAction::kScanCode;
constexpr auto kCharacter = KeyAction::kCharacter;
constexpr auto kStop = KeyAction::kStop;
constexpr auto kPause = KeyAction::kPause;
constexpr auto kPrinterEcho = KeyAction::kPrinterEcho;
constexpr auto kSuspend = KeyAction::kSuspend;

constexpr unsigned char kEsc = 0x1B;

// The key table: the sequences of xterm and its kin, the Linux console and
// the VT220, with the PC scan codes they stand for, and the host's control
// keys. A byte sequence appears once. Where terminals disagree, the first
// terminal named wins: xterm for ESC[23~ (F11; the Linux console sends it
// for Shift+F1) and ESC[11~..14~ (F1 to F4 as rxvt and VT220-style xterm
// send them). F13 to F20 of the Linux console and rxvt are Shift+F3 to
// Shift+F10, as their keyboards make them. The host's control keys come
// first.
constexpr KeySequence kTable[] = {
    {"\003", 0, kStop},               // Ctrl+C
    {"\036", 0, kPause},              // Ctrl+^ (Ctrl+6)
    {"\033[P", 0, kPause},            // Pause (Linux console)
    {"\037", 0, kPrinterEcho},        // Ctrl+_ (Ctrl+/ or Ctrl+-)
    {"\032", 0, kSuspend},            // Ctrl+Z
    {"\177", 0x08, kCharacter},       // Backspace sends DEL
    {"\033OP", 0x3B, kScanCode},      // F1
    {"\033[1;2P", 0x54, kScanCode},   // Shift+F1
    {"\033O2P", 0x54, kScanCode},     // Shift+F1
    {"\033[1;3P", 0x68, kScanCode},   // Alt+F1
    {"\033O3P", 0x68, kScanCode},     // Alt+F1
    {"\033[1;5P", 0x5E, kScanCode},   // Ctrl+F1
    {"\033O5P", 0x5E, kScanCode},     // Ctrl+F1
    {"\033OQ", 0x3C, kScanCode},      // F2
    {"\033[1;2Q", 0x55, kScanCode},   // Shift+F2
    {"\033O2Q", 0x55, kScanCode},     // Shift+F2
    {"\033[1;3Q", 0x69, kScanCode},   // Alt+F2
    {"\033O3Q", 0x69, kScanCode},     // Alt+F2
    {"\033[1;5Q", 0x5F, kScanCode},   // Ctrl+F2
    {"\033O5Q", 0x5F, kScanCode},     // Ctrl+F2
    {"\033OR", 0x3D, kScanCode},      // F3
    {"\033[1;2R", 0x56, kScanCode},   // Shift+F3
    {"\033O2R", 0x56, kScanCode},     // Shift+F3
    {"\033[1;3R", 0x6A, kScanCode},   // Alt+F3
    {"\033O3R", 0x6A, kScanCode},     // Alt+F3
    {"\033[1;5R", 0x60, kScanCode},   // Ctrl+F3
    {"\033O5R", 0x60, kScanCode},     // Ctrl+F3
    {"\033OS", 0x3E, kScanCode},      // F4
    {"\033[1;2S", 0x57, kScanCode},   // Shift+F4
    {"\033O2S", 0x57, kScanCode},     // Shift+F4
    {"\033[1;3S", 0x6B, kScanCode},   // Alt+F4
    {"\033O3S", 0x6B, kScanCode},     // Alt+F4
    {"\033[1;5S", 0x61, kScanCode},   // Ctrl+F4
    {"\033O5S", 0x61, kScanCode},     // Ctrl+F4
    {"\033[11~", 0x3B, kScanCode},    // F1
    {"\033[11;2~", 0x54, kScanCode},  // Shift+F1
    {"\033[11;3~", 0x68, kScanCode},  // Alt+F1
    {"\033[11;5~", 0x5E, kScanCode},  // Ctrl+F1
    {"\033[11^", 0x5E, kScanCode},    // Ctrl+F1
    {"\033[12~", 0x3C, kScanCode},    // F2
    {"\033[12;2~", 0x55, kScanCode},  // Shift+F2
    {"\033[12;3~", 0x69, kScanCode},  // Alt+F2
    {"\033[12;5~", 0x5F, kScanCode},  // Ctrl+F2
    {"\033[12^", 0x5F, kScanCode},    // Ctrl+F2
    {"\033[13~", 0x3D, kScanCode},    // F3
    {"\033[13;2~", 0x56, kScanCode},  // Shift+F3
    {"\033[13;3~", 0x6A, kScanCode},  // Alt+F3
    {"\033[13;5~", 0x60, kScanCode},  // Ctrl+F3
    {"\033[13^", 0x60, kScanCode},    // Ctrl+F3
    {"\033[14~", 0x3E, kScanCode},    // F4
    {"\033[14;2~", 0x57, kScanCode},  // Shift+F4
    {"\033[14;3~", 0x6B, kScanCode},  // Alt+F4
    {"\033[14;5~", 0x61, kScanCode},  // Ctrl+F4
    {"\033[14^", 0x61, kScanCode},    // Ctrl+F4
    {"\033[[A", 0x3B, kScanCode},     // F1
    {"\033[[B", 0x3C, kScanCode},     // F2
    {"\033[[C", 0x3D, kScanCode},     // F3
    {"\033[[D", 0x3E, kScanCode},     // F4
    {"\033[[E", 0x3F, kScanCode},     // F5
    {"\033[15~", 0x3F, kScanCode},    // F5
    {"\033[15;2~", 0x58, kScanCode},  // Shift+F5
    {"\033[15;3~", 0x6C, kScanCode},  // Alt+F5
    {"\033[15;5~", 0x62, kScanCode},  // Ctrl+F5
    {"\033[15^", 0x62, kScanCode},    // Ctrl+F5
    {"\033[17~", 0x40, kScanCode},    // F6
    {"\033[17;2~", 0x59, kScanCode},  // Shift+F6
    {"\033[17;3~", 0x6D, kScanCode},  // Alt+F6
    {"\033[17;5~", 0x63, kScanCode},  // Ctrl+F6
    {"\033[17^", 0x63, kScanCode},    // Ctrl+F6
    {"\033[18~", 0x41, kScanCode},    // F7
    {"\033[18;2~", 0x5A, kScanCode},  // Shift+F7
    {"\033[18;3~", 0x6E, kScanCode},  // Alt+F7
    {"\033[18;5~", 0x64, kScanCode},  // Ctrl+F7
    {"\033[18^", 0x64, kScanCode},    // Ctrl+F7
    {"\033[19~", 0x42, kScanCode},    // F8
    {"\033[19;2~", 0x5B, kScanCode},  // Shift+F8
    {"\033[19;3~", 0x6F, kScanCode},  // Alt+F8
    {"\033[19;5~", 0x65, kScanCode},  // Ctrl+F8
    {"\033[19^", 0x65, kScanCode},    // Ctrl+F8
    {"\033[20~", 0x43, kScanCode},    // F9
    {"\033[20;2~", 0x5C, kScanCode},  // Shift+F9
    {"\033[20;3~", 0x70, kScanCode},  // Alt+F9
    {"\033[20;5~", 0x66, kScanCode},  // Ctrl+F9
    {"\033[20^", 0x66, kScanCode},    // Ctrl+F9
    {"\033[21~", 0x44, kScanCode},    // F10
    {"\033[21;2~", 0x5D, kScanCode},  // Shift+F10
    {"\033[21;3~", 0x71, kScanCode},  // Alt+F10
    {"\033[21;5~", 0x67, kScanCode},  // Ctrl+F10
    {"\033[21^", 0x67, kScanCode},    // Ctrl+F10
    {"\033[23~", 0x85, kScanCode},    // F11
    {"\033[23;2~", 0x87, kScanCode},  // Shift+F11
    {"\033[23;3~", 0x8B, kScanCode},  // Alt+F11
    {"\033[23;5~", 0x89, kScanCode},  // Ctrl+F11
    {"\033[23^", 0x89, kScanCode},    // Ctrl+F11
    {"\033[24~", 0x86, kScanCode},    // F12
    {"\033[24;2~", 0x88, kScanCode},  // Shift+F12
    {"\033[24;3~", 0x8C, kScanCode},  // Alt+F12
    {"\033[24;5~", 0x8A, kScanCode},  // Ctrl+F12
    {"\033[24^", 0x8A, kScanCode},    // Ctrl+F12
    {"\033[25~", 0x56, kScanCode},    // Shift+F3
    {"\033[26~", 0x57, kScanCode},    // Shift+F4
    {"\033[28~", 0x58, kScanCode},    // Shift+F5
    {"\033[29~", 0x59, kScanCode},    // Shift+F6
    {"\033[31~", 0x5A, kScanCode},    // Shift+F7
    {"\033[32~", 0x5B, kScanCode},    // Shift+F8
    {"\033[33~", 0x5C, kScanCode},    // Shift+F9
    {"\033[34~", 0x5D, kScanCode},    // Shift+F10
    {"\033[23$", 0x87, kScanCode},    // Shift+F11
    {"\033[24$", 0x88, kScanCode},    // Shift+F12
    {"\033[A", 0x48, kScanCode},      // Up
    {"\033OA", 0x48, kScanCode},      // Up
    {"\033[B", 0x50, kScanCode},      // Down
    {"\033OB", 0x50, kScanCode},      // Down
    {"\033[C", 0x4D, kScanCode},      // Right
    {"\033OC", 0x4D, kScanCode},      // Right
    {"\033[D", 0x4B, kScanCode},      // Left
    {"\033OD", 0x4B, kScanCode},      // Left
    {"\033[H", 0x47, kScanCode},      // Home
    {"\033OH", 0x47, kScanCode},      // Home
    {"\033[F", 0x4F, kScanCode},      // End
    {"\033OF", 0x4F, kScanCode},      // End
    {"\033[1;5C", 0x74, kScanCode},   // Ctrl+Right
    {"\033[5C", 0x74, kScanCode},     // Ctrl+Right
    {"\033O5C", 0x74, kScanCode},     // Ctrl+Right
    {"\033[1;5D", 0x73, kScanCode},   // Ctrl+Left
    {"\033[5D", 0x73, kScanCode},     // Ctrl+Left
    {"\033O5D", 0x73, kScanCode},     // Ctrl+Left
    {"\033[1;5H", 0x77, kScanCode},   // Ctrl+Home
    {"\033[5H", 0x77, kScanCode},     // Ctrl+Home
    {"\033O5H", 0x77, kScanCode},     // Ctrl+Home
    {"\033[1;5F", 0x75, kScanCode},   // Ctrl+End
    {"\033[5F", 0x75, kScanCode},     // Ctrl+End
    {"\033O5F", 0x75, kScanCode},     // Ctrl+End
    {"\033Od", 0x73, kScanCode},      // Ctrl+Left
    {"\033Oc", 0x74, kScanCode},      // Ctrl+Right
    {"\033[1~", 0x47, kScanCode},     // Home
    {"\033[2~", 0x52, kScanCode},     // Ins
    {"\033[3~", 0x53, kScanCode},     // Del
    {"\033[4~", 0x4F, kScanCode},     // End
    {"\033[5~", 0x49, kScanCode},     // PgUp
    {"\033[6~", 0x51, kScanCode},     // PgDn
    {"\033[7~", 0x47, kScanCode},     // Home
    {"\033[8~", 0x4F, kScanCode},     // End
    {"\033[1;5~", 0x77, kScanCode},   // Ctrl+Home
    {"\033[1^", 0x77, kScanCode},     // Ctrl+Home
    {"\033[4;5~", 0x75, kScanCode},   // Ctrl+End
    {"\033[4^", 0x75, kScanCode},     // Ctrl+End
    {"\033[5;5~", 0x84, kScanCode},   // Ctrl+PgUp
    {"\033[5^", 0x84, kScanCode},     // Ctrl+PgUp
    {"\033[6;5~", 0x76, kScanCode},   // Ctrl+PgDn
    {"\033[6^", 0x76, kScanCode},     // Ctrl+PgDn
    {"\033[7;5~", 0x77, kScanCode},   // Ctrl+Home
    {"\033[7^", 0x77, kScanCode},     // Ctrl+Home
    {"\033[8;5~", 0x75, kScanCode},   // Ctrl+End
    {"\033[8^", 0x75, kScanCode},     // Ctrl+End
    {"\033[Z", 0x0F, kScanCode},      // Shift+Tab
    {"\033a", 0x1E, kScanCode},       // Alt+A
    {"\033A", 0x1E, kScanCode},       // Alt+A
    {"\033b", 0x30, kScanCode},       // Alt+B
    {"\033B", 0x30, kScanCode},       // Alt+B
    {"\033c", 0x2E, kScanCode},       // Alt+C
    {"\033C", 0x2E, kScanCode},       // Alt+C
    {"\033d", 0x20, kScanCode},       // Alt+D
    {"\033D", 0x20, kScanCode},       // Alt+D
    {"\033e", 0x12, kScanCode},       // Alt+E
    {"\033E", 0x12, kScanCode},       // Alt+E
    {"\033f", 0x21, kScanCode},       // Alt+F
    {"\033F", 0x21, kScanCode},       // Alt+F
    {"\033g", 0x22, kScanCode},       // Alt+G
    {"\033G", 0x22, kScanCode},       // Alt+G
    {"\033h", 0x23, kScanCode},       // Alt+H
    {"\033H", 0x23, kScanCode},       // Alt+H
    {"\033i", 0x17, kScanCode},       // Alt+I
    {"\033I", 0x17, kScanCode},       // Alt+I
    {"\033j", 0x24, kScanCode},       // Alt+J
    {"\033J", 0x24, kScanCode},       // Alt+J
    {"\033k", 0x25, kScanCode},       // Alt+K
    {"\033K", 0x25, kScanCode},       // Alt+K
    {"\033l", 0x26, kScanCode},       // Alt+L
    {"\033L", 0x26, kScanCode},       // Alt+L
    {"\033m", 0x32, kScanCode},       // Alt+M
    {"\033M", 0x32, kScanCode},       // Alt+M
    {"\033n", 0x31, kScanCode},       // Alt+N
    {"\033N", 0x31, kScanCode},       // Alt+N
    {"\033o", 0x18, kScanCode},       // Alt+O
    {"\033O", 0x18, kScanCode},       // Alt+O
    {"\033p", 0x19, kScanCode},       // Alt+P
    {"\033P", 0x19, kScanCode},       // Alt+P
    {"\033q", 0x10, kScanCode},       // Alt+Q
    {"\033Q", 0x10, kScanCode},       // Alt+Q
    {"\033r", 0x13, kScanCode},       // Alt+R
    {"\033R", 0x13, kScanCode},       // Alt+R
    {"\033s", 0x1F, kScanCode},       // Alt+S
    {"\033S", 0x1F, kScanCode},       // Alt+S
    {"\033t", 0x14, kScanCode},       // Alt+T
    {"\033T", 0x14, kScanCode},       // Alt+T
    {"\033u", 0x16, kScanCode},       // Alt+U
    {"\033U", 0x16, kScanCode},       // Alt+U
    {"\033v", 0x2F, kScanCode},       // Alt+V
    {"\033V", 0x2F, kScanCode},       // Alt+V
    {"\033w", 0x11, kScanCode},       // Alt+W
    {"\033W", 0x11, kScanCode},       // Alt+W
    {"\033x", 0x2D, kScanCode},       // Alt+X
    {"\033X", 0x2D, kScanCode},       // Alt+X
    {"\033y", 0x15, kScanCode},       // Alt+Y
    {"\033Y", 0x15, kScanCode},       // Alt+Y
    {"\033z", 0x2C, kScanCode},       // Alt+Z
    {"\033Z", 0x2C, kScanCode},       // Alt+Z
    {"\0331", 0x78, kScanCode},       // Alt+1
    {"\0332", 0x79, kScanCode},       // Alt+2
    {"\0333", 0x7A, kScanCode},       // Alt+3
    {"\0334", 0x7B, kScanCode},       // Alt+4
    {"\0335", 0x7C, kScanCode},       // Alt+5
    {"\0336", 0x7D, kScanCode},       // Alt+6
    {"\0337", 0x7E, kScanCode},       // Alt+7
    {"\0338", 0x7F, kScanCode},       // Alt+8
    {"\0339", 0x80, kScanCode},       // Alt+9
    {"\0330", 0x81, kScanCode},       // Alt+0
    {"\033-", 0x82, kScanCode},       // Alt+-
    {"\033=", 0x83, kScanCode},       // Alt+=
};

// The byte classes of a control sequence before its final byte.
bool isParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }

const KeySequence* exactRow(std::string_view bytes) {
  for (const KeySequence& row : kTable) {
    if (row.bytes == bytes) return &row;
  }
  return nullptr;
}

// True when some row is longer than `bytes` and begins with them.
bool extendsToRow(std::string_view bytes) {
  return std::any_of(std::begin(kTable), std::end(kTable), [&](const KeySequence& row) {
    return row.bytes.size() > bytes.size() && row.bytes.substr(0, bytes.size()) == bytes;
  });
}

// Whether an escape sequence that no row extends can still grow: a CSI or
// SS3 sequence is over at its final byte (ESC [ [ takes one byte more, the
// Linux console's function keys), any other Esc pair at its second byte.
bool sequenceOver(std::string_view s) {
  if (s.size() < 2) return false;
  const auto second = static_cast<unsigned char>(s[1]);
  if (second != '[' && second != 'O') return true;
  if (s.size() == 2) return false;
  std::size_t i = 2;
  if (second == '[' && s[2] == '[') return s.size() >= 4;
  while (i < s.size() && isParameter(static_cast<unsigned char>(s[i]))) ++i;
  while (i < s.size() && isIntermediate(static_cast<unsigned char>(s[i]))) ++i;
  return i < s.size();  // the byte after them ends it, final or not
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  advance(nowMs);
  for (char c : bytes) feedByte(static_cast<unsigned char>(c), nowMs);
}

void KeyDecoder::advance(std::int64_t nowMs) {
  if (!pending_.empty() && nowMs >= pendingSince_ + escapeTimeoutMs_) resolvePending();
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSince_ + escapeTimeoutMs_;
}

DecodedKey KeyDecoder::takeKey() {
  DecodedKey key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::clear() {
  keys_.clear();
  pending_.clear();
}

void KeyDecoder::feedByte(unsigned char byte, std::int64_t nowMs) {
  if (pending_.empty()) {
    if (byte == kEsc) return startSequence(nowMs);
    const std::string_view one(reinterpret_cast<const char*>(&byte), 1);
    if (const KeySequence* row = exactRow(one)) return deliver(*row);
    keys_.push_back({Text(1, static_cast<char>(byte))});
    return;
  }
  if (byte == kEsc || (byte < 0x20 && pending_.size() >= 2)) {
    // No sequence holds a control byte after its second byte, and none an
    // Esc after its first: what is pending ends here (a lone Esc is a key)
    // and the byte starts afresh. Esc and another control byte (Alt with a
    // control key) is dropped whole below.
    resolvePending();
    return feedByte(byte, nowMs);
  }
  pending_.push_back(static_cast<char>(byte));
  pendingSince_ = nowMs;
  if (extendsToRow(pending_)) return;
  if (const KeySequence* row = exactRow(pending_)) {
    deliver(*row);
    pending_.clear();
  } else if (sequenceOver(pending_)) {
    pending_.clear();  // unknown: dropped whole
  }
}

void KeyDecoder::startSequence(std::int64_t nowMs) {
  pending_.assign(1, static_cast<char>(kEsc));
  pendingSince_ = nowMs;
}

void KeyDecoder::resolvePending() {
  if (pending_.size() == 1) {
    keys_.push_back({Text(1, static_cast<char>(kEsc))});
  } else if (const KeySequence* row = exactRow(pending_)) {
    deliver(*row);
  }
  pending_.clear();
}

void KeyDecoder::deliver(const KeySequence& row) {
  switch (row.action) {
    case KeyAction::kScanCode:
      keys_.push_back({Text{'\0', static_cast<char>(row.code)}});
      break;
    case KeyAction::kCharacter:
      keys_.push_back({Text(1, static_cast<char>(row.code))});
      break;
    case KeyAction::kStop:
      keys_.push_back({Text(), DecodedKey::Control::kStop});
      break;
    case KeyAction::kPause:
      keys_.push_back({Text(), DecodedKey::Control::kPause});
      break;
    case KeyAction::kPrinterEcho:
      keys_.push_back({Text(), DecodedKey::Control::kPrinterEcho});
      break;
    case KeyAction::kSuspend:
      keys_.push_back({Text(), DecodedKey::Control::kSuspend});
      break;
  }
}

}  // namespace t2a
