// Names matched against the host's folder listings: the components of a
// full path resolved without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_name.h"
#include "files/host_files.h"

namespace t2a {

// A full path after its components were matched against the host's
// entries.
struct ResolvedPath {
  std::string path;
  bool directoryMissing = false;
  bool namesDirectory = false;  // the last component is an existing directory
};

// Resolves the first `count` components of a full path (all of them when
// no count is given). Each takes the entry of the exact name, else the
// first in byte order that matches without regard to case. Components that
// cannot be matched (or whose directory cannot be listed) keep the spelling
// of the full path, so the host then reports what is missing.
ResolvedPath resolvePath(HostFiles& host, const FullPath& fullPath, std::size_t count);
ResolvedPath resolvePath(HostFiles& host, const FullPath& fullPath);

// The name rules, with the current directory fetched only when the name
// needs it (68 when it cannot be obtained).
FullPath fullPathOf(HostFiles& host, std::string_view name, bool keepCase = false);

}  // namespace t2a
