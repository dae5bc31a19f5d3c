// Texts are sequences of 8-bit bytes, 0 to 32,767 long, positions counted
// from 1. No character-set conversion is made anywhere. The operations below
// are the only ones the system's flow uses; each raises 5 ("Illegal function
// call") on the arguments stated.
#pragma once

#include <string>
#include <string_view>

namespace t2a {

using Text = std::string;

inline constexpr long kMaxTextLength = 32767;

// The first n bytes; n = 0 gives the empty text, n beyond the length the
// whole text. Negative n raises 5.
Text leftPart(std::string_view text, long n);

// The last n bytes, with the same rules as leftPart.
Text rightPart(std::string_view text, long n);

// The position of the first occurrence of pattern beginning at or after
// start, or 0. An empty text gives 0; an empty pattern gives start when start
// is not beyond the end of the text, else 0. start < 1 raises 5.
long findText(long start, std::string_view text, std::string_view pattern);

// first followed by second; a result longer than 32,767 bytes raises 5.
Text concat(std::string_view first, std::string_view second);

}  // namespace t2a
