// The entry point: builds the process's console and file layer and runs one
// conversion; its exit status is the run's.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/quoting.h"
#include "console/keyboard.h"
#include "control/command_line.h"
#include "control/program.h"
#include "control/standard_input_files.h"
#include "control/usage.h"
#include "files/posix_host_files.h"
#include "files/text_file.h"
#include "terminal/posix_standard_streams.h"
#include "terminal/posix_terminal.h"
#include "terminal/process_terminal.h"

namespace {

class ProcessEnvironment : public t2a::ProgramEnvironment {
 public:
  explicit ProcessEnvironment(t2a::ProcessTerminal& process) : process_(process) {}

  void writeStandardOutput(std::string_view bytes) override { process_.host().writeOutput(bytes); }
  void waitForAnyKey() override { process_.waitAnyKey(); }
  void restoreTerminal() override { process_.restoreTerminal(); }
  void writeStandardError(std::string_view bytes) override { t2a::writeAll(STDERR_FILENO, bytes); }

 private:
  t2a::ProcessTerminal& process_;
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

// The answer to --help or --version: status 0 only when every byte reached
// the standard output and its close succeeded.
int answer(std::string_view text) {
  int error = 0;
  while (!text.empty() && error == 0) {
    const ssize_t count = write(STDOUT_FILENO, text.data(), text.size());
    if (count > 0) {
      text.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && errno != EINTR) {
      error = errno;
    }
  }
  if (close(STDOUT_FILENO) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) return 0;
  const std::string line =
      std::string("tle2amsat: cannot write the standard output: ") + std::strerror(error) + "\n";
  t2a::writeAll(STDERR_FILENO, line);
  return 1;
}

// The folders of -C, entered in turn: an empty string, or the lines for the
// standard error naming the one that could not be entered.
std::string enterDirectories(const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    if (chdir(directory.c_str()) != 0) {
      return "tle2amsat: cannot change to " + t2a::quotedWord(directory) + ": " +
             std::strerror(errno) + "\n";
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) try {
  openClosedStandardDescriptors();
  std::set_terminate(endWithoutReport);
  // A closed standard output must not end the run before its files are closed.
  signal(SIGPIPE, SIG_IGN);
  t2a::CommandLine line = t2a::parseCommandLine(argc, argv);
  switch (line.request) {
    case t2a::CommandLine::Request::kHelp:
      return answer(t2a::usageText());
    case t2a::CommandLine::Request::kVersion:
      return answer(t2a::versionText());
    case t2a::CommandLine::Request::kRun:
      break;
  }
  if (line.error.empty()) line.error = enterDirectories(line.directories);
  if (!line.error.empty()) {
    t2a::writeAll(STDERR_FILENO, line.error);
    return t2a::kCommandLineNotUnderstood;
  }
  // Before the console looks at the standard input, which it must then not read.
  std::unique_ptr<t2a::PosixHostFiles> hostFiles = line.sourceIsStandardInput
                                                       ? std::make_unique<t2a::StandardInputFiles>()
                                                       : std::make_unique<t2a::PosixHostFiles>();
  std::unique_ptr<t2a::ProcessTerminal> process = t2a::makeProcessTerminal();
  // A wait for a FIFO ends at a signal and, on a terminal, at a key.
  hostFiles->watch(t2a::PosixTerminal::wakeFd(),
                   process->host().inputIsTerminal() ? STDIN_FILENO : -1);
  t2a::TextFile files(*hostFiles);
  ProcessEnvironment environment(*process);
  return t2a::runProgram(process->console(), files, environment,
                         {line.checksums, line.quiet, std::move(line.tail)});
} catch (...) {
  // Something outside the run itself failed: the program could not start.
  endWithoutReport();
}
