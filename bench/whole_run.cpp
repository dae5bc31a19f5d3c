// Whole-run benchmark: generates a source of many records, runs the real
// program on it with redirected input and output, and reports records per
// second and the peak resident memory of the run. Also runs a source ten
// times smaller, so that memory independent of the source's size shows.
//
//   t2a_whole_run_bench [records] [path to tle2amsat] [folder to run in]
//
// Besides the elapsed time it reports the CPU time of the run (user and
// system), whose rate is steadier on a busy machine. The folder defaults to
// the system's temporary folder; a memory file system (/dev/shm) takes the
// disk's write-back out of the figures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "generated_records.h"

namespace {

struct Outcome {
  double seconds;
  double userSeconds;
  double systemSeconds;
  long peakKiB;
  long outputBytes;
};

double secondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

Outcome runOnce(const std::string& binary, const std::filesystem::path& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int in = open((dir / "answers").c_str(), O_RDONLY);
    int out = open((dir / "screen.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    execl(binary.c_str(), binary.c_str(), "source.tle", "/CKS", static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, secondsOf(usage.ru_utime), secondsOf(usage.ru_stime), usage.ru_maxrss,
          static_cast<long>(std::filesystem::file_size(dir / "AMSAT.KEP"))};
}

Outcome measure(const std::string& binary, long records, const std::filesystem::path& base) {
  std::filesystem::path dir = base / ("t2a-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream source(dir / "source.tle", std::ios::binary);
    for (long i = 0; i < records; ++i) source << t2a::bench::makeRecord(i);
    std::ofstream answers(dir / "answers", std::ios::binary);
    answers << "n";
  }
  Outcome outcome = runOnce(binary, dir);
  std::filesystem::remove_all(dir);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  // The run changes into its folder, so a relative path is made absolute first.
  std::string binary = std::filesystem::absolute(argc > 2 ? argv[2] : T2A_BINARY).string();
  std::filesystem::path base = argc > 3 ? argv[3] : std::filesystem::temp_directory_path();
  std::printf("in %s\n", base.c_str());
  for (long count : {records / 10, records}) {
    Outcome outcome = measure(binary, count, base);
    const double cpu = outcome.userSeconds + outcome.systemSeconds;
    std::printf(
        "%ld records: %.3f s elapsed, %.0f records/s; CPU %.3f s (user %.3f, system %.3f), "
        "%.0f records per CPU second; peak RSS %ld KiB; AMSAT.KEP %ld bytes\n",
        count, outcome.seconds, count / outcome.seconds, cpu, outcome.userSeconds,
        outcome.systemSeconds, count / cpu, outcome.peakKiB, outcome.outputBytes);
  }
  return 0;
}
