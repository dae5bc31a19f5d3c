// The step machinery: the system's flow is a fixed sequence of numbered
// steps, and every failure is reported with the number of the step that was
// running. The running step lives here, so no function passes it around.
#pragma once

#include <cstdint>

#include "io/control_requests.h"

namespace t2a {

// 0 means no step. Compared and printed as a 32-bit signed value.
using StepNumber = std::int32_t;

class Steps {
 public:
  // Called at the start of a step, before its first operation; the control
  // folder installs one that takes the keyboard's stop, pause and
  // printer-echo requests. It may throw.
  using Hook = void (*)();

  // Starts step `step`: it becomes the running step, then the hook runs when
  // a watched request is pending, and in any case once every `interval`
  // steps (for the work it does now and then, such as reading the keyboard).
  // The test for a pending request is a few loads, so a step costs almost
  // nothing while no request is pending.
  static void begin(StepNumber step) {
    current_ = step;
    if (hook_ == nullptr) return;
    if (--countdown_ <= 0 || (watched_ != nullptr && watched_->any())) runHook();
  }

  // Makes `step` the running step again without starting it anew, as when
  // the digit-sum steps return to the step that called them.
  static void resume(StepNumber step) noexcept { current_ = step; }

  static StepNumber current() noexcept { return current_; }

  // Without `watched` the hook runs at the start of every step.
  static void setHook(Hook hook, const ControlRequests* watched = nullptr,
                      int interval = 1) noexcept {
    hook_ = hook;
    watched_ = watched;
    interval_ = watched == nullptr || interval < 1 ? 1 : interval;
    countdown_ = interval_;
  }
  static Hook hook() noexcept { return hook_; }

 private:
  static void runHook() {
    countdown_ = interval_;
    hook_();
  }

  static inline StepNumber current_ = 0;
  static inline Hook hook_ = nullptr;
  static inline const ControlRequests* watched_ = nullptr;
  static inline int interval_ = 1;
  static inline int countdown_ = 1;
};

// Runs called steps (the digit sum) on behalf of the running step, and makes
// the caller the running step again when they are done. On a failure the
// Failure has already recorded the called step, so unwinding may restore the
// caller without changing what is reported.
class CalledSteps {
 public:
  CalledSteps() noexcept : caller_(Steps::current()) {}
  ~CalledSteps() { Steps::resume(caller_); }
  CalledSteps(const CalledSteps&) = delete;
  CalledSteps& operator=(const CalledSteps&) = delete;

 private:
  StepNumber caller_;
};

}  // namespace t2a
