// The results viewer: asks whether to list "AMSAT.KEP" and lists it line by
// line. It runs once, after the conversion, and always ends the program.
#pragma once

#include "console/keyboard.h"
#include "files/text_file.h"

namespace t2a {

class ResultsViewer {
 public:
  static constexpr int kChannel = 1;
  // The pause after each listed line on a terminal.
  static constexpr int kPauseMilliseconds = 4;

  // `hasResults`: this run put an output in place; without one a listing
  // shows nothing, never an AMSAT.KEP of an earlier run.
  ResultsViewer(Keyboard& console, TextFile& files, bool hasResults = true)
      : console_(console), files_(files), hasResults_(hasResults) {}

  // Steps 2000 to 2080.
  void run();

 private:
  bool wantsListing();
  void list();

  Keyboard& console_;
  TextFile& files_;
  bool hasResults_;
};

}  // namespace t2a
