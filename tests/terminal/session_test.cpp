// Whole runs of the real program on a pseudo-terminal, its output shown in
// libvterm: what the user sees (cells and cursor), the keys they press, and
// the terminal's modes after every way the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/support/pty_session.h"

namespace t2a {
namespace {

namespace fs = std::filesystem;
using termtest::PtySession;
using termtest::VtermScreen;

constexpr std::string_view kTitle = "2-Line to Amsat format Kepler conversion by TARNO";
constexpr std::string_view kPrompt = "Source filename in full: ";
constexpr std::string_view kChecksumQuestion =
    "Do you want Amsat-format checksums on the output ? (Y/N) ";
constexpr std::string_view kResultsQuestion =
    "Do you want to see the results on the screen Y or N ";
constexpr std::string_view kCountLabel = "Processing data, please QRX.  Records processed: ";
constexpr std::string_view kEndWait = "Hit any key to return to system";

// xterm's keys.
constexpr std::string_view kLeft = "\033[D";
constexpr std::string_view kHome = "\033[H";
constexpr std::string_view kIns = "\033[2~";
constexpr std::string_view kBackspace = "\177";
constexpr std::string_view kF1 = "\033OP";
constexpr std::string_view kCtrlC = "\003";

using Record = std::array<std::string, 3>;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The two-line check digit: the digits of the first 68 characters, each
// "-" counting 1, modulo 10.
std::string withCheckDigit(std::string line, int offset = 0) {
  int sum = 0;
  for (std::size_t i = 0; i < 68; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  line[68] = static_cast<char>('0' + (sum + offset) % 10);
  return line;
}

// The records of the bundled example whose element lines have 69
// characters, their check digits made right.
std::vector<Record> goodRecords() {
  std::istringstream in(readFile(fs::path(T2A_SOURCE_DIR) / "examples" / "amateur.tle"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<Record> records;
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    if (lines[i + 1].size() != 69 || lines[i + 2].size() != 69) continue;
    records.push_back({lines[i], withCheckDigit(lines[i + 1]), withCheckDigit(lines[i + 2])});
  }
  return records;
}

// `count` records, those with a true entry in `flagged` carrying a wrong
// check digit in line 1.
std::string sourceText(int count, const std::vector<bool>& flagged = {}) {
  const std::vector<Record> records = goodRecords();
  std::string text;
  for (int i = 0; i < count; ++i) {
    Record record = records[static_cast<std::size_t>(i) % records.size()];
    record[0] = "SAT-" + std::to_string(i + 1);
    if (static_cast<std::size_t>(i) < flagged.size() && flagged[static_cast<std::size_t>(i)]) {
      record[1] = withCheckDigit(record[1], 1);
    }
    for (const std::string& line : record) text += line + "\r\n";
  }
  return text;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("t2a_session_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void writeSource(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  std::unique_ptr<PtySession> start(std::vector<std::string> arguments, int rows = 25,
                                    int columns = 80, std::string path = {}) {
    PtySession::Options options{std::move(arguments), dir, rows, columns, {}, {}};
    if (!path.empty()) options.environment.emplace_back("PATH", path);
    return std::make_unique<PtySession>(options);
  }

  // The title on the cleared screen is the sign that the program runs on
  // the terminal at all.
  static void expectTitle(PtySession& session) {
    ASSERT_TRUE(session.waitForText(kTitle))
        << "no title on the screen: is the program built with its terminal console?\n"
        << session.screen().dump();
  }

  // The program ends with `expected` as its status, leaves the terminal's
  // modes as it found them and, when it wrote its output there, the cursor
  // at the start of a line, for the shell's prompt.
  static void expectCleanEnd(PtySession& session, int expected = 0, bool outputShown = true) {
    const auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end\n" << session.screen().dump();
    EXPECT_EQ(*status, expected);
    EXPECT_TRUE(termtest::sameModes(session.modesNow(), session.modesAtStart()))
        << "terminal modes not restored";
    if (outputShown) {
      EXPECT_EQ(session.screen().cursorColumn(), 1) << session.screen().dump();
    }
  }

  // The end-of-program wait empties the keyboard's buffer after its text
  // shows, so a key typed too early is dropped: press until the program ends.
  static void pressKeyToEnd(PtySession& session) {
    ASSERT_TRUE(session.waitForText(kEndWait)) << session.screen().dump();
    for (int i = 0; i < 50 && !session.waitForExit(200).has_value(); ++i) session.type("x");
  }

  static std::string cells(const VtermScreen& screen, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) {
      const char32_t code = screen.codePoint(row, c);
      text += termtest::utf8(code == 0 ? U' ' : code);
    }
    return text;
  }

  fs::path dir;
};

TEST_F(SessionTest, TitleOnTheClearedScreenThenThePrompt) {
  auto session = start({});
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kPrompt));
  const VtermScreen& screen = session->screen();
  EXPECT_EQ(screen.rowText(1), "");
  EXPECT_EQ(screen.rowText(2), kTitle);
  const int promptRow = session->rowWith(kPrompt);
  EXPECT_EQ(screen.rowText(promptRow), std::string(kPrompt.substr(0, kPrompt.size() - 1)));
  EXPECT_EQ(screen.cursorRow(), promptRow);
  EXPECT_EQ(screen.cursorColumn(), static_cast<int>(kPrompt.size()) + 1);
  session->type(kCtrlC);
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

// --help on a terminal: the text as it is, no screen clearing, no raw mode
// (on a screen tall enough to keep its first line).
TEST_F(SessionTest, HelpLeavesTheTerminalAlone) {
  auto session = start({"--help"}, 60);
  expectCleanEnd(*session);
  EXPECT_EQ(session->output().find('\033'), std::string::npos) << session->output();
  EXPECT_NE(session->rowWith("Usage: tle2amsat [OPTION]... [SOURCE] [/CKS | /NCS]"), 0)
      << session->screen().dump();
}

// The count goes at column 50 of its row; after 12 records it shows " 12 ".
class CountTest : public SessionTest, public ::testing::WithParamInterface<std::array<int, 2>> {};

TEST_P(CountTest, CountAtColumn50) {
  const auto [rows, columns] = GetParam();
  writeSource("TWELVE.TLE", sourceText(12));
  auto session = start({"twelve.tle", "/NCS"}, rows, columns);
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  const int countRow = session->rowWith(kCountLabel);
  ASSERT_NE(countRow, 0) << session->screen().dump();
  EXPECT_EQ(cells(session->screen(), countRow, 1, static_cast<int>(kCountLabel.size())),
            kCountLabel);
  EXPECT_EQ(cells(session->screen(), countRow, 50, 4), " 12 ");
  EXPECT_EQ(session->rowWith("All done"), countRow + 1);
  session->type("n");
  expectCleanEnd(*session);
  EXPECT_TRUE(fs::exists(dir / "AMSAT.KEP"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountTest,
                         ::testing::Values(std::array<int, 2>{25, 80}, std::array<int, 2>{30, 100}),
                         [](const auto& info) {
                           return std::to_string(info.param[1]) + "x" +
                                  std::to_string(info.param[0]);
                         });

// Flag messages scroll the text area, and the count's line moves up with
// them: each count is written on that line while it is on the screen, and
// nowhere once it has scrolled off, so the line shows the true count and no
// message line gets digits. The screen is then the run's lines in order,
// its last R - 1 in the text area; row R is never touched.
// Quiet, the count is written once, at the end, on the line where it is
// then: the same screen.
struct ScrolledCountCase {
  int rows;
  int columns;
  int flagged;  // records, each with a flag message
  bool quiet = false;
};

void PrintTo(const ScrolledCountCase& c, std::ostream* out) {
  *out << c.flagged << " flagged on " << c.columns << "x" << c.rows << (c.quiet ? " quiet" : "");
}

class ScrolledCountTest : public SessionTest,
                          public ::testing::WithParamInterface<ScrolledCountCase> {};

TEST_P(ScrolledCountTest, CountFollowsItsLine) {
  const auto [rows, columns, records, quiet] = GetParam();
  writeSource("FLAGS.TLE", sourceText(records, std::vector<bool>(records, true)));
  std::vector<std::string> arguments{"flags.tle", "/NCS"};
  if (quiet) arguments.insert(arguments.begin(), "-q");
  auto session = start(arguments, rows, columns);
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  std::vector<std::string> lines{"", std::string(kTitle), "", "",
                                 std::string(kCountLabel) + " " + std::to_string(records)};
  for (int i = 1; i <= records; ++i) {
    lines.push_back("checksum error in SAT-" + std::to_string(i) + " - flagged");
  }
  lines.push_back("All done");
  lines.push_back(std::string(kResultsQuestion.substr(0, kResultsQuestion.size() - 1)));
  const std::size_t first = lines.size() > static_cast<std::size_t>(rows - 1)
                                ? lines.size() - static_cast<std::size_t>(rows - 1)
                                : 0;
  const VtermScreen& screen = session->screen();
  for (int row = 1; row <= rows; ++row) {
    const std::size_t index = first + static_cast<std::size_t>(row - 1);
    const std::string expected = row < rows && index < lines.size() ? lines[index] : "";
    EXPECT_EQ(screen.rowText(row), expected) << "row " << row << "\n" << screen.dump();
  }
  session->type("n");
  expectCleanEnd(*session);
}

INSTANTIATE_TEST_SUITE_P(Runs, ScrolledCountTest,
                         ::testing::Values(
                             // the count's line moved up, still on the screen
                             ScrolledCountCase{25, 80, 20}, ScrolledCountCase{25, 80, 21},
                             // scrolled off during the run
                             ScrolledCountCase{25, 80, 30}, ScrolledCountCase{30, 100, 40},
                             ScrolledCountCase{25, 80, 3, true},
                             ScrolledCountCase{25, 80, 20, true},
                             ScrolledCountCase{25, 80, 30, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.flagged) + "_on_" +
                                  std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows) +
                                  (info.param.quiet ? "_quiet" : "");
                         });

TEST_F(SessionTest, PromptEditedIntoTheIntendedName) {
  writeSource("AMATEUR.TLE", readFile(fs::path(T2A_SOURCE_DIR) / "examples" / "amateur.tle"));
  auto session = start({});
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kPrompt));
  const int row = session->rowWith(kPrompt);
  const auto lineIs = [&](std::string_view typed) {
    return [&, typed](const VtermScreen& screen) {
      return screen.rowText(row) == std::string(kPrompt) + std::string(typed);
    };
  };
  session->type("garbage");
  ASSERT_TRUE(session->waitUntil(lineIs("garbage")));
  session->type("\033");  // Esc alone: the whole line goes
  ASSERT_TRUE(session->waitUntil([&](const VtermScreen& s) {
    return s.rowText(row) == kPrompt.substr(0, kPrompt.size() - 1);
  })) << session->screen().dump();
  session->type("teur.tlX");
  session->type(kLeft);
  session->type("e");  // overwrites the X
  session->type(kHome);
  session->type(kIns);
  ASSERT_TRUE(session->waitUntil([](const VtermScreen& s) {
    return s.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK;
  })) << "insert mode shows a block cursor";
  session->type("amX");
  session->type(kBackspace);
  session->type("a");
  ASSERT_TRUE(session->waitUntil(lineIs("amateur.tle"))) << session->screen().dump();
  EXPECT_EQ(session->screen().cursorColumn(), static_cast<int>(kPrompt.size()) + 4);
  session->type("\r");
  ASSERT_TRUE(session->waitForText(kChecksumQuestion)) << session->screen().dump();
  EXPECT_EQ(session->screen().cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE)
      << "overwrite again after the entry";
  session->type(kF1);  // not "Y": no checksums
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  session->type("n");
  expectCleanEnd(*session);
  EXPECT_EQ(readFile(dir / "AMSAT.KEP"),
            readFile(fs::path(T2A_SOURCE_DIR) / "examples" / "amateur.ncs.kep"));
}

// A prompt of 25 characters and a name of 55 fill the row exactly; Enter
// moves to the next row only, with no empty row before the next output.
TEST_F(SessionTest, FullRowAndLineEndLeaveNoEmptyRow) {
  auto session = start({});
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kPrompt));
  const int row = session->rowWith(kPrompt);
  const std::string name = "N" + std::string(50, 'x') + ".TLE";
  ASSERT_EQ(kPrompt.size() + name.size(), 80u);
  session->type(name + "\r");
  ASSERT_TRUE(session->waitForText(kChecksumQuestion)) << session->screen().dump();
  EXPECT_EQ(session->screen().rowText(row), std::string(kPrompt) + name);
  EXPECT_EQ(session->rowWith(kChecksumQuestion), row + 1) << session->screen().dump();
  session->type(kCtrlC);
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

TEST_F(SessionTest, CtrlCAtTheChecksumQuestionBreaksAndWaitsForAKey) {
  writeSource("AMATEUR.TLE", sourceText(3));
  auto session = start({"amateur.tle"});
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kChecksumQuestion));
  session->type(kCtrlC);
  ASSERT_TRUE(session->waitForText(kEndWait)) << session->screen().dump();
  const VtermScreen& screen = session->screen();
  const int waitRow = session->rowWith(kEndWait);
  EXPECT_EQ(screen.rowText(waitRow - 1), std::string(kChecksumQuestion) + "*Break*");
  EXPECT_FALSE(session->waitForExit(300).has_value()) << "the program waits for a key";
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

// On a terminal Ctrl+C is a key, not a signal: the wait for a FIFO's writer
// and the endless item of /dev/zero both watch the keyboard.
TEST_F(SessionTest, CtrlCEndsAWaitForTheSourceAndAnEndlessSource) {
  ASSERT_EQ(mkfifo((dir / "f").c_str(), 0600), 0);
  for (const std::string source : {"f", "/dev/zero"}) {
    SCOPED_TRACE(source);
    auto session = start({source, "/CKS"});
    expectTitle(*session);
    EXPECT_FALSE(session->waitForExit(300).has_value()) << "the source does not end";
    session->type(kCtrlC);
    ASSERT_TRUE(session->waitForText(kEndWait, 3000)) << session->screen().dump();
    pressKeyToEnd(*session);
    expectCleanEnd(*session, 130);
  }
}

// The name line holds ESC and a clear-screen command; the skip message shows
// it as glyphs and the screen is not cleared.
TEST_F(SessionTest, EscInANameIsDrawnAsAGlyph) {
  Record record = goodRecords().front();
  record[0] = "EVIL\033[2J\033[1;1HSAT";
  record[2].pop_back();  // 68 characters: the record is skipped with its name
  writeSource("EVIL.TLE", record[0] + "\r\n" + record[1] + "\r\n" + record[2] + "\r\n");
  auto session = start({"evil.tle", "/NCS"});
  expectTitle(*session);
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  EXPECT_NE(session->rowWith("Unable to checksum EVIL\u2190[2J\u2190[1;1HSAT - skipping it"), 0)
      << session->screen().dump();
  EXPECT_EQ(session->screen().rowText(2), kTitle) << "the screen was not cleared";
  session->type("n");
  expectCleanEnd(*session, 1);  // its one record skipped: nothing converted
}

// A name holding a form feed clears the screen as it is written: the count's
// line is gone with it, and the counts after it are written nowhere.
TEST_F(SessionTest, ClearedScreenTakesTheCountsLineAway) {
  Record skipped = goodRecords().front();
  skipped[0] = "CLEAR\fME";
  skipped[2].pop_back();  // 68 characters: the record is skipped with its name
  writeSource("CLEAR.TLE",
              skipped[0] + "\r\n" + skipped[1] + "\r\n" + skipped[2] + "\r\n" + sourceText(3));
  auto session = start({"clear.tle", "/NCS"});
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  const VtermScreen& screen = session->screen();
  EXPECT_EQ(screen.rowText(1), "ME - skipping it") << screen.dump();
  EXPECT_EQ(screen.rowText(2), "All done") << screen.dump();
  EXPECT_EQ(screen.rowText(3), kResultsQuestion.substr(0, kResultsQuestion.size() - 1));
  for (int row = 4; row <= screen.rows(); ++row) EXPECT_EQ(screen.rowText(row), "") << row;
  session->type("n");
  expectCleanEnd(*session);
}

// Requests from outside: SIGINT is a stop (with the key wait), SIGTERM and
// SIGHUP end at once; a fatal signal still restores the terminal.
TEST_F(SessionTest, SigintIsAStop) {
  writeSource("A.TLE", sourceText(3));
  auto session = start({"a.tle"});
  ASSERT_TRUE(session->waitForText(kChecksumQuestion));
  session->signal(SIGINT);
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

class EndingSignalTest : public SessionTest, public ::testing::WithParamInterface<int> {};

// "*Break*" and then a line end, so the shell's prompt starts a line of its
// own; the status is 128 and the signal's number.
TEST_P(EndingSignalTest, EndsWithoutAKeyWaitAndRestores) {
  writeSource("A.TLE", sourceText(3));
  auto session = start({"a.tle"});
  ASSERT_TRUE(session->waitForText(kChecksumQuestion));
  const int row = session->rowWith(kChecksumQuestion);
  session->signal(GetParam());
  expectCleanEnd(*session, 128 + GetParam());
  EXPECT_EQ(session->rowWith(kEndWait), 0);
  EXPECT_EQ(session->screen().rowText(row), std::string(kChecksumQuestion) + "*Break*");
  EXPECT_EQ(session->screen().cursorRow(), row + 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "Term" : "HangUp";
                         });

TEST_F(SessionTest, FatalSignalRestoresTheTerminal) {
  auto session = start({});
  ASSERT_TRUE(session->waitForText(kPrompt));
  session->signal(SIGSEGV);
  EXPECT_FALSE(session->waitForExit().has_value());
  EXPECT_EQ(session->endSignal(), SIGSEGV) << "the default action follows";
  EXPECT_TRUE(termtest::sameModes(session->modesNow(), session->modesAtStart()));
}

// Ctrl+T shows the function-key line on row R and takes it away again; a
// line of 255 characters runs on over the rows, and a 256th is refused
// with the bell.
TEST_F(SessionTest, FunctionKeyLineAndTheLongestEntry) {
  auto session = start({});
  ASSERT_TRUE(session->waitForText(kPrompt));
  const int row = session->rowWith(kPrompt);
  session->type("\024");
  ASSERT_TRUE(session->waitUntil([](const VtermScreen& s) { return !s.rowText(25).empty(); }));
  EXPECT_NE(session->screen().rowText(25).find("Ins"), std::string::npos);
  session->type("\024");
  ASSERT_TRUE(session->waitUntil([](const VtermScreen& s) { return s.rowText(25).empty(); }));
  const int bellsBefore = session->screen().bells();
  session->type(std::string(255, 'q') + "zz");
  ASSERT_TRUE(session->waitUntil([&](const VtermScreen& s) {
    return s.bells() >= bellsBefore + 2;
  })) << "two refused characters, two bells";
  const std::string all = std::string(kPrompt) + std::string(255, 'q');  // 280 characters
  for (int i = 0; i < 3; ++i) EXPECT_EQ(session->screen().rowText(row + i), all.substr(80 * i, 80));
  EXPECT_EQ(session->screen().rowText(row + 3), all.substr(240));
  EXPECT_EQ(session->screen().cursorRow(), row + 3);
  EXPECT_EQ(session->screen().cursorColumn(), 41);
  session->type(kCtrlC);
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

// Ctrl+^ holds the run at the start of the next step; a key typed meanwhile
// is kept, and a second Ctrl+^ lets the run go on with it.
TEST_F(SessionTest, PauseKeyHoldsTheRunUntilPressedAgain) {
  writeSource("A.TLE", sourceText(3));
  auto session = start({"a.tle"});
  ASSERT_TRUE(session->waitForText(kChecksumQuestion));
  session->type("\036y");
  EXPECT_FALSE(session->waitForText("Records processed:", 300)) << "the run goes on while paused";
  session->type("\036");
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  EXPECT_NE(session->rowWith(std::string(kChecksumQuestion) + "y"), 0);
  session->type("n");
  expectCleanEnd(*session);
}

// A listing of some four thousand lines, each followed by its short pause:
// Ctrl+^ holds it and, pressed again, lets it go on; Ctrl+C breaks it
// within a fraction of a second (the bounds here are generous, to catch a
// keyboard that is read only every few thousand lines).
TEST_F(SessionTest, ListingIsHeldAndBrokenByItsKeys) {
  writeSource("BIG.TLE", sourceText(300));
  auto session = start({"big.tle", "/NCS"});
  ASSERT_TRUE(session->waitForText(kResultsQuestion, 30000)) << session->screen().dump();
  session->type("y");
  ASSERT_TRUE(session->waitForText("Satellite: SAT-20 ")) << session->screen().dump();
  const auto settle = [&](int ms) {
    session->waitUntil([](const VtermScreen&) { return false; }, ms);
  };
  session->type("\036");
  settle(300);
  const std::size_t held = session->output().size();
  settle(700);
  EXPECT_EQ(session->output().size(), held) << "the listing goes on while held";
  EXPECT_EQ(session->rowWith("Satellite: SAT-300 "), 0);
  session->type("\036");
  ASSERT_TRUE(session->waitUntil(
      [&](const VtermScreen&) { return session->output().size() > held + 2000; }, 3000))
      << "the listing does not go on";
  session->type(kCtrlC);
  ASSERT_TRUE(session->waitForText("*Break*", 2000)) << session->screen().dump();
  EXPECT_EQ(session->rowWith("Satellite: SAT-300 "), 0) << "the listing ran to its end";
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

// Ctrl+_ switches the printer echo on; the spooler found on PATH gets the
// completed entry and what follows.
TEST_F(SessionTest, PrinterEchoGoesToTheSpooler) {
  writeSource("A.TLE", sourceText(3));
  fs::create_directories(dir / "bin");
  const fs::path printed = dir / "printed";
  std::ofstream(dir / "bin" / "lpr")
      << "#!/bin/sh\nexec /bin/cat >> '" << printed.string() << "'\n";
  fs::permissions(dir / "bin" / "lpr", fs::perms::owner_all);
  auto session = start({}, 25, 80, (dir / "bin").string());
  ASSERT_TRUE(session->waitForText(kPrompt));
  session->type("\037a.tle\r");
  ASSERT_TRUE(session->waitForText(kChecksumQuestion)) << session->screen().dump();
  session->type("n");
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  session->type("n");
  expectCleanEnd(*session);
  const std::string paper = readFile(printed);
  EXPECT_EQ(paper.substr(0, 7), "a.tle\r\n") << paper;
  EXPECT_NE(paper.find(std::string(kChecksumQuestion) + "n\r\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("All done\r\n"), std::string::npos) << paper;
}

TEST_F(SessionTest, UnreachablePrinterRaises57) {
  writeSource("A.TLE", sourceText(3));
  fs::create_directories(dir / "empty");
  auto session = start({}, 25, 80, (dir / "empty").string());
  ASSERT_TRUE(session->waitForText(kPrompt));
  session->type("\037a.tle\r");
  ASSERT_TRUE(session->waitForText("Error - terminating, error No  57  in line  280"))
      << session->screen().dump();
  expectCleanEnd(*session, 1);
  const int reason = session->rowWith("tle2amsat: error 57 (Device I/O error) at step 280");
  EXPECT_EQ(reason, session->rowWith("Error - terminating") + 1) << session->screen().dump();
}

// With the standard output redirected and the input a terminal, the entry
// is echoed on the terminal while it is typed and goes to the output once
// complete.
TEST_F(SessionTest, RedirectedOutputEchoesTheEntryOnTheTerminal) {
  writeSource("A.TLE", sourceText(3));
  PtySession::Options options{{}, dir, 25, 80, {}, dir / "out"};
  PtySession session(options);
  // The cleared terminal shows that the keyboard is in raw mode: keys typed
  // before that would meet the terminal's own line editing.
  ASSERT_TRUE(session.waitUntil(
      [&](const VtermScreen&) { return session.output().find("\033[2J") != std::string::npos; }));
  session.type("a.tl");
  ASSERT_TRUE(session.waitForText("a.tl")) << session.screen().dump();
  EXPECT_EQ(session.rowWith(kTitle), 0) << "the dialogue goes to the output, not the terminal";
  session.type("e\r");
  for (int i = 0; i < 100 && readFile(dir / "out").find(kChecksumQuestion) == std::string::npos;
       ++i) {
    session.waitForExit(50);
  }
  session.type("n");
  for (int i = 0; i < 100 && readFile(dir / "out").find(kResultsQuestion) == std::string::npos;
       ++i) {
    session.waitForExit(50);
  }
  session.type("n");
  expectCleanEnd(session, 0, false);
  const std::string out = readFile(dir / "out");
  EXPECT_NE(out.find(std::string(kPrompt) + "a.tle\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\033'), std::string::npos) << "no terminal sequences in the output";
}

// Ctrl+Z, and the stop signals sent from outside, suspend the run as a job
// under a shell: while it is stopped the terminal has the shell's modes;
// once continued (as `fg` does) the keyboard is raw again, the screen is
// drawn again over what the shell wrote, and the entry goes on where it was.
struct SuspendCase {
  const char* name;
  std::string_view key;  // typed, when not empty
  int signal;            // else sent to the program
};

const SuspendCase kSuspends[] = {
    {"CtrlZ", "\032", 0},
    {"Sigtstp", {}, SIGTSTP},
    {"Sigttin", {}, SIGTTIN},
    {"Sigttou", {}, SIGTTOU},
};

void PrintTo(const SuspendCase& row, std::ostream* out) { *out << row.name; }

class SuspendTest : public SessionTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendTest, StopsWithTheShellsModesAndComesBackDrawnAgain) {
  writeSource("A.TLE", sourceText(3));
  PtySession::Options options{{}, dir, 25, 80, {}, {}};
  options.asJob = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectTitle(session));
  session.type("a.t");
  ASSERT_TRUE(session.waitForText(std::string(kPrompt) + "a.t")) << session.screen().dump();
  const std::string shown = session.screen().dump();
  const int cursorRow = session.screen().cursorRow();
  const int cursorColumn = session.screen().cursorColumn();
  const pid_t job = session.jobPid();
  ASSERT_GT(job, 0) << "the program is not the foreground job";

  if (!GetParam().key.empty()) {
    session.type(GetParam().key);
  } else {
    kill(job, GetParam().signal);
  }
  ASSERT_TRUE(session.waitUntil(
      [&](const VtermScreen&) { return PtySession::processState(job) == 'T'; }, 5000))
      << "the program did not stop: state " << PtySession::processState(job);
  EXPECT_TRUE(termtest::sameModes(session.modesNow(), session.modesAtStart()))
      << "the shell's modes while stopped";
  session.writeOnTerminal("\033[H\033[2J[1]+  Stopped\r\n$ fg\r\n");
  ASSERT_TRUE(session.waitForText("$ fg"));

  kill(job, SIGCONT);
  ASSERT_TRUE(session.waitUntil([&](const VtermScreen& screen) { return screen.dump() == shown; }))
      << "not drawn again:\n"
      << session.screen().dump();
  EXPECT_EQ(session.screen().cursorRow(), cursorRow);
  EXPECT_EQ(session.screen().cursorColumn(), cursorColumn);
  EXPECT_FALSE(termtest::sameModes(session.modesNow(), session.modesAtStart())) << "raw again";

  session.type("le\r");
  ASSERT_TRUE(session.waitForText(kChecksumQuestion)) << session.screen().dump();
  session.type("n");
  ASSERT_TRUE(session.waitForText(kResultsQuestion)) << session.screen().dump();
  session.type("n");
  expectCleanEnd(session);
  EXPECT_NE(readFile(dir / "AMSAT.KEP").find("Satellite: SAT-3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, SuspendTest, ::testing::ValuesIn(kSuspends),
                         [](const auto& info) { return std::string(info.param.name); });

// With the input redirected the terminal only shows the screen: a stop
// signal while the run waits for a FIFO's writer still puts the cursor's
// shape back and stops, and once continued the screen is drawn again.
TEST_F(SessionTest, SuspendWithARedirectedInputDrawsTheScreenAgain) {
  ASSERT_EQ(mkfifo((dir / "f").c_str(), 0600), 0);
  writeSource("keys", "");
  PtySession::Options options{{"f", "/NCS"}, dir, 25, 80, {}, {}};
  options.standardInput = dir / "keys";
  options.asJob = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectTitle(session));
  const std::string shown = session.screen().dump();
  const pid_t job = session.jobPid();
  ASSERT_GT(job, 0) << "the program is not the foreground job\n" << shown;
  kill(job, SIGTSTP);
  ASSERT_TRUE(session.waitUntil(
      [&](const VtermScreen&) { return PtySession::processState(job) == 'T'; }, 5000));
  session.writeOnTerminal("\033[H\033[2J$ fg\r\n");
  ASSERT_TRUE(session.waitForText("$ fg"));
  kill(job, SIGCONT);
  ASSERT_TRUE(session.waitUntil([&](const VtermScreen& screen) { return screen.dump() == shown; }))
      << "not drawn again:\n"
      << session.screen().dump();
  std::ofstream(dir / "f", std::ios::binary) << sourceText(3);
  expectCleanEnd(session);
  EXPECT_NE(readFile(dir / "AMSAT.KEP").find("Satellite: SAT-3"), std::string::npos);
}

// A run started with SIGTSTP ignored (by a caller that wants no job
// control) keeps it ignored: neither Ctrl+Z nor the signal stops it.
TEST_F(SessionTest, IgnoredSigtstpStaysIgnored) {
  PtySession::Options options{{}, dir, 25, 80, {}, {}};
  options.asJob = true;
  options.ignoredSignals = {SIGTSTP};
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(expectTitle(session));
  const pid_t job = session.jobPid();
  ASSERT_GT(job, 0);
  session.type("ab\032");
  kill(job, SIGTSTP);
  session.type("c");
  ASSERT_TRUE(session.waitForText(std::string(kPrompt) + "abc")) << session.screen().dump();
  EXPECT_NE(PtySession::processState(job), 'T');
  session.type(kCtrlC);
  pressKeyToEnd(session);
  expectCleanEnd(session, 130);
}

// Without a shell to continue it (the program leads the terminal's session)
// a stop would last for ever: the kernel takes no stop then, and the run
// goes on at once, its screen drawn again.
TEST_F(SessionTest, CtrlZWithoutJobControlGoesOn) {
  auto session = start({});
  expectTitle(*session);
  session->type("ab\032c");
  ASSERT_TRUE(session->waitForText(std::string(kPrompt) + "abc")) << session->screen().dump();
  session->type(kCtrlC);
  pressKeyToEnd(*session);
  expectCleanEnd(*session, 130);
}

// A failed run says why on the standard error; on the terminal the screen
// is on, that line comes once the screen is given back, below the last
// screen line: the last thing the user sees.
struct FailureReasonCase {
  const char* label;
  std::vector<std::string> arguments;
  bool keysFromFile;       // the keys: an empty file, else typed "n" for the results question
  std::string lastScreen;  // the last line the program wrote on its screen
  std::string reason;      // the line of the standard error
};

void PrintTo(const FailureReasonCase& c, std::ostream* out) { *out << c.label; }

class FailureReasonTest : public SessionTest,
                          public ::testing::WithParamInterface<FailureReasonCase> {};

TEST_P(FailureReasonTest, ComesAfterTheScreenAsItsLastLine) {
  const FailureReasonCase& c = GetParam();
  fs::create_directory(dir / "sub");
  writeSource("EMPTY.TLE", "");
  writeSource("keys", "");
  // Wide enough for the longest reason on one row.
  PtySession::Options options{c.arguments, dir, 25, 100, {}, {}};
  if (c.keysFromFile) options.standardInput = dir / "keys";
  PtySession session(options);
  if (!c.keysFromFile) {
    ASSERT_TRUE(session.waitForText(kResultsQuestion)) << session.screen().dump();
    session.type("n");
  }
  expectCleanEnd(session, 1);
  const VtermScreen& screen = session.screen();
  const int row = session.rowWith(c.reason);
  ASSERT_NE(row, 0) << screen.dump();
  EXPECT_EQ(screen.rowText(row), c.reason);
  EXPECT_EQ(screen.rowText(row - 1), c.lastScreen) << screen.dump();
  EXPECT_EQ(screen.cursorRow(), row + 1) << screen.dump();
  for (int below = row + 1; below <= screen.rows(); ++below) {
    EXPECT_EQ(screen.rowText(below), "") << screen.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureReasonTest,
    ::testing::ValuesIn(std::vector<FailureReasonCase>{
        {"Folder",
         {"sub", "/NCS"},
         true,
         "Error - terminating, error No  75  in line  330",
         "tle2amsat: error 75 (Path/File access error) at step 330: cannot open 'sub': Is a "
         "directory"},
        {"MissingFile",
         {"missing.tle", "/CKS"},
         true,
         "Source filename in full: Error - terminating, error No  62  in line  280",
         "tle2amsat: cannot open the source 'missing.tle': No such file or directory"},
        {"EmptySource",
         {"empty.tle", "/NCS"},
         false,
         std::string(kResultsQuestion) + "n",
         "tle2amsat: no element set converted from 'empty.tle'"},
    }),
    [](const auto& info) { return std::string(info.param.label); });

// With the input redirected the keyboard is its bytes, also on a terminal
// screen: 1Ah answers the checksum question as a key (not yes), it does
// not suspend the run.
TEST_F(SessionTest, SuspendByteOfARedirectedInputIsAKey) {
  writeSource("A.TLE", sourceText(3));
  writeSource("keys", "a.tle\r\x1an");
  PtySession::Options options{{}, dir, 25, 80, {}, {}};
  options.standardInput = dir / "keys";
  PtySession session(options);
  expectCleanEnd(session);
  EXPECT_NE(session.rowWith(std::string(kChecksumQuestion) + "\u2192"), 0)
      << session.screen().dump();
  const std::string written = readFile(dir / "AMSAT.KEP");
  EXPECT_NE(written.find("Satellite: SAT-3"), std::string::npos);
  EXPECT_EQ(written.find("Checksum:"), std::string::npos) << "1Ah is no yes";
}

// TERM=dumb: the screen goes to the terminal as a stream, as to a
// redirected output, with no control sequence at all; the entry is echoed
// as typed and the keys still come from the raw terminal.
// Quiet on a dumb terminal, a terminal all the same: the title and the
// count line stay, the running count goes, and the count comes once at the
// end.
TEST_F(SessionTest, QuietDumbTerminalGetsTheCountOnce) {
  writeSource("A.TLE", sourceText(3));
  PtySession::Options options{{"-q", "a.tle", "/NCS"}, dir, 25, 80, {{"TERM", "dumb"}}, {}};
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&](const VtermScreen&) {
    return session.output().find(kResultsQuestion) != std::string::npos;
  })) << session.output();
  session.type("n");
  expectCleanEnd(session);
  std::string out = session.output();
  for (std::size_t at; (at = out.find("\r\r\n")) != std::string::npos;) out.erase(at, 1);
  EXPECT_EQ(out.find(std::string(kTitle) + "\r\n"), 2u) << out;
  EXPECT_NE(out.find(std::string(kCountLabel) + " 0 \r\n 3 All done\r\n"), std::string::npos)
      << out;
}

TEST_F(SessionTest, DumbTerminalGetsAPlainStream) {
  writeSource("A.TLE", sourceText(3));
  PtySession::Options options{{}, dir, 25, 80, {{"TERM", "dumb"}}, {}};
  PtySession session(options);
  const auto received = [&](std::string_view text) {
    return session.waitUntil(
        [&](const VtermScreen&) { return session.output().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(received(kPrompt)) << session.output();
  session.type("a.tlx\177e\r");
  ASSERT_TRUE(received(kChecksumQuestion)) << session.output();
  session.type("n");
  ASSERT_TRUE(received(kResultsQuestion)) << session.output();
  session.type("n");
  expectCleanEnd(session);
  std::string out = session.output();
  EXPECT_EQ(out.find('\033'), std::string::npos) << out;
  // The terminal's output processing (ONLCR) puts a CR before every LF.
  for (std::size_t at; (at = out.find("\r\r\n")) != std::string::npos;) out.erase(at, 1);
  EXPECT_EQ(out.find(std::string(kTitle) + "\r\n"), 2u) << out;
  EXPECT_NE(
      out.find(std::string(kPrompt) + "a.tlx\b \be\r\n" + std::string(kChecksumQuestion) + "n\r\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find(std::string(kCountLabel) + " 0 \r\n 1  2  3 All done\r\n" +
                     std::string(kResultsQuestion) + "n\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(readFile(dir / "AMSAT.KEP").find("Satellite: SAT-3"), std::string::npos);
}

// A satellite name holding an escape sequence reaches a dumb terminal as
// the screen shows it, each control byte as its glyph, never raw; the
// AMSAT.KEP written keeps its bytes.
TEST_F(SessionTest, DumbTerminalShowsTheControlBytesOfANameAsGlyphs) {
  // The first record fails its two-line check: its name is on the screen.
  std::string source = sourceText(2, {true});
  source.replace(source.find("SAT-1"), 5, "\x1b]0;X\a");
  writeSource("A.TLE", source);
  PtySession::Options options{{"a.tle", "/NCS"}, dir, 25, 80, {{"TERM", "dumb"}}, {}};
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&](const VtermScreen&) {
    return session.output().find(kResultsQuestion) != std::string::npos;
  })) << session.output();
  session.type("n");
  expectCleanEnd(session);
  const std::string out = session.output();
  EXPECT_EQ(out.find('\033'), std::string::npos) << out;
  EXPECT_EQ(out.find('\a'), std::string::npos) << out;
  EXPECT_NE(out.find("\u2190]0;X\u2022"), std::string::npos) << out;
  EXPECT_NE(readFile(dir / "AMSAT.KEP").find("Satellite: \x1b]0;X\a"), std::string::npos);
}

}  // namespace
}  // namespace t2a
