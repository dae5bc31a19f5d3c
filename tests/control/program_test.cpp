// Whole runs of the program against the real file layer in a scratch
// directory, with faults the machine cannot make on demand injected through
// the host file layer, and the console's streams faked.
#include "control/program.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/stream_keyboard.h"
#include "console/support/console_fakes.h"
#include "files/support/files_fault_host.h"
#include "files/text_file.h"

namespace t2a {
namespace {

using test::FilesFaultHost;
using test::FilesTempDir;
using test::HostCall;

class FakeEnvironment : public ProgramEnvironment {
 public:
  void writeStandardOutput(std::string_view bytes) override { raw.append(bytes); }
  void waitForAnyKey() override { ++waits; }
  void restoreTerminal() override { ++restores; }
  void writeStandardError(std::string_view bytes) override { errors.append(bytes); }
  std::string raw;
  std::string errors;
  int waits = 0;
  int restores = 0;
};

std::string withChecksum(const std::string& first68) {
  int sum = 0;
  for (char c : first68) sum += (c >= '0' && c <= '9') ? c - '0' : (c == '-' ? 1 : 0);
  return first68 + static_cast<char>('0' + sum % 10);
}

std::string records(int count) {
  std::string source;
  for (int i = 0; i < count; ++i) {
    source += "SAT " + std::to_string(i) + "\r\n" +
              withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99") +
              "\r\n" +
              withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353") +
              "\r\n";
  }
  return source;
}

// One run in a scratch directory holding src.tle, the arguments and the
// redirected input given, with faults set up on `host` beforehand.
class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun() : host(dir.path()) {}

  void run(const std::string& source, const std::string& input,
           std::vector<std::string> arguments = {"src.tle", "/CKS"}) {
    dir.writeFile("src.tle", source);
    testing::FakeConsoleHost streams(false, false, input);
    StreamKeyboard keyboard(streams);
    Console console(streams, keyboard, nullptr, std::move(arguments));
    TextFile files(host);
    status = runProgram(console, files, environment);
    console.flush();
    output = streams.output();
  }

  FilesTempDir dir;
  FilesFaultHost host;
  FakeEnvironment environment;
  std::string output;
  int status = -1;
};

// The AMSAT blocks of `output` that end within its first `length` bytes.
std::string wholeBlocksWithin(const std::string& output, std::size_t length) {
  std::size_t end = 0;
  for (std::size_t at = output.find("\r\n\r\n"); at != std::string::npos && at + 4 <= length;
       at = output.find("\r\n\r\n", at + 4)) {
    end = at + 4;
  }
  return output.substr(0, end);
}

std::string reportOf(int code, int step) {
  return "Error - terminating, error No  " + std::to_string(code) + "  in line  " +
         std::to_string(step) + " \r\n";
}

TEST_F(ProgramRun, RefusedDeleteOfTheBackupReportsStep150) {
  dir.writeFile("AMSAT.BAK", "older");
  host.inject(HostCall::kUnlink, EACCES);
  run(records(1), "n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, reportOf(75, 150));
  EXPECT_EQ(environment.errors, "tle2amsat: error 75 (Path/File access error) at step 150\n");
  EXPECT_EQ(dir.readFile("AMSAT.BAK"), "older");
  EXPECT_EQ(environment.restores, 1);
}

TEST_F(ProgramRun, FailingOpenOfTheOutputReportsStep360) {
  host.inject(HostCall::kOpenWrite, EACCES);
  run(records(1), "n");
  EXPECT_NE(output.find(reportOf(75, 360)), std::string::npos) << output;
}

TEST_F(ProgramRun, FullDiskReportsTheStepOfTheLineAndKeepsTheWholeBlocksStored) {
  FilesTempDir clean;
  FilesFaultHost cleanHost(clean.path());
  std::string full;
  {
    clean.writeFile("src.tle", records(5));
    testing::FakeConsoleHost streams(false, false, "n");
    StreamKeyboard keyboard(streams);
    Console console(streams, keyboard, nullptr, {"src.tle", "/CKS"});
    TextFile files(cleanHost);
    ASSERT_EQ(runProgram(console, files, environment), 0);
    full = clean.readFile("AMSAT.KEP");
  }
  host.setCapacity(600);
  run(records(5), "n");
  EXPECT_EQ(status, 1);
  const std::size_t at = output.find("Error - terminating, error No  61  in line  ");
  ASSERT_NE(at, std::string::npos) << output;
  const int step = std::stoi(output.substr(at + 44));
  EXPECT_GE(step, 690);
  EXPECT_LE(step, 940);
  // The disk took 600 bytes; the file is cut back to the blocks within them.
  const std::string kept = wholeBlocksWithin(full, 600);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), kept);
  EXPECT_EQ(environment.raw, "");  // the channel was freed: no second failure at the close
}

TEST_F(ProgramRun, FullDiskAtTheLastBlockReportsStep970) {
  host.setCapacity(100);
  run(records(1), "n");
  EXPECT_NE(output.find("All done\r\n" + reportOf(61, 970)), std::string::npos) << output;
  // 100 bytes hold no whole block.
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), "");
  EXPECT_EQ(environment.raw, "");
}

TEST_F(ProgramRun, DriveGoneWhileWritingEndsWithTheFallbackReportAtTheClose) {
  host.inject(HostCall::kWrite, ENXIO, 0, true);
  host.inject(HostCall::kClose, ENXIO, 0, true);
  run(records(3), "n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("error No  71  in line  "), std::string::npos) << output;
  EXPECT_EQ(environment.raw,
            "\r\nDisk not ready in line 3030 of module TLE2AMSA at address 0047:0BD6\r\n");
  // The fallback report is the last word.
  EXPECT_EQ(environment.errors, "tle2amsat: error 71 (Disk not ready) at step 3030\n");
  // Both streams are redirected: no end-of-program wait.
  EXPECT_EQ(environment.waits, 0);
}

TEST_F(ProgramRun, OutputRemovedBeforeTheListingReportsStep2040) {
  host.inject(HostCall::kOpenRead, ENOENT, 1);
  run(records(1), "y");
  EXPECT_NE(output.find("Y or N y\r\n\r\n" + reportOf(53, 2040)), std::string::npos) << output;
}

class ThrowingHost : public FilesFaultHost {
 public:
  using FilesFaultHost::FilesFaultHost;
  int read(Handle, char*, std::size_t, std::size_t&) override {
    throw std::runtime_error("unexpected");
  }
};

TEST(ProgramFaults, UnexpectedExceptionEndsThroughTheFallbackReport) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  ThrowingHost host(dir.path());
  testing::FakeConsoleHost streams(false, false, "n");
  StreamKeyboard keyboard(streams);
  Console console(streams, keyboard, nullptr, {"src.tle", "/NCS"});
  TextFile files(host);
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment), 1);
  EXPECT_EQ(environment.raw,
            "\r\nInternal error in line 370 of module TLE2AMSA at address 0100:0172\r\n");
}

TEST(ProgramStops, StopAtTheChecksumQuestionBreaksAndWaitsForAKey) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  FilesFaultHost host(dir.path());
  testing::FakeConsoleHost streams(true, true);
  testing::FakeKeyboard keyboard({"!stop"}, false);
  testing::FakeScreen screen;
  Console console(streams, keyboard, &screen, {"src.tle"});
  TextFile files(host);
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment), 130);
  EXPECT_EQ(environment.raw, "*Break*\r\nHit any key to return to system\r\n");
  EXPECT_EQ(environment.waits, 1);
  EXPECT_EQ(environment.restores, 1);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
}

TEST(ProgramStops, TerminateEndsWithoutTheWait) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  FilesFaultHost host(dir.path());
  testing::FakeConsoleHost streams(true, true);
  testing::FakeKeyboard keyboard({"!terminate"}, false);
  testing::FakeScreen screen;
  Console console(streams, keyboard, &screen, {"src.tle"});
  TextFile files(host);
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment), 143);
  // On a terminal the run ends at the start of a line.
  EXPECT_EQ(environment.raw, "*Break*\r\n");
  EXPECT_EQ(environment.waits, 0);
  EXPECT_EQ(environment.errors, "") << "only status 1 is told on the standard error";
}

// A stop while "AMSAT.KEP" is written, its close then failing: the fallback
// report follows, and the status is still the stop's.
TEST(ProgramStops, StopWinsOverTheFallbackReportOfTheClose) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(20));
  FilesFaultHost host(dir.path());
  host.inject(HostCall::kClose, ENXIO, 0, true);
  testing::FakeConsoleHost streams(false, false);
  testing::FakeKeyboard keyboard({}, false);
  Console console(streams, keyboard, nullptr, {"src.tle", "/NCS"});
  TextFile files(host);
  keyboard.onPump = [&](ControlRequests* requests) {
    if (files.isOpen(2)) requests->stop = 1;
  };
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment), 130);
  EXPECT_EQ(environment.raw.substr(0, 9), "*Break*\r\n") << environment.raw;
  EXPECT_NE(environment.raw.find("Disk not ready in line"), std::string::npos) << environment.raw;
  EXPECT_EQ(environment.errors, "");
}

// The line end that keeps the shell's prompt off the program's last line
// goes only where the program left the cursor after text.
TEST(ProgramEnds, OnATerminalTheCursorEndsAtTheStartOfALine) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  for (const bool answered : {true, false}) {
    FilesFaultHost host(dir.path());
    testing::FakeConsoleHost streams(false, true, answered ? "n" : "");
    StreamKeyboard keyboard(streams);
    testing::FakeScreen screen;
    Console console(streams, keyboard, &screen, {"src.tle", "/NCS"});
    TextFile files(host);
    FakeEnvironment environment;
    // The input running out at the results question ends the run there.
    EXPECT_EQ(runProgram(console, files, environment), 0);
    EXPECT_EQ(environment.raw, answered ? "" : "\r\n") << answered;
  }
}

}  // namespace
}  // namespace t2a
