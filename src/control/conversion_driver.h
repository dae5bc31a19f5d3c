// The conversion driver: runs one conversion from start-up to the end of the
// record loop, step by step, and hands over to the results viewer.
#pragma once

#include <optional>

#include "base/steps.h"
#include "base/text.h"
#include "console/keyboard.h"
#include "control/record_count.h"
#include "convert/amsat_writer.h"
#include "convert/block_checksum.h"
#include "convert/element_record.h"
#include "files/omm_reader.h"
#include "files/text_file.h"

namespace t2a {

// What the command line's options ask of a run.
struct RunOptions {
  // --checksums or --no-checksums: the checksum question answered for the
  // whole run (the tail's switch, when it has one, agrees).
  std::optional<bool> checksums;
  // -q: on a redirected output no title and no count line; on a terminal
  // no count updates while converting, the count written once at the end.
  bool quiet = false;
  // The command tail (commandTailOf): the source name and its switch.
  Text commandTail;
};

class ConversionDriver : private OmmRecordSink {
 public:
  static constexpr int kSourceChannel = 1;
  static constexpr int kOutputChannel = 2;

  ConversionDriver(Keyboard& console, TextFile& files, const RunOptions& options = {});

  // Runs the steps from `first` (140 at the start; 160 or 170 when the error
  // trap continues the run) through the record loop and the results viewer.
  // Returns when the program ends normally (the viewer, or step 410).
  void runFrom(StepNumber first);

  // From now on the command tail counts as empty (the source was not found).
  void markCommandTailSpent() { commandTailSpent_ = true; }
  const Text& sourceName() const { return sourceName_; }
  // True once "All done" was written (step 970).
  bool allDoneWritten() const { return allDoneWritten_; }
  // True when the run ended at step 410 ("Incompatible file - terminating").
  bool endedIncompatible() const { return endedIncompatible_; }
  // Where and why an OMM document broke off ("amateur.json line 3:
  // syntax error ..."); empty for an incompatible file of element lines.
  const std::string& incompatibleCause() const { return incompatibleCause_; }
  // The records converted and those skipped at step 430 so far.
  bool convertedAny() const { return recordCount_.value() > 0; }
  std::uint64_t skipped() const { return skipped_; }
  // The word that made the last command tail incompatible, or empty.
  const Text& unknownSwitch() const { return unknownSwitch_; }

 private:
  // Runs the group of steps that begins at `number` and returns the step
  // the next group begins at; kEnd ends the program.
  StepNumber step(StepNumber number);
  StepNumber startUp(StepNumber number);
  void checkOwnFiles();
  StepNumber commandTailSteps(StepNumber number);
  StepNumber incompatibleTail();
  StepNumber prompt();
  StepNumber checksumQuestion();
  StepNumber openFiles(StepNumber number);
  enum class RecordCheck { kConvertible, kSkipped, kIncompatible };
  StepNumber recordLoop();
  bool readRecord();
  void readAfterElementLineLength();
  void dropLineNumber();
  RecordCheck checkRecord();
  void endIncompatible();
  // The records of an OMM source, each made into element texts and from
  // there on converted as the element lines' texts are.
  StepNumber ommRecordLoop();
  void record(const OmmRecord& omm) override;
  void convertTexts();
  void convertRecord();
  void showCount();
  StepNumber allDone();

  Keyboard& console_;
  TextFile& files_;
  RunOptions options_;
  // -q on a redirected output (a dumb terminal is a terminal here).
  bool quietStream_;
  Text unknownSwitch_;

  Text sourceName_;
  bool commandTailSpent_ = false;
  bool allDoneWritten_ = false;
  bool endedIncompatible_ = false;
  std::string incompatibleCause_;
  SourceFormat format_ = SourceFormat::kElementLines;
  std::uint64_t skipped_ = 0;
  Text commandTail_;
  RecordCount recordCount_;
  // The count's column; its row is the screen's marked row, which follows
  // the count's line as the screen scrolls.
  std::int16_t countColumn_ = 0;
  ElementRecord record_;
  // Where the items of a record are read to.
  Text* const recordItems_[3] = {&record_.nameLine, &record_.line1, &record_.line2};
  ElementFields fields_;  // the record's, views into record_'s lines (or texts_)
  // An OMM record's name, element texts and the field that refused it.
  Text ommName_;
  ElementTexts texts_;
  std::string refusal_;
  BlockChecksum checksum_;  // with the run's checksum choice
  AmsatWriter writer_;
};

inline constexpr StepNumber kEnd = -1;

}  // namespace t2a
