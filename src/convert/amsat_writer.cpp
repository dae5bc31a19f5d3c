#include "convert/amsat_writer.h"

#include <string>

#include "io/steps.h"
#include "numtext/field_template.h"
#include "numtext/number_text.h"

namespace t2a {

namespace {

// The templates of the block, read once.
struct BlockTemplates {
  FieldTemplate epoch = FieldTemplate::parse("#####.########");
  FieldTemplate angle = FieldTemplate::parse("#####.####");
  FieldTemplate eccentricity = FieldTemplate::parse("####.#######");
  FieldTemplate whole = FieldTemplate::parse("#####");
  FieldTemplate text = FieldTemplate::parse("&");
};

const BlockTemplates& templates() {
  static const BlockTemplates kTemplates;
  return kTemplates;
}

// Begins `step` and writes label, run of blanks, field and suffix of one line.
void writeLine(OutputChannel& channel, StepNumber step, std::string_view label,
               std::int16_t blanks, std::string_view field, std::string_view suffix = {}) {
  Steps::begin(step);
  channel.write(label);
  channel.writeBlanks(blanks);
  channel.write(field);
  if (!suffix.empty()) channel.write(suffix);
  channel.endLine();
}

// Steps 780 and 790: the number text of the decay rate, shortened to its
// first 7 and last 4 characters when longer than 10.
Text decayTextOf(float decayRate) {
  Steps::begin(780);
  Text text = NumberText::format(decayRate);
  if (text.size() > 10) {
    Steps::begin(790);
    text = concat(leftPart(text, 7), rightPart(text, 4));
  }
  return text;
}

// Steps 800 and 810: line 11; with checksums on, the constant 2 at 810.
void writeDecayLine(OutputChannel& channel, std::string_view decayText, bool checksums,
                    AmsatChecksum& checksum) {
  Steps::begin(800);
  channel.write("Decay rate:");
  channel.writeBlanks(static_cast<std::int16_t>(15 - static_cast<long>(decayText.size())));
  channel.write(templates().text.render(decayText));
  Steps::begin(810);
  channel.write(" rev/day^2");
  channel.endLine();
  if (checksums) checksum.add(2);
}

// Steps 830 to 940 with checksums on: the field texts, the eccentricity and
// the decay text as written, then the "Checksum:" line and the empty line.
void writeChecksumEnd(OutputChannel& channel, const ElementFields& fields,
                      std::string_view eccentricityField, std::string_view decayText,
                      AmsatChecksum& checksum) {
  const std::string_view summed[] = {
      fields.catalogueText, fields.epochText,  fields.setText,    fields.inclinationText,
      fields.nodeText,      eccentricityField, fields.perigeeText, fields.anomalyText,
      fields.motionText,    decayText,         fields.revolutionText,
  };
  StepNumber step = 830;
  for (std::string_view text : summed) {
    Steps::begin(step);
    checksum.addDigits(text);
    step += 10;
  }
  writeLine(channel, 940, "Checksum:", 12, templates().whole.render(checksum.total()));
  channel.endLine();
}

}  // namespace

void AmsatWriter::writeBlock(const Text& blockName, const ElementFields& fields,
                             const ChecksumChoice& choice, OutputChannel& channel,
                             AmsatChecksum& checksum) {
  const BlockTemplates& t = templates();
  const bool checksums = checksumsOn(choice);
  Steps::begin(690);
  channel.write("Satellite: ");
  channel.write(blockName);
  channel.endLine();
  channel.write("Catalog number: ");
  channel.write(fields.catalogueText);
  channel.endLine();
  writeLine(channel, 700, "Epoch time:", 6, t.epoch.render(fields.epoch));
  writeLine(channel, 710, "Element set:", 4, NumberText::formatPrinted(fields.setNumber));
  writeLine(channel, 720, "Inclination:", 4, t.angle.render(fields.inclination), " deg");
  writeLine(channel, 730, "RA of node:", 5, t.angle.render(fields.node), " deg");
  const std::string eccentricityField = t.eccentricity.render(fields.eccentricity);
  writeLine(channel, 740, "Eccentricity: ", 0, eccentricityField);
  writeLine(channel, 750, "Arg of perigee: ", 0, t.angle.render(fields.perigee), " deg");
  writeLine(channel, 760, "Mean anomaly:   ", 0, t.angle.render(fields.anomaly), " deg");
  writeLine(channel, 770, "Mean motion:", 0, t.epoch.render(fields.motion), " rev/day");
  const Text decayText = decayTextOf(fields.decayRate);
  writeDecayLine(channel, decayText, checksums, checksum);
  writeLine(channel, 820, "Epoch rev:", 11, t.whole.render(fields.revolution));
  if (!checksums) {
    Steps::begin(830);
    channel.endLine();
    return;
  }
  writeChecksumEnd(channel, fields, eccentricityField, decayText, checksum);
}

}  // namespace t2a
