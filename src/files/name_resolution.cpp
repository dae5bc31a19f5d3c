/*
 * Builds a host path from a normalised full path by walking its components from first to last.
 * Each step lists the folder reached so far and picks the entry the component names, so every
 * listing depends on the spellings chosen before it. The first component without a match ends the
 * listing, and the rest are appended as given. fullPathOf makes the full path that resolvePath
 * takes.
 */
#include "files/name_resolution.h"

#include <cerrno>
#include <optional>

#include "base/failure.h"

namespace t2a {

namespace {

// The entry a component names: an exact match first, else the first entry
// in byte order that matches without regard to case.
std::optional<std::string> matchEntry(const std::vector<HostFiles::Entry>& entries,
                                      const std::string& component) {
  std::optional<std::string> found;
  for (const HostFiles::Entry& entry : entries) {
    if (entry.name == component) return entry.name;
    if (sameNameIgnoringCase(entry.name, component) && (!found || entry.name < *found)) {
      found = entry.name;
    }
  }
  return found;
}

}  // namespace

ResolvedPath resolvePath(HostFiles& host, const FullPath& fullPath, size_t count) {
  ResolvedPath resolved;
  bool matching = true;
  std::vector<HostFiles::Entry> entries;
  const auto append = [&](const std::string& component) {
    // An absolute path has a slash before its first component too, a relative one only between
    // components: "/a/b" against "a/b".
    if (!fullPath.relative || !resolved.path.empty()) resolved.path += '/';
    resolved.path += component;
  };
  const std::string top = fullPath.relative ? "." : "/";
  for (size_t i = 0; i < count; ++i) {
    std::string component = fullPath.components[i];
    // A folder above the current one is no entry of a listing.
    if (component == "..") {
      append(component);
      continue;
    }
    if (matching) {
      int error = host.listDirectory(resolved.path.empty() ? top : resolved.path, entries);
      std::optional<std::string> match;
      if (error == 0) match = matchEntry(entries, component);
      if (match) {
        component = *match;
        if (i + 1 == count) {
          for (const HostFiles::Entry& entry : entries) {
            if (entry.name == component) {
              resolved.namesDirectory = entry.kind == HostFiles::EntryKind::kDirectory;
            }
          }
        }
      } else {
        matching = false;
        // A folder is missing when the listing says so, or when an unmatched component has others
        // after it. With a count of 3, no match at i = 1 gives 2 < 3 and sets the flag; at i = 2,
        // 3 < 3 leaves it false.
        bool dirGone = error == ENOENT || error == ENOTDIR || (error == 0 && i + 1 < count);
        resolved.directoryMissing = dirGone;
      }
    }
    append(component);
  }
  if (resolved.path.empty()) resolved.path = top;
  return resolved;
}

ResolvedPath resolvePath(HostFiles& host, const FullPath& fullPath) {
  return resolvePath(host, fullPath, fullPath.components.size());
}

FullPath fullPathOf(HostFiles& host, std::string_view name, bool keepCase) {
  std::string currentDirectory;
  if (isRelativeName(name) && host.currentDirectory(currentDirectory) != 0) {
    raise(errc::kDeviceUnavailable);
  }
  return normaliseName(name, currentDirectory, keepCase);
}

}  // namespace t2a
