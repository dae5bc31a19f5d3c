// The keyboard control requests: stop, pause, printer echo, and a request
// from outside to terminate.
#pragma once

#include <atomic>

#include "base/steps.h"

namespace t2a {

// Set at any moment (a key, or a signal handler: everything here is a
// lock-free atomic), taken by the step machinery at the start of a step:
// setting a request asks the steps for attention, and raises one shared
// flag, so that any() is a single load while nothing is pending.
class ControlRequests {
  // Declared first: every request refers to it.
  mutable std::atomic<int> raised_{0};

 public:
  class Request {
   public:
    explicit Request(std::atomic<int>& raised) noexcept : raised_(raised) {}
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    void store(int value) noexcept {
      value_.store(value);
      if (value != 0) set();
    }
    Request& operator=(int value) noexcept {
      store(value);
      return *this;
    }
    int load() const noexcept { return value_.load(); }
    int exchange(int value) noexcept {
      int old = value_.exchange(value);
      if (value != 0) set();
      return old;
    }

   private:
    void set() noexcept {
      raised_.store(1);
      Steps::attention();
    }

    std::atomic<int> value_{0};
    std::atomic<int>& raised_;
  };

  Request stop{raised_};
  Request pause{raised_};
  Request printerEcho{raised_};
  // SIGTERM, SIGHUP: end without a key wait. Its value is the number of the
  // signal, which the exit status reports.
  Request terminate{raised_};

  // True when a request is pending.
  bool any() const noexcept {
    if (raised_.load(std::memory_order_relaxed) == 0) return false;
    return recheck();
  }

 private:
  // The flag is lowered before the requests are looked at, so a request set
  // meanwhile raises it again and is never missed.
  bool recheck() const noexcept {
    raised_.store(0);
    if ((stop.load() | pause.load() | printerEcho.load() | terminate.load()) == 0) return false;
    raised_.store(1);
    return true;
  }
};

}  // namespace t2a
