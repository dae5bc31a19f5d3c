// The console with both standard streams redirected: the exact bytes of the
// standard output, and the keys the input stream gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "base/failure.h"
#include "base/support/failure_code.h"
#include "console/keyboard.h"
#include "console/stream_key_source.h"
#include "console/support/console_fakes.h"

namespace t2a {
namespace {

using testing::FakeStandardStreams;
using testing::runEndOf;

class RedirectedConsole : public ::testing::Test {
 protected:
  void start(std::string input, std::size_t chunk = 4096) {
    host = std::make_unique<FakeStandardStreams>(false, false, std::move(input));
    host->chunk = chunk;
    keyboard = std::make_unique<StreamKeySource>(*host);
    console = std::make_unique<Keyboard>(*host, *keyboard, nullptr);
  }
  // Everything the console sent to the standard output so far.
  const std::string& output() {
    console->flush();
    return host->output();
  }

  std::unique_ptr<FakeStandardStreams> host;
  std::unique_ptr<StreamKeySource> keyboard;
  std::unique_ptr<Keyboard> console;
};

TEST_F(RedirectedConsole, RefusedEntryThenAcceptedEntryByteForByte) {
  start("a,b\r\n  orbits.txt  \n");
  EXPECT_EQ(console->enterItem("Source filename in full: "), "orbits.txt");
  EXPECT_EQ(output(),
            "Source filename in full: a,b\r\n"
            "\r\n"
            "Redo from start\r\n"
            "Source filename in full:   orbits.txt  \r\n");
  EXPECT_EQ(console->cursorColumn(), 1);
}

TEST_F(RedirectedConsole, EditedLineIsWrittenAsItStoodAfterThePrompt) {
  // Ctrl+G sounds the bell, which never reaches the stream; Ctrl+] is Left.
  start(
      "abd\x07\x1d"
      "c\r");
  EXPECT_EQ(console->enterItem("P: "), "abc");
  EXPECT_EQ(output(), "P: abc\r\n");
}

// Ctrl+Z is the terminal's suspend key only in raw mode: a 1Ah byte of a
// redirected input is a character of the entry, as every byte is.
TEST_F(RedirectedConsole, SuspendByteIsAKeyOfTheEntry) {
  start("sat\x1a.tle\r");
  EXPECT_EQ(console->enterItem("P: "), "sat\x1a.tle");
  EXPECT_EQ(output(), "P: sat\x1a.tle\r\n");
}

// A dumb terminal as the output, the keys from the terminal: the entry is
// echoed on the stream as it grows (Backspace at its end as BS, blank, BS),
// and Enter adds only the line end. An edit the stream cannot show ends the
// echo, and the completed line is written on a line of its own. Left and Right are the keys 00h 4Bh
// and 00h 4Dh; typing over a character is an edit before the end.
struct DumbEchoCase {
  const char* name;
  std::vector<std::string> keys;
  std::string item;
  std::string output;
};

const DumbEchoCase kDumbEchoCases[] = {
    {"TypedAsIs", {"a", ".", "t", "l", "e", "\r"}, "a.tle", "P: a.tle\r\n"},
    {"BackspaceAtTheEnd", {"a", "x", "\b", "b", "\r"}, "ab", "P: ax\b \bb\r\n"},
    {"RightAppendsABlank", {"a", std::string("\0\x4d", 2), "b", "\r"}, "a b", "P: a b\r\n"},
    {"BellKeyRingsTheBell", {"\x07", "\x01", "\r"}, "\x01", "P: \a\x01\r\n"},
    {"EditBeforeTheEndWritesTheLineAgain",
     {"a", "c", std::string("\0\x4b", 2), "b", "\r"},
     "ab",
     "P: ac\r\nab\r\n"},
    {"CursorMovedBackAndForthStaysExact",
     {"a", "b", std::string("\0\x4b", 2), std::string("\0\x4d", 2), "c", "\r"},
     "abc",
     "P: abc\r\n"},
};

void PrintTo(const DumbEchoCase& row, std::ostream* out) { *out << row.name; }

class DumbTerminalEcho : public ::testing::TestWithParam<DumbEchoCase> {};

TEST_P(DumbTerminalEcho, EntryIsEchoedOnTheStream) {
  FakeStandardStreams host(true, false);
  host.dumbOutput = true;
  testing::FakeKeySource keyboard(GetParam().keys);
  Keyboard console(host, keyboard, nullptr);
  EXPECT_EQ(console.enterItem("P: "), GetParam().item);
  console.flush();
  EXPECT_EQ(host.output(), GetParam().output);
  EXPECT_EQ(console.cursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, DumbTerminalEcho, ::testing::ValuesIn(kDumbEchoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedirectedConsole, PromptIsWrittenWithoutFitting) {
  start("x\n");
  console->write(std::string(70, '-'));
  EXPECT_EQ(console->enterItem("Source filename in full: "), "x");
  EXPECT_EQ(output(), std::string(70, '-') + "Source filename in full: x\r\n");
}

TEST_F(RedirectedConsole, EntryCutShortByEndOfInputWritesNothingAndRaises62) {
  start("amateur");
  EXPECT_EQ(test::failureCodeOf([&] { console->enterItem("P: "); }), errc::kInputPastEndOfFile);
  EXPECT_EQ(output(), "P: ");
}

TEST_F(RedirectedConsole, PipedAnswersWithLineFeeds) {
  start("amateur.txt\ny\nn\n", 3);
  EXPECT_EQ(console->enterItem("Source filename in full: "), "amateur.txt");
  EXPECT_EQ(console->pollKey(), "y");
  EXPECT_EQ(console->pollKey(), "\n");
  EXPECT_EQ(console->pollKey(), "n");
  EXPECT_EQ(console->pollKey(), "\n");
  EXPECT_EQ(runEndOf([&] { console->pollKey(); }), RunEnd::Kind::kNormal);
}

TEST_F(RedirectedConsole, LineFeedAfterTheReturnThatEndedAnEntryIsSkipped) {
  start("amateur.txt\r\nyn");
  EXPECT_EQ(console->enterItem("P: "), "amateur.txt");
  EXPECT_EQ(console->pollKey(), "y");
  EXPECT_EQ(console->pollKey(), "n");
}

TEST_F(RedirectedConsole, OnlyOneLineFeedIsSkippedAndOnlyRightAfterReturn) {
  start(
      "a\r\n\nb\r"
      "c\n");
  EXPECT_EQ(console->enterItem("P: "), "a");
  EXPECT_EQ(console->pollKey(), "\n");  // the second LF is a key
  EXPECT_EQ(console->enterItem("P: "), "b");
  EXPECT_EQ(console->pollKey(), "c");  // no LF followed the CR
}

TEST_F(RedirectedConsole, LineFeedAfterARefusedEntryIsSkippedToo) {
  start("a,b\r\n\r");
  EXPECT_EQ(console->enterItem("P: "), "");
  EXPECT_EQ(output(), "P: a,b\r\n\r\nRedo from start\r\nP: \r\n");
}

TEST_F(RedirectedConsole, CtrlCInEntryStopsAtOnce) {
  start(
      "ab\x03"
      "cd\r");
  EXPECT_EQ(runEndOf([&] { console->enterItem("P: "); }), RunEnd::Kind::kStop);
  EXPECT_EQ(output(), "P: ");
}

TEST_F(RedirectedConsole, CountColumnAndCountAtTheSavedPosition) {
  start("");
  console->clearScreen();
  console->write("Processing data, please QRX.");
  console->write("  Records processed: ");
  const std::int16_t column = console->cursorColumn();
  const std::int16_t row = console->cursorRow();
  EXPECT_EQ(column, 50);
  EXPECT_EQ(row, 1);
  console->write(" 0 ");
  for (const char* count : {" 1 ", " 2 "}) {
    console->placeCursor(row, column);
    console->write(count);
  }
  EXPECT_EQ(output(), "Processing data, please QRX.  Records processed:  0  1  2 ");
  EXPECT_EQ(console->cursorColumn(), 59);
  EXPECT_EQ(console->cursorRow(), 1);  // no stream output moves the screen
}

TEST_F(RedirectedConsole, CountsRunOnUnderTheFitRule) {
  start("");
  console->write(std::string(76, '.'));
  console->write(" 9 ");
  console->write(" 10 ");
  EXPECT_EQ(output(), std::string(76, '.') + " 9 \r\n 10 ");
  EXPECT_EQ(console->cursorColumn(), 5);
}

TEST_F(RedirectedConsole, FitRuleCountsBytesSinceLastLineEnd) {
  start("");
  console->write(std::string(60, 'a'));
  console->write(std::string(20, 'b'));  // columns 61 to 80: fits
  console->write("c");                   // the row is full
  console->endLine();
  console->write(std::string(69, 'd'));
  console->write(std::string(20, 'e'));  // from column 70 it does not fit
  EXPECT_EQ(output(), std::string(60, 'a') + std::string(20, 'b') + "\r\nc\r\n" +
                          std::string(69, 'd') + "\r\n" + std::string(20, 'e'));
}

TEST_F(RedirectedConsole, ColumnBeyondTheRowReportsOne) {
  start("");
  console->write(std::string(100, 'x'));
  EXPECT_EQ(console->cursorColumn(), 1);
  console->write("y");
  EXPECT_EQ(output(), std::string(100, 'x') + "\r\ny");
  EXPECT_EQ(console->cursorColumn(), 2);
}

TEST_F(RedirectedConsole, TabsAndLineEndBytesInsideItemsMoveTheColumn) {
  start("");
  console->write("a\tb");  // the tab goes to column 9
  EXPECT_EQ(console->cursorColumn(), 10);
  console->write("\t");
  EXPECT_EQ(console->cursorColumn(), 17);
  console->write("xy\rz");
  EXPECT_EQ(console->cursorColumn(), 2);
  console->write("12\n345");
  EXPECT_EQ(console->cursorColumn(), 4);
  EXPECT_EQ(output(), "a\tb\txy\rz12\n345");  // bytes as they are
}

// Items of random bytes, with the column the fit rule counts kept byte by
// byte beside them: the plain bytes counted at once must move it the same.
TEST_F(RedirectedConsole, RandomItemsMoveTheColumnByteByByte) {
  start("");
  std::mt19937 random(5);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  std::string expected;
  long column = 1;
  for (int item = 0; item < 2000; ++item) {
    // Most items hold no byte up to CR; the others one now and then.
    std::string bytes(pick(3) == 0 ? pick(41) : pick(12), ' ');
    const std::size_t odds = pick(2) == 0 ? 1000 : 6;
    for (char& byte : bytes) {
      byte = pick(odds) == 0 ? "\t\r\n\x01\x0D\x0E\x7F\x80\xFF"[pick(9)] : "a 0.-\x0E\xFF"[pick(7)];
    }
    if (bytes.empty()) continue;
    if (static_cast<long>(bytes.size()) > 81 - column && column != 1) {
      expected += "\r\n";
      column = 1;
    }
    for (const char byte : bytes) {
      if (byte == '\t') {
        column = (column - 1) / 8 * 8 + 9;
      } else if (byte == '\r' || byte == '\n') {
        column = 1;
      } else {
        ++column;
      }
    }
    expected += bytes;
    console->write(bytes);
    ASSERT_EQ(console->cursorColumn(), column > 80 ? 1 : column) << "item " << item;
  }
  EXPECT_EQ(output(), expected);
}

TEST_F(RedirectedConsole, EmptyItemWritesNothingEvenAtRowEnd) {
  start("");
  console->write(std::string(80, 'x'));
  console->write("");
  EXPECT_EQ(output(), std::string(80, 'x'));
}

TEST_F(RedirectedConsole, PlacingAndClearingActOnTheScreenOnly) {
  start("");
  console->write("abc");
  console->clearScreen();
  console->placeCursor(25, 80);
  EXPECT_EQ(console->cursorRow(), 25);
  EXPECT_EQ(test::failureCodeOf([&] { console->placeCursor(26, 1); }), errc::kIllegalFunctionCall);
  EXPECT_EQ(output(), "abc");
  EXPECT_EQ(console->cursorColumn(), 4);
}

TEST_F(RedirectedConsole, OutputIsBufferedUntilFlushOrAFewKiB) {
  start("");
  for (int i = 0; i < 10; ++i) console->write(" 1 ");
  EXPECT_EQ(host->writes(), 0);
  for (int i = 0; i < 5000; ++i) console->write(" 1 ");
  EXPECT_GT(host->writes(), 0);
  EXPECT_LT(host->writes(), 10);
  EXPECT_EQ(output().size(), 5010u * 3 + 2 * (5010u * 3 / 78));
}

// Whatever their length, items wait until the waiting bytes are 4 KiB or
// more, and then go out in one write with everything before them.
TEST_F(RedirectedConsole, ItemsOfAnyLengthAreSentOnceAFewKiBWait) {
  start("");
  std::string waiting;
  std::string sent;
  int writes = 0;
  auto sendWhenDue = [&] {
    if (waiting.size() < 4096) return;
    sent += waiting;
    waiting.clear();
    ++writes;
  };
  for (const std::size_t length : {1, 3000, 2000, 10000, 5, 40000, 7, 4094, 1, 1}) {
    console->endLine();
    waiting += "\r\n";
    sendWhenDue();
    const std::string item(length, static_cast<char>('a' + length % 26));
    console->write(item);
    waiting += item;
    sendWhenDue();
    ASSERT_EQ(host->writes(), writes) << length;
    ASSERT_EQ(host->output(), sent) << length;
  }
  EXPECT_EQ(output(), sent + waiting);
}

TEST_F(RedirectedConsole, OutputIsSentBeforeWaitingForAKey) {
  start("y");
  console->write("Question? ");
  EXPECT_EQ(console->pollKey(), "y");
  EXPECT_EQ(host->output(), "Question? ");
}

TEST_F(RedirectedConsole, ConsoleSendsWhatIsLeftWhenItGoes) {
  start("");
  console->write("last words");
  console.reset();
  EXPECT_EQ(host->output(), "last words");
}

TEST_F(RedirectedConsole, ScreenIsEightyByTwentyFiveWhateverTheHostSays) {
  host = std::make_unique<FakeStandardStreams>(false, false, "", 120, 50);
  keyboard = std::make_unique<StreamKeySource>(*host);
  Keyboard wide(*host, *keyboard, nullptr);
  EXPECT_EQ(wide.model().width(), 80);
  EXPECT_EQ(wide.model().rows(), 25);
}

TEST(StreamKeySource, EveryByteIsAKeyThenExhausted) {
  FakeStandardStreams host(false, false,
                           std::string("\0\x3b"
                                       "a",
                                       3));
  host.chunk = 2;
  StreamKeySource keyboard(host);
  EXPECT_EQ(keyboard.nextKey(-1), std::string(1, '\0'));
  EXPECT_EQ(keyboard.nextKey(-1), "\x3b");
  EXPECT_FALSE(keyboard.exhausted());
  EXPECT_EQ(keyboard.nextKey(0), "a");
  EXPECT_EQ(keyboard.nextKey(-1), "");
  EXPECT_TRUE(keyboard.exhausted());
}

}  // namespace
}  // namespace t2a
