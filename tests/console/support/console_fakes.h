// Stand-ins for the console's seams: the standard streams, a keyboard that
// delivers a scripted list of key texts, a terminal screen and a printer.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "console/seams.h"

namespace t2a::testing {

// Standard streams with the input given as bytes, read at most `chunk`
// bytes at a time, and the output collected.
class FakeStandardStreams : public StandardStreams {
 public:
  FakeStandardStreams(bool inputTerminal, bool outputTerminal, std::string input = {},
                      int width = 80, int rows = 25)
      : inputTerminal_(inputTerminal),
        outputTerminal_(outputTerminal),
        input_(std::move(input)),
        width_(width),
        rows_(rows) {}

  bool inputIsTerminal() const override { return inputTerminal_; }
  bool outputIsTerminal() const override { return outputTerminal_; }
  bool outputIsDumbTerminal() const override { return dumbOutput; }
  int screenWidth() const override { return outputTerminal_ ? width_ : 80; }
  int screenRows() const override { return outputTerminal_ ? rows_ : 25; }
  long readInput(char* buffer, std::size_t size, int timeoutMs) override;
  void writeOutput(std::string_view bytes) override;
  void idle(int timeoutMs) override;

  const std::string& output() const { return output_; }
  int writes() const { return writes_; }
  std::size_t inputLeft() const { return input_.size() - next_; }

  std::size_t chunk = 4096;
  // The (redirected) output stands for a dumb terminal.
  bool dumbOutput = false;
  // Runs at every idle wait (lets a test end a pause).
  std::function<void()> onIdle;

 private:
  bool inputTerminal_;
  bool outputTerminal_;
  std::string input_;
  std::size_t next_ = 0;
  int width_;
  int rows_;
  std::string output_;
  int writes_ = 0;
};

// A keyboard delivering scripted key texts. A key "!stop", "!pause",
// "!echo" or "!terminate" (as SIGTERM sets it) in the script sets that
// request instead of being delivered, as a control key does. When the
// script is spent the keyboard is exhausted when `endsExhausted` is set,
// else it simply has no key.
class FakeKeySource : public KeySource {
 public:
  explicit FakeKeySource(std::vector<std::string> keys = {}, bool endsExhausted = true)
      : keys_(keys.begin(), keys.end()), endsExhausted_(endsExhausted) {}

  Text nextKey(int timeoutMs) override;
  void pump() override {
    ++pumps;
    if (onPump) onPump(requests_);
  }
  void flushKeys() override {
    ++flushes;
    keys_.clear();
  }
  bool exhausted() const override { return endsExhausted_ && keys_.empty(); }
  void setRequests(ControlRequests* requests) override { requests_ = requests; }

  void add(std::string key) { keys_.push_back(std::move(key)); }

  std::function<void(ControlRequests*)> onPump;
  int pumps = 0;
  int flushes = 0;
  std::vector<int> timeouts;  // the timeout of every nextKey call

 private:
  std::deque<std::string> keys_;
  bool endsExhausted_;
  ControlRequests* requests_ = nullptr;
};

class FakeScreen : public TerminalScreen {
 public:
  void show(const ScreenModel& model, bool insertMode) override;
  void flush() override { ++flushes; }

  int shows = 0;
  int flushes = 0;
  bool lastInsertMode = false;
  bool sawInsertMode = false;
  int lastRow = 0;
  int lastColumn = 0;
};

class FakePrinter : public Printer {
 public:
  void print(std::string_view bytes) override { printed.append(bytes); }
  std::string printed;
};

// Row `row` of the model as text, trailing blanks removed.
std::string screenRow(const ScreenModel& model, int row);

// The kind of end the action runs into; a test failure when it returns.
RunEnd::Kind runEndOf(const std::function<void()>& action);

}  // namespace t2a::testing
