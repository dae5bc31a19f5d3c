// The standard streams of this process on a POSIX host: file descriptors 0
// and 1, the terminal's size from the standard output, reads that block in
// poll() with a timeout, and full writes. With TERM=dumb the terminals take
// no control sequences: a standard output on one counts as redirected.
#pragma once

#include <string_view>

#include "console/seams.h"

namespace t2a {

class PosixStandardStreams : public StandardStreams {
 public:
  // With `streamsOnly` both streams are taken as redirected whatever they
  // are: the console then reads the bytes the terminal's own line editing
  // delivers and writes plain bytes, which serves until a raw terminal
  // keyboard and screen take over.
  explicit PosixStandardStreams(bool streamsOnly = false);

  bool inputIsTerminal() const override { return inputIsTerminal_; }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  bool outputIsDumbTerminal() const override { return outputIsDumbTerminal_; }
  // Control bytes as their code page 437 glyphs.
  std::string shownOnDumbTerminal(std::string_view text) const override;
  // TERM names the dumb terminal: no screen is drawn on any terminal.
  bool dumbTerminal() const { return dumbTerminal_; }
  int screenWidth() const override { return width_; }
  int screenRows() const override { return rows_; }
  long readInput(char* buffer, std::size_t size, int timeoutMs) override;
  // Writes everything, retrying after EINTR and waiting out EAGAIN. Once the
  // reader has gone (EPIPE) or the stream failed, later bytes are dropped.
  // When the output is no ordinary file, each piece waits in poll() until
  // the stream can take it, so that a stop or terminate request while the
  // reader takes nothing gives the stream up (later bytes are dropped)
  // instead of waiting for ever.
  void writeOutput(std::string_view bytes) override;
  void idle(int timeoutMs) override;

  // True once a write to the standard output failed for good.
  bool outputBroken() const { return outputBroken_; }

 private:
  bool dumbTerminal_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool outputIsDumbTerminal_;
  int width_ = 80;
  int rows_ = 25;
  bool outputBroken_ = false;
  bool outputMayWait_ = false;
};

// Writes all of `bytes` to `fd`, retrying after EINTR and waiting out
// EAGAIN; a terminal that has gone (EIO, EPIPE) swallows them. False then.
bool writeAll(int fd, std::string_view bytes);

}  // namespace t2a
