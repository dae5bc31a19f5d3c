#include "control/conversion_driver.h"

#include "control/file_names.h"
#include "control/key_poll.h"
#include "control/results_viewer.h"
#include "convert/amsat_writer.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/omm_elements.h"
#include "convert/two_line_check.h"
#include "base/failure.h"
#include "files/file_name.h"

namespace t2a {

namespace {

constexpr std::string_view kTitle = "2-Line to Amsat format Kepler conversion by TARNO";
constexpr std::string_view kPrompt = "Source filename in full: ";
constexpr std::string_view kChecksumQuestion =
    "Do you want Amsat-format checksums on the output ? (Y/N) ";
constexpr long kElementLineLength = 69;

// The marker for "hand over to the results viewer".
constexpr StepNumber kViewer = 2000;

// The source's bytes, for the readers of formats with a grammar.
class ChannelBytes : public ByteSource {
 public:
  ChannelBytes(TextFile& files, int channel) : files_(files), channel_(channel) {}
  std::size_t read(char* data, std::size_t size) override {
    return files_.readBytes(channel_, data, size);
  }

 private:
  TextFile& files_;
  int channel_;
};

}  // namespace

void ConversionDriver::runFrom(StepNumber first) {
  StepNumber next = first;
  while (next != kEnd && next != kViewer) next = step(next);
  if (next == kViewer) ResultsViewer(console_, files_).run();
}

StepNumber ConversionDriver::step(StepNumber number) {
  switch (number) {
    case 140:
    case 160:
    case 170:
      return startUp(number);
    case 190:
      return commandTailSteps(number);
    case 280:
      return prompt();
    case 300:
      return checksumQuestion();
    case 330:
      return openFiles(number);
    case 370:
      return recordLoop();
    case 970:
      return allDone();
    default:
      raise(errc::kInternalFault);
  }
}

StepNumber ConversionDriver::startUp(StepNumber number) {
  switch (number) {
    case 140:
      Steps::begin(140);
      recordCount_.reset();
      [[fallthrough]];
    case 150:
      Steps::begin(150);
      console_.clearScreen();
      // One run at a time in a folder: a second would mix its blocks into
      // the first's and rotate the files under it.
      files_.lockFolder();
      rotateOutput();
      [[fallthrough]];
    case 160:
      Steps::begin(160);
      // Without an output file to keep there is nothing to rename.
      if (outputBefore_ == TextFile::Content::kNoFile) raise(errc::kFileNotFound);
      files_.rename(kOutputName, kBackupName);
      [[fallthrough]];
    default:
      Steps::begin(170);
      console_.endLine();
      console_.write(kTitle);
      console_.endLine();
      return 190;
  }
}

// Step 150: only a previous output that holds data replaces the backup, so
// a run that writes nothing never costs the last good output. An empty
// previous output is deleted instead; without one nothing is deleted.
void ConversionDriver::rotateOutput() {
  outputBefore_ = files_.contentOf(kOutputName);
  switch (outputBefore_) {
    case TextFile::Content::kData:
      files_.deleteFile(kBackupName);
      break;
    case TextFile::Content::kEmptyFile:
      files_.deleteFile(kOutputName);
      break;
    case TextFile::Content::kNoFile:
      break;
  }
}

// Steps 190 to 270: the source name and the checksum choice from the command
// tail, its case kept. "/" separates folders, so a switch is "/CKS" or
// "/NCS" (in any case) as the tail's last four characters, and any other
// word after a blank that begins with "/" makes the tail incompatible. The
// name is the tail without its switch and the blanks before it; blanks
// inside it stay.
StepNumber ConversionDriver::commandTailSteps(StepNumber) {
  Steps::begin(190);
  commandTail_ = commandTailSpent_ ? Text() : console_.commandTail();
  Steps::begin(200);
  if (commandTail_.empty()) return 280;
  Steps::begin(210);
  const Text last4 = rightPart(commandTail_, 4);
  const bool checksumsOn = sameNameIgnoringCase(last4, "/CKS");
  const bool checksumsOff = sameNameIgnoringCase(last4, "/NCS");
  if (!checksumsOn && !checksumsOff && findText(1, commandTail_, " /") == 0) {
    sourceName_ = commandTail_;
    return 300;
  }
  Steps::begin(220);
  if (checksumsOn) {
    checksums_ = true;
  } else {
    Steps::begin(230);
    if (checksumsOff) {
      checksums_ = false;
    } else {
      return incompatibleTail();
    }
  }
  Steps::begin(250);
  Text name = leftPart(commandTail_, static_cast<long>(commandTail_.size()) - 4);
  Steps::begin(260);
  name.erase(name.find_last_not_of(' ') + 1);
  Steps::begin(270);
  if (findText(1, name, " /") != 0) return incompatibleTail();
  sourceName_ = std::move(name);
  return 330;
}

// Step 240: nothing of the command tail is used.
StepNumber ConversionDriver::incompatibleTail() {
  Steps::begin(240);
  console_.write("Incompatible command line argument");
  console_.endLine();
  return 280;
}

// Steps 280 and 290: the prompt repeats as often as the entry is empty.
StepNumber ConversionDriver::prompt() {
  for (;;) {
    Steps::begin(280);
    sourceName_ = console_.enterItem(kPrompt);
    Steps::begin(290);
    if (!sourceName_.empty()) return 300;
    console_.write("I need the filename");
    console_.endLine();
  }
}

// Steps 300 to 320.
StepNumber ConversionDriver::checksumQuestion() {
  Steps::begin(300);
  console_.write(kChecksumQuestion);
  const Text key = pollForKey(console_, 310);
  Steps::begin(320);
  console_.write(key);
  console_.endLine();
  checksums_ = key == "Y" || key == "y";
  return 330;
}

StepNumber ConversionDriver::openFiles(StepNumber) {
  Steps::begin(330);
  // A FIFO's open waits for its writer: the screen shows what came before.
  console_.flush();
  files_.openForReading(kSourceChannel, sourceName_);
  console_.endLine();
  console_.endLine();
  console_.write("Processing data, please QRX.");
  Steps::begin(340);
  console_.write("  Records processed: ");
  console_.write(recordCount_.printed());
  // The count column is the column of the count's first character.
  countColumn_ = static_cast<std::int16_t>(console_.cursorColumn() - 3);
  countRow_ = console_.cursorRow();
  console_.endLine();
  Steps::begin(360);
  // AMSAT.KEP appears when the channel is closed, with whole blocks.
  files_.openForReplacing(kOutputChannel, kOutputName);
  files_.keepWholeBlocks(kOutputChannel);
  return 370;
}

// Steps 370 to 960, record after record, until the source ends (on to 970)
// or turns out incompatible (the end).
StepNumber ConversionDriver::recordLoop() {
  Steps::begin(370);
  // The first line that is not blank tells the format; nothing is read yet.
  format_ = sourceFormatOf(files_.firstLine(kSourceChannel, kFormatLineLength));
  if (format_ != SourceFormat::kElementLines) return ommRecordLoop();
  for (;;) {
    if (!readRecord()) return 970;
    switch (checkRecord()) {
      case RecordCheck::kIncompatible:
        return kEnd;
      case RecordCheck::kSkipped:
        break;
      case RecordCheck::kConvertible:
        convertRecord();
        showCount();
        break;
    }
  }
}

// Steps 370 and 380: false at the end of the source.
bool ConversionDriver::readRecord() {
  Steps::begin(370);
  // Blank lines after the last record are the end of the source too.
  if (files_.atEndPastBlanks(kSourceChannel)) return false;
  Steps::begin(380);
  Text* const lines[] = {&record_.nameLine, &record_.line1, &record_.line2};
  files_.readItems(kSourceChannel, lines);
  return true;
}

// Steps 390 to 430: the driver's two record checks.
ConversionDriver::RecordCheck ConversionDriver::checkRecord() {
  Steps::begin(390);
  if (record_.nameLine.empty() || record_.line1.empty() || record_.line2.empty()) {
    endIncompatible();
    return RecordCheck::kIncompatible;
  }
  Steps::begin(420);
  if (static_cast<long>(record_.line1.size()) == kElementLineLength &&
      static_cast<long>(record_.line2.size()) == kElementLineLength) {
    return RecordCheck::kConvertible;
  }
  Steps::begin(430);
  ++skipped_;
  console_.write("Unable to checksum ");
  console_.write(record_.nameLine);
  console_.write(" - skipping it");
  console_.endLine();
  return RecordCheck::kSkipped;
}

// Steps 400 and 410.
void ConversionDriver::endIncompatible() {
  Steps::begin(400);
  console_.write("Incompatible file - terminating");
  console_.endLine();
  Steps::begin(410);
  endedIncompatible_ = true;
  files_.closeAll();
  files_.deleteFile(kOutputName);
}

// Steps 380 to 960 record after record, read as the document arrives; a
// document that breaks off is an incompatible file, after the records
// before the break.
StepNumber ConversionDriver::ommRecordLoop() {
  Steps::begin(380);
  ChannelBytes bytes(files_, kSourceChannel);
  const std::optional<OmmBreak> broke = readOmm(format_, bytes, *this);
  if (!broke) return 970;
  const std::string source = sourceName_ == "-" ? "the standard input" : sourceName_;
  incompatibleCause_ = source + " line " + std::to_string(broke->line) + ": " + broke->reason;
  endIncompatible();
  return kEnd;
}

// One OMM record: skipped at step 430 when a field cannot make its text,
// else converted. OMM has no element-line checksums: nothing is flagged.
void ConversionDriver::record(const OmmRecord& omm) {
  Steps::begin(390);
  if (OmmElements::make(omm, ommName_, texts_, refusal_)) {
    convertTexts();
    showCount();
  } else {
    Steps::begin(430);
    ++skipped_;
    console_.write("Unable to convert ");
    console_.write(ommName_);
    console_.write(" - skipping it: ");
    console_.write(refusal_);
    console_.endLine();
  }
  Steps::begin(380);
}

// Steps 440 to 940 for texts made from another form.
void ConversionDriver::convertTexts() {
  Steps::begin(440);
  if (checksums_) {
    checksum_.reset();
    checksum_.addDigits(ommName_);
  }
  Steps::begin(450);
  recordCount_.increment();
  const ElementWeights weights = weighElementTexts(texts_);
  FieldCutter::take(texts_, fields_);
  ChannelOutput output(files_, kOutputChannel);
  writer_.writeBlock(ommName_, fields_, weights, checksums_, output, checksum_);
  files_.markWholeBlock(kOutputChannel);
}

// Steps 440 to 940: one converted record.
void ConversionDriver::convertRecord() {
  Steps::begin(440);
  if (checksums_) {
    checksum_.reset();
    checksum_.addDigits(record_.nameLine);
  }
  Steps::begin(450);
  recordCount_.increment();
  // Both element lines weighed once, for their two-line sums and for the
  // texts the AMSAT checksum sums from them.
  const ElementWeights weights = weighElementLines(record_);
  const std::string_view blockName =
      TwoLineCheck::blockName(record_, weights, console_, checksums_, checksum_, flaggedName_);
  FieldCutter::cut(record_.line1, record_.line2, fields_);
  ChannelOutput output(files_, kOutputChannel);
  writer_.writeBlock(blockName, fields_, weights, checksums_, output, checksum_);
  // The block's closing empty line is written: AMSAT.KEP may end here.
  files_.markWholeBlock(kOutputChannel);
}

// Steps 950 and 960: the count at its saved position, then the cursor back.
void ConversionDriver::showCount() {
  Steps::begin(950);
  std::int16_t returnColumn = console_.cursorColumn();
  std::int16_t returnRow = console_.cursorRow();
  Steps::begin(960);
  console_.placeCursor(countRow_, countColumn_);
  console_.write(recordCount_.printed());
  console_.placeCursor(returnRow, returnColumn);
}

StepNumber ConversionDriver::allDone() {
  Steps::begin(970);
  console_.write("All done");
  console_.endLine();
  allDoneWritten_ = true;
  files_.closeAll();
  return kViewer;
}

}  // namespace t2a
