// The waits of the POSIX host layer on a FIFO: the open for reading waits
// for a writer, as a blocking open does, but a watched descriptor becoming
// readable (a signal's wake-up, a key) ends the wait with EINTR; so does it
// for a read that waits. And the writes of the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "files/posix_host_files.h"
#include "files/support/fake_host_files.h"

namespace t2a {
namespace {

using test::FilesTempDir;

class FifoWaits : public testing::Test {
 protected:
  FifoWaits() {
    EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    EXPECT_EQ(pipe(wake_), 0);
    host_.watch(wake_[0], -1);
  }
  ~FifoWaits() override {
    close(wake_[0]);
    close(wake_[1]);
  }

  // Writes the wake-up byte after a little while, from another thread.
  std::thread wakeLater() {
    return std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const char byte = 1;
      EXPECT_EQ(write(wake_[1], &byte, 1), 1);
    });
  }

  FilesTempDir dir_;
  std::string fifo_ = dir_.at("f");
  int wake_[2] = {-1, -1};
  PosixHostFiles host_;
};

TEST_F(FifoWaits, ReadingWaitsForTheWriterAndItsBytes) {
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fd = open(fifo_.c_str(), O_WRONLY);
    EXPECT_EQ(write(fd, "AB", 2), 2);
    close(fd);
  });
  HostFiles::Handle handle = -1;
  ASSERT_EQ(host_.openForReading(fifo_, handle), 0);
  char bytes[8];
  std::size_t got = 0;
  std::string read;
  do {
    ASSERT_EQ(host_.read(handle, bytes, sizeof bytes, got), 0);
    read.append(bytes, got);
  } while (got > 0);
  EXPECT_EQ(read, "AB");
  host_.close(handle);
  writer.join();
}

// A writer that goes without writing leaves an empty source.
TEST_F(FifoWaits, AWriterThatWritesNothingGivesAnEmptySource) {
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    close(open(fifo_.c_str(), O_WRONLY));
  });
  HostFiles::Handle handle = -1;
  ASSERT_EQ(host_.openForReading(fifo_, handle), 0);
  char byte;
  std::size_t got = 1;
  EXPECT_EQ(host_.read(handle, &byte, 1, got), 0);
  EXPECT_EQ(got, 0u);
  host_.close(handle);
  writer.join();
}

TEST_F(FifoWaits, AWakeUpEndsTheWaitForAWriter) {
  std::thread waker = wakeLater();
  HostFiles::Handle handle = -1;
  EXPECT_EQ(host_.openForReading(fifo_, handle), EINTR);
  waker.join();
  // The wake-up was taken: the pipe is empty again.
  char byte;
  EXPECT_EQ(fcntl(wake_[0], F_SETFL, O_NONBLOCK), 0);
  EXPECT_EQ(read(wake_[0], &byte, 1), -1);
}

TEST_F(FifoWaits, AWakeUpEndsAReadThatWaits) {
  const int writer = open(fifo_.c_str(), O_RDWR);  // a writer that never writes
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "X", 1), 1);  // lets the open through
  HostFiles::Handle handle = -1;
  ASSERT_EQ(host_.openForReading(fifo_, handle), 0);
  char byte;
  std::size_t got = 0;
  ASSERT_EQ(host_.read(handle, &byte, 1, got), 0);
  std::thread waker = wakeLater();
  EXPECT_EQ(host_.read(handle, &byte, 1, got), EINTR);
  waker.join();
  host_.close(handle);
  close(writer);
}

// A block reaches the output, a file the run created, in one write; a
// write of nothing stores nothing.
TEST(PosixWrites, ABlockReachesTheFileWhole) {
  FilesTempDir dir;
  PosixHostFiles host;
  std::string bytes(5000, 'x');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  HostFiles::Handle handle = -1;
  ASSERT_EQ(host.createNew(dir.at("OUT.TXT"), handle), 0);
  std::size_t stored = 1;
  EXPECT_EQ(host.write(handle, bytes.data(), 0, stored), 0);
  EXPECT_EQ(stored, 0u);
  EXPECT_EQ(host.write(handle, bytes.data(), bytes.size(), stored), 0);
  EXPECT_EQ(stored, bytes.size());
  host.close(handle);
  EXPECT_EQ(dir.readFile("OUT.TXT"), bytes);
}

}  // namespace
}  // namespace t2a
