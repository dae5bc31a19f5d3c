#include "convert/amsat_writer.h"

#include <array>
#include <cstring>
#include <string>

#include "base/short_copy.h"
#include "base/steps.h"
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

// One line of the block gathered in place, so that the channel receives it
// as one item and then its line end. A piece that does not fit follows what
// was gathered straight away, so the bytes and their order are always those
// of writing the pieces one by one.
class LineWriter {
 public:
  explicit LineWriter(OutputChannel& channel) : channel_(channel) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void text(std::string_view piece) {
    if (piece.size() > sizeof buffer_ - fill_) {
      flush();
      channel_.write(piece);
      return;
    }
    copyShort(buffer_ + fill_, piece.data(), piece.size());
    fill_ += piece.size();
  }
  // (n modulo 255) blanks when n is above 0, as the channel writes them.
  void blanks(std::int16_t n) {
    if (n <= 0) return;
    const size_t count = static_cast<size_t>(n % 255);
    if (count > sizeof buffer_ - fill_) flush();
    std::memset(buffer_ + fill_, ' ', count);
    fill_ += count;
  }
  // Hands what was gathered to the channel.
  void flush() {
    if (fill_ != 0) channel_.write(std::string_view(buffer_, fill_));
    fill_ = 0;
  }
  void endLine() {
    flush();
    channel_.endLine();
  }

 private:
  OutputChannel& channel_;
  char buffer_[320];  // room for 254 blanks and the longest label and field
  size_t fill_ = 0;
};

// Begins `step` and writes label, run of blanks, field and suffix of one line.
void writeLine(OutputChannel& channel, StepNumber step, std::string_view label,
               std::int16_t blanks, std::string_view field, std::string_view suffix = {}) {
  Steps::begin(step);
  LineWriter line(channel);
  line.text(label);
  line.blanks(blanks);
  line.text(field);
  line.text(suffix);
  line.endLine();
}

// The fixed parts of a line with a template field: the label and its run
// of blanks ((n modulo 255) of them when n is above 0, as the channel writes
// them) and the suffix, each held padded so that it moves in one piece.
struct LineForm {
  std::array<char, 32> prefix{};
  std::size_t prefixSize = 0;
  std::array<char, 16> suffix{};
  std::size_t suffixSize = 0;
};

constexpr LineForm lineForm(std::string_view label, int blanks, std::string_view suffix = {}) {
  LineForm form;
  const int count = blanks > 0 ? blanks % 255 : 0;
  for (char c : label) form.prefix[form.prefixSize++] = c;
  for (int i = 0; i < count; ++i) form.prefix[form.prefixSize++] = ' ';
  for (char c : suffix) form.suffix[form.suffixSize++] = c;
  return form;
}

constexpr LineForm kEpochLine = lineForm("Epoch time:", 6);
constexpr LineForm kInclinationLine = lineForm("Inclination:", 4, " deg");
constexpr LineForm kNodeLine = lineForm("RA of node:", 5, " deg");
constexpr LineForm kEccentricityLine = lineForm("Eccentricity: ", 0);
constexpr LineForm kPerigeeLine = lineForm("Arg of perigee: ", 0, " deg");
constexpr LineForm kAnomalyLine = lineForm("Mean anomaly:   ", 0, " deg");
constexpr LineForm kMotionLine = lineForm("Mean motion:", 0, " rev/day");
constexpr LineForm kRevolutionLine = lineForm("Epoch rev:", 11);
constexpr LineForm kChecksumLine = lineForm("Checksum:", 12);

// Begins `step` and writes the line of `form` with its rendered field, as
// one item and the line end: three fixed-size moves make the item.
void writeLine(OutputChannel& channel, StepNumber step, const LineForm& form,
               const FieldTemplate::Rendered& field) {
  static_assert(FieldTemplate::kRenderRoom >= 32 && FieldTemplate::kLongestText <= 32);
  Steps::begin(step);
  char line[32 + 32 + 16];
  char* next = line;
  std::memcpy(next, form.prefix.data(), 32);
  next += form.prefixSize;
  std::memcpy(next, field.bytes.data(), 32);
  next += field.size;
  std::memcpy(next, form.suffix.data(), 16);
  next += form.suffixSize;
  channel.write(std::string_view(line, static_cast<std::size_t>(next - line)));
  channel.endLine();
}

// Steps 780 and 790: the number text of the decay rate, shortened to its
// first 7 and last 4 characters when longer than 10.
Text decayTextOf(float decayRate) {
  Steps::begin(780);
  Text text = NumberText::format(decayRate);
  if (text.size() > 10) {
    Steps::begin(790);
    text.erase(7, text.size() - 11);  // its first 7 and last 4 characters, in place
  }
  return text;
}

// Steps 800 and 810: line 11; with checksums on, the constant 2 at 810.
void writeDecayLine(OutputChannel& channel, std::string_view decayText, bool checksums,
                    AmsatChecksum& checksum) {
  Steps::begin(800);
  LineWriter line(channel);
  line.text("Decay rate:");
  line.blanks(static_cast<std::int16_t>(15 - static_cast<long>(decayText.size())));
  line.text(templates().text.render(decayText));
  line.flush();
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
  checksum.addDigitsAtSteps(summed, 830, 10);
  writeLine(channel, 940, kChecksumLine, templates().whole.renderInPlace(checksum.total()));
  channel.endLine();
}

}  // namespace

void AmsatWriter::writeBlock(const Text& blockName, const ElementFields& fields,
                             const ChecksumChoice& choice, OutputChannel& channel,
                             AmsatChecksum& checksum) {
  const BlockTemplates& t = templates();
  const bool checksums = checksumsOn(choice);
  Steps::begin(690);
  {
    LineWriter line(channel);
    line.text("Satellite: ");
    line.text(blockName);
    line.endLine();
    line.text("Catalog number: ");
    line.text(fields.catalogueText);
    line.endLine();
  }
  writeLine(channel, 700, kEpochLine, t.epoch.renderInPlace(fields.epoch));
  writeLine(channel, 710, "Element set:", 4, NumberText::formatPrinted(fields.setNumber));
  writeLine(channel, 720, kInclinationLine, t.angle.renderInPlace(fields.inclination));
  writeLine(channel, 730, kNodeLine, t.angle.renderInPlace(fields.node));
  const FieldTemplate::Rendered eccentricityField = t.eccentricity.renderInPlace(fields.eccentricity);
  writeLine(channel, 740, kEccentricityLine, eccentricityField);
  writeLine(channel, 750, kPerigeeLine, t.angle.renderInPlace(fields.perigee));
  writeLine(channel, 760, kAnomalyLine, t.angle.renderInPlace(fields.anomaly));
  writeLine(channel, 770, kMotionLine, t.epoch.renderInPlace(fields.motion));
  const Text decayText = decayTextOf(fields.decayRate);
  writeDecayLine(channel, decayText, checksums, checksum);
  writeLine(channel, 820, kRevolutionLine, t.whole.renderInPlace(fields.revolution));
  if (!checksums) {
    Steps::begin(830);
    channel.endLine();
    return;
  }
  writeChecksumEnd(channel, fields, eccentricityField.view(), decayText, checksum);
}

}  // namespace t2a
