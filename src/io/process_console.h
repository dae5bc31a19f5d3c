// The console of this process, on its standard streams. A redirected input
// is read as a stream of one-byte keys. Until a raw terminal keyboard and
// screen take over, a terminal is used as a plain stream as well: the
// terminal's own line editing delivers the typed bytes (each line after
// Enter), and the output is written as bytes under the redirected-output
// rules, so the program works in a terminal window as it does in a pipe.
#pragma once

#include <string>
#include <vector>

#include "io/console.h"
#include "io/posix_console_host.h"
#include "io/stream_keyboard.h"

namespace t2a {

class ProcessConsole {
 public:
  // `arguments` are the program's arguments after its name.
  explicit ProcessConsole(std::vector<std::string> arguments)
      : host_(/*streamsOnly=*/true),
        keyboard_(host_),
        console_(host_, keyboard_, nullptr, std::move(arguments)) {}
  ProcessConsole(const ProcessConsole&) = delete;
  ProcessConsole& operator=(const ProcessConsole&) = delete;

  Console& console() { return console_; }
  PosixConsoleHost& host() { return host_; }

 private:
  PosixConsoleHost host_;
  StreamKeyboard keyboard_;
  Console console_;
};

}  // namespace t2a
