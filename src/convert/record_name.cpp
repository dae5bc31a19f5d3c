/*
 * Trims a catalogue text to a record name and cuts leading zeros only from one made wholly of
 * digits.
 */
#include "convert/record_name.h"

#include <algorithm>

namespace t2a {

Text nameOfUnnamedRecord(std::string_view catalogueText) {
  const std::size_t first = catalogueText.find_first_not_of(' ');
  if (first == std::string_view::npos) return Text(catalogueText);
  std::string_view name =
      catalogueText.substr(first, catalogueText.find_last_not_of(' ') + 1 - first);
  if (std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
    const std::size_t digit = name.find_first_not_of('0');
    // With zeros only there is no first nonzero digit, so the last zero stays.
    name = digit == std::string_view::npos ? name.substr(name.size() - 1) : name.substr(digit);
  }
  return Text(name);
}

}  // namespace t2a
