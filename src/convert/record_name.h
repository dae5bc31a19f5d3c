// The names of records: a name item without the line number "0 " that
// Space-Track's three-line files put before it.
#pragma once

#include <cstddef>
#include <string_view>

namespace t2a {

// A name item that is "0", one or more blanks and anything else names what
// follows the blanks ("0 ISS (ZARYA)" is "ISS (ZARYA)", "0 0 SAT" is
// "0 SAT"); any other item is its own name ("0", "0-1 DEB", "00 X").
inline std::string_view nameAfterLineNumber(std::string_view nameItem) {
  if (nameItem.size() < 3 || nameItem[0] != '0' || nameItem[1] != ' ') return nameItem;
  const std::size_t name = nameItem.find_first_not_of(' ', 1);
  return name == std::string_view::npos ? nameItem : nameItem.substr(name);
}

}  // namespace t2a
