/*
 * Records what is written to the screen and to a file channel, and can make a channel write fail
 * at a chosen byte. Each channel write first finds where a failure falls: with none the whole
 * piece is appended, otherwise only the bytes before it, and then the failure is raised. Appending
 * also counts complete lines, and the next write needs that count to place its own failure.
 */
#include "convert/support/fakes.h"

#include <algorithm>

#include "base/steps.h"

namespace t2a::testing {

void FakeScreenOutput::write(std::string_view item) { items.emplace_back(item); }

void FakeScreenOutput::endLine() {
  items.emplace_back("\n");
  ++lineEnds_;
}

std::string FakeScreenOutput::text() const {
  std::string all;
  for (const std::string& item : items) all += item;
  return all;
}

std::size_t FakeChannel::failureIn(std::string_view written) const {
  std::size_t at = written.size();
  if (failAtLine >= 0 && lines_ >= failAtLine) {
    at = 0;
  } else if (failAtLine >= 0) {
    std::size_t from = 0;
    // Skips the lines still allowed. With failAtLine 2 and one line complete, "a\r\nb\r\n" fails
    // at offset 3, the "b". A piece that ends exactly with the last allowed line gives its size,
    // so the failure waits for the next byte.
    for (int line = lines_; line < failAtLine && from < written.size(); ++line) {
      const std::size_t end = written.find("\r\n", from);
      from = end == std::string_view::npos ? written.size() : end + 2;
    }
    at = from;
  }
  // The earlier failure wins; the inner min turns npos, for an item not found, into "no failure".
  if (!failOnItem.empty()) at = std::min(at, std::min(written.find(failOnItem), written.size()));
  return at;
}

void FakeChannel::append(std::string_view written) {
  bytes.append(written);
  for (std::size_t at = written.find("\r\n"); at != std::string_view::npos;
       at = written.find("\r\n", at + 2)) {
    ++lines_;
  }
}

void FakeChannel::write(std::string_view written, std::span<const StepStart> starts) {
  const std::size_t failure = failureIn(written);
  if (failure < written.size()) {
    append(written.substr(0, failure));
    while (starts.size() > 1 && starts[1].offset <= failure) starts = starts.subspan(1);
    // The front is now the last start at or before the failing byte, given starts in ascending
    // order: with offsets 0, 10 and 20, a failure at 12 picks 10. The step is set before the raise
    // so that the failure falls under it.
    if (!starts.empty()) Steps::resume(starts.front().step);
    raise(failCode);
  }
  append(written);
}

}  // namespace t2a::testing
