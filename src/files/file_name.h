// The name rules of this host: a name typed by the user or used by the
// system becomes a full path before any file operation. Pure: the current
// directory is handed in, nothing is looked up.
//
// C: is the drive, and it is the root of the host's file system; no other
// drive exists. "\" and "/" both separate components. Letters a-z in the
// name are made A-Z; matching the path against the names stored on the host
// without regard to case is done later, by the file layer. Names are long:
// there is no 8 + 3 shortening and no rule about dots beyond "." and "..".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace t2a {

// The longest host path a name may give, the terminating zero not counted
// (the host's PATH_MAX less one).
inline constexpr std::size_t kMaxFullPathLength = 4095;

// A full path: its components from the root, "." and ".." already resolved.
// The components that came from the current directory are the host's own
// bytes; those that came from the name are upper-cased.
struct FullPath {
  std::vector<std::string> components;
  // The components lead from the current directory, not from the root: a
  // relative name with no current directory given. Leading ".." components
  // then stay, for the host to follow.
  bool relative = false;

  // True when the last component holds "*" or "?".
  bool isPattern() const;
  // The path as the host spells it: "/" before every component, "/" alone
  // for the root; a relative path with "/" between its components, "." for
  // the current directory itself.
  std::string hostPath() const;
};

// True for a name of five or more bytes whose fifth byte is ":" and whose
// first four, upper-cased, are KYBD, SCRN, CONS, COM1, COM2, LPT1, LPT2, LPT3
// or PIPE.
bool isDeviceName(std::string_view name);

// True when the name's full path begins with the current directory: the
// part after any drive is empty or does not begin with a separator.
bool isRelativeName(std::string_view name);

// Turns a name into its full path. currentDirectory is the host's current
// directory, an absolute host path ("/" separated), used only for a relative
// name; when it is empty a relative name gives a relative path. Raises 68 for a drive other than
// C:, 64 for a forbidden byte (below 20h or one of " + , : ; < = > [ ] |), for ".." above the root
// and for a host path longer than kMaxFullPathLength. Patterns are accepted; the caller rejects
// them where they are not allowed. With `keepCase` the components from the name keep the case
// typed.
FullPath normaliseName(std::string_view name, std::string_view currentDirectory,
                       bool keepCase = false);

// a-z and A-Z compared as the same letter; every other byte as itself.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace t2a
