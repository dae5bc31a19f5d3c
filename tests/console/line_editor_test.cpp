/*
 * Drives LineEditor with scripted key texts and checks the line, cursor and outcome it reports,
 * then checks how takeEntryItem cuts an item out of a line. For most tables typed() feeds a row's
 * keys into a new editor and the test body compares the result; single-key outcomes come straight
 * from press(). Limits and reset() need several steps, so they stand as plain tests. The last
 * table runs both halves in sequence, keys to line and line to item.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/support/row_names.h"

namespace t2a {
namespace {

using Keys = std::vector<std::string>;
using Outcome = LineEditor::Outcome;

// The zero byte is built with an explicit length because a plain "\0K" literal would end at it;
// scan(0x4B) gives the two bytes 00 4B.
std::string scan(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

// The tables below copy these at start-up, and namespace-scope strings of one file are built in
// the order they are written, so these must stay above the tables.
const std::string kLeft = scan(0x4B), kRight = scan(0x4D), kHome = scan(0x47), kEnd = scan(0x4F),
                  kIns = scan(0x52), kDel = scan(0x53), kCtrlLeft = scan(0x73),
                  kCtrlRight = scan(0x74), kCtrlEnd = scan(0x75);
const std::string kBackspace = "\x08", kTab = "\t", kEsc = "\x1b";

// A key text as a row name: "Scan4B" for a two-byte key, "CtrlC" for a
// control byte, "Nul" for the zero byte, else the text.
std::string keyName(const std::string& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  if (key.size() == 2 && first == 0) {
    // Unsigned, so that a code such as 0x86 gives the digits 8 and 6 instead of a negative index.
    const unsigned char code = static_cast<unsigned char>(key[1]);
    return std::string("Scan") + kHex[code >> 4] + kHex[code & 15];
  }
  if (key.size() == 1 && first == 0) return "Nul";
  // Control byte 3 becomes '@' + 3 = 'C', hence "CtrlC".
  if (key.size() == 1 && first < 0x20) return std::string("Ctrl") + static_cast<char>('@' + first);
  return test::rowName(key);
}

// Types every key text of a sequence (a text of several bytes ending in
// none of the two-byte key texts is typed byte by byte).
LineEditor typed(const Keys& keys) {
  LineEditor editor;
  editor.reset();
  for (const std::string& key : keys) {
    // A two-byte key must arrive whole: split up, its zero byte would only ring the bell and its
    // second byte would be typed, for kLeft the letter K.
    if (key.size() == 2 && key[0] == '\0') {
      editor.press(key);
    } else {
      // press() answers a text such as "abc" with kBell, so each byte goes in alone; the view is
      // needed only during the call.
      for (char byte : key) editor.press(std::string_view(&byte, 1));
    }
  }
  return editor;
}

struct EditCase {
  const char* name;
  Keys keys;
  std::string line;
  std::size_t cursor;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// EditCase.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Each row starts from an empty line in overwrite mode, with the cursor counted from 0. In
// InsertWithCtrlR, Left moves it from 3 to 2, 0x12 turns insert mode on and X goes in before c,
// leaving the cursor at 3. Tab writes blanks up to the next multiple of 8: five from 3, and the d
// after them leaves the cursor at 9. In "foo bar.baz" word steps left go from 11 to 8 to 4, as the
// full stop parts words too.
const std::vector<EditCase> kEditCases = {
    {"Typing", {"abc"}, "abc", 3},
    {"OverwriteIsTheStartMode", {"abc", kHome, "X"}, "Xbc", 1},
    {"InsertWithIns", {"abc", kHome, kIns, "XY"}, "XYabc", 2},
    {"InsertWithCtrlR", {"abc", kLeft, "\x12", "X"}, "abXc", 3},
    {"InsTwiceIsOverwriteAgain", {"abc", kHome, kIns, kIns, "X"}, "Xbc", 1},
    {"BackspaceDeletesBefore", {"abc", kBackspace}, "ab", 2},
    {"BackspaceInMiddle", {"abc", kLeft, kBackspace}, "ac", 1},
    {"BackspaceAtFirstDeletesUnderCursor", {"abc", kHome, kBackspace}, "bc", 0},
    {"BackspaceOnEmptyLine", {kBackspace}, "", 0},
    {"DelUnderCursor", {"abc", kLeft, kLeft, kDel}, "ac", 1},
    {"DelAtEndDoesNothing", {"abc", kDel}, "abc", 3},
    {"LeftStopsAtStart", {"ab", kHome, kLeft}, "ab", 0},
    {"CtrlRightBracketIsLeft", {"abc", "\x1d"}, "abc", 2},
    {"RightInside", {"abc", kHome, kRight}, "abc", 1},
    {"RightAtEndAppendsBlank", {"ab", kRight, "c"}, "ab c", 4},
    {"CtrlBackslashIsRight", {"ab", "\x1c"}, "ab ", 3},
    {"HomeAndCtrlK", {"abc", kHome, "1", "\x0b", "2"}, "2bc", 1},
    {"EndAndCtrlN", {"abc", kHome, kEnd, "d", kHome, "\x0e", "e"}, "abcde", 5},
    {"WordLeftToStartOfWord", {"foo bar.baz", kCtrlLeft}, "foo bar.baz", 8},
    {"WordLeftTwice", {"foo bar.baz", kCtrlLeft, kCtrlLeft}, "foo bar.baz", 4},
    {"WordLeftFromInsideWord", {"foo bar", kLeft, "\x02"}, "foo bar", 4},
    {"WordLeftStopsAtStart", {"  foo", "\x02", "\x02"}, "  foo", 0},
    {"WordRightToNextWord", {"foo bar.baz", kHome, kCtrlRight}, "foo bar.baz", 4},
    {"WordRightSkipsPunctuation", {"foo bar.baz", kHome, kCtrlRight, "\x06"}, "foo bar.baz", 8},
    {"WordRightAtLastWordGoesToEnd", {"foo bar", kHome, kCtrlRight, kCtrlRight}, "foo bar", 7},
    {"WordsAreLettersAndDigitsOnly", {"a_b9", kHome, kCtrlRight}, "a_b9", 2},
    {"CtrlEndCutsToEnd", {"abcdef", kHome, kRight, kRight, kCtrlEnd}, "ab", 2},
    {"CtrlECutsToEnd", {"abcdef", kLeft, "\x05"}, "abcde", 5},
    {"EscClearsLine", {"abc", kLeft, kEsc}, "", 0},
    {"CtrlUClearsLine", {"abc", "\x15", "d"}, "d", 1},
    {"TabAtStart", {kTab}, "        ", 8},
    {"TabToNextMultipleOfEight", {"abc", kTab, "d"}, "abc     d", 9},
    {"TabAtMultipleOfEight", {"abcdefgh", kTab}, "abcdefgh        ", 16},
    {"TabOverwrites", {"abcdefghij", kHome, kTab}, "        ij", 8},
    {"ControlLettersAreCharacters",
     {"\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
     "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a",
     11},
    {"HighBytesAreCharacters", {"\xe9\xff"}, "\xe9\xff", 2},
    {"CtrlEnterIgnored", {"ab", "\n", "c"}, "abc", 3},
    {"FunctionKeysIgnored",
     {"ab", scan(0x3B), scan(0x44), scan(0x86), scan(0x54), scan(0x8C)},
     "ab",
     2},
    {"OtherKeysChangeNothing", {"ab", scan(0x48), scan(0x50), "\x07", "\x0c", "\x1e"}, "ab", 2},
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, KeysGiveLineAndCursor) {
  const LineEditor editor = typed(GetParam().keys);
  EXPECT_EQ(editor.line(), GetParam().line);
  EXPECT_EQ(editor.cursor(), GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEditing, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
  std::string key;
  Outcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << keyName(c.key); }

// kEdited says that the editor took the key, not that the text changed: Left on an empty line and
// Ins both give it.
const std::vector<OutcomeCase> kOutcomeCases = {
    {"a", Outcome::kEdited},
    {"\r", Outcome::kEnter},
    {"\x03", Outcome::kStop},
    {"\x14", Outcome::kFunctionKeyLine},
    {"\n", Outcome::kIgnored},
    {scan(0x3B), Outcome::kIgnored},
    {scan(0x85), Outcome::kIgnored},
    {scan(0x71), Outcome::kIgnored},
    {scan(0x48), Outcome::kBell},
    {scan(0x0F), Outcome::kBell},
    {"\x07", Outcome::kBell},
    {"\x0c", Outcome::kBell},
    {std::string(1, '\0'), Outcome::kBell},
    {"abc", Outcome::kBell},
    {kLeft, Outcome::kEdited},
    {kIns, Outcome::kEdited},
};

class LineEditorOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(LineEditorOutcome, KeyReportsItsOutcome) {
  LineEditor editor;
  EXPECT_EQ(editor.press(GetParam().key), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEditorOutcome, ::testing::ValuesIn(kOutcomeCases),
                         test::PrintedRowName());

TEST(LineEditor, InsertModeStartsOffAtEveryReset) {
  LineEditor editor;
  editor.press(kIns);
  EXPECT_TRUE(editor.insertMode());
  // Gives reset() a character and a moved cursor to clear as well as the mode.
  editor.press("x");
  editor.reset();
  EXPECT_FALSE(editor.insertMode());
  EXPECT_EQ(editor.line(), "");
  EXPECT_EQ(editor.cursor(), 0u);
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
  LineEditor editor = typed({std::string(255, 'a')});
  EXPECT_EQ(editor.press("b"), Outcome::kBell);
  // Right at the end of the line would append a blank, character 256, so it is refused like the
  // letter.
  EXPECT_EQ(editor.press(kRight), Outcome::kBell);
  EXPECT_EQ(editor.line(), std::string(255, 'a'));
  editor.press(kHome);
  EXPECT_EQ(editor.press("b"), Outcome::kEdited);  // overwriting does not grow the line
  editor.press(kIns);
  EXPECT_EQ(editor.press("c"), Outcome::kBell);
  EXPECT_EQ(editor.line(), "b" + std::string(254, 'a'));
}

// From 252 the next tab stop is 256, four blanks away, but only 255 - 252 = 3 fit. Those three are
// kept and the outcome is still kBell, so a bell does not prove that the line is unchanged.
TEST(LineEditor, TabNearTheLimitTakesTheBlanksThatFit) {
  LineEditor editor = typed({std::string(252, 'a')});
  EXPECT_EQ(editor.press(kTab), Outcome::kBell);
  EXPECT_EQ(editor.line(), std::string(252, 'a') + "   ");
}

struct ItemCase {
  std::string line;
  std::string item;
  bool refused;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << test::rowName(c.line) << (c.refused ? "_refused" : "");
}

// Tabs and newlines are skipped like blanks before an item and after a closing quote, but "abc\t"
// keeps its tab: only blanks are cut from the end of an unquoted item. A comma after the item
// refuses the line even with nothing behind it, and the item read so far is still returned. A
// missing closing quote is accepted.
const std::vector<ItemCase> kItemCases = {
    {"  orbits.txt  ", "orbits.txt", false},
    {"Orbits.TXT", "Orbits.TXT", false},
    {"", "", false},
    {"   ", "", false},
    {"a,b", "a", true},
    {"abc,", "abc", true},
    {"  ,  ", "", true},
    {"\"A,B\"", "A,B", false},
    {"  \"A\"  \t\n", "A", false},
    {"\"A\"x", "A", true},
    {"\"A\" ,", "A", true},
    {"\"open", "open", false},
    {"\"\"", "", false},
    {"abc\t", "abc\t", false},
    {"\t\n abc", "abc", false},
    {"ab cd  ", "ab cd", false},
    {"ab\"cd", "ab\"cd", false},
};

class EntryItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(EntryItems, LineGivesItemOrIsRefused) {
  const EntryItem taken = takeEntryItem(GetParam().line);
  EXPECT_EQ(taken.item, GetParam().item);
  EXPECT_EQ(taken.refused, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryItems, ::testing::ValuesIn(kItemCases),
                         test::PrintedRowName());

struct KeysToItemCase {
  Keys keys;
  std::string item;
  bool refused;
};

// The keys' names, one after the other.
void PrintTo(const KeysToItemCase& c, std::ostream* os) {
  std::string names;
  for (const std::string& key : c.keys) names += (names.empty() ? "" : "_") + keyName(key);
  *os << test::rowName(names);
}

// In the second row Home and three Rights put the cursor at 3, on the j, and the i overwrites it.
// Two backspaces take off the x and then the comma, so that line is not refused. The tab's eight
// blanks are dropped as leading blanks.
const std::vector<KeysToItemCase> kKeysToItemCases = {
    {{"  orbits.txt  "}, "orbits.txt", false},
    {{"orbjts.txt", kHome, kRight, kRight, kRight, "i"}, "orbits.txt", false},
    {{"rbits.txt", kHome, kIns, "o"}, "orbits.txt", false},
    {{"wrong", kEsc, "amateur.txt"}, "amateur.txt", false},
    {{"amateur.txt,x", kBackspace, kBackspace}, "amateur.txt", false},
    {{"a,b"}, "a", true},
    {{"\"A,B\""}, "A,B", false},
    {{kTab, "x"}, "x", false},
};

class KeysToItem : public ::testing::TestWithParam<KeysToItemCase> {};

TEST_P(KeysToItem, EditedLineGivesItem) {
  const EntryItem taken = takeEntryItem(typed(GetParam().keys).line());
  EXPECT_EQ(taken.item, GetParam().item);
  EXPECT_EQ(taken.refused, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysToItem, ::testing::ValuesIn(kKeysToItemCases),
                         test::PrintedRowName());

}  // namespace
}  // namespace t2a
