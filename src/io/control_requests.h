// The keyboard control requests: stop, pause, printer echo, and a request
// from outside to terminate.
#pragma once

#include <atomic>

namespace t2a {

// The keyboard control requests. Set at any moment (a key, or a signal
// handler: the members are lock-free atomics), taken by the step machinery at
// the start of a step.
struct ControlRequests {
  std::atomic<int> stop{0};
  std::atomic<int> pause{0};
  std::atomic<int> printerEcho{0};
  std::atomic<int> terminate{0};  // SIGTERM, SIGHUP: end without a key wait

  bool any() const noexcept {
    return (stop.load(std::memory_order_relaxed) | pause.load(std::memory_order_relaxed) |
            printerEcho.load(std::memory_order_relaxed) |
            terminate.load(std::memory_order_relaxed)) != 0;
  }
};

}  // namespace t2a
