/*
 * Feeds raw terminal bytes with made-up times to a KeyDecoder and compares the keys that come out,
 * so neither a real clock nor a terminal is needed. A table covers single sequences, unknown or
 * unfinished ones and sequences split over several reads; separate tests look at the deadline,
 * late bytes and clear(); a generated list then runs each known key sequence through a decoder of
 * its own. The usual order of calls is feed() with the time of the read, advance() to let a
 * pending Esc run out, then hasKey() before takeKey().
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace t2a {
namespace {

using Control = DecodedKey::Control;

// The control member is left out and takes its default, which the table test compares as well as
// the text.
DecodedKey key(std::string text) { return {std::move(text)}; }
// Built from two chars, because a string made from a literal starting with NUL would come out
// empty: scan(0x48) is the bytes 00 48.
DecodedKey scan(unsigned char code) { return {std::string{'\0', static_cast<char>(code)}}; }
// A control key has an empty text, so a case with one also checks that no character is delivered.
DecodedKey control(Control c) { return {std::string(), c}; }

struct Chunk {
  std::string bytes;
  std::int64_t atMs;
};

struct DecodeCase {
  const char* name;
  std::vector<Chunk> chunks;
  std::vector<DecodedKey> expected;  // after the clock has passed every deadline
};

// googletest finds this by argument lookup and prints the case's name instead of a dump of its
// bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// An octal escape takes at most three digits, so "\0331" is Esc and then the digit 1. In
// SplitWithinTimeout the last byte comes 90 ms after the Esc, longer than a lone Esc is held, yet
// the result is one key: the wait has to start again with each byte. In EscThenKeyAfterTimeout the
// gap of 100 ms is too long, so "[A" arrives as two plain characters.
const DecodeCase kCases[] = {
    {"Character", {{"y", 0}}, {key("y")}},
    {"SeveralKeysInOneRead", {{"ab\033[Ac", 0}}, {key("a"), key("b"), scan(0x48), key("c")}},
    {"EnterIsCarriageReturn", {{"\r", 0}}, {key("\r")}},
    {"BackspaceSendsDel", {{"\177", 0}}, {key("\b")}},
    {"CtrlBackslashIsAKey", {{"\034", 0}}, {key("\034")}},
    {"Utf8BytesAreKeysOneByOne", {{"\xc3\xa9", 0}}, {key("\xc3"), key("\xa9")}},
    {"F1Xterm", {{"\033OP", 0}}, {scan(0x3B)}},
    {"F1LinuxConsole", {{"\033[[A", 0}}, {scan(0x3B)}},
    {"F5LinuxConsole", {{"\033[[E", 0}}, {scan(0x3F)}},
    {"F1Rxvt", {{"\033[11~", 0}}, {scan(0x3B)}},
    {"F10", {{"\033[21~", 0}}, {scan(0x44)}},
    {"F11", {{"\033[23~", 0}}, {scan(0x85)}},
    {"F12", {{"\033[24~", 0}}, {scan(0x86)}},
    {"ShiftF1Xterm", {{"\033[1;2P", 0}}, {scan(0x54)}},
    {"ShiftF5", {{"\033[15;2~", 0}}, {scan(0x58)}},
    {"ShiftF3AsF13", {{"\033[25~", 0}}, {scan(0x56)}},
    {"ShiftF11Rxvt", {{"\033[23$", 0}}, {scan(0x87)}},
    {"CtrlF12", {{"\033[24;5~", 0}}, {scan(0x8A)}},
    {"CtrlF2Rxvt", {{"\033[12^", 0}}, {scan(0x5F)}},
    {"AltF4", {{"\033[1;3S", 0}}, {scan(0x6B)}},
    {"AltF12", {{"\033[24;3~", 0}}, {scan(0x8C)}},
    {"UpNormalMode", {{"\033[A", 0}}, {scan(0x48)}},
    {"UpApplicationMode", {{"\033OA", 0}}, {scan(0x48)}},
    {"LeftRight", {{"\033[D\033[C", 0}}, {scan(0x4B), scan(0x4D)}},
    {"HomeForms",
     {{"\033[H\033OH\033[1~\033[7~", 0}},
     {scan(0x47), scan(0x47), scan(0x47), scan(0x47)}},
    {"EndForms", {{"\033[F\033[4~\033[8~", 0}}, {scan(0x4F), scan(0x4F), scan(0x4F)}},
    {"InsDel", {{"\033[2~\033[3~", 0}}, {scan(0x52), scan(0x53)}},
    {"PgUpPgDn", {{"\033[5~\033[6~", 0}}, {scan(0x49), scan(0x51)}},
    {"CtrlLeftRight", {{"\033[1;5D\033[1;5C", 0}}, {scan(0x73), scan(0x74)}},
    {"CtrlHomeEnd", {{"\033[1;5H\033[1;5F", 0}}, {scan(0x77), scan(0x75)}},
    {"CtrlPgUpPgDn", {{"\033[5;5~\033[6;5~", 0}}, {scan(0x84), scan(0x76)}},
    {"ShiftTab", {{"\033[Z", 0}}, {scan(0x0F)}},
    {"AltLetterEitherCase", {{"\033x\033X", 0}}, {scan(0x2D), scan(0x2D)}},
    {"AltDigitMinusEquals",
     {{"\0331\0330\033-\033=", 0}},
     {scan(0x78), scan(0x81), scan(0x82), scan(0x83)}},
    {"AltOAfterTimeout", {{"\033O", 0}}, {scan(0x18)}},
    {"CtrlCIsStop", {{"\003", 0}}, {control(Control::kStop)}},
    {"CtrlCaretIsPause", {{"\036", 0}}, {control(Control::kPause)}},
    {"PauseKeyIsPause", {{"\033[P", 0}}, {control(Control::kPause)}},
    {"CtrlUnderscoreIsPrinterEcho", {{"\037", 0}}, {control(Control::kPrinterEcho)}},
    {"CtrlZIsSuspend", {{"\032", 0}}, {control(Control::kSuspend)}},
    {"AltCtrlCIsSwallowed", {{"\033\003x", 0}}, {key("x")}},
    {"AltCtrlCaretIsSwallowed", {{"\033\036x", 0}}, {key("x")}},
    {"LoneEscAfterTimeout", {{"\033", 0}}, {key("\033")}},
    {"EscTwice", {{"\033\033", 0}}, {key("\033"), key("\033")}},
    {"EscThenKeyAfterTimeout", {{"\033", 0}, {"[A", 100}}, {key("\033"), key("["), key("A")}},
    {"UnknownCsiDroppedWhole", {{"\033[99~a", 0}}, {key("a")}},
    {"UnknownModifiedCursorKeyDropped", {{"\033[1;7Ab", 0}}, {key("b")}},
    {"UnknownSs3Dropped", {{"\033Ojz", 0}}, {key("z")}},
    {"UnknownEscPairDropped", {{"\033!z", 0}}, {key("z")}},
    {"IncompleteCsiDroppedAtTimeout", {{"\033[1;", 0}}, {}},
    {"EscBracketAloneDropped", {{"\033[", 0}}, {}},
    {"LinuxPrefixAloneDropped", {{"\033[[", 0}}, {}},
    {"UnknownLinuxKeyDropped", {{"\033[[Zq", 0}}, {key("q")}},
    {"ControlByteEndsSequence", {{"\033[1;\003", 0}}, {control(Control::kStop)}},
    {"EscEndsSequence", {{"\033[2\033[A", 0}}, {scan(0x48)}},
    {"SplitWithinTimeout", {{"\033", 0}, {"[", 30}, {"24", 60}, {"~", 90}}, {scan(0x86)}},
    {"SplitLinuxConsole", {{"\033[", 0}, {"[", 10}, {"B", 20}}, {scan(0x3C)}},
    {"SplitAltLetter", {{"\033", 0}, {"f", 40}}, {scan(0x21)}},
};

class KeyDecoderTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, DecodesKeyTexts) {
  KeyDecoder decoder;
  std::int64_t last = 0;
  for (const Chunk& chunk : GetParam().chunks) {
    decoder.feed(chunk.bytes, chunk.atMs);
    last = chunk.atMs;
  }
  // Counted from the last read, a full timeout expires whatever is still pending: a lone Esc
  // becomes a key and an unfinished sequence is dropped.
  decoder.advance(last + KeyDecoder::kEscapeTimeoutMs);
  // hasKey() tells only of finished keys, so this is what would reveal a sequence still being
  // held.
  EXPECT_FALSE(decoder.deadline().has_value());
  std::vector<DecodedKey> got;
  while (decoder.hasKey()) got.push_back(decoder.takeKey());
  // Has to stop the test on a mismatch, as the loop below uses got's index to read the expected
  // keys.
  ASSERT_EQ(got.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, GetParam().expected[i].text) << "key " << i;
    EXPECT_EQ(got[i].control, GetParam().expected[i].control) << "key " << i;
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, LoneEscWaitsOnlyUntilItsDeadline) {
  KeyDecoder decoder;
  decoder.feed("\033", 1000);
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  // Pins the limit to the millisecond: one before the deadline gives nothing, the deadline itself
  // already gives the key.
  decoder.advance(*decoder.deadline() - 1);
  EXPECT_FALSE(decoder.hasKey());
  decoder.advance(*decoder.deadline());
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "\033");
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, CompleteSequenceNeedsNoClock) {
  KeyDecoder decoder;
  // The final "~" ends the sequence, so the key is ready without any call of advance().
  decoder.feed("\033[24~", 0);
  EXPECT_FALSE(decoder.deadline().has_value());
  ASSERT_TRUE(decoder.hasKey());
  // The length is given because the text starts with NUL, where a plain literal would end.
  EXPECT_EQ(decoder.takeKey().text, std::string("\0\x86", 2));
}

TEST(KeyDecoder, LateByteResolvesTheExpiredEscFirst) {
  KeyDecoder decoder;
  decoder.feed("\033", 0);
  // feed() has to expire the old Esc by the new read's time before it looks at the byte; otherwise
  // Esc and x would join into Alt+X, the single scan code 0x2D.
  decoder.feed("x", 51);  // the caller never advanced the clock in between
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "\033");
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "x");
}

TEST(KeyDecoder, ClearDropsKeysAndPendingSequence) {
  KeyDecoder decoder;
  // Leaves two finished keys waiting and one sequence open, so clear() has both kinds of state to
  // drop.
  decoder.feed("ab\033[", 0);
  decoder.clear();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_FALSE(decoder.deadline().has_value());
  // Had the "ESC [" survived, this byte would complete the Up key (0x48); a plain "A" shows that
  // it is gone.
  decoder.feed("A", 1);
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "A");
}

// A key as a terminal sends it, and the PC scan code it stands for.
struct TerminalKey {
  std::string bytes;
  int code;
};

// The keys without a character of the console's key table, as xterm, rxvt,
// the VT220 and the Linux console send them: F1 to F12 alone and with Shift,
// Alt and Ctrl; the cursor and editing keys, Ctrl with Left, Right, Home,
// End, PgUp and PgDn; Shift+Tab; Alt with letters, digits, minus and equals.
std::vector<TerminalKey> terminalKeys() {
  const std::string esc = "\033";
  std::vector<TerminalKey> keys;
  // The VT220 numbers of F1 to F12, the parameters xterm gives Shift, Alt
  // and Ctrl, and the PC's scan codes of the four forms of each key.
  constexpr int kNumber[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  struct Modifier {
    char parameter;  // 0: none
    // F2 to F10 follow this code one by one: Shift+F5 is 0x54 + 4 = 0x58.
    int f1Code;
    int f11Code;  // F12's follows it
  };
  constexpr Modifier kModifiers[] = {
      {0, 0x3B, 0x85}, {'2', 0x54, 0x87}, {'3', 0x68, 0x8B}, {'5', 0x5E, 0x89}};
  for (const Modifier& modifier : kModifiers) {
    const char parameter = modifier.parameter;
    for (int f = 1; f <= 12; ++f) {
      // F11 and F12 need a base of their own, as their codes do not follow F10's: plain F10 is
      // 0x3B + 9 = 0x44 but F11 is 0x85. Ctrl+F12 is 0x89 + 1 = 0x8A.
      const int code = f <= 10 ? modifier.f1Code + f - 1 : modifier.f11Code + f - 11;
      // Looked up, not computed, because the numbers have gaps: F5 is 15 but F6 is 17.
      const std::string number = std::to_string(kNumber[f - 1]);
      // Runs past 'S' from F5 on, so it may be used only under the f <= 4 checks below.
      const char letter = static_cast<char>('P' + f - 1);  // F1 to F4 of xterm
      if (parameter == 0) {
        keys.push_back({esc + "[" + number + "~", code});
        if (f <= 4) keys.push_back({esc + "O" + letter, code});
        // The cast is needed because 'A' + f - 1 is an int, which cannot be appended to a string
        // with +.
        if (f <= 5) keys.push_back({esc + "[[" + static_cast<char>('A' + f - 1), code});
      } else {
        // The modifier follows the key's number, so Ctrl+F5 is "ESC[15;5~".
        keys.push_back({esc + "[" + number + ";" + parameter + "~", code});
        if (f <= 4) keys.push_back({esc + "[1;" + parameter + letter, code});
        // The same four keys with the parameter straight after the O: Shift+F1 is "ESCO2P".
        if (f <= 4) keys.push_back({esc + "O" + parameter + letter, code});
      }
      if (parameter == '5') keys.push_back({esc + "[" + number + "^", code});  // rxvt
    }
  }
  // Shift+F3 to Shift+F10 sent as F13 to F20, and rxvt's Shift+F11 and F12.
  constexpr int kF13ToF20[] = {25, 26, 28, 29, 31, 32, 33, 34};
  // The codes are those of the Shift forms above: number 25 gives 0x56, which is also Shift+F3 as
  // 0x54 + 2, and number 34 gives 0x5D.
  for (int i = 0; i < 8; ++i)
    keys.push_back({esc + "[" + std::to_string(kF13ToF20[i]) + "~", 0x56 + i});
  // Only the last byte tells Shift from the plain key: "ESC[23~" is F11 alone, 0x85.
  keys.push_back({esc + "[23$", 0x87});
  keys.push_back({esc + "[24$", 0x88});
  // Cursor keys in normal and application mode; with Ctrl as xterm (now and
  // before) sends them.
  struct Cursor {
    char letter;
    int code;
    int ctrlCode;  // 0: none
  };
  constexpr Cursor kCursor[] = {{'A', 0x48, 0},    {'B', 0x50, 0},    {'C', 0x4D, 0x74},
                                {'D', 0x4B, 0x73}, {'H', 0x47, 0x77}, {'F', 0x4F, 0x75}};
  for (const Cursor& c : kCursor) {
    keys.push_back({esc + "[" + c.letter, c.code});
    keys.push_back({esc + "O" + c.letter, c.code});
    // Up and Down have no Ctrl code in this table, so no Ctrl sequence is listed for them.
    if (c.ctrlCode == 0) continue;
    keys.push_back({esc + "[1;5" + c.letter, c.ctrlCode});
    keys.push_back({esc + "[5" + c.letter, c.ctrlCode});
    keys.push_back({esc + "O5" + c.letter, c.ctrlCode});
  }
  // The lower case letter matters: "ESCOD" is plain Left in application mode, 0x4B.
  keys.push_back({esc + "Od", 0x73});  // rxvt's Ctrl+Left and Ctrl+Right
  keys.push_back({esc + "Oc", 0x74});
  // Editing keys by their VT220 numbers (7 and 8: rxvt's Home and End).
  struct Editing {
    int number;
    int code;
    // 0 means none, as for Ins and Del, whose Ctrl forms are then left out.
    int ctrlCode;
  };
  constexpr Editing kEditing[] = {{1, 0x47, 0x77}, {2, 0x52, 0},    {3, 0x53, 0},
                                  {4, 0x4F, 0x75}, {5, 0x49, 0x84}, {6, 0x51, 0x76},
                                  {7, 0x47, 0x77}, {8, 0x4F, 0x75}};
  for (const Editing& e : kEditing) {
    const std::string number = std::to_string(e.number);
    keys.push_back({esc + "[" + number + "~", e.code});
    if (e.ctrlCode == 0) continue;
    keys.push_back({esc + "[" + number + ";5~", e.ctrlCode});
    keys.push_back({esc + "[" + number + "^", e.ctrlCode});
  }
  keys.push_back({esc + "[Z", 0x0F});  // Shift+Tab
  // Alt sends Esc before the key: the letters by their rows on the PC
  // keyboard, in either case; the digits, minus and equals.
  const std::pair<const char*, int> kLetterRows[] = {
      {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  // Codes run on without a gap inside a row but not from row to row, so each row carries its first
  // code: x is the second key of its row, 0x2C + 1 = 0x2D.
  for (const auto& [row, first] : kLetterRows) {
    for (int i = 0; row[i] != '\0'; ++i) {
      keys.push_back({esc + row[i], first + i});
      keys.push_back({esc + static_cast<char>(row[i] - 'a' + 'A'), first + i});
    }
  }
  const std::string digits = "1234567890-=";
  // The string is in keyboard order with 0 after 9, so the index gives the code: 1 is 0x78, 0 at
  // index 9 is 0x81 and = at index 11 is 0x83.
  for (std::size_t i = 0; i < digits.size(); ++i)
    keys.push_back({esc + digits[i], 0x78 + static_cast<int>(i)});
  return keys;
}

// The sequence's bytes with Esc shown as "ESC".
std::string shown(const std::string& bytes) { return "ESC" + bytes.substr(1); }

TEST(TerminalKeys, EachIsOneKeyWithItsScanCode) {
  for (const TerminalKey& k : terminalKeys()) {
    // A new decoder for each sequence keeps leftovers of one from changing the next.
    KeyDecoder decoder;
    decoder.feed(k.bytes, 0);
    // Needed for Alt with a capital O: "ESCO" is also the start of longer sequences such as F1's,
    // so only the timeout settles it.
    decoder.advance(KeyDecoder::kEscapeTimeoutMs);
    ASSERT_TRUE(decoder.hasKey()) << shown(k.bytes);
    const DecodedKey got = decoder.takeKey();
    EXPECT_EQ(got.text, scan(static_cast<unsigned char>(k.code)).text) << shown(k.bytes);
    EXPECT_EQ(got.control, Control::kNone) << shown(k.bytes);
    // A second key would mean that the sequence was cut short and its remaining bytes came through
    // as characters.
    EXPECT_FALSE(decoder.hasKey()) << shown(k.bytes);
  }
}

}  // namespace
}  // namespace t2a
