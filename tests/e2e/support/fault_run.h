// Runs the real program as a hostile user or a broken host would: standard
// streams closed, full or never read, signals arriving ignored, resource
// limits, another user, and signals sent while it runs.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {

enum class Stream {
  kFile,    // input: the bytes given; output: captured
  kClosed,  // the descriptor is closed when the program starts
  kDevNull,
  kDevFull,     // output only: every write fails with ENOSPC
  kUnreadPipe,  // output only: a pipe that nobody reads
  kClosedPipe,  // output only: a pipe whose reader has gone
};

struct Launch {
  std::vector<std::string> arguments;
  std::string input;
  Stream in = Stream::kFile;
  Stream out = Stream::kFile;
  Stream err = Stream::kFile;
  std::vector<std::pair<int, rlim_t>> limits;  // setrlimit(resource, soft and hard)
  std::vector<int> ignoredSignals;             // ignored when the program starts
  std::vector<std::string> prefix;             // a command the program runs under
};

struct FaultResult {
  std::string output;
  std::string errors;
  int exitStatus = -1;  // -1 unless it exited
  int signal = 0;       // the signal that ended it, if one did
  bool timedOut = false;
};

// The program running in `dir`. The destructor kills it if it still runs.
class RunningProgram {
 public:
  RunningProgram(const ScratchDir& dir, const Launch& launch);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Waits, up to `seconds`, until `ready` holds (checked every 10 ms).
  bool waitUntil(const std::function<bool()>& ready, double seconds = 10);
  void send(int signal) const;
  // Waits for the end, killing the program after `seconds`.
  FaultResult finish(double seconds = 20);

 private:
  pid_t child_ = -1;
  int pipeRead_ = -1;
  std::string outputPath_;
  std::string errorPath_;
  std::string inputPath_;
  bool finished_ = false;
};

// Runs to the end.
FaultResult runFaulty(const ScratchDir& dir, const Launch& launch, double seconds = 20);

// True when the program runs through an emulator (a cross build), whose own
// descriptors and address space the limits would cut.
constexpr bool kUnderEmulator =
#if defined(T2A_EMULATOR)
    true;
#else
    false;
#endif

}  // namespace t2a::e2e
