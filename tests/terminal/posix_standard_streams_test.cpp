// The POSIX streams of the console, on pipes put in place of the standard
// input and output for the length of one test.
#include "terminal/posix_standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace t2a {
namespace {

// Puts `fd` in place of `target` and restores the original when it goes.
class Redirect {
 public:
  // target_ and saved_ are set before the body runs, so the original is duplicated before dup2()
  // replaces it. The caller still owns `fd` and has to close it.
  Redirect(int fd, int target) : target_(target), saved_(dup(target)) { dup2(fd, target); }
  ~Redirect() {
    dup2(saved_, target_);
    close(saved_);
  }

 private:
  int target_;
  int saved_;
};

TEST(PosixStandardStreams, PipesAreRedirectedStreamsOfTheUsualSize) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bool inputTerminal = true, outputTerminal = true;
  int width = 0, rows = 0;
  {
    Redirect input(fds[0], STDIN_FILENO);
    Redirect output(fds[1], STDOUT_FILENO);
    PosixStandardStreams host;
    // Answers are kept in locals and checked after the block, because a failure message printed
    // here would go into the pipe.
    inputTerminal = host.inputIsTerminal();
    outputTerminal = host.outputIsTerminal();
    width = host.screenWidth();
    rows = host.screenRows();
  }
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(inputTerminal);
  EXPECT_FALSE(outputTerminal);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(rows, 25);
  // With true given, both answers must be no, whatever streams the test itself was started with.
  PosixStandardStreams streams(true);
  EXPECT_FALSE(streams.inputIsTerminal());
  EXPECT_FALSE(streams.outputIsTerminal());
}

TEST(PosixStandardStreams, ReadInputWaitsAtMostTheTimeoutAndReportsTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  long ready = 0, timedOut = 0, atEnd = 0;
  std::string bytes(8, '\0');
  {
    Redirect input(fds[0], STDIN_FILENO);
    PosixStandardStreams host;
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    ready = host.readInput(bytes.data(), bytes.size(), 0);
    // The three bytes are used up and the write end is still open, so only the 5 ms limit can end
    // this wait, giving 0.
    timedOut = host.readInput(bytes.data(), bytes.size(), 5);
    // Closing the last write end is what makes the end visible; without it the unlimited wait
    // below would never return.
    close(fds[1]);
    atEnd = host.readInput(bytes.data(), bytes.size(), -1);
  }
  close(fds[0]);
  EXPECT_EQ(ready, 3);
  EXPECT_EQ(bytes.substr(0, 3), "abc");
  EXPECT_EQ(timedOut, 0);
  EXPECT_EQ(atEnd, -1);
}

TEST(PosixStandardStreams, WriteOutputWritesEverythingThroughAFullPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);  // the pipe answers EAGAIN when full
  // One mebibyte, far more than a pipe holds by default, so the writer has to wait for the reader
  // on the way.
  const std::string sent(1 << 20, 'k');
  std::string received;
  // Must run beside the writer: read afterwards, the pipe would stay full and writeOutput() could
  // not finish.
  std::thread reader([&] {
    char block[4096];
    for (;;) {
      const ssize_t n = read(fds[0], block, sizeof block);
      if (n <= 0) break;
      received.append(block, static_cast<std::size_t>(n));
    }
  });
  bool broken = true;
  {
    Redirect output(fds[1], STDOUT_FILENO);
    PosixStandardStreams host;
    host.writeOutput(sent);
    broken = host.outputBroken();
  }
  // The redirected standard output was a second copy of the write end, so only after the block
  // does this close give the reader its end and let join() return.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_FALSE(broken);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_EQ(received, sent);
}

TEST(PosixStandardStreams, ReaderGoneStopsWritingWithoutEndingTheProcess) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // With SIGPIPE ignored, a write without a reader fails with EPIPE instead of killing the test
  // process.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  bool broken = false;
  {
    Redirect output(fds[1], STDOUT_FILENO);
    PosixStandardStreams host;
    host.writeOutput("lost");
    // Writing again once the output is broken must be harmless too.
    host.writeOutput("lost too");
    broken = host.outputBroken();
  }
  std::signal(SIGPIPE, previous);
  close(fds[1]);
  EXPECT_TRUE(broken);
}

}  // namespace
}  // namespace t2a
