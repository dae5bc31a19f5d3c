/*
 * Hands the console code scripted bytes and keys and records what it writes and shows, so that a
 * test can compare both afterwards. Input is used up as it is read, and scripted requests go to
 * the ControlRequests given to setRequests().
 */
#include "console/support/console_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/screen_model.h"

namespace t2a::testing {

// Gives at most `chunk` bytes a call and -1 once all are read: ten bytes with a chunk of 4 come as
// 4, 4, 2, -1.
long FakeStandardStreams::readInput(char* buffer, std::size_t size, int) {
  if (next_ == input_.size()) return -1;
  const std::size_t count = std::min({size, chunk, input_.size() - next_});
  std::copy_n(input_.data() + next_, count, buffer);
  next_ += count;
  return static_cast<long>(count);
}

void FakeStandardStreams::writeOutput(std::string_view bytes) {
  output_.append(bytes);
  ++writes_;
}

void FakeStandardStreams::idle(int) {
  if (onIdle) onIdle();
}

Text FakeKeySource::nextKey(int timeoutMs) {
  timeouts.push_back(timeoutMs);
  while (!keys_.empty()) {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    // The empty text returned for a request looks the same as no key; with no ControlRequests set,
    // the word is delivered as a key.
    if (requests_ != nullptr && !key.empty() && key[0] == '!') {
      if (key == "!stop") requests_->stop = 1;
      if (key == "!pause") requests_->pause = 1;
      if (key == "!echo") requests_->printerEcho = 1;
      if (key == "!terminate") requests_->terminate = 15;  // SIGTERM
      return {};
    }
    return key;
  }
  return {};
}

void FakeScreen::show(const ScreenModel& model, bool insertMode) {
  ++shows;
  lastInsertMode = insertMode;
  sawInsertMode = sawInsertMode || insertMode;
  lastRow = model.row();
  lastColumn = model.column();
}

std::string screenRow(const ScreenModel& model, int row) {
  std::string text;
  for (int column = 1; column <= model.width(); ++column) {
    text.push_back(static_cast<char>(model.cell(row, column)));
  }
  // On an all-blank row the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

RunEnd::Kind runEndOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunEnd& end) {
    return end.kind();
  }
  ADD_FAILURE() << "the run did not end";
  return RunEnd::Kind::kNormal;
}

}  // namespace t2a::testing
