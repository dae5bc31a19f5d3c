// The terminal keyboard and the raw mode on a pseudo-terminal, and the
// spooler printer with stand-in commands.
#include "terminal/posix_terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/clock.h"
#include "base/failure.h"
#include "terminal/spooler_printer.h"
#include "terminal/terminal_key_source.h"

namespace t2a {
namespace {

// The tests type at the master end as a user would, while the code under test reads the slave end
// as its terminal.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    // Comes before the closes, while the slave whose modes were changed is still open.
    PosixTerminal::restore();
    // HangUpEndsEveryWait closes the master itself and leaves -1 here, which prevents a second
    // close.
    if (master >= 0) close(master);
    close(slave);
  }
  void type(std::string_view bytes) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master = -1;
  int slave = -1;
};

// Compares the mode fields one by one, since comparing the raw memory of the structs could also
// see padding.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

TEST_F(PtyTest, RawModeAndItsRestore) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(PosixTerminal::enterRawMode(slave));
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  // Without ICANON bytes come at once instead of by line, and without ISIG Ctrl+C arrives as a
  // byte, not as a signal.
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag, before.c_oflag) << "output processing stays";
  PosixTerminal::restore();
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(sameModes(before, after));
  PosixTerminal::restore();  // a second restore changes nothing
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(sameModes(before, after));
}

TEST(PosixTerminal, RawModeNeedsATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(PosixTerminal::enterRawMode(fds[0]));
  close(fds[0]);
  close(fds[1]);
}

class KeyboardTest : public PtyTest {
 protected:
  void SetUp() override {
    PtyTest::SetUp();
    // Has to precede any typing, or the terminal would hold the bytes back until a line end and
    // turn CR into LF.
    ASSERT_TRUE(PosixTerminal::enterRawMode(slave));
    // The -1 stands where SignalWakesABlockedWait passes wakeFd(): these tests have no descriptor
    // to wake the wait.
    keyboard = std::make_unique<TerminalKeySource>(slave, -1, monotonicMilliseconds);
    keyboard->setRequests(&requests);
  }

  // Declared before the keyboard, which is given its address, so that it is destroyed after it.
  ControlRequests requests;
  std::unique_ptr<TerminalKeySource> keyboard;
};

TEST_F(KeyboardTest, KeysAndSequences) {
  type("y\033[24~\033[1;5D\177\r");
  EXPECT_EQ(keyboard->nextKey(1000), "y");
  EXPECT_EQ(keyboard->nextKey(1000), std::string("\0\x86", 2));
  EXPECT_EQ(keyboard->nextKey(1000), std::string("\0\x73", 2));
  EXPECT_EQ(keyboard->nextKey(1000), "\b");
  EXPECT_EQ(keyboard->nextKey(1000), "\r") << "Enter is CR, not turned into LF";
}

TEST_F(KeyboardTest, NothingWaitingGivesEmptyAtOnce) { EXPECT_EQ(keyboard->nextKey(0), ""); }

TEST_F(KeyboardTest, LoneEscIsDeliveredWithoutAnotherKey) {
  type("\033");
  // The wait has no limit of its own, so the pending Esc's deadline must end it.
  EXPECT_EQ(keyboard->nextKey(-1), "\033");
}

TEST_F(KeyboardTest, FlowControlAndSignalKeysAreKeys) {
  // With IXON on the terminal would keep the first two for flow control, and with ISIG on the
  // third would raise SIGQUIT.
  type("\023\021\034");  // Ctrl+S, Ctrl+Q, Ctrl+\ .
  for (const char* want : {"\023", "\021", "\034"}) EXPECT_EQ(keyboard->nextKey(1000), want);
}

// A type that a signal handler may write; global because a lambda used as a handler cannot
// capture.
volatile sig_atomic_t suspendsSeen = 0;

// Ctrl+Z is no key: it sends SIGTSTP (here to this process alone, the pty
// being no controlling terminal, and caught by the test), and the resume
// action runs once the process is back, before the key behind it.
TEST_F(KeyboardTest, CtrlZSuspendsAndIsNoKey) {
  struct sigaction counting {};
  struct sigaction before {};
  counting.sa_handler = [](int) { suspendsSeen = suspendsSeen + 1; };
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGTSTP, &counting, &before), 0);
  suspendsSeen = 0;
  int resumes = 0;
  keyboard->setResumeAction([&] { ++resumes; });
  type("\032x");
  EXPECT_EQ(keyboard->nextKey(1000), "x");
  // The old handler goes back before the checks, so later tests do not inherit the counting one.
  sigaction(SIGTSTP, &before, nullptr);
  EXPECT_EQ(suspendsSeen, 1);
  EXPECT_EQ(resumes, 0) << "the test's handler stood in for the suspend: no resume";
}

TEST_F(KeyboardTest, ControlKeysSetRequestsAndAreNotDelivered) {
  type("\003");
  EXPECT_EQ(keyboard->nextKey(1000), "");
  EXPECT_EQ(requests.stop.load(), 1);
  // nextKey() leaves the request set, so the test takes it back before the next round.
  requests.stop = 0;
  type("\036\037x");
  EXPECT_EQ(keyboard->nextKey(1000), "");
  EXPECT_EQ(requests.pause.load(), 1);
  EXPECT_EQ(requests.printerEcho.load(), 1);
  requests.pause = 0;
  requests.printerEcho = 0;
  EXPECT_EQ(keyboard->nextKey(1000), "x") << "keys behind a control key are kept";
}

TEST_F(KeyboardTest, PumpSeesControlKeysAndKeepsOtherKeys) {
  type("a\003b");
  // The stop is seen although "a" stands before it and no key has been taken yet.
  keyboard->pump();
  EXPECT_EQ(requests.stop.load(), 1);
  requests.stop = 0;
  EXPECT_EQ(keyboard->nextKey(0), "a");
  EXPECT_EQ(keyboard->nextKey(0), "b");
}

TEST_F(KeyboardTest, FlushDropsWaitingKeys) {
  type("abc");
  // Splits the input over two places: "abc" is already read in while "def" still waits in the
  // terminal, and flushKeys() must empty both.
  keyboard->pump();
  type("def");
  keyboard->flushKeys();
  EXPECT_EQ(keyboard->nextKey(0), "");
}

TEST_F(KeyboardTest, HangUpEndsEveryWait) {
  close(master);
  master = -1;
  // An unlimited wait on a terminal that is gone must return empty, and so must the one repeated
  // below.
  EXPECT_EQ(keyboard->nextKey(-1), "");
  EXPECT_TRUE(keyboard->exhausted());
  EXPECT_EQ(requests.terminate.load(), 1) << "the run ends as on SIGHUP";
  EXPECT_EQ(keyboard->nextKey(-1), "");
}

// A signal ends a wait that is blocked in the kernel, whichever thread takes it.
TEST_F(PtyTest, SignalWakesABlockedWait) {
  ControlRequests requests;
  PosixTerminal::installSignalHandlers(&requests);
  // The wake descriptor is what lets a signal handled on another thread end the wait in this one.
  TerminalKeySource keyboard(slave, PosixTerminal::wakeFd(), monotonicMilliseconds);
  keyboard.setRequests(&requests);
  std::thread sender([] {
    // Gives nextKey() time to block first; its 20 seconds are only a bound should the wake fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(keyboard.nextKey(20000), "");
  sender.join();
  EXPECT_EQ(requests.terminate.load(), SIGTERM) << "the request holds the signal's number";
  // With the sender joined this thread takes the signal before kill() returns, so the request can
  // be checked at once.
  kill(getpid(), SIGINT);
  EXPECT_EQ(requests.stop.load(), 1);
  // The handlers stay installed, so they must let go of `requests` before this local object is
  // destroyed.
  PosixTerminal::setRequests(nullptr);
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side out of each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("t2a_printer_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

TEST_F(PrinterTest, BytesReachTheSpooler) {
  const auto script = dir / "spool";
  const auto out = dir / "printed";
  // The unnamed stream closes at the end of the statement, so the script is complete and no longer
  // open for writing when it is run.
  std::ofstream(script) << "#!/bin/sh\nexec cat > '" << out.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  {
    // Two calls must reach one run of the script: its ">" empties the file at each start, so a run
    // per call would leave only "ISS". The block ends the printer before the file is read.
    SpoolerPrinter printer(script.string());
    printer.print("Title\r\n");
    printer.print("ISS\r\n");
  }
  std::ifstream in(out, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "Title\r\nISS\r\n");
}

TEST_F(PrinterTest, MissingSpoolerRaises57Once) {
  // Stands outside the try: a missing command is expected to show at the first print(), not here.
  SpoolerPrinter printer((dir / "no-such-spooler").string());
  try {
    printer.print("x");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 57);
  }
  // After the first failure printing must stay silent, or reporting the failure with the echo on
  // would fail again.
  EXPECT_NO_THROW(printer.print("the report of the failure"));
}

}  // namespace
}  // namespace t2a
