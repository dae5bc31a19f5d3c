// The entry point: builds the process's console and file layer and runs one
// conversion; its exit status is the run's.
#include <signal.h>
#include <unistd.h>

#include <memory>

#include "control/program.h"
#include "console/console.h"
#include "files/posix_host_files.h"
#include "terminal/process_console.h"
#include "terminal/posix_console_host.h"
#include "files/text_file.h"

namespace {

class ProcessEnvironment : public t2a::ProgramEnvironment {
 public:
  explicit ProcessEnvironment(t2a::ProcessConsole& process) : process_(process) {}

  void writeStandardOutput(std::string_view bytes) override {
    process_.host().writeOutput(bytes);
  }
  void waitForAnyKey() override { process_.waitAnyKey(); }
  void restoreTerminal() override { process_.restoreTerminal(); }
  void writeStandardError(std::string_view bytes) override { t2a::writeAll(STDERR_FILENO, bytes); }

 private:
  t2a::ProcessConsole& process_;
};

}  // namespace

int main(int argc, char** argv) try {
  // A closed standard output must not end the run before its files are closed.
  signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<t2a::ProcessConsole> process = t2a::makeProcessConsole(argc, argv);
  t2a::PosixHostFiles hostFiles;
  t2a::TextFile files(hostFiles);
  ProcessEnvironment environment(*process);
  return t2a::runProgram(process->console(), files, environment);
} catch (...) {
  // Something outside the run itself failed: the program could not start.
  return 1;
}
