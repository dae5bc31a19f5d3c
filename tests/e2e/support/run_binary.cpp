/*
 * Creates a throwaway directory, runs the built program inside it as a child process and returns
 * what it wrote and how it ended. The three standard streams are files lying beside that
 * directory, so the directory holds only what the test and the program put there. The child is
 * polled until it ends or its time is up; then the stream files are read back and deleted.
 */
#include "e2e/support/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace t2a::e2e {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "t2a-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken permissions away, and remove_all needs them to empty the directory. The
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ScratchDir::read(const std::string& name, bool* exists) const {
  std::ifstream in(file(name), std::ios::binary);
  if (exists != nullptr) *exists = static_cast<bool>(in);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDir::exists(const std::string& name) const {
  struct stat info {};
  return ::stat(file(name).c_str(), &info) == 0;
}

RunResult runProgram(const ScratchDir& dir, const std::vector<std::string>& arguments,
                     const std::string& input, int timeoutSeconds) {
  const std::string inputPath =
      dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + ".in";
  const std::string outputPath = inputPath.substr(0, inputPath.size() - 3) + ".out";
  const std::string errorPath = inputPath.substr(0, inputPath.size() - 3) + ".err";
  {
    // The scope closes the stream, so the bytes are in the file before the child opens it.
    std::ofstream in(inputPath, std::ios::binary | std::ios::trunc);
    in << input;
  }
  pid_t child = fork();
  if (child == 0) {
    int in = open(inputPath.c_str(), O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and buffered output inherited from the parent. Status 120
    // means the set-up failed, 121 below that execv did.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    std::string binary = T2A_BINARY;
#if defined(T2A_EMULATOR)
    // A cross build's program runs through the emulator it was tested with.
    std::string emulator = T2A_EMULATOR;
    argv.push_back(emulator.data());
#endif
    argv.push_back(binary.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(121);
  }
  RunResult result;
  int status = 0;
  for (int waited = 0;; ++waited) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // Each round sleeps 10 ms, so 100 rounds make about one second; the default of 30 allows 3000
    // rounds.
    if (waited >= timeoutSeconds * 100) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.timedOut = true;
      break;
    }
    usleep(10000);
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  auto contents = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  result.output = contents(outputPath);
  result.errors = contents(errorPath);
  std::remove(inputPath.c_str());
  std::remove(outputPath.c_str());
  std::remove(errorPath.c_str());
  return result;
}

// Digits count their value, a minus sign counts 1 and other characters nothing; the last digit of
// the sum is appended. "1 25544U 98067A" sums to 1 + 20 + 30 = 51, which would append "1". The
// length is not checked.
std::string withChecksum(const std::string& first68) {
  int sum = 0;
  for (char c : first68) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return first68 + static_cast<char>('0' + sum % 10);
}

}  // namespace t2a::e2e
