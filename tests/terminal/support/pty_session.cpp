/*
 * Forks the program onto the slave side of a new pseudo-terminal and works the master side from
 * the test. Keys go in by writing to master_; the waiting calls drain master_ through readOnce,
 * which appends to output_ and feeds screen_. The screen therefore moves on only while a wait
 * runs, so a test must wait before it looks. exited_ and status_ keep the result of the one
 * successful waitpid, and the destructor, waitForExit and endSignal go by them.
 */
#include "terminal/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace t2a::termtest {
namespace {

long long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// In the child that leads the terminal's session: the program becomes the
// foreground job in a process group of its own, and this process, standing
// in for the shell, waits for it to end and ends with its status.
[[noreturn]] void runAsJob(const std::string& program, char** argv) {
  int ready[2];
  if (pipe(ready) != 0) _exit(126);
  const pid_t job = fork();
  if (job == 0) {
    // With this copy of the write end closed, the read below sees end of file, not an endless
    // wait, if the parent quits before it sends the byte.
    close(ready[1]);
    setpgid(0, 0);
    char byte;
    if (read(ready[0], &byte, 1) != 1) _exit(126);  // until it is the foreground
    execv(program.c_str(), argv);
    _exit(127);
  }
  close(ready[0]);
  if (job < 0) _exit(126);
  // Both sides set the group, as either may run first: the group must exist before tcsetpgrp names
  // it.
  setpgid(job, job);
  if (tcsetpgrp(STDERR_FILENO, job) != 0) _exit(126);  // the one stream never redirected
  if (write(ready[1], "x", 1) != 1) _exit(126);
  int status = 0;
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) _exit(126);
  }
  // Exit 3 stays 3; death by SIGKILL (9) becomes 137, so waitForExit returns it as a plain status
  // and endSignal() is 0.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// The program starts with every signal at its default and none blocked,
// whatever the test runner inherited (nohup, a background job), and then
// with the ones a test ignores on purpose.
void resetSignals(const std::vector<int>& ignored) {
  for (int number = 1; number < NSIG; ++number) {
    // Ignored signals and the blocked mask survive execv, so both are put back here; these two
    // signals cannot be changed.
    if (number != SIGKILL && number != SIGSTOP) ::signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int number : ignored) ::signal(number, SIG_IGN);
}

}  // namespace

std::string programPath() {
  const char* override = std::getenv("T2A_TERMINAL_BINARY");
  return override != nullptr && *override != '\0' ? override : T2A_BINARY;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

PtySession::PtySession(const Options& options) : screen_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ioctl(master_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &modesAtStart_);
  const std::string program = programPath();
  std::vector<std::string> args{program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    // Starts a new session with the slave as controlling terminal and as streams 0 to 2. The
    // redirections must follow it, or it would overwrite them; they also follow chdir, so relative
    // paths start from options.directory.
    login_tty(slave_);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (!options.standardInput.empty()) {
      const int in = open(options.standardInput.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
      close(in);
    }
    if (!options.standardOutput.empty()) {
      const int out = open(options.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      close(out);
    }
    resetSignals(options.ignoredSignals);
    setenv("TERM", "xterm", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (options.asJob) runAsJob(program, argv.data());
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Master side only: type() and readOnce() get an error in place of blocking, while the program's
  // own reads still block.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !exited_) {
    // In job mode the program has its own group, which killing pid_ alone would leave running, so
    // its number is asked for while the master is open.
    const pid_t job = tcgetpgrp(master_);
    if (job > 0 && job != pid_) kill(-job, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
  close(slave_);
}

void PtySession::type(std::string_view keys) {
  const char* next = keys.data();
  std::size_t left = keys.size();
  while (left > 0) {
    const ssize_t count = write(master_, next, left);
    if (count > 0) {
      next += count;
      left -= static_cast<std::size_t>(count);
    } else {
      pollfd out{master_, POLLOUT, 0};
      poll(&out, 1, 100);
    }
  }
}

// Feeds what the program wrote within `timeoutMs` to the screen; true when
// something came.
bool PtySession::readOnce(int timeoutMs) {
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, timeoutMs) <= 0) return false;
  char bytes[4096];
  const ssize_t count = read(master_, bytes, sizeof bytes);
  if (count <= 0) return false;
  output_.append(bytes, static_cast<std::size_t>(count));
  screen_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
  return true;
}

bool PtySession::waitUntil(const std::function<bool(const VtermScreen&)>& done, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  for (;;) {
    // Tested before the clock, so text that came with the last read still counts and a zero
    // timeout still gets one look.
    if (done(screen_)) return true;
    const long long left = end - nowMs();
    if (left <= 0) return false;
    readOnce(static_cast<int>(std::min<long long>(left, 50)));
  }
}

bool PtySession::waitForText(std::string_view text, int timeoutMs) {
  return waitUntil([&](const VtermScreen&) { return rowWith(text) != 0; }, timeoutMs);
}

int PtySession::rowWith(std::string_view text) const {
  // Searches each row alone, blanks at its end included; text that wraps onto a second row is not
  // found.
  for (int row = 1; row <= screen_.rows(); ++row) {
    if (screen_.rowCells(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

std::optional<int> PtySession::waitForExit(int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  while (!exited_) {
    // Without WUNTRACED a stopped program is not reported, so it counts as still running.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      break;
    }
    if (nowMs() >= end) return std::nullopt;
    readOnce(20);
  }
  // Output may still be buffered after the exit. slave_ stays open here, so the end shows as 50 ms
  // of silence.
  while (readOnce(50)) {
  }
  if (!WIFEXITED(status_)) return std::nullopt;  // a signal ended it: see endSignal()
  return WEXITSTATUS(status_);
}

void PtySession::signal(int number) { kill(pid_, number); }

void PtySession::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

pid_t PtySession::jobPid() const {
  const pid_t group = tcgetpgrp(master_);
  return group > 0 && group != pid_ ? group : -1;
}

char PtySession::processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The name in parentheses may itself hold ')', so the last one counts: in "42 (a b) S 1" it is
  // at index 7 and the state at 9.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

void PtySession::writeOnTerminal(std::string_view bytes) {
  [[maybe_unused]] const ssize_t ignored = write(slave_, bytes.data(), bytes.size());
}

int PtySession::endSignal() const {
  return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

termios PtySession::modesNow() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

}  // namespace t2a::termtest
