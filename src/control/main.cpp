// The entry point: builds the process's console and file layer and runs one
// conversion. The exit status is always 0.
#include <signal.h>

#include <string>
#include <vector>

#include "control/program.h"
#include "io/clock.h"
#include "io/console.h"
#include "io/posix_console_host.h"
#include "io/posix_host_files.h"
#include "io/stream_keyboard.h"
#include "io/text_file.h"

namespace {

class ProcessEnvironment : public t2a::ProgramEnvironment {
 public:
  ProcessEnvironment(t2a::ConsoleHost& host, t2a::Keyboard& keyboard)
      : host_(host), keyboard_(keyboard) {}

  void writeStandardOutput(std::string_view bytes) override { host_.writeOutput(bytes); }
  void waitForAnyKey() override {
    t2a::pauseMilliseconds(100);
    keyboard_.flushKeys();
    while (keyboard_.nextKey(-1).empty() && !keyboard_.exhausted()) {
    }
  }
  void restoreTerminal() override {}

 private:
  t2a::ConsoleHost& host_;
  t2a::Keyboard& keyboard_;
};

}  // namespace

int main(int argc, char** argv) try {
  // A closed standard output must not end the run before its files are closed.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  t2a::PosixConsoleHost host;
  t2a::StreamKeyboard keyboard(host);
  t2a::Console console(host, keyboard, nullptr, arguments);
  t2a::PosixHostFiles hostFiles;
  t2a::TextFile files(hostFiles);
  ProcessEnvironment environment(host, keyboard);
  return t2a::runProgram(console, files, environment);
} catch (...) {
  // Whatever happens outside the run itself, the exit status stays 0.
  return 0;
}
