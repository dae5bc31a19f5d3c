// The console with the standard output on a terminal: the screen model is
// what the user sees, keys come from a keyboard of key texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/row_names.h"
#include "console/keyboard.h"
#include "console/support/console_fakes.h"

namespace t2a {
namespace {

using testing::FakeKeySource;
using testing::FakePrinter;
using testing::FakeScreen;
using testing::FakeStandardStreams;
using testing::runEndOf;
using testing::screenRow;

// Drives a Keyboard with scripted key texts and checks the screen model, the cursor, the control
// requests and how a run ends. Most tests call make with their keys, act on the console, then read
// the model through row. Script entries such as "!stop" and "!pause" act as control requests
// instead of typed keys. scan builds the two-byte text of a key that has no character: a zero
// byte, then its code. The last two tests build their own host with a redirected output and pass
// no screen.
std::string scan(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

class TerminalConsole : public ::testing::Test {
 protected:
  TerminalConsole() : host(true, true) { make({}); }

  // May be called again within a test. The old console goes first because it was built on the
  // keyboard that the next step replaces. The host and the screen stay, so their counters run on
  // from one console to the next.
  void make(std::vector<std::string> keys) {
    console.reset();
    keyboard = std::make_unique<FakeKeySource>(std::move(keys), false);
    console = std::make_unique<Keyboard>(host, *keyboard, &screen);
    console->clearScreen();
  }
  std::string row(int r) const { return screenRow(console->model(), r); }

  FakeStandardStreams host;
  FakeScreen screen;
  std::unique_ptr<FakeKeySource> keyboard;
  // Declared last so that it is destroyed first: a Keyboard sends what it still holds when it
  // goes, and it was built on the objects above.
  std::unique_ptr<Keyboard> console;
};

TEST_F(TerminalConsole, OutputGoesToTheScreenOnly) {
  console->write("Processing data, please QRX.");
  console->write("  Records processed: ");
  // The two items are 28 and 21 bytes long, which leaves the cursor at column 50.
  EXPECT_EQ(console->cursorColumn(), 50);
  console->write(" 0 ");
  console->endLine();
  console->flush();
  // The item written was " 0 "; the row is compared without its trailing blank.
  EXPECT_EQ(row(1), "Processing data, please QRX.  Records processed:  0");
  EXPECT_EQ(console->cursorRow(), 2);
  EXPECT_EQ(host.output(), "");
  EXPECT_GE(screen.shows, 1);
  EXPECT_EQ(screen.lastRow, 2);
}

TEST_F(TerminalConsole, ScreenIsShownBeforeEveryWait) {
  console->flush();
  // The screen has already been shown by now, so the check below counts from here and not from 0.
  const int before = screen.shows;
  console->write("Question? ");
  console->waitForKey(10);
  EXPECT_EQ(screen.shows, before + 1);
  EXPECT_EQ(screen.lastColumn, 11);
  EXPECT_GE(screen.flushes, screen.shows);
}

TEST_F(TerminalConsole, PollKeyGivesKeyTextsOrNothing) {
  make({scan(0x3B), "y"});
  EXPECT_EQ(console->pollKey(), scan(0x3B));
  EXPECT_EQ(console->pollKey(), "y");
  EXPECT_EQ(console->pollKey(), "");
  EXPECT_EQ(keyboard->timeouts.back(), 0);  // a poll never waits
}

TEST_F(TerminalConsole, KeyTakenWhileWaitingIsDeliveredByTheNextPoll) {
  make({"n"});
  // The wait takes the key from the keyboard but does not return it; the console holds it for the
  // next poll, which gives it once.
  console->waitForKey(100);
  EXPECT_EQ(keyboard->timeouts.back(), 100);
  EXPECT_EQ(console->pollKey(), "n");
  EXPECT_EQ(console->pollKey(), "");
}

TEST_F(TerminalConsole, RefusedEntryOnTheScreen) {
  make({"a", ",", "b", "\r", "x", "\r"});
  EXPECT_EQ(console->enterItem("Name: "), "x");
  EXPECT_EQ(row(1), "Name: a,b");
  // The refused line is ended and an empty row follows before the message, so the second prompt
  // lands on row 4.
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "Name: x");
  EXPECT_EQ(console->cursorRow(), 5);
  EXPECT_EQ(console->cursorColumn(), 1);
}

TEST_F(TerminalConsole, EditingRedrawsTheLineAndBlanksWhatWasCut) {
  // After five letters, 47h goes to the start of the entry, 4Dh one to the right, and 75h cuts
  // from the cursor to the end. Only "a" is left, and the cells that held "bcde" must be blank
  // again.
  make({"a", "b", "c", "d", "e", scan(0x47), scan(0x4D), scan(0x75), "\r"});
  EXPECT_EQ(console->enterItem("P: "), "a");
  EXPECT_EQ(row(1), "P: a");
}

TEST_F(TerminalConsole, CursorFollowsTheEditPosition) {
  make({"a", "b", "c", scan(0x4B), scan(0x4B)});
  EXPECT_EQ(runEndOf([&] {
              // The stop ends the entry without Enter, which would have moved the cursor. The
              // prompt fills columns 1 to 3 and "abc" 4 to 6, so two steps left from column 7 give
              // 5.
              keyboard->add("!stop");
              console->enterItem("P: ");
            }),
            RunEnd::Kind::kStop);
  EXPECT_EQ(console->model().row(), 1);
  EXPECT_EQ(console->model().column(), 5);  // under the "b"
}

TEST_F(TerminalConsole, LongLineRunsOnAndEnterGoesBelowTheCursorRow) {
  make({});
  for (int i = 0; i < 20; ++i) keyboard->add("z");
  keyboard->add(scan(0x47));  // back to the first row of the line
  keyboard->add("\r");
  // Ten of the twenty letters fit in columns 71 to 80 and the other ten run on to row 2. Enter on
  // row 1 therefore leaves the cursor on row 2, over the rest of the line and not below it.
  console->write(std::string(70, '-'));
  EXPECT_EQ(console->enterItem(""), std::string(20, 'z'));
  EXPECT_EQ(row(1), std::string(70, '-') + std::string(10, 'z'));
  EXPECT_EQ(row(2), std::string(10, 'z'));
  EXPECT_EQ(console->cursorRow(), 2);  // Enter was pressed on row 1
  EXPECT_EQ(console->cursorColumn(), 1);
}

TEST_F(TerminalConsole, EntryOnTheLastTextRowScrollsWithTheLine) {
  make({});
  console->placeCursor(24, 1);
  console->write("Name: ");
  for (int i = 0; i < 100; ++i) keyboard->add("q");
  // Prompt and letters make 106 characters, so the line runs past row 24 and scrolls the screen
  // once, which moves its start to row 23. The 50 deletions leave 56 characters, which fit on row
  // 23. The scroll is not undone, and Enter goes to row 24 without a second one.
  for (int i = 0; i < 50; ++i) keyboard->add("\x08");
  keyboard->add("\r");
  EXPECT_EQ(console->enterItem(""), std::string(50, 'q'));
  EXPECT_EQ(console->model().scrollCount(), 1u);
  EXPECT_EQ(row(23), "Name: " + std::string(50, 'q'));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(console->cursorRow(), 24);
}

TEST_F(TerminalConsole, LineEndingInTheLastColumnLeavesThePendingWrap) {
  make({"a", "b", "\r"});
  // 76 dashes, the prompt and "ab" fill exactly 80 columns. The cursor's move to row 2 is still
  // pending, and Enter must use it up instead of adding a row.
  console->write(std::string(76, '-'));
  EXPECT_EQ(console->enterItem("P:"), "ab");
  EXPECT_EQ(row(1), std::string(76, '-') + "P:ab");
  EXPECT_EQ(console->cursorRow(), 2);  // no empty row
}

TEST_F(TerminalConsole, BellAndInsertModeReachTheScreen) {
  make({"\x07", scan(0x52), "x", "\r"});
  EXPECT_EQ(console->enterItem("P: "), "x");
  EXPECT_EQ(console->model().bellCount(), 1u);
  // Insert mode is over once the entry returns, so the fake screen has to notice it while the
  // entry runs.
  EXPECT_TRUE(screen.sawInsertMode);
  EXPECT_FALSE(console->insertMode());  // the entry is over: the cursor shape is normal again
}

TEST_F(TerminalConsole, CtrlTSwitchesTheFunctionKeyLine) {
  make({"\x14", "\r"});
  console->enterItem("P: ");
  EXPECT_TRUE(console->model().functionKeyLine());
  EXPECT_EQ(row(25), std::string(ScreenModel::kFunctionKeyLine));
  // Row 25 can be addressed while the function key line is off; once it is on, placing the cursor
  // there must raise. FAIL is reached only if it does not.
  try {
    console->placeCursor(25, 1);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kIllegalFunctionCall);
  }
}

TEST_F(TerminalConsole, CtrlCStopsTheEntryAtOnceAndDropsTypedKeys) {
  make({"a", "\x03", "b", "\r"});
  EXPECT_EQ(runEndOf([&] { console->enterItem("P: "); }), RunEnd::Kind::kStop);
  EXPECT_EQ(keyboard->flushes, 1);
  // The "b" and Enter behind Ctrl+C were dropped by the flush and must not answer a later
  // question.
  EXPECT_EQ(console->pollKey(), "");
}

TEST_F(TerminalConsole, TerminateRequestDuringEntryEndsWithoutStop) {
  make({"a", "!terminate", "\r"});
  EXPECT_EQ(runEndOf([&] { console->enterItem("P: "); }), RunEnd::Kind::kTerminate);
}

TEST_F(TerminalConsole, StopRequestIsTakenAtTheStartOfAStep) {
  // With nothing requested this returns normally. The later call clears the stop flag and flushes
  // the typed keys before the run ends, so the request is not taken twice.
  console->takeRequests();
  console->requests().stop = 1;
  EXPECT_EQ(runEndOf([&] { console->takeRequests(); }), RunEnd::Kind::kStop);
  EXPECT_FALSE(console->requests().any());
  EXPECT_EQ(keyboard->flushes, 1);
}

TEST_F(TerminalConsole, KeyboardIsReadNowAndThenOnTheFastPath) {
  // The stop is set only when the keyboard is read, so the run can end only if one of the many
  // calls below reads it. That first read ends the loop, hence a single pump.
  keyboard->onPump = [](ControlRequests* requests) { requests->stop = 1; };
  EXPECT_EQ(runEndOf([&] {
              for (int i = 0; i < 100000; ++i) console->takeRequests();
            }),
            RunEnd::Kind::kStop);
  EXPECT_EQ(keyboard->pumps, 1);
}

TEST_F(TerminalConsole, PauseHoldsUntilTheNextPauseKeepingTypedKeys) {
  // The typed "x" does not end the pause, while "!pause" does. The key read during the pause is
  // kept and comes before "y", in the order typed.
  make({"x", "", "!pause", "y"});
  console->requests().pause = 1;
  console->takeRequests();
  EXPECT_FALSE(console->requests().any());
  EXPECT_EQ(console->pollKey(), "x");
  EXPECT_EQ(console->pollKey(), "y");
}

TEST_F(TerminalConsole, StopEndsAPause) {
  make({"!stop"});
  console->requests().pause = 1;
  EXPECT_EQ(runEndOf([&] { console->takeRequests(); }), RunEnd::Kind::kStop);
}

TEST_F(TerminalConsole, PrinterEchoSwitchesAndPrintsWhatTheConsoleWrites) {
  FakePrinter printer;
  make({"o", "k", "\r"});
  console->setPrinter(&printer);
  console->write("before");
  // The request flips the echo only when takeRequests runs. "before" and "after" are written
  // outside the two switches and so are not printed. Between them, a CR inside an item reaches the
  // printer as CR LF, and the entry is printed with its prompt and line end.
  console->requests().printerEcho = 1;
  console->takeRequests();
  EXPECT_TRUE(console->printerEcho());
  console->write("a\rb");
  console->endLine();
  EXPECT_EQ(console->enterItem("P: "), "ok");
  console->requests().printerEcho = 1;
  console->takeRequests();
  console->write("after");
  EXPECT_FALSE(console->printerEcho());
  EXPECT_EQ(printer.printed, "a\r\nb\r\nP: ok\r\n");
}

TEST(TerminalInputRedirectedOutput, EntryIsEchoedOnTheScreenAndWrittenWhenComplete) {
  FakeStandardStreams host(true, false);
  // 4Bh moves left onto "b" and the backspace deletes the "a" before it, so "b" remains. The
  // stream gets the finished line after the prompt, without the bell or the edits, while the
  // screen model holds the entry without the prompt.
  FakeKeySource keyboard({"a", "b", "\x07", scan(0x4B), "\x08", "\r"}, false);
  Keyboard console(host, keyboard, nullptr);
  console.clearScreen();
  EXPECT_EQ(console.enterItem("P: "), "b");
  console.flush();
  EXPECT_EQ(host.output(), "P: b\r\n");
  EXPECT_EQ(screenRow(console.model(), 1), "b");
}

TEST(TerminalInputRedirectedOutput, LineFeedIsCtrlEnterOnATerminal) {
  FakeStandardStreams host(true, false);
  // The LF inside the entry adds nothing to it and does not end it. The one after Enter is
  // delivered as a key, whereas a redirected input has an LF right after the CR skipped.
  FakeKeySource keyboard({"a", "\n", "b", "\r", "\n"}, false);
  Keyboard console(host, keyboard, nullptr);
  EXPECT_EQ(console.enterItem("P: "), "ab");
  EXPECT_EQ(console.pollKey(), "\n");
}

}  // namespace
}  // namespace t2a
