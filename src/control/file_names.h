// The names of the output file and its backup, in the current directory.
#pragma once

#include <string_view>

namespace t2a {

inline constexpr std::string_view kOutputName = "AMSAT.KEP";
inline constexpr std::string_view kBackupName = "AMSAT.BAK";

}  // namespace t2a
