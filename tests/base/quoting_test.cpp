// Words quoted for the standard error: as typed when they are printable
// UTF-8, and as a shell would read them back when they hold control bytes
// or bytes that are no UTF-8.
#include "base/quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace t2a {
namespace {

struct QuotingCase {
  const char* label;
  std::string word;
  std::string quoted;
};

void PrintTo(const QuotingCase& c, std::ostream* out) { *out << c.label; }

class Quoting : public testing::TestWithParam<QuotingCase> {};

TEST_P(Quoting, QuotesAsAShellReadsItBack) {
  EXPECT_EQ(quotedWord(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Quoting,
                         testing::ValuesIn(std::vector<QuotingCase>{
                             {"Plain", "src.tle", "'src.tle'"},
                             {"Empty", "", "''"},
                             {"Blanks", "my file.tle", "'my file.tle'"},
                             // A printable word keeps its bytes, an apostrophe included.
                             {"ApostropheInAPrintableWord", "it's", "'it's'"},
                             {"Utf8", "caf\xC3\xA9", "'caf\xC3\xA9'"},
                             {"EscapeInside",
                              "a\x1b"
                              "b",
                              "'a'$'\\033''b'"},
                             {"EscapeFirst", "\x1b]0;X\a", "''$'\\033'']0;X'$'\\a'"},
                             {"ControlRun", "a\r\n", "'a'$'\\r\\n'"},
                             {"Tab", "a\tb", "'a'$'\\t''b'"},
                             {"Delete", "a\x7f", "'a'$'\\177'"},
                             {"InvalidUtf8",
                              "a\xff"
                              "b",
                              "'a'$'\\377''b'"},
                             {"CutUtf8", "a\xC3", "'a'$'\\303'"},
                             {"OverlongUtf8", "\xC0\xAF", "''$'\\300\\257'"},
                             {"C1Control",
                              "a\xC2\x9B"
                              "b",
                              "'a'$'\\302\\233''b'"},
                             {"ApostropheBesideAnEscape", "it's\n", "'it'\\''s'$'\\n'"},
                         }),
                         [](const testing::TestParamInfo<QuotingCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace t2a
