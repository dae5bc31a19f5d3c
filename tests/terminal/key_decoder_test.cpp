#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace t2a {
namespace {

using Control = DecodedKey::Control;

DecodedKey key(std::string text) { return {std::move(text)}; }
DecodedKey scan(unsigned char code) { return {std::string{'\0', static_cast<char>(code)}}; }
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

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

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
    {"HomeForms", {{"\033[H\033OH\033[1~\033[7~", 0}}, {scan(0x47), scan(0x47), scan(0x47), scan(0x47)}},
    {"EndForms", {{"\033[F\033[4~\033[8~", 0}}, {scan(0x4F), scan(0x4F), scan(0x4F)}},
    {"InsDel", {{"\033[2~\033[3~", 0}}, {scan(0x52), scan(0x53)}},
    {"PgUpPgDn", {{"\033[5~\033[6~", 0}}, {scan(0x49), scan(0x51)}},
    {"CtrlLeftRight", {{"\033[1;5D\033[1;5C", 0}}, {scan(0x73), scan(0x74)}},
    {"CtrlHomeEnd", {{"\033[1;5H\033[1;5F", 0}}, {scan(0x77), scan(0x75)}},
    {"CtrlPgUpPgDn", {{"\033[5;5~\033[6;5~", 0}}, {scan(0x84), scan(0x76)}},
    {"ShiftTab", {{"\033[Z", 0}}, {scan(0x0F)}},
    {"AltLetterEitherCase", {{"\033x\033X", 0}}, {scan(0x2D), scan(0x2D)}},
    {"AltDigitMinusEquals", {{"\0331\0330\033-\033=", 0}}, {scan(0x78), scan(0x81), scan(0x82), scan(0x83)}},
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
  decoder.advance(last + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_FALSE(decoder.deadline().has_value());
  std::vector<DecodedKey> got;
  while (decoder.hasKey()) got.push_back(decoder.takeKey());
  ASSERT_EQ(got.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, GetParam().expected[i].text) << "key " << i;
    EXPECT_EQ(got[i].control, GetParam().expected[i].control) << "key " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, LoneEscWaitsOnlyUntilItsDeadline) {
  KeyDecoder decoder;
  decoder.feed("\033", 1000);
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  decoder.advance(*decoder.deadline() - 1);
  EXPECT_FALSE(decoder.hasKey());
  decoder.advance(*decoder.deadline());
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "\033");
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, CompleteSequenceNeedsNoClock) {
  KeyDecoder decoder;
  decoder.feed("\033[24~", 0);
  EXPECT_FALSE(decoder.deadline().has_value());
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, std::string("\0\x86", 2));
}

TEST(KeyDecoder, LateByteResolvesTheExpiredEscFirst) {
  KeyDecoder decoder;
  decoder.feed("\033", 0);
  decoder.feed("x", 51);  // the caller never advanced the clock in between
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "\033");
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "x");
}

TEST(KeyDecoder, ClearDropsKeysAndPendingSequence) {
  KeyDecoder decoder;
  decoder.feed("ab\033[", 0);
  decoder.clear();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_FALSE(decoder.deadline().has_value());
  decoder.feed("A", 1);
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey().text, "A");
}

TEST(KeySequences, EachByteSequenceOnce) {
  std::set<std::string_view> seen;
  for (const KeySequence& row : keySequences()) {
    EXPECT_TRUE(seen.insert(row.bytes).second) << "twice: " << row.bytes.substr(1);
  }
}

// Every key of the console's key table that produces no character has a
// sequence: F1 to F12 alone and with Shift, Ctrl and Alt; Alt with letters,
// digits, minus and equals; the cursor and editing keys; Ctrl with Left,
// Right, Home, End, PgUp and PgDn; Shift+Tab.
TEST(KeySequences, CoverEveryScanCodeOfTheKeyTable) {
  std::set<int> wanted = {0x0F, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,
                          0x73, 0x74, 0x75, 0x76, 0x77, 0x84, 0x82, 0x83};
  for (int c = 0x3B; c <= 0x71; ++c) wanted.insert(c);  // F1-F10 in all four forms
  for (int c = 0x85; c <= 0x8C; ++c) wanted.insert(c);  // F11, F12 in all four forms
  for (int c = 0x78; c <= 0x81; ++c) wanted.insert(c);  // Alt+1 to Alt+0
  for (int c : {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32}) {
    wanted.insert(c);  // Alt with the letters
  }
  for (int c = 0x45; c <= 0x53; ++c) {
    if (c == 0x45 || c == 0x46 || c == 0x4A || c == 0x4C || c == 0x4E) wanted.erase(c);
  }
  std::set<int> have;
  for (const KeySequence& row : keySequences()) {
    if (row.action == KeyAction::kScanCode) have.insert(row.code);
  }
  for (int c : wanted) EXPECT_TRUE(have.count(c)) << "no sequence for scan code " << c;
}

}  // namespace
}  // namespace t2a
