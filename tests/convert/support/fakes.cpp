#include "convert/support/fakes.h"

namespace t2a::testing {

void FakeConsole::write(std::string_view item) { items.emplace_back(item); }

void FakeConsole::endLine() {
  items.emplace_back("\n");
  ++lineEnds_;
}

std::string FakeConsole::text() const {
  std::string all;
  for (const std::string& item : items) all += item;
  return all;
}

void FakeChannel::failIfFull() const {
  if (lines_ == failAtLine) raise(failCode);
}

void FakeChannel::write(std::string_view item) {
  failIfFull();
  if (!failOnItem.empty() && item == failOnItem) raise(failCode);
  bytes.append(item);
}

void FakeChannel::writeBlanks(std::int16_t n) {
  failIfFull();
  if (n > 0) bytes.append(static_cast<size_t>(n % 255), ' ');
}

void FakeChannel::endLine() {
  failIfFull();
  bytes.append("\r\n");
  ++lines_;
}

}  // namespace t2a::testing
