#include "convert/amsat_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/byte_lanes.h"
#include "base/steps.h"
#include "numtext/field_template.h"
#include "numtext/number_text.h"

namespace t2a {

namespace {

// The templates of the block, read once, when the program starts.
struct BlockTemplates {
  FieldTemplate epoch = FieldTemplate::parse("#####.########");
  FieldTemplate angle = FieldTemplate::parse("#####.####");
  FieldTemplate eccentricity = FieldTemplate::parse("####.#######");
  FieldTemplate whole = FieldTemplate::parse("#####");
};

const BlockTemplates kTemplates;

// One block assembled in place, and where the bytes of each step begin.
class BlockText {
 public:
  using Starts = std::array<StepStart, AmsatWriter::kMostSteps>;

  // `expected`: the bytes the block is expected to take.
  BlockText(std::vector<char>& bytes, Starts& starts, std::size_t expected)
      : bytes_(bytes), starts_(starts) {
    if (bytes_.size() < expected) bytes_.resize(expected);
    data_ = bytes_.data();
    capacity_ = bytes_.size();
  }

  // What follows is written by step `step`; a block has at most kMostSteps.
  void step(StepNumber step) { starts_[count_++] = {size_, step}; }
  [[gnu::always_inline]] void put(std::string_view text) {
    copyShort(room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void endLine() { put("\r\n"); }
  // The label, the text and the line end.
  void textLine(std::string_view label, std::string_view text) {
    char* out = room(label.size() + text.size() + 2);
    out = copied(label, out);
    out = copied(text, out);
    out = copied("\r\n", out);
    endAt(out);
  }
  // The lines below take at most kLineRoom bytes each, which the block's room
  // holds per step, so they are written without looking for room.
  static constexpr std::size_t kLongestPiece = 21;
  static constexpr std::size_t kLineRoom = 2 * kLongestPiece + NumberText::kLongestText + 4;
  static_assert(NumberText::kLongestText >= FieldTemplate::kLongestText);

  // The label, the printed number text of a double and the line end.
  template <std::size_t n>
  void printedLine(const char (&label)[n], const FieldNumber& number) {
    char* out = number.writePrinted(piece(label, end()));
    endAt(piece("\r\n", out));
  }
  // The label, the field of an integer, the line end and an empty line.
  template <std::size_t n>
  void integerLines(const char (&label)[n], const FieldTemplate& form, std::int32_t value) {
    char* out = form.render(value, piece(label, end()));
    endAt(piece("\r\n\r\n", out));
  }
  // Begins `at`: the label, the field of a double, the suffix, the line end.
  template <std::size_t n, std::size_t m = 1>
  void line(StepNumber at, const char (&label)[n], const FieldTemplate& form,
            const FieldNumber& number, const char (&suffix)[m] = "") {
    step(at);
    char* out = number.render(form, piece(label, end()));
    endAt(piece("\r\n", piece(suffix, out)));
  }

  std::size_t stepCount() const { return count_; }
  // The bytes step `i` wrote; valid until more is put.
  std::string_view part(std::size_t i) const {
    const std::size_t stop = i + 1 < count_ ? starts_[i + 1].offset : size_;
    return std::string_view(data_ + starts_[i].offset, stop - starts_[i].offset);
  }

  // Everything at once, its steps counted already.
  void writeCounted(OutputChannel& channel) const {
    Steps::resume(starts_[count_ - 1].step);
    channel.write(std::string_view(data_, size_), std::span(starts_.data(), count_));
  }
  // Steps `first` to `end` (not included), each begun and writing its bytes.
  void writeEachStep(OutputChannel& channel, std::size_t first, std::size_t end) const {
    for (std::size_t i = first; i < end; ++i) {
      Steps::begin(starts_[i].step);
      channel.write(part(i), std::span(&starts_[i], 1));
    }
  }

 private:
  // The bytes now end at `out`, within the room found for them.
  void endAt(const char* out) { size_ = static_cast<std::size_t>(out - data_); }
  static char* copied(std::string_view text, char* out) {
    copyShort(out, text.data(), text.size());
    return out + text.size();
  }
  template <std::size_t n>
  static char* piece(const char (&text)[n], char* out) {
    static_assert(n - 1 <= kLongestPiece, "a label or suffix of a line's room");
    std::memcpy(out, text, n - 1);
    return out + (n - 1);
  }
  char* end() const { return data_ + size_; }
  char* room(std::size_t n) {
    if (n > capacity_ - size_) grow(n);
    return data_ + size_;
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    bytes_.resize(2 * (size_ + n));
    data_ = bytes_.data();
    capacity_ = bytes_.size();
  }

  std::vector<char>& bytes_;
  Starts& starts_;
  char* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  std::size_t count_ = 0;
};

// What a block takes beside its name: at most one line per step.
constexpr std::size_t kRoomBesideTheName = AmsatWriter::kMostSteps * BlockText::kLineRoom;

// Step 940: the "Checksum:" line and the empty line.
void checksumLine(BlockText& block, std::int16_t total) {
  block.step(940);
  block.integerLines("Checksum:            ", kTemplates.whole, total);
}

// What the checksum sums of lines 1 to 12, and the place of step 820.
struct BlockLines {
  std::string_view decayText;     // in the block's bytes: valid until more is put
  std::string_view eccentricity;  // the same
  std::size_t revolutionStep;
};

// Steps 690 to 820: lines 1 to 12 into `block`.
BlockLines assembleLines(BlockText& block, std::string_view blockName,
                         const ElementFields& fields) {
  const BlockTemplates& t = kTemplates;
  BlockLines lines;
  block.step(690);
  block.textLine("Satellite: ", blockName);
  block.textLine("Catalog number: ", fields.catalogueText());
  block.line(700, "Epoch time:      ", t.epoch, fields.epoch);
  block.step(710);
  block.printedLine("Element set:    ", fields.setNumber);
  block.line(720, "Inclination:    ", t.angle, fields.inclination, " deg");
  block.line(730, "RA of node:     ", t.angle, fields.node, " deg");
  constexpr char kEccentricityLabel[] = "Eccentricity: ";
  block.line(740, kEccentricityLabel, t.eccentricity, fields.eccentricity);
  const std::size_t eccentricityStep = block.stepCount() - 1;
  block.line(750, "Arg of perigee: ", t.angle, fields.perigee, " deg");
  block.line(760, "Mean anomaly:   ", t.angle, fields.anomaly, " deg");
  block.line(770, "Mean motion:", t.epoch, fields.motion, " rev/day");
  // Steps 780 and 790: the number text of the decay rate, shortened to its
  // first 7 and last 4 characters when longer than 10 (it is at most 13).
  block.step(780);
  char decay[NumberText::kLongestText];
  const char* decayEnd = fields.decay.writeSingle(decay);
  std::size_t decaySize = static_cast<std::size_t>(decayEnd - decay);
  if (decaySize > 10) {
    block.step(790);
    std::memmove(decay + 7, decay + decaySize - 4, 4);
    decaySize = 11;
  }
  block.step(800);
  block.put(std::string_view("Decay rate:               ", 26 - decaySize));  // the text ends at 26
  block.put(std::string_view(decay, decaySize));
  const std::size_t decayStep = block.stepCount() - 1;
  block.step(810);
  block.put(" rev/day^2");
  block.endLine();
  lines.revolutionStep = block.stepCount();
  block.line(820, "Epoch rev:           ", t.whole, fields.revolution);
  // The decay text ends step 800 at column 26; the eccentricity field lies
  // between its label and the line end.
  lines.decayText = block.part(decayStep).substr(26 - decaySize);
  const std::string_view eccentricityLine = block.part(eccentricityStep);
  constexpr std::size_t kLabelSize = sizeof kEccentricityLabel - 1;
  lines.eccentricity =
      eccentricityLine.substr(kLabelSize, eccentricityLine.size() - kLabelSize - 2);
  return lines;
}

// Each step begun: lines 1 to 12, the fields summed (830 to 930), then 940.
[[gnu::cold]] void writeSummingEachStep(BlockText& block, const BlockLines& lines,
                                        const ElementFields& fields, OutputChannel& channel,
                                        BlockChecksum& checksum) {
  block.writeEachStep(channel, 0, lines.revolutionStep);
  checksum.addConstant();
  block.writeEachStep(channel, lines.revolutionStep, block.stepCount());
  checksum.addFieldsEachStep(fields, lines.eccentricity, lines.decayText);
  const std::size_t last = block.stepCount();
  checksumLine(block, checksum.total());
  block.writeEachStep(channel, last, block.stepCount());
}

}  // namespace

void AmsatWriter::writeBlock(std::string_view blockName, const ElementFields& fields,
                             const ElementWeights& weights, OutputChannel& channel,
                             BlockChecksum& checksum) {
  BlockText block(bytes_, starts_, blockName.size() + kRoomBesideTheName);
  const BlockLines lines = assembleLines(block, blockName, fields);
  if (!checksum.on()) {
    block.step(830);
    block.endLine();
    // A failing write names the step of its byte either way.
    Steps::atOnceOrEach(
        static_cast<int>(block.stepCount()), true, [&] { block.writeCounted(channel); },
        [&] { block.writeEachStep(channel, 0, block.stepCount()); });
    return;
  }
  const BlockChecksum::FieldSum sum =
      BlockChecksum::sumOfFields(fields, weights, lines.eccentricity, lines.decayText);
  // The block's steps, the sums' and 940.
  const int steps = static_cast<int>(block.stepCount()) + sum.steps + 1;
  Steps::atOnceOrEach(
      steps, checksum.fitsAtOnce(sum),
      [&] {
        checksum.addAtOnce(sum);
        checksumLine(block, checksum.total());
        block.writeCounted(channel);
      },
      [&] { writeSummingEachStep(block, lines, fields, channel, checksum); });
}

}  // namespace t2a
