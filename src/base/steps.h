// The step machinery: the system's flow is a fixed sequence of numbered
// steps, and every failure is reported with the number of the step that was
// running. The running step lives here, so no function passes it around.
#pragma once

#include <atomic>
#include <cstdint>

namespace t2a {

// 0 means no step. Compared and printed as a 32-bit signed value.
using StepNumber = std::int32_t;

class Steps {
 public:
  // Called at the start of a step, before its first operation; the control
  // folder installs one that takes the keyboard's stop, pause and
  // printer-echo requests. It may throw.
  using Hook = void (*)();

  // Starts step `step`: it becomes the running step, and the hook runs once
  // every `interval` steps, and at the very next step start after
  // attention() (a request was set). So a step start costs a few
  // instructions while nothing is pending.
  static void begin(StepNumber step) {
    current_ = step;
    const int left = countdown_.load(std::memory_order_relaxed) - 1;
    countdown_.store(left, std::memory_order_relaxed);
    if (left <= 0) runHook();
  }

  // Runs a stretch of `count` step starts one of two ways: `atOnce`, which
  // begins none of them, when `countable` (it gives what the steps would,
  // any failure at the same step) and the hook is not due within them nor
  // attention asked (the starts are then counted); else `oneByOne`, which
  // begins each. Returns what the one that ran returns. A fast path: always
  // beginning each step costs 8,354 instructions per record (208 %).
  template <typename AtOnce, typename OneByOne>
  static decltype(auto) atOnceOrEach(int count, bool countable, AtOnce&& atOnce,
                                     OneByOne&& oneByOne) {
    if (countable && reserve(count)) return atOnce();
    return oneByOne();
  }

  // Makes `step` the running step again without starting it anew, as when
  // the digit-sum steps return to the step that called them.
  static void resume(StepNumber step) noexcept { current_ = step; }

  static StepNumber current() noexcept { return current_; }

  // The hook runs at the next step start. Safe in a signal handler. Should a
  // step start race with it and lose it, the hook still runs within
  // `interval` steps.
  static void attention() noexcept { countdown_.store(0, std::memory_order_relaxed); }

  static void setHook(Hook hook, int interval = 1) noexcept {
    hook_ = hook;
    interval_ = interval < 1 ? 1 : interval;
    countdown_.store(interval_, std::memory_order_relaxed);
  }

 private:
  // Counts `count` step starts at once when the hook is not due within
  // them; false (nothing counted) when it may be.
  static bool reserve(int count) noexcept {
    const int left = countdown_.load(std::memory_order_relaxed);
    if (left <= count) return false;
    countdown_.store(left - count, std::memory_order_relaxed);
    return true;
  }
  static void runHook() {
    countdown_.store(interval_, std::memory_order_relaxed);
    if (hook_ != nullptr) hook_();
  }

  static inline StepNumber current_ = 0;
  static inline Hook hook_ = nullptr;
  static inline int interval_ = 1;
  static inline std::atomic<int> countdown_{1};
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
