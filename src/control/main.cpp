// The entry point: builds the process's console and file layer and runs one
// conversion; its exit status is the run's.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/program.h"
#include "control/usage.h"
#include "files/posix_host_files.h"
#include "files/text_file.h"
#include "terminal/posix_console_host.h"
#include "terminal/posix_terminal.h"
#include "terminal/process_console.h"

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
  bool standardErrorIsOutputTerminal() override {
    struct stat output;
    struct stat error;
    return isatty(STDERR_FILENO) == 1 && fstat(STDOUT_FILENO, &output) == 0 &&
           fstat(STDERR_FILENO, &error) == 0 && output.st_rdev == error.st_rdev;
  }

 private:
  t2a::ProcessConsole& process_;
};

// Standard descriptors that came closed are opened on /dev/null, before
// anything else can take their numbers: a closed input then reads as
// exhausted, and nothing the program opens is written to as its output.
void openClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// Where even the report cannot be made (no memory left to throw or build
// it, or a failure before the run): one line on the standard error, the
// terminal put back, status 1.
[[noreturn]] void endWithoutReport() {
  t2a::PosixTerminal::restore();
  constexpr char kLine[] = "tle2amsat: cannot run: out of memory or an internal fault\n";
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) try {
  openClosedStandardDescriptors();
  std::set_terminate(endWithoutReport);
  // A closed standard output must not end the run before its files are closed.
  signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answer = t2a::informationRequested(arguments)) {
    t2a::writeAll(STDOUT_FILENO, *answer);
    return 0;
  }
  std::unique_ptr<t2a::ProcessConsole> process = t2a::makeProcessConsole(argc, argv);
  t2a::PosixHostFiles hostFiles;
  // A wait for a FIFO ends at a signal and, on a terminal, at a key.
  hostFiles.watch(t2a::PosixTerminal::wakeFd(),
                  process->host().inputIsTerminal() ? STDIN_FILENO : -1);
  t2a::TextFile files(hostFiles);
  ProcessEnvironment environment(*process);
  return t2a::runProgram(process->console(), files, environment);
} catch (...) {
  // Something outside the run itself failed: the program could not start.
  endWithoutReport();
}
