// The names of the output file and its backup, in the current directory.
#pragma once

#include "files/own_files.h"

namespace t2a {

inline constexpr ExactName kOutputName{"AMSAT.KEP"};
inline constexpr ExactName kBackupName{"AMSAT.BAK"};

}  // namespace t2a
