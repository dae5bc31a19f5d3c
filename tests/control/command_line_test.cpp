// The messages for a refused option, checked word for word against what the
// C library's getopt_long writes itself, and the source "-" as the command
// tail names it.
#include "control/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace t2a {
namespace {

// Two names that share a beginning, so that an abbreviation can be
// ambiguous.
constexpr option kOptions[] = {
    {"directory", required_argument, nullptr, 'C'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"verbose", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

// A result of 0 means that no word was refused, since a refusal is reported as '?' or ':'.
struct Refusal {
  int result = 0;
  int refused = 0;
  std::string word;
};

// The words are a copy because getopt_long takes writable pointers; argv points into them, so they
// must not change while it runs.
Refusal firstRefusal(std::vector<std::string> words, const char* shortOptions) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Zero, not 1, makes glibc start afresh, dropping its place inside a cluster of short options;
  // without it a second scan in the process would go on where the first stopped.
  optind = 0;
  for (;;) {
    const int result =
        getopt_long(static_cast<int>(words.size()), argv.data(), shortOptions, kOptions, nullptr);
    if (result == -1) return {};
    // For a long option optind has already moved past the refused word, so the word is the entry
    // before it; optopt holds the letter of a short one.
    if (result == '?' || result == ':') return {result, optopt, argv[optind - 1]};
  }
}

// What getopt_long writes itself when it reports the refusal, with the
// program's name as argv[0].
std::string libraryMessage(const std::vector<std::string>& words) {
  std::FILE* capture = std::tmpfile();
  // Empties the stream before descriptor 2 is redirected, so that text buffered earlier does not
  // land in the capture.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  // The library writes only with opterr set and no colon leading the short options, hence "+C:hVv"
  // here and "+:C:hVv" in the test.
  opterr = 1;
  firstRefusal(words, "+C:hVv");
  opterr = 0;
  // Pushes out the message while descriptor 2 still leads to the capture; after the dup2 below it
  // would go to the real stderr.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  // The duplicated descriptor shares its file offset with `capture`, so after the writing it
  // stands at the end and a read would give nothing.
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

struct MessageCase {
  const char* label;
  std::vector<std::string> words;  // argv after "tle2amsat"
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.label; }

class RefusedOption : public testing::TestWithParam<MessageCase> {};

TEST_P(RefusedOption, IsWordedAsTheLibraryWordsIt) {
  // The library starts its message with argv[0], and refusedOptionMessage() is given no program
  // name, so this must be the name it writes by itself.
  std::vector<std::string> words{"tle2amsat"};
  words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
  opterr = 0;
  // The colon turns a missing argument into ':' instead of '?', which lets the two kinds of
  // refusal be worded apart.
  const Refusal refusal = firstRefusal(words, "+:C:hVv");
  ASSERT_NE(refusal.result, 0) << "not refused";
  const std::string expected = libraryMessage(words);
  // An empty capture would let an empty message pass the comparison.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(refusedOptionMessage(refusal.result, refusal.refused, refusal.word, kOptions),
            expected);
}

// "--ver" begins both "version" and "verbose", while "--verb" and "--di" fit one name each and so
// are refused for an unwanted value or a missing argument instead.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedOption,
                         testing::ValuesIn(std::vector<MessageCase>{
                             {"UnknownLong", {"--foo"}},
                             {"UnknownLongWithValue", {"--foo=bar"}},
                             {"UnknownAfterGoodOnes", {"-v", "--dir=x", "--zap"}},
                             {"ThreeDashes", {"---help"}},
                             {"Ambiguous", {"--ver"}},
                             {"AmbiguousWithValue", {"--v=1"}},
                             {"EmptyNameWithValue", {"--=1"}},
                             {"UnknownShort", {"-q"}},
                             {"UnknownShortInACluster", {"-vqx"}},
                             {"UnknownShortAfterALongOne", {"--dir=x", "-vq"}},
                             {"MissingArgumentLong", {"--directory"}},
                             {"MissingArgumentAbbreviated", {"--di"}},
                             {"MissingArgumentShort", {"-C"}},
                             {"MissingArgumentEndingACluster", {"-vC"}},
                             {"ValueNotAllowed", {"--help=x"}},
                             {"ValueNotAllowedAbbreviated", {"--verb=x"}},
                         }),
                         [](const testing::TestParamInfo<MessageCase>& info) {
                           return std::string(info.param.label);
                         });

struct TailCase {
  const char* label;
  const char* tail;
  StandardInputUse use;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.label; }

class StandardInputTail : public testing::TestWithParam<TailCase> {};

TEST_P(StandardInputTail, IsTheNameCutFromTheTail) {
  EXPECT_EQ(standardInputUseOf(GetParam().tail), GetParam().use);
}

// For kSource the dash must come first and the tail must end right after /CKS or /NCS, in capitals
// or small letters; blanks between the two may be absent or repeated. One blank after the switch
// is enough for kNone.
INSTANTIATE_TEST_SUITE_P(Cases, StandardInputTail,
                         testing::ValuesIn(std::vector<TailCase>{
                             {"Alone", "-", StandardInputUse::kWithoutSwitch},
                             {"WithSwitch", "- /CKS", StandardInputUse::kSource},
                             {"WithLowerCaseSwitch", "- /ncs", StandardInputUse::kSource},
                             {"SwitchJoined", "-/NCS", StandardInputUse::kSource},
                             {"BlanksBeforeTheSwitch", "-   /CKS", StandardInputUse::kSource},
                             {"OtherSlashWord", "- /X", StandardInputUse::kNone},
                             {"BlankAfterTheSwitch", "- /CKS ", StandardInputUse::kNone},
                             {"PathOfAFileNamedDash", "./- /CKS", StandardInputUse::kNone},
                             {"TwoDashes", "-- /CKS", StandardInputUse::kNone},
                             {"DashInAName", "a - /CKS", StandardInputUse::kNone},
                             {"SwitchOnly", "/CKS", StandardInputUse::kNone},
                             {"Empty", "", StandardInputUse::kNone},
                         }),
                         [](const testing::TestParamInfo<TailCase>& info) {
                           return std::string(info.param.label);
                         });

// The tail that the words after the program's name make, joined once.
struct CommandTailCase {
  const char* label;
  std::vector<std::string> words;
  std::string tail;
};

void PrintTo(const CommandTailCase& c, std::ostream* out) { *out << c.label; }

class CommandTail : public ::testing::TestWithParam<CommandTailCase> {};

TEST_P(CommandTail, OperandsJoinedWithTheirCaseKept) {
  std::vector<std::string> words = GetParam().words;
  words.insert(words.begin(), "tle2amsat");
  std::vector<char*> argv;
  // Pointers are taken only after the insert above, which moves the strings and would leave
  // earlier ones dangling.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const CommandLine line = parseCommandLine(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.tail, GetParam().tail);
}

// The words are joined by single blanks, then leading blanks go but a tab stays: two empty words
// and a name make two blanks and the name, and the name is left. An empty word still counts as an
// operand, so "--no-checksums" with "" gives "/NCS", while "--checksums" with no operand gives an
// empty tail.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTail,
    ::testing::ValuesIn(std::vector<CommandTailCase>{
        {"None", {}, ""},
        {"OneName", {"orbits.txt"}, "orbits.txt"},
        {"LeadingBlanksDropped", {"  orbits.txt", "/cks"}, "orbits.txt /cks"},
        {"TrailingBlankKept", {"orbits.txt", "/CKS "}, "orbits.txt /CKS "},
        {"EmptyWordsLeadTheTail", {"", "", "data/Orbits.txt"}, "data/Orbits.txt"},
        {"BlankInsideAWord", {"my keps.tle", "/NCS"}, "my keps.tle /NCS"},
        {"LeadingTabKept", {"\tname"}, "\tname"},
        {"BytesAsGiven", {"caf\xe9", "z"}, "caf\xe9 z"},
        {"LongWord", {std::string(200, 'a')}, std::string(200, 'a')},
        {"AfterTheOptions", {"-q", "--", "-q.tle"}, "-q.tle"},
        // A checksum option gives a tail without a switch its short form.
        {"OptionAddsItsSwitch", {"--checksums", "a.tle"}, "a.tle /CKS"},
        {"OptionAddsItsSwitchAfterWords", {"--no-checksums", "  a.tle", "x"}, "a.tle x /NCS"},
        {"OptionSwitchAloneAfterAnEmptyWord", {"--no-checksums", ""}, "/NCS"},
        {"OptionAgreesWithTheSwitch", {"--checksums", "a.tle", "/cks"}, "a.tle /cks"},
        {"OptionWithoutOperands", {"--checksums"}, ""},
    }),
    [](const ::testing::TestParamInfo<CommandTailCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
}  // namespace t2a
