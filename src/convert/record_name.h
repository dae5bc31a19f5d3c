// The names of records: a name item without the line number "0 " that
// Space-Track's three-line files put before it, and the name of a record
// that has no name line.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace t2a {

// A name item that is "0", one or more blanks and anything else names what
// follows the blanks ("0 ISS (ZARYA)" is "ISS (ZARYA)", "0 0 SAT" is
// "0 SAT"); any other item is its own name ("0", "0-1 DEB", "00 X").
inline std::string_view nameAfterLineNumber(std::string_view nameItem) {
  if (nameItem.size() < 3 || nameItem[0] != '0' || nameItem[1] != ' ') return nameItem;
  const std::size_t name = nameItem.find_first_not_of(' ', 1);
  return name == std::string_view::npos ? nameItem : nameItem.substr(name);
}

// The name of a record without a name line, from its catalogue text as the
// block writes it: without its leading and trailing blanks and, when only
// digits are left, without leading zeros ("00005" is "5", "00000" is "0");
// the text itself when it is all blanks.
Text nameOfUnnamedRecord(std::string_view catalogueText);

}  // namespace t2a
