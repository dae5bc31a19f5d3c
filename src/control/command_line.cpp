/*
 * Turns the program's arguments into a CommandLine, and reports a refusal as text in its error
 * field without printing anything. parseCommandLine lets getopt_long take the options, then checks
 * the remaining operands, joins them into the command tail, reconciles a checksum option with the
 * switch in that tail, and last decides whether the source is the standard input. That order
 * matters, because each step works on what the one before it left. Scanning goes through getopt's
 * global variables, so two parses must not run at the same time.
 */
#include "control/command_line.h"

#include <algorithm>

#include "base/quoting.h"
#include "files/file_name.h"

namespace t2a {

namespace {

// The long options that have no short form, by values no character takes.
constexpr int kChecksumsOn = 0x100;
constexpr int kChecksumsOff = 0x101;

// An option with a short form carries that character as its value, so both spellings reach the
// same case in parseCommandLine. The null-named entry ends the table for getopt_long.
constexpr option kLongOptions[] = {
    {"checksums", no_argument, nullptr, kChecksumsOn},
    {"directory", required_argument, nullptr, 'C'},
    {"help", no_argument, nullptr, 'h'},
    {"no-checksums", no_argument, nullptr, kChecksumsOff},
    {"quiet", no_argument, nullptr, 'q'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// "+": the options end at the first operand; ":": a missing argument is
// told apart from an unknown option.
constexpr char kShortOptions[] = "+:C:hqV";

constexpr std::string_view kProgram = "tle2amsat: ";
constexpr std::string_view kTryHelp = "Try 'tle2amsat --help' for more information.\n";

// Leaves out the terminating entry, whose null name must not reach a string_view and whose value 0
// must not match in optionWithValue.
std::span<const option> namedOptions(std::span<const option> longOptions) {
  const auto end = std::find_if(longOptions.begin(), longOptions.end(),
                                [](const option& o) { return o.name == nullptr; });
  return {longOptions.begin(), end};
}

const option* optionWithValue(std::span<const option> longOptions, int value) {
  for (const option& o : namedOptions(longOptions)) {
    if (o.val == value) return &o;
  }
  return nullptr;
}

// An unknown long option, or an abbreviation of more than one: getopt_long
// returned '?' and no option character.
std::string unknownLongOption(std::string_view word, std::span<const option> longOptions) {
  // For "--che=1" the "=" is at 5, so three characters are taken: "che". Without "=", the huge
  // count is clipped by substr to the rest of the word. The word must have at least two
  // characters, or substr throws.
  const std::string_view given = word.substr(2, word.find('=') - 2);
  std::string possibilities;
  int count = 0;
  for (const option& o : namedOptions(longOptions)) {
    if (!std::string_view(o.name).starts_with(given)) continue;
    ++count;
    possibilities += " '--" + std::string(o.name) + "'";
  }
  const std::string quoted = quotedWord(word);
  if (count > 1) {
    return std::string(kProgram) + "option " + quoted +
           " is ambiguous; possibilities:" + possibilities;
  }
  return std::string(kProgram) + "unrecognized option " + quoted;
}

bool isSwitch(std::string_view word) {
  return sameNameIgnoringCase(word, "/CKS") || sameNameIgnoringCase(word, "/NCS");
}

// The source "-" takes its switch and nothing else: a mistyped switch or a
// second name would leave the dialogue to ask for what the pipe holds.
std::string refusedAfterStandardInput(const std::vector<std::string>& operands) {
  // A lone "-" passes here, since a checksum option may still supply its switch;
  // standardInputUseOf settles that case later.
  if (operands.size() < 2 || operands.front() != "-") return {};
  if (!isSwitch(operands[1])) {
    if (operands[1].starts_with("/")) {
      return std::string(kProgram) + "the source '-' (standard input) takes /CKS or /NCS, not " +
             quotedWord(operands[1]) + "\n";
    }
    return std::string(kProgram) + "extra operand " + quotedWord(operands[1]) + "\n";
  }
  if (operands.size() > 2)
    return std::string(kProgram) + "extra operand " + quotedWord(operands[2]) + "\n";
  return {};
}

}  // namespace

// Tests the missing argument first, then a refused value of 0, which has no character to show.
// With the table above, "--help=1" gives 'h' and the message that no argument is allowed, while
// "-x" matches no entry and is an invalid option. The long form is named from the table, so an
// abbreviation is reported under its full name.
std::string refusedOptionMessage(int result, int refused, std::string_view word,
                                 std::span<const option> longOptions) {
  const bool longForm = word.starts_with("--");
  const option* known = optionWithValue(longOptions, refused);
  std::string line;
  if (result == ':') {
    line = longForm && known != nullptr
               ? std::string(kProgram) + "option '--" + known->name + "' requires an argument"
               : std::string(kProgram) + "option requires an argument -- " +
                     quotedWord(std::string(1, static_cast<char>(refused)));
  } else if (refused == 0) {
    line = unknownLongOption(word, longOptions);
  } else if (known != nullptr && known->has_arg == no_argument && longForm) {
    line = std::string(kProgram) + "option '--" + known->name + "' doesn't allow an argument";
  } else {
    line = std::string(kProgram) + "invalid option -- " +
           quotedWord(std::string(1, static_cast<char>(refused)));
  }
  return line + "\n";
}

std::optional<bool> tailSwitchOf(std::string_view tail) {
  // Keeps size() - 4 from wrapping around on a short tail.
  if (tail.size() < 4) return std::nullopt;
  const std::string_view last4 = tail.substr(tail.size() - 4);
  if (sameNameIgnoringCase(last4, "/CKS")) return true;
  if (sameNameIgnoringCase(last4, "/NCS")) return false;
  return std::nullopt;
}

namespace {

// A checksum option against the switch of the tail: an error when they
// disagree; a tail without a switch gets the option's short form, so that
// all that reads the tail sees the choice made.
std::string applyChecksumOption(CommandLine& line) {
  // Without operands the tail stays empty and the choice lives in line.checksums alone. Otherwise
  // --checksums turns the tail "KEPS.TXT" into "KEPS.TXT /CKS".
  if (!line.checksums || line.operands.empty()) return {};
  const std::string option = *line.checksums ? "--checksums" : "--no-checksums";
  const std::optional<bool> tailSwitch = tailSwitchOf(line.tail);
  if (!tailSwitch) {
    // A single empty operand gives an empty tail, which gets the switch without a leading blank.
    if (!line.tail.empty()) line.tail.push_back(' ');
    line.tail += *line.checksums ? "/CKS" : "/NCS";
    return {};
  }
  if (*tailSwitch == *line.checksums) return {};
  return std::string(kProgram) + "option '" + option + "' and the switch '" +
         line.tail.substr(line.tail.size() - 4) + "' disagree\n" + std::string(kTryHelp);
}

// --checksums and --no-checksums, each meant once or more, never both.
std::string takeChecksumOption(CommandLine& line, bool on) {
  if (line.checksums && *line.checksums != on) {
    return std::string(kProgram) +
           "options '--checksums' and '--no-checksums' cannot be given together\n" +
           std::string(kTryHelp);
  }
  line.checksums = on;
  return {};
}

}  // namespace

std::string commandTailOf(const std::vector<std::string>& operands) {
  std::string joined;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined += operands[i];
  }
  // With nothing but blanks the search gives npos; min brings it down to the size, so substr
  // returns an empty string instead of throwing.
  const std::size_t start = std::min(joined.find_first_not_of(' '), joined.size());
  return joined.substr(start);
}

StandardInputUse standardInputUseOf(std::string_view tail) {
  if (tail == "-") return StandardInputUse::kWithoutSwitch;
  if (tail.size() < 4) return StandardInputUse::kNone;
  const std::string_view last4 = tail.substr(tail.size() - 4);
  if (!sameNameIgnoringCase(last4, "/CKS") && !sameNameIgnoringCase(last4, "/NCS")) {
    return StandardInputUse::kNone;
  }
  std::string_view name = tail.substr(0, tail.size() - 4);
  // "-  /CKS" leaves "-" here. When nothing but blanks precede the switch, npos + 1 wraps to 0 and
  // the name is empty, so the result is kNone.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  return name == "-" ? StandardInputUse::kSource : StandardInputUse::kNone;
}

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  opterr = 0;
  // An earlier call may have returned in the middle of a group such as "-hq"; 0 makes GNU getopt
  // drop that position, which 1 would not.
  optind = 0;  // a fresh start, also for a second call
  for (;;) {
    const int result = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (result == -1) break;
    switch (result) {
      case 'C':
        line.directories.emplace_back(optarg);
        break;
      case 'h':
        // Returns with operands and tail still empty, so the request must be looked at before
        // them.
        line.request = CommandLine::Request::kHelp;
        return line;
      case 'V':
        line.request = CommandLine::Request::kVersion;
        return line;
      case 'q':
        line.quiet = true;
        break;
      case kChecksumsOn:
      case kChecksumsOff:
        line.error = takeChecksumOption(line, result == kChecksumsOn);
        if (!line.error.empty()) return line;
        break;
      default:
        line.error = refusedOptionMessage(result, optopt, argv[optind - 1], kLongOptions) +
                     std::string(kTryHelp);
        return line;
    }
  }
  // The "+" keeps getopt_long from reordering argv, so everything from optind on is an operand in
  // its given order. A lone "-" counts as one too.
  line.operands.assign(argv + optind, argv + argc);
  // Checked on the separate words, because joining them loses where one operand ends and the next
  // begins.
  if (std::string refused = refusedAfterStandardInput(line.operands); !refused.empty()) {
    line.error = refused + std::string(kTryHelp);
    return line;
  }
  line.tail = commandTailOf(line.operands);
  // Must come before standardInputUseOf: with --checksums the operand "-" becomes "- /CKS" and is
  // accepted, where a bare "-" would be refused.
  line.error = applyChecksumOption(line);
  if (!line.error.empty()) return line;
  switch (standardInputUseOf(line.tail)) {
    case StandardInputUse::kNone:
      break;
    case StandardInputUse::kSource:
      line.sourceIsStandardInput = true;
      break;
    case StandardInputUse::kWithoutSwitch:
      line.error = std::string(kProgram) + "the source '-' (standard input) needs /CKS or /NCS\n" +
                   std::string(kTryHelp);
      break;
  }
  return line;
}

}  // namespace t2a
