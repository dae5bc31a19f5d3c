// One whole run of the program for the fuzz targets: the file layer in
// memory, the standard streams redirected (input from bytes, output
// dropped), no terminal. The exit status must be one a run without signals
// can have, and what the run leaves in AMSAT.KEP is checked: none or empty,
// or whole AMSAT blocks, each ending in an empty line.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/stream_key_source.h"
#include "control/command_line.h"
#include "control/program.h"
#include "files/support/fake_host_files.h"
#include "files/text_file.h"

namespace t2a::test {

class FuzzStreams : public StandardStreams {
 public:
  explicit FuzzStreams(std::string_view input) : input_(input) {}
  bool inputIsTerminal() const override { return false; }
  bool outputIsTerminal() const override { return false; }
  int screenWidth() const override { return 80; }
  int screenRows() const override { return 25; }
  long readInput(char* buffer, std::size_t size, int) override {
    if (input_.empty()) return -1;
    const std::size_t count = std::min(size, input_.size());
    input_.copy(buffer, count);
    input_.remove_prefix(count);
    return static_cast<long>(count);
  }
  void writeOutput(std::string_view) override {}

 private:
  std::string_view input_;
};

class FuzzEnvironment : public ProgramEnvironment {
 public:
  void writeStandardOutput(std::string_view) override {}
  void waitForAnyKey() override {}
  void restoreTerminal() override {}
  void writeStandardError(std::string_view) override {}
};

// Runs the program on `host` and checks what it left in AMSAT.KEP.
inline void runProgramForFuzzing(FakeHostFiles& host, std::vector<std::string> arguments,
                                 std::string_view input) {
  FuzzStreams streams(input);
  StreamKeySource keyboard(streams);
  FuzzEnvironment environment;
  {
    Keyboard console(streams, keyboard, nullptr);
    TextFile files(host);
    RunOptions options;
    options.commandTail = commandTailOf(arguments);
    const int status = runProgram(console, files, environment, options);
    if (status != exitstatus::kDone && status != exitstatus::kFailed &&
        status != exitstatus::kStopped) {
      std::abort();
    }
  }
  bool exists = false;
  const std::string output = host.get("AMSAT.KEP", &exists);
  if (!output.empty() &&
      (output.size() < 4 || output.compare(output.size() - 4, 4, "\r\n\r\n") != 0 ||
       output.rfind("Satellite: ", 0) != 0)) {
    std::abort();
  }
}

}  // namespace t2a::test
