// The keyboard of a terminal in raw mode, read through poll() and the key
// decoder, with the host's control keys.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "console/seams.h"
#include "terminal/key_decoder.h"

namespace t2a {

// The keyboard of a terminal in raw mode: bytes read with poll() (a wait
// never spins) and turned into key texts by the KeyDecoder. The host's
// control keys set their request and are not delivered: Ctrl+C the stop
// request (at a key poll as well), Ctrl+^ or the Pause key the pause
// request, Ctrl+_ the printer-echo request; Ctrl+Z suspends the run. After a
// suspend the keyboard calls its resume action, before it delivers a key.
class TerminalKeySource : public KeySource {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds

  // `wakeFd` (or -1) ends a wait when it becomes readable.
  TerminalKeySource(int fd, int wakeFd, Clock clock);

  // Empty when no key came within `timeoutMs`, and at once when a control
  // key or a signal set a request, so the caller acts on it.
  Text nextKey(int timeoutMs) override;
  void pump() override;
  void flushKeys() override;
  // True once the terminal has hung up: no key will ever come, and the
  // request to end without a key wait is set.
  bool exhausted() const override { return hungUp_; }
  void setRequests(ControlRequests* requests) override { requests_ = requests; }
  // Called, in the main flow, when the run has come back from a suspend.
  void setResumeAction(std::function<void()> action) { resumeAction_ = std::move(action); }

 private:
  bool readReady(int timeoutMs);
  void hangUp();
  bool takeDecoded();
  void takeResume();
  int waitLimit(std::int64_t end, bool forever) const;

  int fd_;
  int wakeFd_;
  Clock clock_;
  KeyDecoder decoder_;
  std::deque<Text> keys_;
  ControlRequests* requests_ = nullptr;
  std::function<void()> resumeAction_;
  bool hungUp_ = false;
};

}  // namespace t2a
