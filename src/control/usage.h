// The command lines that ask about the program instead of running it:
// --help (or -h) and --version (or -V), each as the whole command tail, in
// any case. They are answered before anything else is touched: no file, no
// screen clearing, no raw keyboard mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace t2a {

// "tle2amsat" and the version, as one line.
std::string versionLine();

// The text the command line asks for (the usage text or the version line),
// or nothing when it asks for a run. `arguments` are the program's
// arguments after its name.
std::optional<std::string> informationRequested(const std::vector<std::string>& arguments);

}  // namespace t2a
