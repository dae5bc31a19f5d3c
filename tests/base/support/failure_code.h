// The failure code an action raises, for the tests of every layer.
#pragma once

#include "base/failure.h"

namespace t2a::test {

// The ErrorCode an action raises, or 0 when it returns normally.
template <typename Action>
ErrorCode failureCodeOf(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace t2a::test
