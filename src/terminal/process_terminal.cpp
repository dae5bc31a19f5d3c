#include "terminal/process_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "console/stream_key_source.h"
#include "terminal/posix_standard_streams.h"
#include "terminal/posix_terminal.h"
#include "terminal/spooler_printer.h"
#include "terminal/terminal_key_source.h"
#include "terminal/terminal_renderer.h"

namespace t2a {
namespace {

// The short pause before the end-of-program wait empties the keyboard, so a
// key still held from the last answer does not end it at once.
constexpr int kEndPauseMs = 100;

// The terminal that shows the screen: the standard output when it is one;
// with the output redirected and the input a terminal, the controlling
// terminal (for the line entry's echo); else, and on a dumb terminal, none
// (-1).
int screenDescriptor(const PosixStandardStreams& host) {
  if (host.dumbTerminal()) return -1;
  if (host.outputIsTerminal()) return STDOUT_FILENO;
  if (!host.inputIsTerminal()) return -1;
  return open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

TerminalRenderer::CursorShapes cursorShapes() {
  const char* term = std::getenv("TERM");
  const std::string_view name = term != nullptr ? term : "";
  return name.substr(0, 5) == "linux" ? TerminalRenderer::CursorShapes::kLinuxConsole
                                      : TerminalRenderer::CursorShapes::kDecscusr;
}

// The bytes of a redirected input; after a suspend the resume action runs
// at the next key or keyboard reading, so a screen on a terminal output is
// drawn again.
class ResumingStreamKeySource final : public StreamKeySource {
 public:
  using StreamKeySource::StreamKeySource;
  void setResumeAction(std::function<void()> action) { resumeAction_ = std::move(action); }
  Text nextKey(int timeoutMs) override {
    takeResume();
    return StreamKeySource::nextKey(timeoutMs);
  }
  void pump() override { takeResume(); }

 private:
  void takeResume() {
    if (PosixTerminal::takeResumed() && resumeAction_) resumeAction_();
  }

  std::function<void()> resumeAction_;
};

void setResumeAction(KeySource& keyboard, std::function<void()> action) {
  if (auto* terminal = dynamic_cast<TerminalKeySource*>(&keyboard)) {
    terminal->setResumeAction(std::move(action));
  } else if (auto* stream = dynamic_cast<ResumingStreamKeySource*>(&keyboard)) {
    stream->setResumeAction(std::move(action));
  }
}

std::unique_ptr<KeySource> makeKeyboard(StandardStreams& host) {
  if (!host.inputIsTerminal() || !PosixTerminal::enterRawMode(STDIN_FILENO)) {
    return std::make_unique<ResumingStreamKeySource>(host);
  }
  return std::make_unique<TerminalKeySource>(STDIN_FILENO, PosixTerminal::wakeFd(),
                                             monotonicMilliseconds);
}

class PosixProcessTerminal : public ProcessTerminal {
 public:
  PosixProcessTerminal();
  ~PosixProcessTerminal() override;

  Keyboard& console() override { return console_; }
  StandardStreams& host() override { return host_; }
  void waitAnyKey() override;
  void restoreTerminal() override;

 private:
  static std::optional<TerminalRenderer> makeRenderer(int fd);
  void showAgain();

  PosixStandardStreams host_;
  int screenFd_;
  bool handlersIn_;
  std::unique_ptr<KeySource> keyboard_;
  std::optional<TerminalRenderer> renderer_;
  SpoolerPrinter printer_;
  Keyboard console_;
};

// The handlers go in before the keyboard takes the raw mode, so that a
// signal in between still finds the wake-up pipe.
PosixProcessTerminal::PosixProcessTerminal()
    : screenFd_(screenDescriptor(host_)),
      handlersIn_((PosixTerminal::installSignalHandlers(nullptr), true)),
      keyboard_(makeKeyboard(host_)),
      renderer_(makeRenderer(screenFd_)),
      console_(host_, *keyboard_, renderer_ ? &*renderer_ : nullptr) {
  console_.setPrinter(&printer_);
  PosixTerminal::setRequests(&console_.requests());
  setResumeAction(*keyboard_, [this] { showAgain(); });
  if (renderer_) {
    // For the fatal signals: the cursor's shape back, and a scroll region
    // that a cut-off update may have left lifted, the cursor kept.
    const std::string bytes =
        "\0337\033[r\0338" + std::string(TerminalRenderer::defaultShape(cursorShapes()));
    PosixTerminal::setRestoreBytes(screenFd_, bytes);
  }
}

std::optional<TerminalRenderer> PosixProcessTerminal::makeRenderer(int fd) {
  if (fd < 0) return std::nullopt;
  return std::optional<TerminalRenderer>(
      std::in_place, [fd](std::string_view bytes) { writeAll(fd, bytes); }, cursorShapes());
}

// Back from a suspend: the terminal shows what others wrote meanwhile, so
// the whole screen is drawn again from the model.
void PosixProcessTerminal::showAgain() {
  if (!renderer_) return;
  renderer_->invalidate();
  renderer_->show(console_.model(), console_.insertMode());
  renderer_->flush();
}

PosixProcessTerminal::~PosixProcessTerminal() {
  restoreTerminal();
  PosixTerminal::setRequests(nullptr);
  if (screenFd_ > STDERR_FILENO) close(screenFd_);
}

void PosixProcessTerminal::waitAnyKey() {
  console_.flush();
  pauseMilliseconds(kEndPauseMs);
  keyboard_->flushKeys();
  // The wait's text is not in the screen model: a redraw would take it away.
  setResumeAction(*keyboard_, nullptr);
  // Control keys pressed before the wait went with the buffer.
  ControlRequests& requests = console_.requests();
  requests.stop.store(0);
  requests.pause.store(0);
  requests.printerEcho.store(0);
  for (;;) {
    if (!keyboard_->nextKey(-1).empty() || keyboard_->exhausted()) return;
    if (requests.terminate.load() != 0) return;
    // A control key is a key here too.
    if (requests.stop.exchange(0) != 0 || requests.pause.exchange(0) != 0 ||
        requests.printerEcho.exchange(0) != 0) {
      return;
    }
  }
}

void PosixProcessTerminal::restoreTerminal() {
  try {
    console_.flush();
  } catch (...) {
    // A printer failing at the very end has nobody left to tell.
  }
  if (renderer_) {
    const std::string restore = renderer_->restoreSequence();
    if (!restore.empty()) writeAll(screenFd_, restore);
  }
  PosixTerminal::setRestoreBytes(-1, {});
  PosixTerminal::restore();
}

}  // namespace

std::unique_ptr<ProcessTerminal> makeProcessTerminal() {
  return std::make_unique<PosixProcessTerminal>();
}

}  // namespace t2a
