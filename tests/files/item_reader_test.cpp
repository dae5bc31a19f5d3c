// Item reading and the end test: source bytes in, items out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/own_files.h"
#include "files/support/allocation_failure.h"
#include "files/support/fake_host_files.h"
#include "files/support/text_file_fixture.h"
#include "files/text_file.h"

namespace t2a {
namespace {

using test::failureCodeOf;
using test::FakeHostFiles;
using test::FilesTempDir;
using test::HostCall;

using Items = std::vector<std::string>;

class ItemReaderTest : public test::TextFileFixture<> {
 protected:
  // Opens a file holding `bytes` on channel 1.
  void openWith(const std::string& bytes) {
    dir_.writeFile("SOURCE.TXT", bytes);
    files_.openForReading(1, "source.txt");
  }

  // The log of ByteByByteItems for a file `label` holding `bytes`: "more"
  // before each item, then the item or "!code". Every item goes into one
  // text, `item` at first, whose storage is reused as the record loop
  // reuses it.
  Items readLogReusing(const std::string& label, const std::string& bytes, Text item) {
    dir_.writeFile(label, bytes);
    files_.openForReading(1, label);
    Items log;
    while (!files_.atEnd(1)) {
      log.push_back("more");
      const ErrorCode code = failureCodeOf([&] { files_.readItem(1, item); });
      log.push_back(code == 0 ? item : "!" + std::to_string(code));
    }
    files_.closeAll();
    return log;
  }

  // Every item up to the end test's true.
  Items readAll() {
    Items items;
    while (!files_.atEnd(1)) items.push_back(files_.readItem(1));
    return items;
  }
};

struct ItemCase {
  const char* label;
  std::string bytes;
  Items items;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.label; }

const std::string kElementLine =
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9005";

const ItemCase kItemCases[] = {
    {"CrLfLines",
     "ISS (ZARYA)             \r\n" + kElementLine + "\r\nL2\r\n",
     {"ISS (ZARYA)", kElementLine, "L2"}},
    {"CrLfWithEndMark", "A\r\nB\r\n\x1A", {"A", "B"}},
    {"EndMarkHidesTheRest",
     "A\r\n\x1A"
     "B\r\n",
     {"A"}},
    {"EndMarkInsideLine",
     "AB\x1A"
     "CD",
     {"AB"}},
    {"LfLines", "A\nB\nC\n", {"A", "B", "C"}},
    {"LfEmptyLine", "ISS\n\nLINE1\n", {"ISS", "", "LINE1"}},
    {"CrLfEmptyLine", "ISS\r\n\r\nLINE1\r\n", {"ISS", "", "LINE1"}},
    {"LfCrStartsNextItem", "A\n\rB", {"A", "", "B"}},
    {"CrLfLfEmptyItem", "A\r\n\nB", {"A", "", "B"}},
    {"CrCrLf", "A\r\r\nB\r\n", {"A", "", "B"}},
    {"CrAlone", "A\rB\r", {"A", "B"}},
    {"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
    {"BlanksAroundElementLine", "  " + kElementLine + " \r\n", {kElementLine}},
    {"BlanksThenLfEndsEmptyItem", "   \nA", {"", "A"}},
    {"LeadingTabRemoved", "\t X\r\n", {"X"}},
    {"TrailingTabKept", "X\t \r\n", {"X\t"}},
    {"InnerBlanksKept", "A  B\r\n", {"A  B"}},
    {"CommaSplits", "OBJECT A, B\r\nC\r\n", {"OBJECT A", "B", "C"}},
    {"CommaAtLineEnd", "A,\r\nB\r\n", {"A", "", "B"}},
    {"QuotedComma", "\"A, B\"\r\nC\r\n", {"A, B", "C"}},
    {"QuotedKeepsBlanks", "  \"  A  \"  \r\nC", {"  A  ", "C"}},
    {"QuotedThenComma", "\"A\" , B\r\n", {"A", "B"}},
    {"QuotedThenOtherByte", "\"A\"x\r\n", {"A", "x"}},
    {"QuotedThenLf", "\"A\"\nB", {"A", "B"}},
    {"QuotedThenOneLfOnly", "\"A\"\n\nB", {"A", "", "B"}},
    {"QuotedLfIsData", "\"A\nB\"\r\n", {"A\nB"}},
    {"QuotedCrLfIsData", "\"A\r\nB\"", {"A\r\nB"}},
    {"QuotedUnterminated", "\"AB\r\nC", {"AB\r\nC"}},
    {"QuotedEmpty", "\"\"\r\nA", {"", "A"}},
    {"QuoteAfterTab", "\t\"A,B\"\r\n", {"A", "B\""}},
    {"QuoteInsideUnquoted", "A\"B\r\n", {"A\"B"}},
    {"ZeroBytesDropped", std::string("A\0B\0\r\n", 6), {"AB"}},
    {"ZeroBytesDroppedInQuotes", std::string("\"A\0B\"", 5), {"AB"}},
    {"ControlBytesKept", "A\x01\x7F\xFF\r\n", {"A\x01\x7F\xFF"}},
    {"EmptyFile", "", {}},
    {"EndMarkFirst",
     "\x1A"
     "A\r\n",
     {}},
};

class ItemCaseTest : public ItemReaderTest, public testing::WithParamInterface<ItemCase> {};

TEST_P(ItemCaseTest, CutsBytesIntoItems) {
  openWith(GetParam().bytes);
  EXPECT_EQ(readAll(), GetParam().items);
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), errc::kInputPastEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(Table, ItemCaseTest, testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemReaderTest, EndTestIsTrueRightAfterTheLastLineEnd) {
  openWith("A\r\nB\r\n");
  EXPECT_FALSE(files_.atEnd(1));
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_EQ(files_.readItem(1), "B");
  EXPECT_TRUE(files_.atEnd(1));
  EXPECT_TRUE(files_.atEnd(1));
}

TEST_F(ItemReaderTest, ExtraEmptyLineIsNotTheEnd) {
  openWith("A\r\n\r\n");
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_FALSE(files_.atEnd(1));
  EXPECT_EQ(files_.readItem(1), "");
  EXPECT_TRUE(files_.atEnd(1));
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), errc::kInputPastEndOfFile);
}

TEST_F(ItemReaderTest, OnlyBlanksLeftCountsAsNoItem) {
  openWith("A\r\n   ");
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_FALSE(files_.atEnd(1));
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), errc::kInputPastEndOfFile);
  EXPECT_TRUE(files_.atEnd(1));
}

TEST_F(ItemReaderTest, EndTestDoesNotSkipBlanksOrLineEnds) {
  openWith("\r\n");
  EXPECT_FALSE(files_.atEnd(1));
  EXPECT_EQ(files_.readItem(1), "");
  EXPECT_TRUE(files_.atEnd(1));
}

TEST_F(ItemReaderTest, ReadsOneBlockPerHostRead) {
  // 1,500 bytes: three blocks, then one read that delivers nothing.
  std::string line(98, 'X');
  std::string bytes;
  for (int i = 0; i < 15; ++i) bytes += line + "\r\n";
  openWith(bytes);
  EXPECT_EQ(host_.calls(HostCall::kRead), 0);
  EXPECT_EQ(readAll().size(), 15u);
  EXPECT_EQ(host_.calls(HostCall::kRead), 4);
  files_.atEnd(1);
  files_.atEnd(1);
  EXPECT_EQ(host_.calls(HostCall::kRead), 4);
}

TEST_F(ItemReaderTest, LineEndSplitAcrossBlocks) {
  // The CR is the 512th byte, its LF the first of the next block; then a CR
  // at the end of the second block followed by a byte that is given back.
  std::string first(511, 'A');
  std::string second(510, 'B');
  openWith(first + "\r\n" + second + "\rC\r\n");
  EXPECT_EQ(readAll(), (Items{first, second, "C"}));
}

TEST_F(ItemReaderTest, LongestItemIsRead) {
  std::string longest(32767, 'Q');
  openWith(longest + "\r\nNEXT\r\n");
  EXPECT_EQ(files_.readItem(1), longest);
  EXPECT_EQ(files_.readItem(1), "NEXT");
}

TEST_F(ItemReaderTest, RawTextBeyondLongestTextRaises5) {
  // The raw text counts its trailing blanks, too.
  openWith(std::string(32767, 'Q') + " \r\n");
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), errc::kIllegalFunctionCall);
}

TEST_F(ItemReaderTest, LongQuotedItemRaises5) {
  openWith("\"" + std::string(40000, 'Q') + "\"");
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), errc::kIllegalFunctionCall);
}

TEST_F(ItemReaderTest, LineOfZeroBytesIsNotCounted) {
  openWith(std::string(40000, '\0') + "A\r\n");
  EXPECT_EQ(files_.readItem(1), "A");
}

// The item rules applied one byte at a time to a whole source, as the
// reference the block reader must match: every item (or the code a read
// raised) and every end test, in order.
class ByteByByteItems {
 public:
  explicit ByteByByteItems(std::string bytes) : bytes_(std::move(bytes)) {}

  // Items and end tests alternately, "!code" for a raised read, up to the end.
  Items readAll() {
    Items log;
    while (!atEnd()) {
      log.push_back(atEnd() ? "end" : "more");
      std::string item;
      ErrorCode code = failureCodeOf([&] { item = readItem(); });
      log.push_back(code == 0 ? item : "!" + std::to_string(code));
    }
    return log;
  }

 private:
  static constexpr int kEnd = -1;

  int take() {
    if (ended_ || position_ == bytes_.size() || bytes_[position_] == '\x1A') {
      ended_ = true;
      return kEnd;
    }
    return static_cast<unsigned char>(bytes_[position_++]);
  }
  void giveBack() { --position_; }
  bool atEnd() {
    if (take() == kEnd) return true;
    giveBack();
    return false;
  }
  static void append(std::string& raw, int byte) {
    if (raw.size() >= 32767) raise(errc::kIllegalFunctionCall);
    raw.push_back(static_cast<char>(byte));
  }
  // Consumes the LF right after a CR, if there is one.
  void afterCarriageReturn() {
    int byte = take();
    if (byte != kEnd && byte != '\n') giveBack();
  }
  std::string readItem() {
    int byte;
    do {
      byte = take();
      if (byte == kEnd) raise(errc::kInputPastEndOfFile);
    } while (byte == ' ');
    std::string raw;
    if (byte == '"') {
      raw = "\"";
      while ((byte = take()) != kEnd) {
        if (byte == 0) continue;
        append(raw, byte);
        if (byte == '"') break;
      }
      if (byte != kEnd) {
        do byte = take();
        while (byte == ' ');
        if (byte == '\r')
          afterCarriageReturn();
        else if (byte != kEnd && byte != ',' && byte != '\n')
          giveBack();
      }
    } else {
      for (; byte != kEnd && byte != ',' && byte != '\n'; byte = take()) {
        if (byte == '\r') {
          afterCarriageReturn();
          break;
        }
        if (byte != 0) append(raw, byte);
      }
    }
    return trimmed(raw);
  }
  static std::string trimmed(const std::string& raw) {
    size_t start = raw.find_first_not_of(" \t\n");
    if (start == std::string::npos) return "";
    if (raw[start] == '"') {
      size_t end = raw.find('"', start + 1);
      return raw.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    }
    size_t end = std::min(raw.find(',', start), raw.size());
    while (end > start && raw[end - 1] == ' ') --end;
    return raw.substr(start, end - start);
  }

  std::string bytes_;
  size_t position_ = 0;
  bool ended_ = false;
};

// The same log from the text file.
Items readLog(TextFile& files) {
  Items log;
  while (!files.atEnd(1)) {
    log.push_back(files.atEnd(1) ? "end" : "more");
    std::string item;
    ErrorCode code = failureCodeOf([&] { item = files.readItem(1); });
    log.push_back(code == 0 ? item : "!" + std::to_string(code));
  }
  return log;
}

TEST_F(ItemReaderTest, RandomSourcesGiveTheByteByByteItems) {
  // Few ordinary bytes and many special ones, so that items, quotes, line
  // ends and zero bytes meet block ends in every combination.
  const std::string alphabet = std::string("AB \t,\"\r\n\r\n", 10) + std::string(1, '\0');
  std::mt19937 random(4);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, 1600)(random), 'A');
    for (char& byte : bytes) {
      byte = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    if (round % 10 == 9) bytes[bytes.size() / 2] = '\x1A';
    std::string label = "SRC" + std::to_string(round) + ".TXT";
    dir_.writeFile(label, bytes);
    files_.openForReading(1, label);
    ASSERT_EQ(readLog(files_), ByteByByteItems(bytes).readAll()) << "round " << round;
    files_.closeAll();
  }
}

// Sources of lines as element files hold them, with now and then a byte
// that the in-place reading of a line leaves to the byte-wise reader: the
// items of both ways must agree wherever the lines meet the block ends. One
// item is read again and again, as the record loop reads them.
TEST_F(ItemReaderTest, RandomLinesGiveTheByteByByteItems) {
  const std::string starts[] = {"", "", "", "", " ", "\t", "\"", std::string(1, '\0')};
  const std::string ends[] = {"\n", "\n", "\r\n", "\r\n", "\r", "\r\r\n", ",", "  \r\n", "\x1A"};
  std::mt19937 random(11);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const std::size_t lines = 1 + pick(60);
    for (std::size_t line = 0; line < lines; ++line) {
      bytes += starts[pick(std::size(starts))];
      const std::size_t length = pick(4) == 0 ? pick(300) : 69;
      for (std::size_t i = 0; i < length; ++i) bytes.push_back(" 0123456789.-+ABC\""[pick(18)]);
      if (pick(20) == 0) bytes.insert(bytes.size() - length / 2, 1, pick(2) == 0 ? '\0' : '\t');
      bytes += ends[pick(std::size(ends))];
    }
    const Items log =
        readLogReusing("LINES" + std::to_string(round) + ".TXT", bytes, "an earlier item");
    ASSERT_EQ(log, ByteByByteItems(bytes).readAll()) << "round " << round;
  }
}

// Lines of bytes of every value: the control bytes that stop no item, the
// bytes next to the stops and those above 7Fh must read as ordinary bytes
// wherever they stand among the 16 bytes a scan looks at together.
TEST_F(ItemReaderTest, BytesOfEveryValueGiveTheByteByByteItems) {
  std::mt19937 random(23);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  const std::string stops = std::string(",\n\r\x1A\"", 5) + std::string(1, '\0');
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const std::size_t lines = 1 + pick(40);
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t length = pick(3) == 0 ? pick(100) : 69;
      for (std::size_t i = 0; i < length; ++i) {
        const std::size_t kind = pick(10);
        char byte = static_cast<char>(pick(256));
        if (kind < 6) byte = "0123456789 .-+X"[pick(15)];
        if (kind == 6 && round % 4 == 0) byte = stops[pick(stops.size())];
        bytes.push_back(byte);
      }
      bytes += pick(3) == 0 ? "\n" : "\r\n";
    }
    const Items log = readLogReusing("EVERY" + std::to_string(round) + ".TXT", bytes, "");
    ASSERT_EQ(log, ByteByByteItems(bytes).readAll()) << "round " << round;
  }
}

// Three items at a time, as the record loop reads them, are the items read
// one by one; an item past the end raises 62 with the items before it read.
TEST_F(ItemReaderTest, ItemsReadThreeAtATimeAreTheItemsReadOneByOne) {
  std::string bytes;
  for (int record = 0; record < 40; ++record) {
    bytes += "NAME " + std::to_string(record) + "\r\n" + kElementLine + "\r\n" + kElementLine +
             (record % 3 == 0 ? "\n" : "\r\n");
  }
  bytes += "LAST\r\n";
  dir_.writeFile("ONE.TXT", bytes);
  dir_.writeFile("THREE.TXT", bytes);
  files_.openForReading(1, "ONE.TXT");
  files_.openForReading(2, "THREE.TXT");
  Text name, line1, line2;
  Text* const lines[] = {&name, &line1, &line2};
  for (int record = 0; record < 40; ++record) {
    files_.readItems(2, lines);
    EXPECT_EQ(name, files_.readItem(1));
    EXPECT_EQ(line1, files_.readItem(1));
    EXPECT_EQ(line2, files_.readItem(1));
  }
  EXPECT_EQ(failureCodeOf([&] { files_.readItems(2, lines); }), errc::kInputPastEndOfFile);
  EXPECT_EQ(name, "LAST");
}

// Reading stops after a first item of the length given, for the caller to
// look at it, and reads on as readItem does.
TEST_F(ItemReaderTest, AFirstItemOfTheStopLengthIsReadAlone) {
  dir_.writeFile("STOP.TXT", "ABC,D,E\r\nAB,F,G\r\nABC\r\nH\r\n");
  files_.openForReading(1, "STOP.TXT");
  Text first, second, third;
  Text* const items[] = {&first, &second, &third};
  EXPECT_EQ(files_.readItems(1, items, 3), 1u);
  EXPECT_EQ(first, "ABC");
  Text* const rest[] = {&second, &third};
  EXPECT_EQ(files_.readItems(1, rest, 3), 2u);  // only a first item stops it
  EXPECT_EQ(second + third, "DE");
  EXPECT_EQ(files_.readItems(1, items, 3), 3u);
  EXPECT_EQ(first + second + third, "ABFG");
  EXPECT_EQ(files_.readItems(1, items, 3), 1u);
  EXPECT_EQ(files_.readItem(1), "H");
  EXPECT_EQ(failureCodeOf([&] { files_.readItems(1, items, 3); }), errc::kInputPastEndOfFile);
}

// --- the end test at a record's start ---

struct BlanksCase {
  const char* label;
  std::string bytes;
  bool atEnd;
};

void PrintTo(const BlanksCase& c, std::ostream* os) { *os << c.label; }

const BlanksCase kBlanksCases[] = {
    {"Nothing", "", true},
    {"OneEmptyLine", "\r\n", true},
    {"BlanksTabsAndLineEnds", "  \t\r\n\n \r\r", true},
    {"BlanksUpToTheEndMark",
     "\r\n  \x1A"
     "ISS\r\n",
     true},
    {"ManyBlocksOfEmptyLines", std::string(100000, '\n'), true},
    {"LongLineOfTabs", std::string(40000, '\t'), true},
    {"AName", "ISS\r\n", false},
    {"NameAfterEmptyLines", "\r\n\r\nISS\r\n", false},
    {"NameAfterManyBlocks", std::string(5000, ' ') + "\r\n" + std::string(5000, ' ') + "X", false},
    {"Comma", "\r\n,", false},
    {"ZeroBytes", std::string("\r\n\0 \0\r\n", 7), true},
    {"ZeroPaddingPastManyBlocks", "\r\n" + std::string(100000, '\0'), true},
    {"NameAfterZeroBytes", std::string("\0\0\r\nISS\r\n", 9), false},
};

class BlanksCaseTest : public ItemReaderTest, public testing::WithParamInterface<BlanksCase> {};

TEST_P(BlanksCaseTest, OnlyBlanksBeforeTheEndAreTheEnd) {
  openWith("A\r\n" + GetParam().bytes);
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_EQ(files_.atEndPastBlanks(1), GetParam().atEnd);
}

INSTANTIATE_TEST_SUITE_P(Table, BlanksCaseTest, testing::ValuesIn(kBlanksCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The first three items after a look-ahead that found more than blanks, each
// as its text or its failure code.
Items threeItems(TextFile& files) {
  Items items;
  for (int i = 0; i < 3; ++i) {
    Text item;
    const ErrorCode code = failureCodeOf([&] { item = files.readItem(1); });
    items.push_back(code != 0 ? "!" + std::to_string(code) : item);
    if (code != 0) break;
  }
  return items;
}

// A look-ahead that finds more than blanks consumes nothing: the record read
// after it is the one read without it, whatever mix of blank lines, leading
// blanks, long lines of tabs and block ends comes first.
TEST_F(ItemReaderTest, LookAheadLeavesTheRecordAsItWas) {
  const std::string lineEnds[] = {"\r", "\n", "\r\n"};
  const std::string rest = "AB ,\"\r\n\t";
  std::mt19937 random(8);
  auto upTo = [&](size_t most) { return std::uniform_int_distribution<size_t>(0, most)(random); };
  // Lines of blanks and tabs, the long ones reaching past the first block or
  // past the longest text, some of them ended by a line end.
  auto blankLine = [&](int round) {
    std::string line(upTo(round % 5 == 0 ? 33500 : 700), ' ');
    const size_t tabsFrom = upTo(line.size());
    for (size_t i = tabsFrom; i < line.size(); ++i) line[i] = upTo(3) == 0 ? ' ' : '\t';
    // Zero bytes, dropped by the reader, here and there in every third round.
    if (round % 3 == 1) {
      for (size_t i = upTo(4); i > 0 && !line.empty(); --i) line[upTo(line.size() - 1)] = '\0';
    }
    return line;
  };
  // Beside the random rounds: line ends right after a CR's LF, and lines of
  // tabs just within and just beyond the longest text, all past a block.
  const std::string far(600, ' ');
  const std::vector<std::string> picked = {
      far + "\r\n\n\r\nNAME\r\n",
      far + std::string(32766, '\t') + "X\r\n",
      far + std::string(32767, '\t') + "X\r\n",
      far + std::string(32768, '\t') + "\r\nX\r\n",
      far + std::string("\r\0\nNAME\r\n", 10),
      far + std::string("\r\n\0", 3) + std::string(32767, ' ') + "X\r\n",
      far + std::string("\r\n\0", 3) + std::string(40000, '\0') + " \tX\r\n",
  };
  for (int round = 0; round < 300 + static_cast<int>(picked.size()); ++round) {
    std::string bytes = "FIRST\r\n";
    if (round >= 300) {
      bytes += picked[static_cast<size_t>(round - 300)];
    } else {
      for (size_t lines = upTo(4); lines > 0; --lines) {
        bytes += (upTo(3) == 0 ? std::string() : blankLine(round)) + lineEnds[upTo(2)];
      }
      bytes += blankLine(round) + "X";
      for (int i = 0; i < 200; ++i) bytes += rest[upTo(rest.size() - 1)];
    }
    dir_.writeFile("PLAIN.TXT", bytes);
    files_.openForReading(1, "plain.txt");
    files_.readItem(1);
    const Items plain = threeItems(files_);
    files_.closeAll();
    files_.openForReading(1, "plain.txt");
    files_.readItem(1);
    ASSERT_FALSE(files_.atEndPastBlanks(1)) << "round " << round;
    ASSERT_EQ(threeItems(files_), plain) << "round " << round;
    files_.closeAll();
  }
}

TEST_F(ItemReaderTest, ReadingGoesOnAfterTheRefusedByteOfALongItem) {
  // Refused at the 32768th byte of a raw text, whether it comes in a run of
  // ordinary bytes, as a blank or as the closing quote.
  for (const std::string& bytes :
       {std::string(32770, 'Q') + ",X\r\n", std::string(32767, 'Q') + "  Y\r\nZ",
        "\"" + std::string(32766, 'Q') + "\"\"W\r\n", "\"" + std::string(32767, 'Q') + "\"V"}) {
    dir_.writeFile("LONG.TXT", bytes);
    files_.openForReading(1, "LONG.TXT");
    EXPECT_EQ(readLog(files_), ByteByByteItems(bytes).readAll());
    files_.closeAll();
  }
}

TEST_F(ItemReaderTest, ExhaustedMemoryRaises14) {
  openWith(std::string(100, 'M') + "\r\n");
  ErrorCode code;
  {
    test::FilesAllocationFailure noMemory;
    code = failureCodeOf([&] { files_.readItem(1); });
  }
  EXPECT_EQ(code, errc::kOutOfStringSpace);
}

TEST_F(ItemReaderTest, ReadErrorsRaiseTheirCodes) {
  openWith("A\r\n");
  host_.inject(HostCall::kRead, EIO);
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(1); }), 57);
  host_.inject(HostCall::kRead, ENXIO);
  EXPECT_EQ(failureCodeOf([&] { files_.atEnd(1); }), 71);
  EXPECT_EQ(files_.readItem(1), "A");
}

TEST_F(ItemReaderTest, SameFileOnTwoReadingChannels) {
  openWith("A\r\nB\r\n");
  files_.openForReading(2, "SOURCE.TXT");
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_EQ(files_.readItem(2), "A");
  EXPECT_EQ(files_.readItem(1), "B");
}

TEST_F(ItemReaderTest, ChannelChecks) {
  openWith("A\r\n");
  files_.own().openForReplacing(2, ExactName{"OUT.TXT"});
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(3); }), errc::kBadFileNameOrNumber);
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(0); }), errc::kBadFileNameOrNumber);
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(256); }), errc::kBadFileNameOrNumber);
  EXPECT_EQ(failureCodeOf([&] { files_.atEnd(3); }), errc::kBadFileNameOrNumber);
  EXPECT_EQ(failureCodeOf([&] { files_.readItem(2); }), errc::kInputPastEndOfFile);
  EXPECT_EQ(failureCodeOf([&] { files_.atEnd(2); }), errc::kBadFileMode);
}

}  // namespace
}  // namespace t2a
