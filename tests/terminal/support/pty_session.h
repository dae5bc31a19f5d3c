// Runs the real program on a pseudo-terminal of a given size and shows what
// it writes in a real terminal emulator, for the tests to type keys and
// look at the screen, the cursor and the terminal's modes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/support/vterm_screen.h"

namespace t2a::termtest {

// The program under test: T2A_TERMINAL_BINARY from the environment when set,
// else the one this build made.
std::string programPath();

class PtySession {
 public:
  struct Options {
    std::vector<std::string> arguments;
    std::filesystem::path directory;  // the program's current directory
    int rows = 25;
    int columns = 80;
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program
    std::filesystem::path standardOutput;   // when set, the program's output goes to this file
    std::filesystem::path standardInput{};  // when set, the program's input comes from this file
    // Run as a shell runs a job: a stand-in shell leads the terminal's
    // session and the program is the foreground job in its own process
    // group, so that a stop signal really stops it. pid() is then the
    // shell's, which ends with the program's status; jobPid() the program's.
    bool asJob = false;
    std::vector<int> ignoredSignals{};  // the program starts with these ignored
  };

  explicit PtySession(const Options& options);
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view keys);
  // Reads the program's output into the screen until `done` holds (true) or
  // `timeoutMs` has passed (false).
  bool waitUntil(const std::function<bool(const VtermScreen&)>& done, int timeoutMs = 10000);
  // Until some row holds `text`.
  bool waitForText(std::string_view text, int timeoutMs = 10000);
  // Until the program ends, reading what it writes; its exit status, or
  // nothing when it did not end in time (or ended by a signal).
  std::optional<int> waitForExit(int timeoutMs = 10000);
  // Sends a signal to the program.
  void signal(int number);
  // Closes the terminal's master side, as a terminal window that is closed.
  void hangUp();
  // The signal that ended the program, or 0.
  int endSignal() const;

  const VtermScreen& screen() const { return screen_; }
  // The row holding `text` first, or 0.
  int rowWith(std::string_view text) const;
  // The terminal's modes now and as they were before the program started.
  termios modesNow() const;
  const termios& modesAtStart() const { return modesAtStart_; }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // The terminal's foreground process group: the program, run as a job;
  // -1 when there is none other than the shell's (never 0: no signal sent
  // to it reaches the test).
  pid_t jobPid() const;
  // The process's state letter from /proc (R, S, T, ...), or 0 once it has gone.
  static char processState(pid_t pid);
  // Bytes written to the terminal by someone else, as a shell writes its
  // messages while the job is stopped.
  void writeOnTerminal(std::string_view bytes);

 private:
  bool readOnce(int timeoutMs);

  VtermScreen screen_;
  int master_ = -1;
  int slave_ = -1;  // kept open to look at the modes after the program ended
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  termios modesAtStart_{};
  std::string output_;
};

// The modes a program must leave as it found them.
bool sameModes(const termios& a, const termios& b);

}  // namespace t2a::termtest
