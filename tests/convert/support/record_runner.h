// A test-only driver for the conversion components: steps 440 to 940 for one
// record, and a whole source file taken three items at a time, as the
// conversion driver runs them (without screen placement or files).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "convert/element_record.h"

namespace t2a::testing {

// Steps 440 to 940 of one record that passed the record checks: with
// checksums on the total is cleared and the name line summed (440), then the
// two-line check (the driver's 450 is begun here too), the field cutter and
// the block writer.
void convertRecord(const ElementRecord& record, ChecksumChoice choice, ScreenOutput& console,
                   OutputChannel& channel);

// The items of a source with LF (or CR LF) line ends: each line without the
// blanks and tabs before it and the blanks after it. The sources used here
// hold no commas or quotes; a line with one is refused (std::logic_error).
std::vector<std::string> sourceItems(std::string_view source);

// Converts every record of the source: an element line not 69 characters
// long gets the skip message on the console instead. Returns the number of
// records converted. Stops at a record with an empty item, as the driver's
// incompatible-file end does.
int convertSource(std::string_view source, ChecksumChoice choice, ScreenOutput& console,
                  OutputChannel& channel);

// Reads a whole file; throws std::runtime_error when it cannot.
std::string readFile(const std::string& path);

}  // namespace t2a::testing
