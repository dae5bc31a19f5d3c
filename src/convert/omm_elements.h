// The element texts of an OMM record: its numbers' texts rounded in
// decimal to the widths of the element lines' columns, as the publisher of
// both forms writes the three-line form of the same record.
#pragma once

#include <string>

#include "base/omm_record.h"
#include "base/text.h"
#include "convert/element_record.h"

namespace t2a {

class OmmElements {
 public:
  // The record's name (OBJECT_NAME without its outer blanks, or the
  // catalogue number's digits without leading zeros when it is empty) into
  // `name`, and its element texts into `texts`. False when a field is
  // missing or cannot make its text: `refusal` then names it and its value
  // ("ECCENTRICITY 1.2", "EPOCH missing"); `name` is what is known of it.
  static bool make(const OmmRecord& record, Text& name, ElementTexts& texts, std::string& refusal);
};

}  // namespace t2a
