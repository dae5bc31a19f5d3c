// The program's own files on the fake host: the part file and what stands
// at its name, the put-in-place with its fallbacks and failures, what
// stands at the own names, the folder's lock, and the part file kept or
// removed at the close.
#include "files/own_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "files/support/fake_host_files.h"
#include "files/support/text_file_fixture.h"
#include "files/text_file.h"

namespace t2a {
namespace {

using test::FilesTempDir;
using test::HostCall;

constexpr ExactName kKep{"AMSAT.KEP"};
constexpr ExactName kBak{"AMSAT.BAK"};
// The channel that the output is written on; the read-back test uses channel 1.
constexpr int kOut = 2;

// What a failing call raised: its code and the operation it names.
struct Raised {
  // Stays 0 when nothing was raised, so the tables use 0 and an empty operation for success.
  ErrorCode code = 0;
  std::string operation;
};

// Runs the action and turns a Failure into values that a table row can be compared with. Other
// exceptions pass through and fail the test.
template <typename Action>
Raised raisedBy(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    // A Failure need not have a cause; without one the operation is left empty.
    return {failure.code(), failure.cause() ? failure.cause()->operation : ""};
  }
  return {};
}

// The bytes of a file in the directory, or none when it is not there.
std::optional<std::string> contentOf(const FilesTempDir& dir, const std::string& name) {
  struct stat info {};
  // lstat looks at the name itself and does not follow a link, so a symbolic link counts as being
  // there even when its target is gone.
  if (lstat(dir.at(name).c_str(), &info) != 0) return std::nullopt;
  return dir.readFile(name);
}

void chownToNobody(const FilesTempDir& dir, const std::string& name) {
  // Giving a file away needs root, so the tests that call this skip themselves for other users. A
  // failed ASSERT in a helper returns from the helper only; the calling test goes on, though it is
  // marked as failed.
  ASSERT_EQ(lchown(dir.at(name).c_str(), 65534, 65534), 0);
}

// A host call that is to fail, and the errno it fails with.
struct Fault {
  HostCall call;
  int error;
};

// --- the put-in-place ---

struct PutInPlaceCase {
  const char* name;
  // No value means that there is no such file, while "" means a file of zero bytes; the two are
  // separate cases.
  std::optional<std::string> previous;  // AMSAT.KEP before the run
  std::vector<Fault> faults;
  ErrorCode code;
  const char* operation;
  // After the put-in-place and the close of all channels; AMSAT.BAK held
  // "BAK" before.
  std::optional<std::string> kep, bak, part;
};

// With a previous output, the part file and AMSAT.KEP are exchanged, after which the old output
// stands at the part name and is renamed to AMSAT.BAK. That is why a failure of this last rename
// leaves NEW, BAK and OLD in the three places. EINVAL from the exchange leads to a second name for
// the old output, and EPERM from that to a plain rename, but EIO ends the attempt. A missing or
// empty previous output leaves the old backup alone. After a failed sync the part is removed;
// after a failed close or rename it stays.
const PutInPlaceCase kPutInPlaceCases[] = {
    {"first_output", std::nullopt, {}, 0, "", "NEW", "BAK", std::nullopt},
    {"empty_previous_is_no_backup", "", {}, 0, "", "NEW", "BAK", std::nullopt},
    {"previous_exchanged_into_backup", "OLD", {}, 0, "", "NEW", "OLD", std::nullopt},
    {"no_exchange_a_second_name",
     "OLD",
     {{HostCall::kExchange, EINVAL}},
     0,
     "",
     "NEW",
     "OLD",
     std::nullopt},
    {"no_exchange_no_link_a_rename",
     "OLD",
     {{HostCall::kExchange, EINVAL}, {HostCall::kLink, EPERM}},
     0,
     "",
     "NEW",
     "OLD",
     std::nullopt},
    {"sync_fails",
     "OLD",
     {{HostCall::kSync, EIO}},
     57,
     "cannot sync AMSAT.KEP.part",
     "OLD",
     "BAK",
     std::nullopt},
    {"close_fails",
     "OLD",
     {{HostCall::kClose, EIO}},
     57,
     "cannot close AMSAT.KEP.part",
     "OLD",
     "BAK",
     "NEW"},
    {"exchange_fails",
     "OLD",
     {{HostCall::kExchange, EIO}},
     57,
     "cannot rename AMSAT.KEP.part to AMSAT.KEP",
     "OLD",
     "BAK",
     "NEW"},
    {"backup_rename_after_exchange_fails",
     "OLD",
     {{HostCall::kReplace, EIO}},
     57,
     "cannot rename AMSAT.KEP.part to AMSAT.BAK",
     "NEW",
     "BAK",
     "OLD"},
    {"rename_after_second_name_fails",
     "OLD",
     {{HostCall::kExchange, EINVAL}, {HostCall::kReplace, EIO}},
     57,
     "cannot rename AMSAT.KEP.part to AMSAT.KEP",
     "OLD",
     "OLD",
     "NEW"},
    {"first_output_rename_fails",
     std::nullopt,
     {{HostCall::kReplace, EACCES}},
     75,
     "cannot rename AMSAT.KEP.part to AMSAT.KEP",
     std::nullopt,
     "BAK",
     "NEW"},
    {"folder_sync_fails",
     "OLD",
     {{HostCall::kSyncDirectory, EIO}},
     57,
     "cannot sync the folder of AMSAT.KEP",
     "NEW",
     "OLD",
     std::nullopt},
};

class PutInPlaceTest : public test::TextFileFixture<testing::TestWithParam<PutInPlaceCase>> {};

TEST_P(PutInPlaceTest, LeavesTheOutputTheBackupAndThePart) {
  const PutInPlaceCase& c = GetParam();
  if (c.previous) dir_.writeFile("AMSAT.KEP", *c.previous);
  // The backup always has content of its own beforehand, so the test can tell one that was left
  // alone from one that was replaced.
  dir_.writeFile("AMSAT.BAK", "BAK");
  OwnFiles& own = files_.own();
  own.openForReplacing(kOut, kKep);
  files_.write(kOut, "NEW");
  // Faults are set only after the part is open and written, so that they strike putInPlace and not
  // the preparation.
  for (const Fault& fault : c.faults) host_.inject(fault.call, fault.error);
  const Raised raised = raisedBy([&] { own.putInPlace(kOut, kBak); });
  // The closing must come before the files are looked at, since it is part of what settles whether
  // the part file stays. raisedBy has caught the failure, so this also runs in the failing cases.
  files_.closeAll();
  EXPECT_EQ(raised.code, c.code);
  EXPECT_EQ(raised.operation, c.operation);
  EXPECT_EQ(contentOf(dir_, "AMSAT.KEP"), c.kep);
  EXPECT_EQ(contentOf(dir_, "AMSAT.BAK"), c.bak);
  EXPECT_EQ(contentOf(dir_, "AMSAT.KEP.part"), c.part);
}

INSTANTIATE_TEST_SUITE_P(Table, PutInPlaceTest, testing::ValuesIn(kPutInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OwnFilesTest : public test::TextFileFixture<> {};

TEST_F(OwnFilesTest, NewOutputTakesThePreviousOnesPermissionBits) {
  dir_.writeFile("AMSAT.KEP", "OLD");
  // chmod sets the bits exactly, whereas the mode given when a file is created is reduced by the
  // umask.
  ASSERT_EQ(chmod(dir_.at("AMSAT.KEP").c_str(), 0640), 0);
  files_.own().openForReplacing(kOut, kKep);
  files_.write(kOut, "NEW");
  files_.own().putInPlace(kOut, kBak);
  struct stat info {};
  ASSERT_EQ(stat(dir_.at("AMSAT.KEP").c_str(), &info), 0);
  // st_mode also holds the file type; the mask leaves the permission bits with the set-id and
  // sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.readFile("AMSAT.KEP"), "NEW");
}

// Someone else's entry put at a name while the run converted is neither
// replaced nor made the backup.
struct ForeignAtPutCase {
  const char* name;
  const char* at;  // where a symbolic link appears during the run
  const char* operation;
};

const ForeignAtPutCase kForeignAtPutCases[] = {
    {"output_name", "AMSAT.KEP", "AMSAT.KEP is someone else's"},
    {"backup_name", "AMSAT.BAK", "AMSAT.BAK is someone else's"},
};

class ForeignAtPutTest : public test::TextFileFixture<testing::TestWithParam<ForeignAtPutCase>> {};

TEST_P(ForeignAtPutTest, IsRefusedAndLeftAlone) {
  const ForeignAtPutCase& c = GetParam();
  dir_.writeFile("AMSAT.KEP", "OLD");
  dir_.writeFile("TARGET", "THEIRS");
  files_.own().openForReplacing(kOut, kKep);
  files_.write(kOut, "NEW");
  // In the backup_name case there is no AMSAT.BAK yet, so ENOENT is as good as a removal. Either
  // way the name must be free, because symlink does not replace an entry.
  ASSERT_EQ(unlink(dir_.at(c.at).c_str()) == 0 || errno == ENOENT, true);
  // The link appears after openForReplacing has succeeded, so only a check made within putInPlace
  // itself can notice it.
  ASSERT_EQ(symlink("TARGET", dir_.at(c.at).c_str()), 0);
  const Raised raised = raisedBy([&] { files_.own().putInPlace(kOut, kBak); });
  files_.closeAll();
  EXPECT_EQ(raised.code, 58);
  EXPECT_EQ(raised.operation, c.operation);
  // The target must keep its content: nothing may be written through the link.
  EXPECT_EQ(dir_.readFile("TARGET"), "THEIRS");
  // readFile follows the link here. Had the output or the backup been renamed over it, the name
  // would hold NEW or OLD instead of the target's text.
  EXPECT_EQ(dir_.readFile(c.at), "THEIRS") << "still the link";
  // A refusal because of a foreign entry removes the part, unlike the failed renames in
  // kPutInPlaceCases, which keep it.
  EXPECT_FALSE(dir_.exists("AMSAT.KEP.part"));
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignAtPutTest, testing::ValuesIn(kForeignAtPutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the part file ---

enum class Leftover { kNone, kOwnFile, kLinkToAFile, kOtherUsersFile };

struct OpenForReplacingCase {
  const char* name;
  Leftover leftover;  // at AMSAT.KEP.part
  bool outputIsAFolder;
  std::optional<Fault> fault;
  ErrorCode code;
  const char* operation;
};

// A leftover of the user's own, or a link, is removed and the part is made anew. Another user's
// leftover is refused with 58 although the test runs as root there and the system would allow the
// removal, so the owner is what decides. A folder at the output name is refused at the opening
// already, before anything has been converted.
const OpenForReplacingCase kOpenForReplacingCases[] = {
    {"nothing_there", Leftover::kNone, false, std::nullopt, 0, ""},
    {"own_leftover_removed", Leftover::kOwnFile, false, std::nullopt, 0, ""},
    {"link_removed_not_its_target", Leftover::kLinkToAFile, false, std::nullopt, 0, ""},
    {"other_users_leftover", Leftover::kOtherUsersFile, false, std::nullopt, 58,
     "cannot remove AMSAT.KEP.part"},
    {"leftover_cannot_be_removed", Leftover::kOwnFile, false, Fault{HostCall::kUnlink, EACCES}, 58,
     "cannot remove AMSAT.KEP.part"},
    {"output_name_a_folder", Leftover::kNone, true, std::nullopt, 75, "cannot create AMSAT.KEP"},
    {"part_cannot_be_created", Leftover::kNone, false, Fault{HostCall::kCreate, EACCES}, 75,
     "cannot create AMSAT.KEP.part"},
};

class OpenForReplacingTest
    : public test::TextFileFixture<testing::TestWithParam<OpenForReplacingCase>> {};

TEST_P(OpenForReplacingTest, CreatesThePartAnew) {
  const OpenForReplacingCase& c = GetParam();
  // Only root can give a file to another user, so the case cannot be set up otherwise.
  if (c.leftover == Leftover::kOtherUsersFile && geteuid() != 0) {
    GTEST_SKIP() << "another user's file needs root to be made";
  }
  dir_.writeFile("TARGET", "THEIRS");
  switch (c.leftover) {
    case Leftover::kNone:
      break;
    case Leftover::kOwnFile:
      dir_.writeFile("AMSAT.KEP.part", "STALE");
      break;
    case Leftover::kLinkToAFile:
      ASSERT_EQ(symlink("TARGET", dir_.at("AMSAT.KEP.part").c_str()), 0);
      break;
    case Leftover::kOtherUsersFile:
      dir_.writeFile("AMSAT.KEP.part", "STALE");
      chownToNobody(dir_, "AMSAT.KEP.part");
      break;
  }
  if (c.outputIsAFolder) dir_.makeDirectory("AMSAT.KEP");
  if (c.fault) host_.inject(c.fault->call, c.fault->error);
  const Raised raised = raisedBy([&] { files_.own().openForReplacing(kOut, kKep); });
  EXPECT_EQ(raised.code, c.code);
  EXPECT_EQ(raised.operation, c.operation);
  // The channel is open exactly when the call succeeded; a refused opening must not leave it
  // taken.
  EXPECT_EQ(files_.isOpen(kOut), c.code == 0);
  // Creating the part through the leftover link would have emptied or overwritten this file.
  EXPECT_EQ(dir_.readFile("TARGET"), "THEIRS");
  if (c.code == 0) {
    struct stat info {};
    // lstat and not stat: if the link were still at the part name, stat would report the regular
    // file behind it and the next check would pass wrongly.
    ASSERT_EQ(lstat(dir_.at("AMSAT.KEP.part").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // STALE has five bytes, so a leftover that was opened and kept would show here as a size of 5.
    EXPECT_EQ(info.st_size, 0) << "made anew, never opened";
  } else if (c.leftover == Leftover::kOwnFile || c.leftover == Leftover::kOtherUsersFile) {
    // A leftover that could not be removed must keep its content, so a refusal does not empty it
    // first.
    EXPECT_EQ(dir_.readFile("AMSAT.KEP.part"), "STALE");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OpenForReplacingTest, testing::ValuesIn(kOpenForReplacingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that does not put its output in place: the part stays only when a
// cut to whole blocks left a block in it.
struct PartAtCloseCase {
  const char* name;
  bool markFirstBlock;
  bool cut;
  std::optional<std::string> part;
  std::optional<std::uint64_t> blocksLeft;
};

// Without a cut the part goes, even though a whole block was marked in it. With a cut but no mark
// nothing is left to keep, so it goes too. Only the mark and the cut together leave a file, and
// only then is there a count of blocks.
const PartAtCloseCase kPartAtCloseCases[] = {
    {"no_cut_removed", true, false, std::nullopt, std::nullopt},
    {"cut_to_nothing_removed", false, true, std::nullopt, std::nullopt},
    {"cut_to_a_block_kept", true, true, std::string(512, 'a'), 1},
};

class PartAtCloseTest : public test::TextFileFixture<testing::TestWithParam<PartAtCloseCase>> {};

TEST_P(PartAtCloseTest, KeepsOnlyWholeBlocks) {
  const PartAtCloseCase& c = GetParam();
  dir_.writeFile("AMSAT.KEP", "OLD");
  files_.own().openForReplacing(kOut, kKep);
  files_.keepWholeBlocks(kOut);
  files_.write(kOut, std::string(512, 'a'));
  // The mark is set after 512 of the 612 bytes, so a later cut drops the 100 bytes of b and leaves
  // the 512 of a. Without a mark the cut goes back to the start.
  if (c.markFirstBlock) files_.markWholeBlock(kOut);
  files_.write(kOut, std::string(100, 'b'));
  if (c.cut) {
    // The cut reports success even when it leaves nothing; whether the part stays is seen only
    // after the close.
    EXPECT_TRUE(files_.cutToWholeBlocks());
  }
  files_.closeAll();
  EXPECT_EQ(contentOf(dir_, "AMSAT.KEP.part"), c.part);
  EXPECT_EQ(files_.own().blocksLeftInPart(), c.blocksLeft);
  // The run never put its output in place, so the previous output must be untouched whatever
  // became of the part.
  EXPECT_EQ(dir_.readFile("AMSAT.KEP"), "OLD");
}

INSTANTIATE_TEST_SUITE_P(Table, PartAtCloseTest, testing::ValuesIn(kPartAtCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what stands at the own names ---

enum class Entry {
  kNone,
  kEmpty,
  kData,
  kFolder,
  kLink,
  kDanglingLink,
  kFifo,
  kOtherUsers,
  // A file of the same letters in lower case, which is a different file where names are told apart
  // by case.
  kOtherCase
};

struct EntryCase {
  const char* name;
  Entry entry;  // at AMSAT.KEP
  OwnFiles::OwnEntry::Standing standing;
  // Says what the entry is when it is someone else's, and is empty for all other standings.
  const char* foreign;
};

using Standing = OwnFiles::OwnEntry::Standing;

// The entry at the name is judged and not what it leads to: a link counts as someone else's even
// when it points to a file of the user's own, and a dangling link is not taken for a free name.
// The own names match exactly, so amsat.kep leaves AMSAT.KEP free.
const EntryCase kEntryCases[] = {
    {"nothing", Entry::kNone, Standing::kNothing, ""},
    {"empty_file", Entry::kEmpty, Standing::kEmptyFile, ""},
    {"file_with_data", Entry::kData, Standing::kData, ""},
    {"folder", Entry::kFolder, Standing::kDirectory, ""},
    {"link_to_a_file", Entry::kLink, Standing::kSomeoneElses, "a symbolic link"},
    {"dangling_link", Entry::kDanglingLink, Standing::kSomeoneElses, "a symbolic link"},
    {"fifo", Entry::kFifo, Standing::kSomeoneElses, "a FIFO, a device or a socket"},
    {"other_users_file", Entry::kOtherUsers, Standing::kSomeoneElses, "another user's file"},
    {"name_in_other_case", Entry::kOtherCase, Standing::kNothing, ""},
};

class EntryAtTest : public test::TextFileFixture<testing::TestWithParam<EntryCase>> {};

TEST_P(EntryAtTest, TellsWhatStandsAtTheNameItself) {
  const EntryCase& c = GetParam();
  if (c.entry == Entry::kOtherUsers && geteuid() != 0) {
    GTEST_SKIP() << "another user's file needs root to be made";
  }
  const std::string at = dir_.at("AMSAT.KEP");
  dir_.writeFile("DATA", "x");
  switch (c.entry) {
    case Entry::kNone:
      break;
    case Entry::kEmpty:
      dir_.writeFile("AMSAT.KEP", "");
      break;
    case Entry::kData:
      dir_.writeFile("AMSAT.KEP", "x");
      break;
    case Entry::kFolder:
      dir_.makeDirectory("AMSAT.KEP");
      break;
    case Entry::kLink:
      ASSERT_EQ(symlink("DATA", at.c_str()), 0);
      break;
    case Entry::kDanglingLink:
      // GONE is never made, so a check that followed the link would find nothing there.
      ASSERT_EQ(symlink("GONE", at.c_str()), 0);
      break;
    case Entry::kFifo:
      // Nothing opens the other end of this FIFO, so an ordinary blocking open for reading would
      // hang; the test ends only if entryAt tells the kind of entry without waiting for a writer.
      ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
      break;
    case Entry::kOtherUsers:
      dir_.writeFile("AMSAT.KEP", "x");
      chownToNobody(dir_, "AMSAT.KEP");
      break;
    case Entry::kOtherCase:
      dir_.writeFile("amsat.kep", "x");
      break;
  }
  const OwnFiles::OwnEntry entry = files_.own().entryAt(kKep);
  EXPECT_EQ(entry.standing, c.standing);
  EXPECT_EQ(entry.foreign, c.foreign);
}

INSTANTIATE_TEST_SUITE_P(Table, EntryAtTest, testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The output is read back for the listing by its exact name, never through
// someone else's entry.
struct ReadBackCase {
  const char* name;
  Entry entry;
  ErrorCode code;
};

// A link and a name in another case give 53 just alike. The exact name sets this opening apart
// from the one in FirstLine, where source.txt finds SOURCE.TXT.
const ReadBackCase kReadBackCases[] = {
    {"own_file", Entry::kData, 0},
    {"link_to_a_file", Entry::kLink, 53},
    {"name_in_other_case", Entry::kOtherCase, 53},
};

class ReadBackTest : public test::TextFileFixture<testing::TestWithParam<ReadBackCase>> {};

TEST_P(ReadBackTest, OpensOnlyTheOwnFile) {
  const ReadBackCase& c = GetParam();
  dir_.writeFile("DATA", "THEIRS");
  if (c.entry == Entry::kData) dir_.writeFile("AMSAT.KEP", "OURS");
  if (c.entry == Entry::kLink) {
    ASSERT_EQ(symlink("DATA", dir_.at("AMSAT.KEP").c_str()), 0);
  }
  if (c.entry == Entry::kOtherCase) dir_.writeFile("amsat.kep", "THEIRS");
  EXPECT_EQ(test::failureCodeOf([&] { files_.own().openForReading(1, kKep); }), c.code);
  if (c.code == 0) {
    // The files that must not be opened hold THEIRS, so the content proves which file was read.
    EXPECT_EQ(files_.readItem(1), "OURS");
  }
  EXPECT_EQ(files_.isOpen(1), c.code == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadBackTest, testing::ValuesIn(kReadBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the folder's lock ---

struct LockCase {
  const char* name;
  bool lockFileIsAFolder;
  std::optional<Fault> fault;
  ErrorCode code;
  const char* operation;
  bool held;  // a lock file is open until the close of all channels
};

// Failures to lock are told apart by their errno. EWOULDBLOCK means that another run holds the
// lock, and this one is refused with 55. ENOLCK means that the file system has no locks, and the
// run goes on without one, holding nothing open. EMFILE is a failure of its own, with 67. A folder
// at the lock file's name cannot be opened and gives 55 as well, but with another operation.
const LockCase kLockCases[] = {
    {"free", false, std::nullopt, 0, "", true},
    {"held_by_another_run", false, Fault{HostCall::kLock, EWOULDBLOCK}, 55,
     "another run is converting in this folder", false},
    {"no_locks_on_this_file_system", false, Fault{HostCall::kLock, ENOLCK}, 0, "", false},
    {"no_descriptor_left", false, Fault{HostCall::kLock, EMFILE}, 67, "cannot lock the folder",
     false},
    {"lock_file_a_folder", true, std::nullopt, 55, "cannot open .AMSAT.KEP.lock", false},
};

class LockFolderTest : public test::TextFileFixture<testing::TestWithParam<LockCase>> {};

TEST_P(LockFolderTest, TakesTheLockForTheRun) {
  const LockCase& c = GetParam();
  if (c.lockFileIsAFolder) dir_.makeDirectory(".AMSAT.KEP.lock");
  if (c.fault) host_.inject(c.fault->call, c.fault->error);
  const Raised raised = raisedBy([&] { files_.own().lockFolder(); });
  EXPECT_EQ(raised.code, c.code);
  EXPECT_EQ(raised.operation, c.operation);
  // Counted after lockFolder has returned, so a lock file that it closed itself on a failure is
  // left out, and the difference shows only what closeAll closes.
  const int closesBefore = host_.calls(HostCall::kClose);
  files_.closeAll();
  EXPECT_EQ(host_.calls(HostCall::kClose) - closesBefore, c.held ? 1 : 0);
  files_.closeAll();
  // A second closeAll must close nothing more: closing a descriptor twice could hit another file
  // that has been given the same number since.
  EXPECT_EQ(host_.calls(HostCall::kClose) - closesBefore, c.held ? 1 : 0) << "released once";
}

INSTANTIATE_TEST_SUITE_P(Table, LockFolderTest, testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t2a
