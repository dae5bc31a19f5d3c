// The command line: the options first, read by getopt_long up to the first
// operand (or "--"), then the operands, which make the command tail. The
// messages for a line that is not understood are written here, word for
// word as GNU getopt writes them, so that they never depend on the C
// library's locale or its own spelling of the program's name.
#pragma once

#include <getopt.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace t2a {

// The exit status of a command line that was not understood.
inline constexpr int kCommandLineNotUnderstood = 2;

struct CommandLine {
  enum class Request { kRun, kHelp, kVersion };

  Request request = Request::kRun;
  // The folders of -C, in the order given; each is entered from the last.
  std::vector<std::string> directories;
  // The words after the options.
  std::vector<std::string> operands;
  // The command tail they make (commandTailOf), with the short form of a
  // checksum option as its last word when it has no switch of its own.
  std::string tail;
  // The tail names "-" with its switch: the source is the standard input.
  bool sourceIsStandardInput = false;
  // --checksums (true) or --no-checksums (false): the checksum question
  // answered for the whole run.
  std::optional<bool> checksums;
  // -q, --quiet: no title and no running count on a redirected output, no
  // running count on a terminal.
  bool quiet = false;
  // When the line is not understood: the lines for the standard error.
  std::string error;
};

// The command tail that `operands` make: joined by single blanks, leading
// blanks removed, the case kept.
std::string commandTailOf(const std::vector<std::string>& operands);

// Reads the program's arguments (argv as main() has them). -h and -V are
// answered as soon as they are met, as GNU tools do: what follows them is
// not looked at.
CommandLine parseCommandLine(int argc, char** argv);

// The message line for an option that getopt_long refused: `result` is what
// it returned ('?' or, with ":" leading the short options, ':'), `refused`
// its optopt, `word` the argument the option was in (argv[optind - 1]).
std::string refusedOptionMessage(int result, int refused, std::string_view word,
                                 std::span<const option> longOptions);

// What a command tail makes of the source name "-", cut from the tail as the
// driver cuts it: the standard input when a switch follows it; a tail that
// is "-" alone would leave the checksum question to the input the source
// is read from, and is refused.
enum class StandardInputUse { kNone, kSource, kWithoutSwitch };
StandardInputUse standardInputUseOf(std::string_view tail);

// The switch that ends a command tail, as the driver reads it (its last
// four characters, in any case): true for /CKS, false for /NCS, nothing
// without one.
std::optional<bool> tailSwitchOf(std::string_view tail);

}  // namespace t2a
