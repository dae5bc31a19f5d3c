#include "control/results_viewer.h"

#include "base/steps.h"
#include "control/file_names.h"
#include "control/key_poll.h"

namespace t2a {

void ResultsViewer::run() {
  if (wantsListing()) list();
}

// Steps 2000 to 2030: "N" and "n" end the program; every other key lists.
bool ResultsViewer::wantsListing() {
  Steps::begin(2000);
  console_.write("Do you want to see the results on the screen Y or N ");
  const Text key = pollForKey(console_, 2010);
  console_.write(key);
  console_.endLine();
  Steps::begin(2020);
  if (key == "Y" || key == "y") return true;
  Steps::begin(2030);
  if (key == "N" || key == "n") {
    files_.closeAll();
    return false;
  }
  return true;
}

// Steps 2040 to 2080: every line of the file as one item, empty lines
// included, each followed by a short pause on a terminal.
void ResultsViewer::list() {
  Steps::begin(2040);
  console_.endLine();
  if (!hasResults_) {
    // As the listing of an empty output ends.
    Steps::begin(2050);
    files_.closeAll();
    return;
  }
  files_.own().openForReading(kChannel, kOutputName);
  for (;;) {
    Steps::begin(2050);
    if (files_.atEnd(kChannel)) {
      files_.closeAll();
      return;
    }
    Steps::begin(2060);
    console_.write(files_.readItem(kChannel));
    console_.endLine();
    Steps::begin(2070);
    if (!console_.outputRedirected()) console_.pauseWatchingKeys(kPauseMilliseconds);
    Steps::begin(2080);
  }
}

}  // namespace t2a
