#include "control/conversion_driver.h"

#include <utility>

#include "base/failure.h"
#include "control/file_names.h"
#include "control/key_poll.h"
#include "control/results_viewer.h"
#include "convert/amsat_writer.h"
#include "convert/catalogue_text.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/omm_elements.h"
#include "convert/record_name.h"
#include "convert/two_line_check.h"
#include "files/file_name.h"

namespace t2a {

namespace {

constexpr std::string_view kTitle = "2-Line to Amsat format Kepler conversion by TARNO";
constexpr std::string_view kPrompt = "Source filename in full: ";
constexpr std::string_view kChecksumQuestion =
    "Do you want Amsat-format checksums on the output ? (Y/N) ";

// The marker for "hand over to the results viewer".
constexpr StepNumber kViewer = 2000;

// The word of an incompatible tail that makes it so: from the first "/"
// after a blank up to the next blank, or to the end when only blanks follow.
Text unknownSwitchIn(const Text& tail) {
  const std::size_t at = tail.find(" /");
  if (at == Text::npos) return {};
  const std::size_t start = at + 1;
  std::size_t end = tail.find(' ', start);
  if (end != Text::npos && tail.find_first_not_of(' ', end) == Text::npos) end = Text::npos;
  return tail.substr(start, end == Text::npos ? Text::npos : end - start);
}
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

ConversionDriver::ConversionDriver(Keyboard& console, TextFile& files, const RunOptions& options)
    : console_(console),
      files_(files),
      options_(options),
      quietStream_(options.quiet && console.outputRedirected() && !console.outputIsDumbTerminal()) {
}

void ConversionDriver::runFrom(StepNumber first) {
  StepNumber next = first;
  while (next != kEnd && next != kViewer) next = step(next);
  if (next == kViewer) ResultsViewer(console_, files_, convertedAny()).run();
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
      // the first's and put its output in place under it.
      files_.own().lockFolder();
      [[fallthrough]];
    case 160:
      Steps::begin(160);
      checkOwnFiles();
      [[fallthrough]];
    default:
      Steps::begin(170);
      if (!quietStream_) {
        console_.endLine();
        console_.write(kTitle);
        console_.endLine();
      }
      return 190;
  }
}

// Step 160: nothing changes in the folder before the run has succeeded;
// what stands at the two names is only looked at. Someone else's entry (a
// link, a FIFO, a device, another user's file) is never deleted, renamed
// or opened; a folder AMSAT.BAK matters only when a previous output with
// data would become the backup. A folder AMSAT.KEP is refused at step 360.
void ConversionDriver::checkOwnFiles() {
  OwnFiles& own = files_.own();
  const OwnFiles::OwnEntry output = own.entryAt(kOutputName);
  const OwnFiles::OwnEntry backup = own.entryAt(kBackupName);
  for (const auto& [entry, name] :
       {std::pair{&output, kOutputName}, std::pair{&backup, kBackupName}}) {
    if (entry->standing == OwnFiles::OwnEntry::kSomeoneElses) {
      raise(errc::kFileAlreadyExists, std::string(name.name) + " is someone else's",
            entry->foreign);
    }
  }
  if (output.standing == OwnFiles::OwnEntry::kData &&
      backup.standing == OwnFiles::OwnEntry::kDirectory) {
    raise(errc::kFileAlreadyExists, "cannot keep AMSAT.KEP as AMSAT.BAK",
          "a folder AMSAT.BAK is in the way");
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
  commandTail_ = commandTailSpent_ ? Text() : options_.commandTail;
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
    checksum_.choose(ChecksumChoice::kOn);
  } else {
    Steps::begin(230);
    if (checksumsOff) {
      checksum_.choose(ChecksumChoice::kOff);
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
  unknownSwitch_ = unknownSwitchIn(commandTail_);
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

// Steps 300 to 320; an option answers the question for the whole run.
StepNumber ConversionDriver::checksumQuestion() {
  Steps::begin(300);
  if (options_.checksums) {
    checksum_.choose(*options_.checksums ? ChecksumChoice::kOn : ChecksumChoice::kOff);
    return 330;
  }
  console_.write(kChecksumQuestion);
  const Text key = pollForKey(console_, 310);
  Steps::begin(320);
  console_.write(key);
  console_.endLine();
  checksum_.choose(key == "Y" || key == "y" ? ChecksumChoice::kOn : ChecksumChoice::kOff);
  return 330;
}

StepNumber ConversionDriver::openFiles(StepNumber) {
  Steps::begin(330);
  // A FIFO's open waits for its writer: the screen shows what came before.
  console_.flush();
  files_.openForReading(kSourceChannel, sourceName_);
  if (!quietStream_) {
    console_.endLine();
    console_.endLine();
    console_.write("Processing data, please QRX.");
  }
  Steps::begin(340);
  if (!quietStream_) {
    console_.write("  Records processed: ");
    console_.write(recordCount_.printed());
    // The count column is the column of the count's first character.
    countColumn_ = static_cast<std::int16_t>(console_.cursorColumn() - 3);
    console_.markRow(console_.cursorRow());
    console_.endLine();
  }
  Steps::begin(360);
  // AMSAT.KEP.part becomes AMSAT.KEP only after "All done" with a block.
  files_.own().openForReplacing(kOutputChannel, kOutputName);
  files_.keepWholeBlocks(kOutputChannel);
  return 370;
}

// Steps 370 to 960, record after record, until the source ends (on to 970)
// or turns out incompatible (the end). Quiet on a terminal, the count is
// written once, after the last record.
StepNumber ConversionDriver::recordLoop() {
  Steps::begin(370);
  // The first line that is not blank tells the format; nothing is read yet.
  format_ = sourceFormatOf(files_.firstLine(kSourceChannel, kFormatLineLength));
  if (format_ != SourceFormat::kElementLines) return ommRecordLoop();
  for (;;) {
    if (!readRecord()) {
      if (options_.quiet && !quietStream_ && convertedAny()) showCount();
      return 970;
    }
    switch (checkRecord()) {
      case RecordCheck::kIncompatible:
        return kEnd;
      case RecordCheck::kSkipped:
        break;
      case RecordCheck::kConvertible:
        convertRecord();
        if (!options_.quiet) showCount();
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
  const std::size_t read =
      files_.readItems(kSourceChannel, recordItems_, TwoLineCheck::kLineLength);
  if (read == 1) {
    readAfterElementLineLength();
  } else if (record_.nameLine.size() > 2 && record_.nameLine[0] == '0') {
    dropLineNumber();
  }
  return true;
}

// The rest of a record whose first item is as long as an element line: a
// line 1 is followed by line 2 alone, and the record is named after its
// catalogue text; any other item is the name line.
void ConversionDriver::readAfterElementLineLength() {
  if (!TwoLineCheck::isLine1(record_.nameLine)) {
    Text* const lines[] = {&record_.line1, &record_.line2};
    files_.readItems(kSourceChannel, lines);
    if (record_.nameLine[0] == '0') dropLineNumber();
    return;
  }
  record_.line1.swap(record_.nameLine);
  files_.readItem(kSourceChannel, record_.line2);
  const CatalogueText catalogue(
      std::string_view(record_.line1).substr(2, CatalogueText::kCutWidth));
  record_.nameLine = nameOfUnnamedRecord(catalogue.text());
}

// The name item without the line number "0 " of Space-Track's files.
void ConversionDriver::dropLineNumber() {
  const std::size_t name = nameAfterLineNumber(record_.nameLine).size();
  record_.nameLine.erase(0, record_.nameLine.size() - name);
}

// Steps 390 to 430: the driver's two record checks. Element lines that are
// not a set are skipped as lines of a wrong length are.
ConversionDriver::RecordCheck ConversionDriver::checkRecord() {
  Steps::begin(390);
  // Element lines that are a set are not empty.
  const bool set = TwoLineCheck::linesBelongTogether(record_);
  if (record_.nameLine.empty() || (!set && (record_.line1.empty() || record_.line2.empty()))) {
    endIncompatible();
    return RecordCheck::kIncompatible;
  }
  Steps::begin(420);
  if (set) return RecordCheck::kConvertible;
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
  // AMSAT.KEP and AMSAT.BAK stay as they were; the part file goes.
  files_.closeAll();
}

// Steps 380 to 960 record after record, read as the document arrives; a
// document that breaks off is an incompatible file, after the records
// before the break.
StepNumber ConversionDriver::ommRecordLoop() {
  Steps::begin(380);
  ChannelBytes bytes(files_, kSourceChannel);
  const std::optional<OmmBreak> broke = readOmm(format_, bytes, *this);
  if (!broke) {
    if (options_.quiet && !quietStream_ && convertedAny()) showCount();
    return 970;
  }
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
    if (!options_.quiet) showCount();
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
  checksum_.beginBlock(ommName_);
  Steps::begin(450);
  recordCount_.increment();
  const ElementWeights weights = weighElementTexts(texts_);
  FieldCutter::take(texts_, fields_);
  ChannelOutput output(files_, kOutputChannel);
  writer_.writeBlock(ommName_, fields_, weights, output, checksum_);
  files_.markWholeBlock(kOutputChannel);
}

// Steps 440 to 940: one converted record.
void ConversionDriver::convertRecord() {
  Steps::begin(440);
  checksum_.beginBlock(record_.nameLine);
  Steps::begin(450);
  recordCount_.increment();
  // Both element lines weighed once, for their two-line sums and for the
  // texts the AMSAT checksum sums from them.
  const ElementWeights weights = weighElementLines(record_);
  const std::string_view blockName = TwoLineCheck::blockName(record_, weights, console_, checksum_);
  FieldCutter::cut(record_.line1, record_.line2, fields_);
  ChannelOutput output(files_, kOutputChannel);
  writer_.writeBlock(blockName, fields_, weights, output, checksum_);
  // The block's closing empty line is written: the output may end here.
  files_.markWholeBlock(kOutputChannel);
}

// Steps 950 and 960: the count on its line, then the cursor back; nothing
// while the line is off the screen.
void ConversionDriver::showCount() {
  Steps::begin(950);
  std::int16_t returnColumn = console_.cursorColumn();
  std::int16_t returnRow = console_.cursorRow();
  Steps::begin(960);
  const std::int16_t row = console_.markedRow();
  if (row == 0) return;
  console_.placeCursor(row, countColumn_);
  console_.write(recordCount_.printed());
  console_.placeCursor(returnRow, returnColumn);
}

StepNumber ConversionDriver::allDone() {
  Steps::begin(970);
  console_.write("All done");
  console_.endLine();
  allDoneWritten_ = true;
  if (convertedAny()) files_.own().putInPlace(kOutputChannel, kBackupName);
  files_.closeAll();
  return kViewer;
}

}  // namespace t2a
