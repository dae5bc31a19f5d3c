// The terminal's keyboard bytes turned into key texts. A pure state machine:
// the caller feeds the bytes it read and the clock, and asks when the clock
// must be fed again, so a lone Esc is told apart from the start of a key's
// escape sequence without ever waiting in here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace t2a {

// What a byte sequence of the terminal stands for.
enum class KeyAction : unsigned char {
  kScanCode,     // a key without a character: the key text 00h and the code
  kCharacter,    // a key whose character differs from the byte sent: the code
  kStop,         // the stop request
  kPause,        // the pause request
  kPrinterEcho,  // the printer-echo request
  kSuspend,      // the terminal's suspend key: the run stops as a job
};

// One row of the key table: the bytes a terminal sends and what they mean.
struct KeySequence {
  std::string_view bytes;
  unsigned char code;
  KeyAction action;
};

// A decoded key: a key text, or a control request (with an empty text).
struct DecodedKey {
  enum class Control : unsigned char { kNone, kStop, kPause, kPrinterEcho, kSuspend };
  Text text;
  Control control = Control::kNone;

  bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence, in milliseconds.
  static constexpr std::int64_t kEscapeTimeoutMs = 50;

  explicit KeyDecoder(std::int64_t escapeTimeoutMs = kEscapeTimeoutMs)
      : escapeTimeoutMs_(escapeTimeoutMs) {}

  // Takes bytes read at time `nowMs`. A sequence left pending from earlier
  // whose deadline has passed is resolved first, as by advance().
  void feed(std::string_view bytes, std::int64_t nowMs);
  // Resolves a pending sequence whose deadline is at or before `nowMs`: a
  // lone Esc becomes the key 1Bh, a complete table sequence its key, the
  // rest is dropped.
  void advance(std::int64_t nowMs);
  // When advance() must be called, or nothing when no sequence is pending.
  std::optional<std::int64_t> deadline() const;

  bool hasKey() const { return !keys_.empty(); }
  // The oldest decoded key; call only when hasKey().
  DecodedKey takeKey();
  // Drops the decoded keys and any pending sequence.
  void clear();

 private:
  void feedByte(unsigned char byte, std::int64_t nowMs);
  void startSequence(std::int64_t nowMs);
  void resolvePending();
  void deliver(const KeySequence& row);

  std::int64_t escapeTimeoutMs_;
  std::string pending_;            // the bytes of an unfinished sequence, from its Esc
  std::int64_t pendingSince_ = 0;  // time of the pending sequence's last byte
  std::deque<DecodedKey> keys_;
};

}  // namespace t2a
