/*
 * Starts the program under test in a forked child whose folder, streams, signals and limits follow
 * a Launch, and reports how it ended. The constructor writes the input file, forks and executes;
 * the parent keeps the child's id and perhaps a pipe end. finish polls for the end, kills the
 * child at the deadline and reads the captured files, which the destructor removes. Because finish
 * reaps the child, it may be called once per object.
 */
#include "e2e/support/fault_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace t2a::e2e {

namespace {

// A file that was never created gives an empty string, as for a stream that went to a pipe or a
// device. Binary mode keeps CRLF intact.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// In the child: puts `fd` in place as the stream asks.
void placeStream(int fd, Stream stream, const std::string& path, int pipeWrite) {
  int opened = -1;
  switch (stream) {
    case Stream::kFile:
      opened = fd == STDIN_FILENO ? open(path.c_str(), O_RDONLY)
                                  : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Stream::kClosed:
      close(fd);
      return;
    case Stream::kDevNull:
      opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      break;
    case Stream::kDevFull:
      opened = open("/dev/full", O_WRONLY);
      break;
    case Stream::kUnreadPipe:
    case Stream::kClosedPipe:
      // dup leaves pipeWrite open for the next stream, and the copy does not inherit O_CLOEXEC, so
      // it survives exec.
      opened = dup(pipeWrite);
      break;
  }
  if (opened < 0) _exit(120);
  // If fd was already free, open may return fd itself; closing it then would lose the stream just
  // placed.
  if (opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
}

}  // namespace

RunningProgram::RunningProgram(const ScratchDir& dir, const Launch& launch) {
  // Several programs may run in one folder at once.
  static int started = 0;
  const std::string base = dir.path() + ".run" + std::to_string(++started);
  inputPath_ = base + ".in";
  outputPath_ = base + ".out";
  errorPath_ = base + ".err";
  {
    std::ofstream in(inputPath_, std::ios::binary | std::ios::trunc);
    in << launch.input;
  }
  int ends[2] = {-1, -1};
  // The pipe is made for stdout's sake alone: with a pipe kind on stderr only, dup(-1) fails and
  // the child exits with 120.
  const bool piped = launch.out == Stream::kUnreadPipe || launch.out == Stream::kClosedPipe;
  if (piped && pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Signals as a shell would leave them, but for those asked to be ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM, SIGXFSZ, SIGQUIT}) {
      ::signal(signal, SIG_DFL);
    }
    // Ignored signals stay ignored across exec, so the program starts with them.
    for (int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
    // The capture files are opened after this change of folder, so dir.path() has to be absolute.
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    // Stdout first: the other two may be closed.
    placeStream(STDOUT_FILENO, launch.out, outputPath_, ends[1]);
    placeStream(STDERR_FILENO, launch.err, errorPath_, ends[1]);
    placeStream(STDIN_FILENO, launch.in, inputPath_, ends[1]);
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) close(fd);
    // Limits come last, so that a small one, say on open files, cannot break the set-up above.
    for (const auto& [resource, value] : launch.limits) {
      const rlimit limit{value, value};
      if (setrlimit(resource, &limit) != 0) _exit(122);
    }
    std::vector<std::string> words = launch.prefix;
#if defined(T2A_EMULATOR)
    // A cross build's program runs through the emulator it was tested with.
    words.push_back(T2A_EMULATOR);
#endif
    words.push_back(T2A_BINARY);
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    // The pointers refer into words, which must not change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec fails; 120 stands for folder or stream trouble and 122 for a refused
    // limit.
    _exit(121);
  }
  if (piped) {
    close(ends[1]);
    // Held open but never read, so the program's writes block once the pipe is full instead of
    // failing.
    pipeRead_ = ends[0];
    if (launch.out == Stream::kClosedPipe) {
      close(pipeRead_);
      pipeRead_ = -1;
    }
  }
}

RunningProgram::~RunningProgram() {
  if (!finished_) {
    // Only for a child not yet reaped: afterwards its id could belong to another process.
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (pipeRead_ >= 0) close(pipeRead_);
  std::remove(inputPath_.c_str());
  std::remove(outputPath_.c_str());
  std::remove(errorPath_.c_str());
}

bool RunningProgram::waitUntil(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check, so a condition met during the final sleep still counts.
  return ready();
}

void RunningProgram::send(int signal) const { kill(child_, signal); }

FaultResult RunningProgram::finish(double seconds) {
  FaultResult result;
  int status = 0;
  const bool ended =
      waitUntil([&] { return waitpid(child_, &status, WNOHANG) == child_; }, seconds);
  if (!ended) {
    kill(child_, SIGKILL);
    waitpid(child_, &status, 0);
    result.timedOut = true;
  }
  finished_ = true;
  // After a timeout both fields keep their defaults, so the SIGKILL sent here is not taken for the
  // program's own end.
  if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.output = contents(outputPath_);
  result.errors = contents(errorPath_);
  return result;
}

FaultResult runFaulty(const ScratchDir& dir, const Launch& launch, double seconds) {
  RunningProgram program(dir, launch);
  return program.finish(seconds);
}

}  // namespace t2a::e2e
