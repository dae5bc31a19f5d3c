// What --help and --version write: the usage text and the version text.
// They are answered before anything else is touched: no file, no folder
// change, no screen clearing, no raw keyboard mode.
#pragma once

#include <string>
#include <string_view>

namespace t2a {

// The usage text, "Usage:" its first word.
std::string_view usageText();

// "tle2amsat" and the version, then the copyright and the licence.
std::string versionText();

}  // namespace t2a
