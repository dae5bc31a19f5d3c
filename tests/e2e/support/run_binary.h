// Runs the real program in a scratch directory with redirected standard
// input and output, as a script would.
#pragma once

#include <string>
#include <vector>

namespace t2a::e2e {

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  // The file's bytes; `exists` tells whether it was there.
  std::string read(const std::string& name, bool* exists = nullptr) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  std::string output;   // the standard output, byte for byte
  std::string errors;   // the standard error
  int exitStatus = -1;  // -1 when the program did not exit normally
  bool timedOut = false;
};

// What a redirected run writes on the screen before its first record when
// the source is named on the command line, and after its last when "n"
// answers the results question.
inline const std::string kScreenStart =
    "\r\n2-Line to Amsat format Kepler conversion by TARNO\r\n"
    "\r\n\r\nProcessing data, please QRX.  Records processed:  0 \r\n";
inline const std::string kScreenEnd =
    "All done\r\nDo you want to see the results on the screen Y or N n\r\n";

// Runs the program in `dir` with `arguments`, the bytes of `input` as its
// standard input (a file), and its standard output and error captured in
// files.
RunResult runProgram(const ScratchDir& dir, const std::vector<std::string>& arguments,
                     const std::string& input, int timeoutSeconds = 30);

// An element line of 68 characters completed with its two-line checksum
// digit.
std::string withChecksum(const std::string& first68);

}  // namespace t2a::e2e
