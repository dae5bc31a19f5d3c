/*
 * Runs the conversion components on records held in memory, without the program around them. A
 * source is cut into trimmed items, each three items form a record, and records with element lines
 * of the right length go through the two-line check, the field cutter and the block writer. One
 * checksum object accompanies a record through all of these, so what the name adds is still there
 * when the block is written.
 */
#include "convert/support/record_runner.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/steps.h"
#include "convert/amsat_writer.h"
#include "convert/block_checksum.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/two_line_check.h"

namespace t2a::testing {

void convertRecord(const ElementRecord& record, ChecksumChoice choice, ScreenOutput& console,
                   OutputChannel& channel) {
  // A fresh checksum for each record, so no total carries over. The choice must be made before the
  // name line is summed.
  BlockChecksum checksum;
  checksum.choose(choice);
  Steps::begin(440);
  checksum.beginBlock(record.nameLine);
  Steps::begin(450);
  // Weighed once; the two-line check and the block writer both use the result.
  const ElementWeights weights = weighElementLines(record);
  const std::string_view name = TwoLineCheck::blockName(record, weights, console, checksum);
  ElementFields fields;
  FieldCutter::cut(record.line1, record.line2, fields);
  AmsatWriter writer;
  writer.writeBlock(name, fields, weights, channel, checksum);
}

namespace {

std::string itemOfLine(std::string_view line) {
  if (line.find(',') != std::string_view::npos || line.find('"') != std::string_view::npos) {
    throw std::logic_error("source line with a comma or a quote");
  }
  // For "\t ONE  " first is 2 and last is 4, which gives the 3 characters "ONE". A tab at the end
  // would stay, as only blanks are cut there.
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace

std::vector<std::string> sourceItems(std::string_view source) {
  std::vector<std::string> items;
  while (!source.empty()) {
    // Without a line feed end is npos and substr takes the rest, so an unfinished last line is
    // still an item. A final line feed adds no empty item, because the source is then empty and
    // the loop ends.
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    items.push_back(itemOfLine(line));
    if (end == std::string_view::npos) break;
    source.remove_prefix(end + 1);
  }
  return items;
}

int convertSource(std::string_view source, ChecksumChoice choice, ScreenOutput& console,
                  OutputChannel& channel) {
  const std::vector<std::string> items = sourceItems(source);
  int converted = 0;
  // One or two items left at the end are ignored: 7 items give records at 0 and 3. Adding to i
  // avoids the unsigned wrap that size() - 3 would have with fewer than 3 items.
  for (size_t i = 0; i + 3 <= items.size(); i += 3) {
    const ElementRecord record{items[i], items[i + 1], items[i + 2]};
    // Tested before the lengths, since an empty element line must end the run and not merely be
    // skipped as too short.
    if (record.nameLine.empty() || record.line1.empty() || record.line2.empty()) break;
    if (record.line1.size() != 69 || record.line2.size() != 69) {
      console.write("Unable to checksum ");
      console.write(record.nameLine);
      console.write(" - skipping it");
      console.endLine();
      continue;
    }
    convertRecord(record, choice, console, channel);
    ++converted;
  }
  return converted;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace t2a::testing
