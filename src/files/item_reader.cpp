#include "files/item_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "base/byte_lanes.h"
#include "base/failure.h"
#include "files/blank_run.h"
#include "files/channels.h"
#include "files/host_errors.h"
#include "files/host_files.h"
#include "files/text_file.h"

namespace t2a {

namespace {

constexpr int kEndOfData = -1;

// After every kRequestCheckBytes bytes read the requests are taken, so
// that a source that never ends an item (zero bytes are dropped) or a run
// of blanks that never ends still answers them.
void takeRequests(ReadingHost& host) {
  if (host.requestCheck) host.requestCheck();
}

void takeRequestsWhenDue(ReadingHost& host) {
  if (host.bytesSinceCheck < TextFile::kRequestCheckBytes) return;
  host.bytesSinceCheck = 0;
  takeRequests(host);
}

// At the end of the data: a file now shorter than when it was opened (or
// than what was read from it) was cut while it was read, and one changed
// while its size did not grow was written over: its end is no end of the
// source.
void requireWhole(ReadingHost& host, const FileChannel& c) {
  bool ordinary = false;
  std::uint64_t size = 0;
  if (!c.handle || host.files.sizeOf(*c.handle, ordinary, size) != 0) return;
  if (!ordinary || c.sizeAtOpen == 0) return;
  if (size < c.bytesRead || size < c.sizeAtOpen) {
    raise(errc::kInputPastEndOfFile, "cannot read " + c.shown,
          "the file became shorter while it was read");
  }
  std::int64_t modified = 0;
  if (size == c.sizeAtOpen && c.modifiedAtOpen != 0 &&
      host.files.modifiedAt(*c.handle, modified) == 0 && modified != c.modifiedAtOpen) {
    raise(errc::kInputPastEndOfFile, "cannot read " + c.shown,
          "the file changed while it was read");
  }
}

// Reads from the host. A wait for the bytes that a signal or a key
// interrupted takes the requests and reads again; the bytes are counted
// for takeRequestsWhenDue.
size_t readHost(ReadingHost& host, FileChannel& c, char* data, size_t size) {
  size_t got = 0;
  int error;
  for (;;) {
    error = c.handle ? host.files.read(*c.handle, data, size, got) : EIO;
    if (error != EINTR) break;
    takeRequests(host);
  }
  if (error != 0) raiseHostError(FileOperation::kRead, error, "cannot read " + c.shown);
  if (got == 0 && size > 0) requireWhole(host, c);
  c.bytesRead += got;
  host.bytesSinceCheck += got;
  return got;
}

bool readBlock(ReadingHost& host, FileChannel& c) {
  if (c.aheadTaken < c.ahead.size()) {
    const size_t n = std::min(kBlock, c.ahead.size() - c.aheadTaken);
    std::memcpy(c.buffer.data(), c.ahead.data() + c.aheadTaken, n);
    c.aheadTaken += n;
    if (c.aheadTaken == c.ahead.size()) {
      c.ahead.clear();
      c.aheadTaken = 0;
    }
    c.fill = n;
    c.position = 0;
    return true;
  }
  const size_t got = readHost(host, c, c.buffer.data(), kBlock);
  c.fill = got;
  c.position = 0;
  if (got == 0) c.dataMayRemain = false;
  takeRequestsWhenDue(host);
  return got > 0;
}

// The next byte, or kEndOfData. The end-of-data mark stays in place.
int takeByte(ReadingHost& host, FileChannel& c) {
  if (!c.dataMayRemain) return kEndOfData;
  if (c.position == c.fill && !readBlock(host, c)) return kEndOfData;
  char byte = c.buffer[c.position];
  if (byte == kEndOfDataMark) {
    c.dataMayRemain = false;
    return kEndOfData;
  }
  ++c.position;
  return static_cast<unsigned char>(byte);
}

// Gives back the byte just taken.
void giveBack(FileChannel& c) { --c.position; }

// True when only blank bytes are left before the end of the data. The
// buffer and what an earlier look-ahead kept are looked at in place;
// blocks read from the host go to the look-ahead's store, as much of
// them as the reader can see.
bool onlyBlanksLeft(ReadingHost& host, FileChannel& c) {
  if (!c.dataMayRemain) return true;
  BlankRun run;
  for (Ahead found :
       {scanKept(run, c.buffer.data() + c.position, c.fill - c.position),
        scanKept(run, c.ahead.data() + c.aheadTaken, c.ahead.size() - c.aheadTaken)}) {
    if (found != Ahead::kOnlyBlanks) return found == Ahead::kEnd;
  }
  std::string kept;
  std::array<char, TextFile::kBlockSize> block;
  for (;;) {
    const size_t got = readHost(host, c, block.data(), block.size());
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      if (block[i] == kEndOfDataMark) {
        c.ahead += kept;
        c.ahead.push_back(kEndOfDataMark);
        return true;
      }
      if (!isBlankByte(block[i])) {
        c.ahead += kept;
        c.ahead.append(block.data() + i, got - i);
        return false;
      }
      if (run.keep(block[i])) kept.push_back(block[i]);
    }
    takeRequestsWhenDue(host);
  }
  c.ahead += kept;
  return true;
}

// An item is read in two steps: its raw text collected (collectQuoted,
// collectUnquoted) into the item's storage, which is reused, then trimmed
// (trimRaw). A raw text never grows beyond the longest text.
struct RawText {
  Text& text;
  size_t used = 0;  // the bytes of `text` collected so far

  size_t room() const { return static_cast<size_t>(kMaxTextLength) - used; }
  void append(const char* data, size_t size) {
    if (used + size > text.size()) text.resize(used + size);
    copyShort(text.data() + used, data, size);
    used += size;
  }
  void push(char byte) {
    if (room() == 0) refuse();
    append(&byte, 1);
  }
  [[noreturn]] void refuse() {
    text.resize(used);
    raise(errc::kIllegalFunctionCall);
  }
};

// The item from the raw text its collecting left, in place.
void trimRaw(RawText& raw) {
  const char* data = raw.text.data();
  size_t start = 0;
  while (start < raw.used && (data[start] == ' ' || data[start] == '\t' || data[start] == '\n'))
    ++start;
  size_t end = raw.used;
  if (start < end && data[start] == '"') {
    ++start;
    const void* quote = std::memchr(data + start, '"', end - start);
    if (quote != nullptr) end = static_cast<size_t>(static_cast<const char*>(quote) - data);
  } else {
    // An unquoted raw text ends before its comma.
    while (end > start && data[end - 1] == ' ') --end;
  }
  raw.text.resize(end);
  if (start > 0) raw.text.erase(0, start);
}

// The number of bytes from `data` before the first of the stop bytes, or
// `size` when none of them comes. The kScanSlack bytes after the `size`
// bytes must be readable; a stop among them counts as none.
template <char... Stops>
inline size_t runLength(StopBytes<Stops...> stops, const char* data, size_t size) {
  for (size_t i = 0; i < size; i += 16) {
    const unsigned mask = stopMask(stops, data + i);
    if (mask != 0) return std::min(size, i + static_cast<size_t>(std::countr_zero(mask)));
  }
  return size;
}

// Unquoted items end at a comma, an LF or a CR; quoted ones at the closing
// quote. Zero bytes are dropped from both, and the end-of-data mark ends the
// data.
constexpr StopBytes<',', kLineFeed, kCarriageReturn, '\0', kEndOfDataMark> kUnquotedStops;
constexpr StopBytes<'"', '\0', kEndOfDataMark> kQuotedStops;

// Appends the bytes from the current position up to the first stop byte
// of the `left` bytes there and gives their number; when they do not fit,
// it is as if the byte after the room were taken and refused.
template <char... Stops>
size_t appendBeforeStop(FileChannel& c, RawText& raw, StopBytes<Stops...> stops, size_t left) {
  const char* begin = c.buffer.data() + c.position;
  const size_t run = runLength(stops, begin, left);
  if (run > raw.room()) {
    const size_t room = raw.room();
    raw.append(begin, room);
    c.position += room + 1;
    raw.refuse();
  }
  raw.append(begin, run);
  return run;
}

// The same up to the block's end, and leaves the position after the run.
template <char... Stops>
void appendRun(FileChannel& c, RawText& raw, StopBytes<Stops...> stops) {
  c.position += appendBeforeStop(c, raw, stops, c.fill - c.position);
}

// Collects the raw text of one quoted item; `raw` holds the opening quote.
// After the closing quote and its blanks, a comma, a CR with one LF right
// after it, or one LF alone ends the item; any other byte is given back.
void collectQuoted(ReadingHost& host, FileChannel& c, RawText& raw) {
  int byte;
  for (;;) {
    if (!c.dataMayRemain || (c.position == c.fill && !readBlock(host, c))) return;
    appendRun(c, raw, kQuotedStops);
    if (c.position == c.fill) continue;
    byte = takeByte(host, c);
    if (byte == kEndOfData) return;
    if (byte == 0) continue;
    raw.push(static_cast<char>(byte));
    break;
  }
  do {
    byte = takeByte(host, c);
  } while (byte == ' ');
  if (byte == kEndOfData || byte == ',' || byte == kLineFeed) return;
  if (byte == kCarriageReturn) {
    byte = takeByte(host, c);
    if (byte != kEndOfData && byte != kLineFeed) giveBack(c);
    return;
  }
  giveBack(c);
}

// Collects the raw text of one unquoted item, from a byte in the buffer. A
// comma or an LF ends the item and is consumed alone; a CR ends it and takes
// one LF right after it along. Zero bytes are dropped.
void collectUnquoted(ReadingHost& host, FileChannel& c, RawText& raw) {
  for (;;) {
    const char* begin = c.buffer.data() + c.position;
    const size_t left = c.fill - c.position;
    const size_t run = appendBeforeStop(c, raw, kUnquotedStops, left);
    if (run < left) {
      const char stop = begin[run];
      const size_t used = run + 1;
      if (stop == kCarriageReturn && used < left) {
        c.position += begin[used] == kLineFeed ? used + 1 : used;
        return;
      }
      if (stop == kEndOfDataMark) {
        c.position += run;
        c.dataMayRemain = false;
        return;
      }
      c.position += used;
      if (stop == kCarriageReturn) {  // its LF may come in the next block
        const int next = takeByte(host, c);
        if (next != kEndOfData && next != kLineFeed) giveBack(c);
        return;
      }
      if (stop != '\0') return;  // a comma or an LF
      if (c.position < c.fill) continue;
    } else {
      c.position = c.fill;
    }
    if (!readBlock(host, c)) return;
  }
}

// Where an item read in place ends, after a run of `run` ordinary bytes from
// `begin`, of which `left` are in the buffer: the bytes the item uses with
// its end (a comma, an LF, or a CR with the LF right after it, if any), or 0
// when that end is not in the buffer or the run ends at a zero byte or the
// end-of-data mark.
size_t inPlaceEnd(const char* begin, size_t run, size_t left) {
  if (run == left) return 0;
  const size_t used = run + 1;
  if (begin[run] == kCarriageReturn) {
    if (used == left) return 0;
    return begin[used] == kLineFeed ? used + 1 : used;
  }
  return begin[run] == kLineFeed || begin[run] == ',' ? used : 0;
}

// The common item, taken from the buffer in place: one that begins at the
// position with a byte other than a blank, a tab or a quote, and ends at a
// comma, an LF, or a CR whose next byte is in the buffer too, with no zero
// byte or end-of-data mark before that end; one whose run goes on past the
// block is collected on from the next block. The item is what
// collectUnquoted and trimRaw give. False, with nothing consumed, for every
// other item: readItem takes it. A fast path: reading every item through
// readItem costs 203 instructions per record (5.1 %).
bool readInPlace(ReadingHost& host, FileChannel& c, Text& item) {
  // The bytes of a block never meet the room limit.
  static_assert(kBlock <= kMaxTextLength);
  if (!c.dataMayRemain) return false;
  const char* begin = c.buffer.data() + c.position;
  const size_t left = c.fill - c.position;
  if (left == 0 || begin[0] == ' ' || begin[0] == '\t' || begin[0] == '"') return false;
  const size_t run = runLength(kUnquotedStops, begin, left);
  if (run == left) {
    // The item goes on in the next block: what there is is kept, and the
    // collecting goes on there.
    RawText raw{item};
    raw.append(begin, run);
    c.position = c.fill;
    if (readBlock(host, c)) collectUnquoted(host, c, raw);
    trimRaw(raw);
    return true;
  }
  const size_t used = inPlaceEnd(begin, run, left);
  if (used == 0) return false;
  size_t end = run;
  while (end > 0 && begin[end - 1] == ' ') --end;
  item.resize(end);
  copyShort(item.data(), begin, end);
  c.position += used;
  return true;
}

// Skips the blanks before an item, block by block; 62 when the data ends
// before it.
void skipBlanks(ReadingHost& host, FileChannel& c) {
  for (;;) {
    if (!c.dataMayRemain || (c.position == c.fill && !readBlock(host, c))) {
      raise(errc::kInputPastEndOfFile);
    }
    while (c.position < c.fill && c.buffer[c.position] == ' ') ++c.position;
    if (c.position < c.fill) break;
  }
  if (c.buffer[c.position] == kEndOfDataMark) {
    c.dataMayRemain = false;
    raise(errc::kInputPastEndOfFile);
  }
}

// The blanks before the item skipped, then its raw text collected and
// trimmed, in place.
void readItem(ReadingHost& host, FileChannel& c, Text& item) {
  skipBlanks(host, c);
  RawText raw{item};
  if (c.buffer[c.position] == '"') {
    ++c.position;
    raw.push('"');
    collectQuoted(host, c, raw);
  } else {
    collectUnquoted(host, c, raw);
  }
  trimRaw(raw);
}

}  // namespace

std::size_t ItemReader::readItems(FileChannel& c, std::span<Text* const> items,
                                  std::size_t stopLength) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!readInPlace(host_, c, *items[i])) readItem(host_, c, *items[i]);
    if (i == 0 && items[0]->size() == stopLength) return 1;
  }
  return items.size();
}

bool ItemReader::atEnd(FileChannel& c) {
  if (takeByte(host_, c) == kEndOfData) return true;
  giveBack(c);
  return false;
}

bool ItemReader::atEndPastBlanks(FileChannel& c) {
  // A record normally starts with a byte that is neither blank nor the mark.
  if (c.dataMayRemain && c.position < c.fill) {
    const char next = c.buffer[c.position];
    if (!isBlankByte(next) && next != kEndOfDataMark) return false;
  }
  return onlyBlanksLeft(host_, c);
}

Text ItemReader::firstLine(FileChannel& c, std::size_t most) {
  std::string seen;
  Text line;
  bool started = false;
  for (int byte; seen.size() < kLookLimit && (byte = takeByte(host_, c)) != kEndOfData;) {
    seen.push_back(static_cast<char>(byte));
    const bool lineEnd = byte == kCarriageReturn || byte == kLineFeed;
    if (!started && (lineEnd || byte == ' ' || byte == '\t')) continue;
    started = true;
    if (lineEnd) break;
    line.push_back(static_cast<char>(byte));
    if (line.size() >= most) break;
  }
  // What was looked at is read again: the bytes taken, then the rest of
  // the buffer and of the look-ahead's store (an end-of-data mark stays in
  // place, so it ends the data again).
  seen.append(c.buffer.data() + c.position, c.fill - c.position);
  seen.append(c.ahead, c.aheadTaken);
  c.ahead = std::move(seen);
  c.aheadTaken = 0;
  c.fill = 0;
  c.position = 0;
  if (!c.ahead.empty()) c.dataMayRemain = true;
  return line;
}

std::size_t ItemReader::readBytes(FileChannel& c, char* data, std::size_t size) {
  if (!c.dataMayRemain || size == 0) return 0;
  if (c.position == c.fill && !readBlock(host_, c)) return 0;
  std::size_t n = std::min(size, c.fill - c.position);
  const char* from = c.buffer.data() + c.position;
  if (const void* mark = std::memchr(from, kEndOfDataMark, n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(mark) - from);
    if (n == 0) {
      c.dataMayRemain = false;
      return 0;
    }
  }
  std::memcpy(data, from, n);
  c.position += n;
  return n;
}

Text TextFile::readItem(int channel) {
  Text item;
  readItem(channel, item);
  return item;
}

void TextFile::readItem(int channel, Text& item) {
  Text* const items[] = {&item};
  readItems(channel, items);
}

// No item is longer than the longest text.
void TextFile::readItems(int channel, std::span<Text* const> items) {
  readItems(channel, items, kMaxTextLength + 1);
}

// Reading frees no channel, so the channel is looked up once.
std::size_t TextFile::readItems(int channel, std::span<Text* const> items, std::size_t stopLength) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kInputPastEndOfFile);
  try {
    return channels_->reader.readItems(c, items, stopLength);
  } catch (const std::bad_alloc&) {
    raise(errc::kOutOfStringSpace);
  }
}

Text TextFile::firstLine(int channel, std::size_t most) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kInputPastEndOfFile);
  try {
    return channels_->reader.firstLine(c, most);
  } catch (const std::bad_alloc&) {
    raise(errc::kOutOfStringSpace);
  }
}

std::size_t TextFile::readBytes(int channel, char* data, std::size_t size) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kInputPastEndOfFile);
  return channels_->reader.readBytes(c, data, size);
}

bool TextFile::atEndPastBlanks(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kBadFileMode);
  return channels_->reader.atEndPastBlanks(c);
}

bool TextFile::atEnd(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kBadFileMode);
  return channels_->reader.atEnd(c);
}

}  // namespace t2a
