// Opening, writing in blocks and closing text files, and the host failures
// each maps onto its ErrorCode. Output is written as the program writes it:
// to a part file, put in place at the end.
#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/steps.h"
#include "files/own_files.h"
#include "files/posix_host_files.h"
#include "files/support/fake_host_files.h"
#include "files/support/text_file_fixture.h"

namespace t2a {
namespace {

using test::failureCodeOf;
using test::FakeHostFiles;
using test::FilesTempDir;
using test::HostCall;

class TextFileTest : public test::TextFileFixture<> {
 protected:
  template <typename Action>
  ErrorCode codeOf(Action&& action) {
    return failureCodeOf(std::forward<Action>(action));
  }

  // The absolute name of a file in the test directory, as a user types it.
  std::string absolute(const std::string& name) const {
    std::string path = "C:" + dir_.at(name);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  // An output as the program opens it, and put in place after a good run.
  void openOutput(int channel, std::string_view name) {
    files_.own().openForReplacing(channel, ExactName{name});
  }
  void putInPlace(int channel) { files_.own().putInPlace(channel, ExactName{"BACKUP"}); }
};

// --- opening ---

TEST_F(TextFileTest, OpenChecksComeInTheirOrder) {
  dir_.writeFile("A.TXT", "a");
  files_.openForReading(1, "A.TXT");
  // Empty name before the channel number; the name rules before the channel;
  // the channel before the device.
  EXPECT_EQ(codeOf([&] { files_.openForReading(0, ""); }), 52);
  EXPECT_EQ(codeOf([&] { files_.openForReading(0, "A<B"); }), 64);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "X*"); }), 64);
  EXPECT_EQ(codeOf([&] { files_.openForReading(0, "LPT1:"); }), 52);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "LPT1:"); }), 55);
  EXPECT_EQ(codeOf([&] { files_.openForReading(2, "scrn:"); }), 68);
  EXPECT_EQ(codeOf([&] { files_.openForReading(3, "A.TXT"); }), 52);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "A.TXT"); }), 55);
  EXPECT_EQ(codeOf([&] { files_.openForReading(2, "d:A.TXT"); }), 68);
  EXPECT_FALSE(files_.isOpen(2));
}

TEST_F(TextFileTest, MissingFileAndDirectory) {
  dir_.writeFile("FILE.TXT", "x");
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "NONE.TXT"); }), 53);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "NODIR\\NONE.TXT"); }), 76);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "FILE.TXT\\X"); }), 76);
  EXPECT_FALSE(files_.isOpen(1));
}

TEST_F(TextFileTest, DirectoryOpenedAsFileIsRefusedAtTheOpen) {
  dir_.makeDirectory("SUB");
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "sub"); }), 75);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "C:\\"); }), 75);
  EXPECT_FALSE(files_.isOpen(1));
  EXPECT_EQ(host_.calls(HostCall::kRead), 0);
}

TEST_F(TextFileTest, NamesMatchStoredNamesWithoutRegardToCase) {
  dir_.makeDirectory("Data");
  dir_.writeFile("Data/orbits.txt", "STORED\r\n");
  for (const char* name : {"Data/orbits.txt", "DATA\\ORBITS.TXT", "data/Orbits.Txt"}) {
    files_.openForReading(1, name);
    EXPECT_EQ(files_.readItem(1), "STORED") << name;
    files_.closeAll();
  }
  files_.openForReading(1, absolute("DATA/orbits.txt"));
  EXPECT_EQ(files_.readItem(1), "STORED");
}

// A name to read is opened as typed first; then the upper-case name, else
// the first name in byte order that matches without regard to case.
TEST_F(TextFileTest, TypedCaseFirstThenExactMatchElseFirstInByteOrder) {
  dir_.writeFile("a.txt", "LOWER");
  dir_.writeFile("A.TXT", "UPPER");
  dir_.writeFile("aB.txt", "SECOND");
  dir_.writeFile("Ab.txt", "FIRST");
  dir_.writeFile("b.TXT", "MIXED");
  files_.openForReading(1, "a.txt");
  EXPECT_EQ(files_.readItem(1), "LOWER");
  files_.openForReading(2, "A.TXT");
  EXPECT_EQ(files_.readItem(2), "UPPER");
  files_.closeAll();
  files_.openForReading(1, "ab.txt");
  EXPECT_EQ(files_.readItem(1), "FIRST");
  files_.openForReading(2, "B.txt");
  EXPECT_EQ(files_.readItem(2), "MIXED");
}

// A folder that may be searched but not listed: the name as typed still
// opens the file in it.
TEST_F(TextFileTest, TypedNameOpensBelowAFolderThatCannotBeListed) {
  dir_.makeDirectory("keps");
  dir_.writeFile("keps/amateur.tle", "FOUND");
  host_.inject(HostCall::kList, EACCES, 0, true);
  files_.openForReading(1, "keps/amateur.tle");
  EXPECT_EQ(files_.readItem(1), "FOUND");
  EXPECT_EQ(codeOf([&] { files_.openForReading(2, "keps/AMATEUR.tle"); }), 53);
}

TEST_F(TextFileTest, DotDotLeadsOutOfTheCurrentDirectory) {
  dir_.makeDirectory("SUB");
  dir_.writeFile("TOP.TXT", "TOP");
  FakeHostFiles inSub(dir_.at("SUB"));
  TextFile files(inSub);
  files.openForReading(1, "..\\top.txt");
  EXPECT_EQ(files.readItem(1), "TOP");
}

TEST_F(TextFileTest, CurrentDirectoryUnavailableRaises68ForRelativeNamesOnly) {
  dir_.writeFile("A.TXT", "A");
  host_.inject(HostCall::kCwd, ENOENT, 0, true);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, "A.TXT"); }), 68);
  EXPECT_EQ(codeOf([&] { files_.openForReading(1, absolute("A.TXT")); }), 0);
}

// The output is never the source: a name open on another channel is
// refused, as typed or in another case.
TEST_F(TextFileTest, TheOutputRefusesAFileOpenOnAnyChannel) {
  dir_.writeFile("AMSAT.KEP", "S");
  files_.openForReading(1, "amsat.kep");
  EXPECT_EQ(codeOf([&] { openOutput(2, "AMSAT.KEP"); }), 55);
  files_.closeAll();
  openOutput(1, "AMSAT.KEP");
  EXPECT_EQ(codeOf([&] { openOutput(2, "AMSAT.KEP"); }), 55);
  EXPECT_FALSE(files_.isOpen(2));
}

struct OpenFault {
  const char* label;
  bool writing;
  int error;
  ErrorCode code;
};

void PrintTo(const OpenFault& c, std::ostream* os) { *os << c.label; }

const OpenFault kOpenFaults[] = {
    {"ReadRefused", false, EACCES, 75},
    {"ReadNotPermitted", false, EPERM, 75},
    {"ReadLocked", false, EAGAIN, 70},
    {"ReadBusyText", false, ETXTBSY, 70},
    {"ReadTooMany", false, EMFILE, 53},
    {"ReadTooManySystem", false, ENFILE, 53},
    {"ReadIoError", false, EIO, 57},
    // A terminal device without a terminal (/dev/tty) is no device here.
    {"ReadNoDevice", false, ENXIO, 68},
    {"ReadNoMedium", false, ENOMEDIUM, 71},
    {"ReadMediumType", false, EMEDIUMTYPE, 72},
    {"ReadOther", false, EINVAL, 53},
    {"ReadNameTooLong", false, ENAMETOOLONG, 64},
    {"WriteRefused", true, EACCES, 75},
    {"WriteBusyText", true, ETXTBSY, 70},
    {"WriteReadOnlyMedium", true, EROFS, 70},
    {"WriteNoFreeEntry", true, ENOSPC, 67},
    {"WriteTooMany", true, EMFILE, 67},
    {"WriteTooManySystem", true, ENFILE, 67},
    {"WriteIoError", true, EIO, 57},
    {"WriteNoDevice", true, ENODEV, 71},
    {"WriteMediumType", true, EMEDIUMTYPE, 72},
    {"WriteVanished", true, ENOENT, 53},
    {"WriteOther", true, EINVAL, 67},
};

class OpenFaultTest : public TextFileTest, public testing::WithParamInterface<OpenFault> {};

TEST_P(OpenFaultTest, MapsHostErrorAndLeavesChannelFree) {
  const OpenFault& c = GetParam();
  dir_.writeFile("F.TXT", "x");
  host_.inject(c.writing ? HostCall::kCreate : HostCall::kOpenRead, c.error);
  EXPECT_EQ(codeOf([&] {
              if (c.writing) {
                openOutput(1, "F.TXT");
              } else {
                files_.openForReading(1, "F.TXT");
              }
            }),
            c.code);
  EXPECT_FALSE(files_.isOpen(1));
  EXPECT_FALSE(dir_.exists("F.TXT.part"));
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFaultTest, testing::ValuesIn(kOpenFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// --- writing ---

TEST_F(TextFileTest, WritesOneHostBlockPer512Bytes) {
  openOutput(1, "OUT.TXT");
  files_.write(1, std::string(512, 'A'));
  EXPECT_EQ(host_.calls(HostCall::kWrite), 0);
  files_.write(1, "B");
  EXPECT_EQ(host_.calls(HostCall::kWrite), 1);
  EXPECT_EQ(host_.lastWriteSize(), 512u);
  files_.write(1, std::string(511, 'C'));
  putInPlace(1);
  EXPECT_EQ(host_.calls(HostCall::kWrite), 2);
  EXPECT_EQ(dir_.readFile("OUT.TXT"), std::string(512, 'A') + "B" + std::string(511, 'C'));
}

TEST_F(TextFileTest, ByteCountsGiveBlockWrites) {
  for (auto [bytes, writes] : {std::pair{1024, 2}, {1025, 3}, {1, 1}, {0, 0}}) {
    FakeHostFiles host(dir_.path());
    TextFile files(host);
    files.own().openForReplacing(1, ExactName{"OUT.TXT"});
    files.write(1, std::string(bytes, 'x'));
    files.own().putInPlace(1, ExactName{"BACKUP"});
    EXPECT_EQ(host.calls(HostCall::kWrite), writes) << bytes;
    EXPECT_EQ(dir_.readFile("OUT.TXT").size(), static_cast<size_t>(bytes));
  }
}

TEST_F(TextFileTest, ItemsAsBytes) {
  openOutput(2, "OUT.TXT");
  files_.write(2, "Epoch time:");
  files_.write(2, "     ");
  files_.write(2, "");
  files_.write(2, std::string("\x1A\0\r", 3));
  files_.write(2, "\r\n");
  files_.write(2, "deg");
  putInPlace(2);
  EXPECT_EQ(dir_.readFile("OUT.TXT"), std::string("Epoch time:     \x1A\0\r\r\ndeg", 24));
}

TEST_F(TextFileTest, WritingChannelChecks) {
  dir_.writeFile("IN.TXT", "x");
  files_.openForReading(1, "IN.TXT");
  EXPECT_EQ(codeOf([&] { files_.write(1, "x"); }), 54);
  EXPECT_EQ(codeOf([&] { files_.write(2, "x"); }), 52);
  EXPECT_EQ(codeOf([&] { files_.write(0, "x"); }), 52);
  EXPECT_EQ(codeOf([&] { files_.write(3, "x"); }), 52);
}

TEST_F(TextFileTest, ChannelOutputWritesThroughItsChannel) {
  openOutput(2, "OUT.TXT");
  ChannelOutput output(files_, 2);
  const StepStart starts[] = {{0, 690}, {1, 700}};
  output.write("A  \r\n", starts);
  putInPlace(2);
  EXPECT_EQ(dir_.readFile("OUT.TXT"), "A  \r\n");
}

// Bytes that several steps wrote: a block write that fails is reported at
// the step that wrote the byte needing the block's room, and a write that
// succeeds leaves the caller's step running.
TEST_F(TextFileTest, AFailingBlockWriteReportsTheStepOfItsByte) {
  const StepStart starts[] = {{0, 690}, {500, 700}, {512, 710}, {600, 720}, {1100, 730}};
  struct Case {
    int capacity;
    std::size_t before;  // bytes written before, at the running step
    StepNumber step;
  };
  for (const Case c : {Case{0, 0, 710}, Case{512, 0, 720}, Case{0, 20, 690}}) {
    openOutput(2, "AMSAT.KEP");
    host_.setCapacity(c.capacity);
    Steps::resume(440);
    files_.write(2, std::string(c.before, 'k'), std::span(starts, 1));
    EXPECT_EQ(Steps::current(), 440);
    try {
      files_.write(2, std::string(1200, 'k'), starts);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), 61);
      EXPECT_EQ(failure.step(), c.step) << c.capacity << " " << c.before;
    }
    files_.closeAll();
  }
}

// Pieces of random lengths, each written by a few steps, some within the
// block and some across its end: the file holds them in turn, and on a full
// medium the failure names the step that wrote the byte whose block did not
// fit, counted from the bytes alone.
TEST_F(TextFileTest, PiecesOfSeveralStepsMeetBlockEndsAnywhere) {
  std::mt19937 random(5);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  constexpr std::size_t kBlock = TextFile::kBlockSize;
  for (int round = 0; round < 200; ++round) {
    struct Piece {
      std::string bytes;
      std::vector<StepStart> starts;
    };
    std::vector<Piece> pieces(1 + pick(12));
    std::string all;
    StepNumber step = 600;
    for (Piece& piece : pieces) {
      piece.bytes.assign(1 + pick(pick(2) == 0 ? 40 : 700), static_cast<char>('a' + pick(26)));
      piece.starts.push_back({0, step += 10});
      for (std::size_t more = pick(4); more > 0; --more) {
        const std::size_t offset = pick(piece.bytes.size());
        if (offset > piece.starts.back().offset) piece.starts.push_back({offset, step += 10});
      }
      all += piece.bytes;
    }
    // The step that wrote the byte at `at` of all the bytes.
    auto stepOf = [&](std::size_t at) {
      for (const Piece& piece : pieces) {
        if (at < piece.bytes.size()) {
          StepNumber wrote = 0;
          for (const StepStart& start : piece.starts) {
            if (start.offset <= at) wrote = start.step;
          }
          return wrote;
        }
        at -= piece.bytes.size();
      }
      return StepNumber{0};
    };
    // Block k is written when byte k * 512 comes; it fails when the medium
    // holds less than all of it.
    const std::size_t capacity = pick(2) == 0 ? all.size() : pick(all.size() + 1);
    StepNumber failingStep = 0;
    for (std::size_t end = kBlock; end < all.size(); end += kBlock) {
      if (end > capacity) {
        failingStep = stepOf(end);
        break;
      }
    }
    openOutput(2, "PIECES.TXT");
    host_.setCapacity(capacity);
    Steps::resume(440);
    StepNumber failedAt = 0;
    try {
      for (const Piece& piece : pieces) {
        files_.write(2, piece.bytes, piece.starts);
        ASSERT_EQ(Steps::current(), 440);
      }
    } catch (const Failure& failure) {
      ASSERT_EQ(failure.code(), 61);
      failedAt = failure.step();
    }
    ASSERT_EQ(failedAt, failingStep) << "round " << round;
    if (failingStep == 0 && capacity == all.size()) {
      putInPlace(2);
      ASSERT_EQ(dir_.readFile("PIECES.TXT"), all) << "round " << round;
    }
    failureCodeOf([&] { files_.closeAll(); });
  }
}

TEST_F(TextFileTest, FullMediumRaises61AndFreesTheChannel) {
  openOutput(2, "AMSAT.KEP");
  host_.setCapacity(600);
  files_.write(2, std::string(1024, 'k'));
  EXPECT_EQ(codeOf([&] { files_.write(2, "x"); }), 61);
  EXPECT_FALSE(files_.isOpen(2));
  EXPECT_EQ(dir_.readFile("AMSAT.KEP.part").size(), 600u);
  EXPECT_EQ(codeOf([&] { files_.closeAll(); }), 0);
  EXPECT_EQ(host_.calls(HostCall::kClose), 1);
  EXPECT_FALSE(dir_.exists("AMSAT.KEP.part"));
  openOutput(2, "AMSAT.KEP");  // the channel is free again
}

TEST_F(TextFileTest, NoSpaceReportedByTheHostRaises61) {
  openOutput(2, "AMSAT.KEP");
  host_.inject(HostCall::kWrite, EDQUOT);
  EXPECT_EQ(codeOf([&] { files_.write(2, std::string(513, 'k')); }), 61);
  EXPECT_FALSE(files_.isOpen(2));
}

struct WriteFault {
  const char* label;
  HostCall call;
  int error;
  ErrorCode code;
};

void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.label; }

const WriteFault kWriteFaults[] = {
    {"Refused", HostCall::kWrite, EACCES, 75},
    {"Locked", HostCall::kWrite, EAGAIN, 70},
    {"ReadOnlyMedium", HostCall::kWrite, EROFS, 70},
    {"NotReady", HostCall::kWrite, ENXIO, 71},
    {"MediumType", HostCall::kWrite, EMEDIUMTYPE, 72},
    {"IoError", HostCall::kWrite, EIO, 57},
    {"CutRefused", HostCall::kTruncate, EPERM, 75},
    {"CutReadOnly", HostCall::kTruncate, EROFS, 70},
};

class WriteFaultTest : public TextFileTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, BlockIsDroppedAndChannelStaysOpen) {
  const WriteFault& c = GetParam();
  openOutput(2, "OUT.TXT");
  files_.write(2, std::string(512, 'a'));
  host_.inject(c.call, c.error);
  EXPECT_EQ(codeOf([&] { files_.write(2, "bc"); }), c.code);
  EXPECT_TRUE(files_.isOpen(2));
  files_.write(2, "de");
  putInPlace(2);
  EXPECT_EQ(dir_.readFile("OUT.TXT"), "de");
}

INSTANTIATE_TEST_SUITE_P(Table, WriteFaultTest, testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// --- closing ---

// The output's last block and close, at its put-in-place. The channel is
// freed before the host close; the part file is left when only the close
// failed, and else removed by the next close of all channels.
struct CloseFault {
  const char* label;
  HostCall call;
  int error;
  ErrorCode code;
  bool freed;
  bool partLeft;
};

void PrintTo(const CloseFault& c, std::ostream* os) { *os << c.label; }

const CloseFault kCloseFaults[] = {
    {"ShortLastBlock", HostCall::kWrite, ENOSPC, 61, true, false},
    {"LastBlockRefused", HostCall::kWrite, EACCES, 75, true, false},
    {"LastBlockLocked", HostCall::kWrite, ETXTBSY, 70, true, false},
    {"LastBlockIoError", HostCall::kWrite, EIO, 57, false, false},
    {"LastBlockReadOnlyMedium", HostCall::kWrite, EROFS, 70, false, false},
    {"CloseNotReady", HostCall::kClose, ENXIO, 71, true, true},
    {"CloseIoError", HostCall::kClose, EIO, 57, true, true},
    {"CloseNoSpace", HostCall::kClose, EDQUOT, 61, true, true},
};

class CloseFaultTest : public TextFileTest, public testing::WithParamInterface<CloseFault> {};

TEST_P(CloseFaultTest, FreesOrKeepsTheChannelAndClosesTheHostFileOnce) {
  const CloseFault& c = GetParam();
  openOutput(2, "OUT.TXT");
  files_.write(2, "waiting");
  host_.inject(c.call, c.error);
  EXPECT_EQ(codeOf([&] { putInPlace(2); }), c.code);
  EXPECT_EQ(files_.isOpen(2), !c.freed);
  EXPECT_EQ(codeOf([&] { files_.closeAll(); }), 0);
  EXPECT_FALSE(files_.isOpen(2));
  EXPECT_EQ(host_.calls(HostCall::kClose), 1);
  EXPECT_FALSE(dir_.exists("OUT.TXT"));
  EXPECT_EQ(dir_.exists("OUT.TXT.part"), c.partLeft);
  if (c.partLeft) {
    EXPECT_EQ(dir_.readFile("OUT.TXT.part"), "waiting");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CloseFaultTest, testing::ValuesIn(kCloseFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// A source whose close fails: the close of all channels stops there; a full
// medium frees the channel, anything else keeps it for the next close,
// which closes no host file twice.
struct SourceCloseFault {
  const char* label;
  int error;
  ErrorCode code;
  bool freed;
};

void PrintTo(const SourceCloseFault& c, std::ostream* os) { *os << c.label; }

const SourceCloseFault kSourceCloseFaults[] = {
    {"NotReady", ENXIO, 71, false},
    {"IoError", EIO, 57, false},
    {"NoSpace", EDQUOT, 61, true},
};

class SourceCloseFaultTest : public TextFileTest,
                             public testing::WithParamInterface<SourceCloseFault> {};

TEST_P(SourceCloseFaultTest, CloseStopsAtTheFailingChannel) {
  const SourceCloseFault& c = GetParam();
  dir_.writeFile("ONE.TXT", "1");
  dir_.writeFile("TWO.TXT", "2");
  files_.openForReading(1, "ONE.TXT");
  files_.openForReading(2, "TWO.TXT");
  host_.inject(HostCall::kClose, c.error);
  EXPECT_EQ(codeOf([&] { files_.closeAll(); }), c.code);
  EXPECT_EQ(files_.isOpen(1), !c.freed);
  EXPECT_TRUE(files_.isOpen(2));
  files_.closeAll();
  EXPECT_FALSE(files_.isOpen(1));
  EXPECT_FALSE(files_.isOpen(2));
  EXPECT_EQ(host_.calls(HostCall::kClose), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, SourceCloseFaultTest, testing::ValuesIn(kSourceCloseFaults),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextFileTest, CloseAllWithNothingOpenDoesNothing) {
  files_.closeAll();
  EXPECT_EQ(host_.calls(HostCall::kClose), 0);
}

// --- the POSIX host itself ---

TEST(PosixHostFilesTest, ReportsErrnoValues) {
  FilesTempDir dir;
  PosixHostFiles host;
  HostFiles::Handle handle;
  EXPECT_EQ(host.openForReading(dir.at("NONE"), handle), ENOENT);
  dir.writeFile("A", "a");
  dir.writeFile("B", "b");
  std::vector<HostFiles::Entry> entries;
  dir.makeDirectory("D");
  ASSERT_EQ(host.listDirectory(dir.path(), entries), 0);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, HostFiles::EntryKind::kOrdinaryFile);
  EXPECT_EQ(entries[2].name, "D");
  EXPECT_EQ(entries[2].kind, HostFiles::EntryKind::kDirectory);
  EXPECT_EQ(host.listDirectory(dir.at("NONE"), entries), ENOENT);
  EXPECT_EQ(host.listDirectory(dir.at("B"), entries), ENOTDIR);
}

// Relative paths are resolved in the folder the host was made in: no
// current directory is looked up.
TEST(PosixHostFilesTest, RelativePathsNeedNoCurrentDirectory) {
  PosixHostFiles host;
  std::string path = "unset";
  ASSERT_EQ(host.currentDirectory(path), 0);
  EXPECT_EQ(path, "");
}

}  // namespace
}  // namespace t2a
