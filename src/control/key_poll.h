// The one-key questions of the dialogue.
#pragma once

#include "base/steps.h"
#include "base/text.h"
#include "console/keyboard.h"

namespace t2a {

// Polls the keyboard until a key is delivered. Every poll starts `step`
// anew, so the keyboard's requests are taken while the question waits;
// between polls the console waits in the kernel, using no CPU.
inline Text pollForKey(Keyboard& console, StepNumber step) {
  for (;;) {
    Steps::begin(step);
    Text key = console.pollKey();
    if (!key.empty()) return key;
    console.waitForKey(250);
  }
}

}  // namespace t2a
