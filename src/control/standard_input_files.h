// The host files of a run whose source is "-": the standard input. It is
// moved to a descriptor of its own and /dev/null takes its place, so that
// the console reads no key from it (every key poll sees an input that has
// ended) and the source is read through a copy of its descriptor: a pipe is
// waited on with the requests watched, a file read from where the input
// stands.
#pragma once

#include <string>

#include "files/posix_host_files.h"

namespace t2a {

class StandardInputFiles : public PosixHostFiles {
 public:
  // Takes the standard input over.
  StandardInputFiles();
  ~StandardInputFiles() override;
  StandardInputFiles(const StandardInputFiles&) = delete;
  StandardInputFiles& operator=(const StandardInputFiles&) = delete;

  // The path of "-" opens the standard input; any other path as usual.
  int openForReading(const std::string& path, Handle& handle) override;

 private:
  int input_ = -1;
  std::string inputPath_;  // the host path the name "-" becomes
};

}  // namespace t2a
