// The name rules of this host, as a pure function of the name and the
// current directory.
#include "files/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "base/support/row_names.h"
#include "files/support/fake_host_files.h"

namespace t2a {
namespace {

using test::failureCodeOf;

// The mixed case is deliberate: expected paths keep "/home/User" as it stands while the part taken
// from the name is upper-cased.
constexpr const char* kCwd = "/home/User";

// One name, resolved against kCwd, with either the path or the failure it must give. The name is a
// std::string because one row holds a zero byte, at which a C string would end.
struct NameCase {
  const char* label;
  std::string name;
  const char* expected;  // host path; unused when code is not 0
  ErrorCode code;
  bool pattern;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

// Rows go from drives and separators through dot components to kept and forbidden bytes, then
// patterns. "..\..\..\x" fails because kCwd has only two levels to climb. "d:a<b" reports the
// drive, not the forbidden byte, so the drive is judged first. A wildcard makes a pattern only in
// the last component that remains: "a*\b" is none, and "a\b?\.." ends as "A" with the wildcard
// gone.
const NameCase kNameCases[] = {
    {"RelativeUpperCased", "orbits.txt", "/home/User/ORBITS.TXT", 0, false},
    {"DriveRelative", "c:orbits.txt", "/home/User/ORBITS.TXT", 0, false},
    {"DriveAlone", "C:", "/home/User", 0, false},
    {"EmptyRest", "", "/home/User", 0, false},
    {"AbsoluteBackslash", "C:\\Data\\x.txt", "/DATA/X.TXT", 0, false},
    {"AbsoluteSlash", "/data/x", "/DATA/X", 0, false},
    {"MixedSeparators", "a/b\\c", "/home/User/A/B/C", 0, false},
    {"DoubledSeparator", "a//b", "/home/User/A/B", 0, false},
    {"Root", "\\", "/", 0, false},
    {"OtherDrive", "d:x", "", errc::kDeviceUnavailable, false},
    {"DigitDrive", "1:x", "", errc::kDeviceUnavailable, false},
    {"Dot", ".\\x", "/home/User/X", 0, false},
    {"DotInside", "a\\.\\b", "/home/User/A/B", 0, false},
    {"DotDot", "..\\x", "/home/X", 0, false},
    {"DotDotInside", "a\\..\\b", "/home/User/B", 0, false},
    {"TrailingDotDot", "x\\..", "/home/User", 0, false},
    {"TrailingDot", "x\\.", "/home/User/X", 0, false},
    {"DotDotToRoot", "..\\..", "/", 0, false},
    {"DotDotAboveRoot", "..\\..\\..\\x", "", errc::kBadFileName, false},
    {"DotDotAboveRootAbsolute", "\\..\\x", "", errc::kBadFileName, false},
    {"LongNameKept", "TWOLINEELEMENTS", "/home/User/TWOLINEELEMENTS", 0, false},
    {"LongExtensionKept", "elements.text", "/home/User/ELEMENTS.TEXT", 0, false},
    {"SecondDotKept", "twolineelem.txt.bak", "/home/User/TWOLINEELEM.TXT.BAK", 0, false},
    {"LeadingDotName", ".hidden", "/home/User/.HIDDEN", 0, false},
    {"ThreeDots", "...", "/home/User/...", 0, false},
    {"BlankKept", "a b", "/home/User/A B", 0, false},
    {"HighBytesKept", "\xE9t\x7F", "/home/User/\xE9T\x7F", 0, false},
    {"ForbiddenLess", "a<b", "", errc::kBadFileName, false},
    {"ForbiddenGreater", "a>b", "", errc::kBadFileName, false},
    {"ForbiddenPlus", "a+b", "", errc::kBadFileName, false},
    {"ForbiddenComma", "a,b", "", errc::kBadFileName, false},
    {"ForbiddenColon", "c:a:b", "", errc::kBadFileName, false},
    {"ForbiddenSemicolon", "a;b", "", errc::kBadFileName, false},
    {"ForbiddenEquals", "a=b", "", errc::kBadFileName, false},
    {"ForbiddenBrackets", "a[b]", "", errc::kBadFileName, false},
    {"ForbiddenBar", "a|b", "", errc::kBadFileName, false},
    {"ForbiddenQuote", "a\"b", "", errc::kBadFileName, false},
    {"ForbiddenControl",
     "a\x1F"
     "b",
     "", errc::kBadFileName, false},
    {"ForbiddenZero", std::string("a\0b", 3), "", errc::kBadFileName, false},
    {"ForbiddenInDirectory", "a<\\b", "", errc::kBadFileName, false},
    {"ForbiddenBeforeOtherDrive", "d:a<b", "", errc::kDeviceUnavailable, false},
    {"PatternStar", "*.txt", "/home/User/*.TXT", 0, true},
    {"PatternQuestion", "orbit?.txt", "/home/User/ORBIT?.TXT", 0, true},
    {"PatternInDirectoryOnly", "a*\\b", "/home/User/A*/B", 0, false},
    {"PatternDroppedByDotDot", "a\\b?\\..", "/home/User/A", 0, false},
};

class NormaliseNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(NormaliseNameTest, BuildsFullPathOrRaises) {
  const NameCase& c = GetParam();
  FullPath path;
  // failureCodeOf gives 0 when nothing is raised, so one comparison serves good and bad rows
  // alike. The path is declared outside the lambda to be examined afterwards.
  EXPECT_EQ(failureCodeOf([&] { path = normaliseName(c.name, kCwd); }), c.code);
  // After an expected failure nothing was assigned to the path, so there is nothing more to
  // compare.
  if (c.code != 0) return;
  EXPECT_EQ(path.hostPath(), c.expected);
  EXPECT_EQ(path.isPattern(), c.pattern);
}

INSTANTIATE_TEST_SUITE_P(Table, NormaliseNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

// "+" and ";" are refused in a name but pass in the current directory, which is not held to the
// name rules. The root and an empty directory must not lead to a doubled or missing slash.
TEST(NormaliseNameTest, KeepsTheCurrentDirectoryAsTheHostSpellsIt) {
  EXPECT_EQ(normaliseName("x", "/tmp/a+b;c").hostPath(), "/tmp/a+b;c/X");
  EXPECT_EQ(normaliseName("x", "/").hostPath(), "/X");
  EXPECT_EQ(normaliseName("\\x", "").hostPath(), "/X");
}

TEST(NormaliseNameTest, LimitsTheFullPathToTheHostsLength) {
  // "/" + name: the longest name that fits is one byte shorter than the limit.
  std::string fits(kMaxFullPathLength - 1, 'A');
  // One slash and limit - 1 letters make exactly the limit. One more letter fails, and so does the
  // same name under "/home", where the prefix "/home/" brings the total to limit + 5: the full
  // path is measured, not the name given.
  EXPECT_EQ(normaliseName("\\" + fits, "/").hostPath().size(), kMaxFullPathLength);
  EXPECT_EQ(failureCodeOf([&] { normaliseName("\\" + fits + "A", "/"); }), errc::kBadFileName);
  EXPECT_EQ(failureCodeOf([&] { normaliseName(fits, "/home"); }), errc::kBadFileName);
}

// A drive prefix is passed over before looking for the separator, so "C:x" is relative and "c:/x"
// is not. An empty rest counts as relative.
TEST(NormaliseNameTest, RelativeNamesAreThoseWithoutLeadingSeparator) {
  EXPECT_TRUE(isRelativeName("x"));
  EXPECT_TRUE(isRelativeName("C:x"));
  EXPECT_TRUE(isRelativeName(""));
  EXPECT_TRUE(isRelativeName("C:"));
  EXPECT_FALSE(isRelativeName("\\x"));
  EXPECT_FALSE(isRelativeName("c:/x"));
}

struct DeviceCase {
  const char* name;
  bool device;
};

// The quotes keep the row with the empty name visible in messages.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

// The colon is what makes a device: "LPT1" and "LPT1.TXT" are ordinary names. Case does not matter
// and text may follow the colon, but nothing may come before the device, not even a drive.
const DeviceCase kDeviceCases[] = {
    {"LPT1:", true},   {"scrn:", true},    {"Kybd:", true}, {"CONS:", true},
    {"COM1:", true},   {"com2:xyz", true}, {"LPT2:", true}, {"lpt3:", true},
    {"PIPE:", true},   {"LPT4:", false},   {"LPT1", false}, {"LPT1.TXT", false},
    {"xLPT1:", false}, {"C:LPT1:", false}, {"", false},
};

class DeviceNameTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNameTest, RecognisesDeviceNames) {
  EXPECT_EQ(isDeviceName(GetParam().name), GetParam().device) << GetParam().name;
}

// The names hold colons and one is empty, so they cannot serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Table, DeviceNameTest, testing::ValuesIn(kDeviceCases),
                         test::RowNameOf<&DeviceCase::name>());

// Both last pairs differ only in the bit 20h, as "a" and "A" do, so folding by that bit alone
// would wrongly make them equal. "DAT" checks that a mere prefix does not match.
TEST(SameNameIgnoringCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(sameNameIgnoringCase("Data", "DATA"));
  EXPECT_FALSE(sameNameIgnoringCase("DATA", "DAT"));
  EXPECT_FALSE(sameNameIgnoringCase("\xE9", "\xC9"));
  EXPECT_FALSE(sameNameIgnoringCase("[", "{"));
}

}  // namespace
}  // namespace t2a
