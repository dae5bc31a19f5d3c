/*
 * Cuts, searches and joins byte texts, checking arguments first and converting between positions
 * counted from 1 and string offsets.
 */
#include "base/text.h"

#include <algorithm>

#include "base/failure.h"

namespace t2a {

namespace {

// Signed, so that comparing with a signed n or start converts nothing to unsigned.
long lengthOf(std::string_view text) { return static_cast<long>(text.size()); }

}  // namespace

Text leftPart(std::string_view text, long n) {
  if (n < 0) raise(errc::kIllegalFunctionCall);
  return Text(text.substr(0, static_cast<size_t>(std::min(n, lengthOf(text)))));
}

Text rightPart(std::string_view text, long n) {
  if (n < 0) raise(errc::kIllegalFunctionCall);
  long count = std::min(n, lengthOf(text));
  // With 5 bytes and n = 2 the cut starts at offset 3; the clipped count keeps it from going below
  // 0.
  return Text(text.substr(static_cast<size_t>(lengthOf(text) - count)));
}

long findText(long start, std::string_view text, std::string_view pattern) {
  if (start < 1) raise(errc::kIllegalFunctionCall);
  if (text.empty()) return 0;
  if (start > lengthOf(text)) return 0;
  if (pattern.empty()) return start;
  size_t found = text.find(pattern, static_cast<size_t>(start - 1));
  // A match at offset 0 returns 1, leaving 0 to mean none.
  return found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
}

Text concat(std::string_view first, std::string_view second) {
  if (lengthOf(first) + lengthOf(second) > kMaxTextLength) raise(errc::kIllegalFunctionCall);
  Text result;
  result.reserve(first.size() + second.size());
  result.append(first);
  result.append(second);
  return result;
}

}  // namespace t2a
