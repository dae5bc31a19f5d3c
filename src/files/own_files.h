// The program's own files: names matched byte for byte in the run's folder,
// what stands at them, the output written under a part name and put in
// place only after a good run, and the folder's lock. They are opened on
// the channels of a TextFile, which closes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/host_files.h"

namespace t2a {

struct ChannelTable;

// A name of the program's own files (AMSAT.KEP), in the current directory:
// matched byte for byte, never without regard to case, never as a pattern.
// A name that differs from it in case only is someone else's file.
struct ExactName {
  std::string_view name;
};

class OwnFiles {
 public:
  OwnFiles(HostFiles& host, ChannelTable& channels) : host_(host), channels_(channels) {}
  OwnFiles(const OwnFiles&) = delete;
  OwnFiles& operator=(const OwnFiles&) = delete;

  // Someone else's entry at the name is not opened: 53.
  void openForReading(int channel, ExactName name);
  // Opens for writing a file this call creates under the name followed by
  // ".part" (removing, never opening, a leftover of this user there; 58 for
  // another user's). A directory of the name is refused here. Only
  // putInPlace makes it the name; any close before keeps it when a cut to
  // whole blocks left at least one block in it (blocksLeftInPart), and
  // removes it otherwise.
  void openForReplacing(int channel, ExactName name);
  // Writes what waits, syncs and closes the file opened for replacing, and
  // puts it in place: a previous file of the name that holds data becomes
  // `backup` (by an exchange of the two names, else a second name, else a
  // rename), and the new file takes the permission bits of the one it
  // replaces; then the folder is synced. A failure names the file left and
  // where it was left.
  void putInPlace(int channel, ExactName backup);
  // The whole blocks of this run left in the part file, when it stayed.
  std::optional<std::uint64_t> blocksLeftInPart() const;
  // What stands at one of the program's own names, itself: a link, a FIFO,
  // a device, a socket or another user's file is someone else's (`foreign`
  // says which).
  struct OwnEntry {
    enum Standing { kNothing, kEmptyFile, kData, kDirectory, kSomeoneElses };
    Standing standing = kNothing;
    std::string foreign;
  };
  OwnEntry entryAt(ExactName name);
  // Takes the write lock of the folder's lock file ".AMSAT.KEP.lock" for
  // this run, released by releaseFolder (the TextFile's closeAll): 55 when
  // another run holds it or the file cannot be opened (or is no ordinary
  // file), the delete's codes for a folder that cannot be written. A file
  // system without locks goes without.
  void lockFolder();
  void releaseFolder();

 private:
  std::string exactPath(std::string_view name);
  std::string currentDirectory();
  std::string folderPath();

  HostFiles& host_;
  ChannelTable& channels_;
  // The folder's lock file, while the lock is held.
  std::optional<HostFiles::Handle> folderLock_;
};

}  // namespace t2a
