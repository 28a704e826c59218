#include "runtime/files/datapack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "platform/platform.h"
#include "runtime/files/file_stamp.h"

const char* const packFileName = "datapack.dat";

namespace {

struct DataPackState {
  std::vector<std::string> requestLog;
  FileStamp checkedPack;  // of the pack last checked
  FileReadObserver observer = nullptr;
};

DataPackState dataPack;

void logRequest(const std::string& name) {
  auto& log = dataPack.requestLog;
  if (std::find(log.begin(), log.end(), name) == log.end()) log.push_back(name);
}

// Reads up to size bytes at offset; returns how many arrived.
size_t readAt(int fd, uint64_t offset, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// The next byte of the pack, or -1 at its end.
int nextByte(PackScanner& s) {
  if (s.offset < s.windowStart || s.offset >= s.windowStart + s.windowLength) {
    s.windowStart = s.offset;
    s.windowLength = readAt(s.fd, s.offset, s.window, sizeof s.window);
    if (s.windowLength == 0) return -1;
  }
  return s.window[s.offset++ - s.windowStart];
}

// Only a regular file counts: a directory of the same name is no loose file.
// A name holding a 0 byte names no file (the system would see only its start).
bool readWholeFile(const std::string& name, DataBuffer& data) {
  if (name.find('\0') != std::string::npos) return false;
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  data.resize(static_cast<size_t>(info.st_size));
  data.resize(readAt(fd, 0, data.data(), data.size()));
  close(fd);
  return true;
}

// Where a header read at an offset leads.
struct HeaderAt {
  PackRecordHeader header;
  uint64_t dataStart = 0;
  bool whole = false;      // name, 0 byte and four length bytes all present
  bool printable = false;  // at most 255 name bytes, none of them a control byte
};

HeaderAt headerAt(PackScanner& s, uint64_t offset) {
  HeaderAt h;
  s.offset = offset;
  readPackRecordHeader(s, h.header);
  h.dataStart = s.offset;
  h.whole = !h.header.nameHitEnd && h.dataStart - offset == h.header.name.size() + 5;
  h.printable = h.header.name.size() <= 255;
  for (unsigned char c : h.header.name) h.printable = h.printable && c >= 32 && c != 127;
  return h;
}

bool headerSound(const PackScanner& s, const HeaderAt& h) {
  return h.whole && h.printable && h.header.length <= s.fileSize - h.dataStart;
}

// The search for where a record's neighbour really starts. Chains from
// neighbouring offsets mostly merge, so every offset already known to lead
// nowhere ends a chain at once, and the header reads are limited: a hostile
// pack of many tiny records cannot make the scan take minutes.
struct ChainSearch {
  std::unordered_set<uint64_t> deadEnds;
  uint32_t readsLeft = 1u << 18;
};

// True when sound headers lead from offset exactly to the end of the file.
bool chainReachesEnd(PackScanner& s, uint64_t offset, ChainSearch& search) {
  std::vector<uint64_t> path;
  while (offset < s.fileSize) {
    if (search.deadEnds.count(offset) || search.readsLeft == 0) break;
    --search.readsLeft;
    path.push_back(offset);
    HeaderAt h = headerAt(s, offset);
    if (!headerSound(s, h)) break;
    offset = h.dataStart + h.header.length;
  }
  if (offset == s.fileSize) return true;
  search.deadEnds.insert(path.begin(), path.end());
  return false;
}

std::string quoted(const std::string& name) { return "\"" + printableText(name) + "\""; }

// The start of the report on a record whose length takes bytes of the next one.
std::string overrunText(const std::string& name, uint64_t start, uint64_t length, uint64_t overrun) {
  return "record " + quoted(name) + " at offset " + groupedDigits(start) + " declares " + groupedDigits(length) +
         " bytes, which run " + groupedDigits(overrun) + " bytes into the next record, ";
}

FileStamp stampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.size = static_cast<int64_t>(info.st_size);
  return stamp;
}

FileStamp packIdentity(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return {};
  return stampOf(info);
}

// The header at start names only the end of the request, and the rest of
// the request lies just before it: the previous record's length took the
// beginning of this record's name.
bool nameCutShort(PackScanner& pack, uint64_t start, const std::string& headerName, const std::string& request) {
  if (headerName.empty() || headerName.size() >= request.size()) return false;
  if (request.compare(request.size() - headerName.size(), headerName.size(), headerName) != 0) return false;
  const size_t cut = request.size() - headerName.size();
  if (start < cut) return false;
  std::string before(cut, '\0');
  if (readAt(pack.fd, start - cut, reinterpret_cast<uint8_t*>(&before[0]), cut) != cut) return false;
  return request.compare(0, cut, before) == 0;
}

// The structure of each pack is reported once per run, when it is first scanned.
void reportPackStructureOnce(PackScanner& pack) {
  FileStamp identity = packIdentity(pack.fd);
  if (identity == dataPack.checkedPack) return;
  dataPack.checkedPack = identity;
  std::string report = checkPackStructure(pack);
  if (!report.empty()) std::fprintf(stderr, "%s: %s\n", packFileName, report.c_str());
  pack.offset = 0;
}

}  // namespace

std::string printableText(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      text += escape;
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

std::string groupedDigits(uint64_t value) {
  std::string digits = std::to_string(value);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string unreadReason(ReadSource source, bool found) {
  if (source == readNothing || (!found && dataPack.observer)) return {};
  return found ? "is empty" : "not found";
}

std::string checkPackStructure(PackScanner& s) {
  uint64_t at = 0;
  bool havePrevious = false;
  HeaderAt previous;
  uint64_t previousStart = 0;
  HeaderAt last;
  while (at < s.fileSize) {
    last = headerAt(s, at);
    if (!headerSound(s, last)) break;
    havePrevious = true;
    previous = last;
    previousStart = at;
    at = last.dataStart + last.header.length;
  }
  if (at == s.fileSize) return {};
  // The earliest place inside the previous record's last bytes from which
  // sound headers lead to the end is where its neighbour really starts.
  if (havePrevious) {
    const uint64_t searchFrom = at - std::min<uint64_t>(at - previous.dataStart, 4096);
    ChainSearch search;
    for (uint64_t p = searchFrom; p < at && search.readsLeft > 0; ++p) {
      if (!chainReachesEnd(s, p, search)) continue;
      HeaderAt next = headerAt(s, p);
      return overrunText(previous.header.name, previousStart, previous.header.length, at - p) +
             quoted(next.header.name) + "; it is delivered with them";
    }
  }
  if (last.whole && last.printable) {
    uint64_t over = last.dataStart + last.header.length - s.fileSize;
    return "record " + quoted(last.header.name) + " at offset " + groupedDigits(at) + " declares " +
           groupedDigits(last.header.length) + " bytes, " + groupedDigits(over) + " more than the pack holds";
  }
  if (!havePrevious) return "no record header at offset 0; nothing in the pack can be found";
  return "the bytes after record " + quoted(previous.header.name) + " (offset " + groupedDigits(previousStart) +
         ", " + groupedDigits(previous.header.length) + " bytes) at offset " + groupedDigits(at) +
         " are no record header; the records after it cannot be found";
}

bool openPack(const char* path, PackScanner& scanner) {
  scanner.fd = open(path, O_RDONLY | O_CLOEXEC);
  if (scanner.fd < 0) return false;
  struct stat info;
  if (fstat(scanner.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    closePack(scanner);
    return false;
  }
  scanner.fileSize = static_cast<uint64_t>(info.st_size);
  scanner.offset = 0;
  scanner.windowStart = 0;
  scanner.windowLength = 0;
  return true;
}

void closePack(PackScanner& scanner) {
  if (scanner.fd >= 0) close(scanner.fd);
  scanner.fd = -1;
}

bool packAtEnd(const PackScanner& scanner) { return scanner.offset >= scanner.fileSize; }

void readPackRecordHeader(PackScanner& scanner, PackRecordHeader& header) {
  header.name.clear();
  header.length = 0;
  header.nameHitEnd = false;
  for (;;) {
    int c = nextByte(scanner);
    if (c < 0) {
      header.nameHitEnd = true;
      return;
    }
    if (c == 0) break;
    header.name.push_back(static_cast<char>(c));
  }
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    int c = nextByte(scanner);
    if (c < 0) return;
    length |= static_cast<uint32_t>(c) << (8 * i);
  }
  header.length = length;
}

void readPackRecordData(PackScanner& scanner, uint32_t length, DataBuffer& data) {
  uint64_t available = scanner.fileSize > scanner.offset ? scanner.fileSize - scanner.offset : 0;
  data.resize(static_cast<size_t>(std::min<uint64_t>(available, length)));
  data.resize(readAt(scanner.fd, scanner.offset, data.data(), data.size()));
  scanner.offset += data.size();
}

void skipPackRecordData(PackScanner& scanner, uint32_t length) { scanner.offset += length; }

namespace {

// found: a loose file or a pack record of the name exists.
ReadSource readFromAnywhere(const std::string& name, DataBuffer& data, bool& found) {
  data.clear();
  found = false;
  if (readWholeFile(name, data)) {
    found = true;
    return readLooseFile;
  }

  PackScanner pack;
  if (!openPack(packFileName, pack)) {
    bool reported = dataPack.observer && dataPack.observer(name, readNothing, false);
    if (!reported) {
      platform::messageBox("Error", "Error: datafile " + name + " not found.\n", platform::MessageIcon::error);
    }
    return readNothing;
  }
  reportPackStructureOnce(pack);
  PackRecordHeader header;
  PackRecordHeader previous;
  uint64_t previousStart = 0;
  std::string cutName;  // a record named by the end of the request, with the rest just before it
  for (;;) {
    const uint64_t start = pack.offset;
    readPackRecordHeader(pack, header);
    if (header.name.find(name) != std::string::npos) {
      readPackRecordData(pack, header.length, data);
      found = true;
      break;
    }
    if (cutName.empty() && start > 0 && nameCutShort(pack, start, header.name, name)) {
      cutName = overrunText(previous.name, previousStart, previous.length, name.size() - header.name.size()) +
                quoted(name) + " (found only as " + quoted(header.name) + ")";
    }
    if (header.nameHitEnd) break;
    skipPackRecordData(pack, header.length);
    previous = header;
    previousStart = start;
  }
  closePack(pack);
  if (!cutName.empty() && !found) std::fprintf(stderr, "%s: %s\n", packFileName, cutName.c_str());
  return readFromPack;
}

}  // namespace

ReadSource readDataFile(const std::string& name, DataBuffer& data, bool* found) {
  logRequest(name);
  bool exists = false;
  ReadSource source = readFromAnywhere(name, data, exists);
  if (found) *found = exists;
  // A miss without a pack was told to the observer already.
  if (dataPack.observer && source != readNothing) dataPack.observer(name, source, exists);
  return source;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.packed == b.packed && a.device == b.device && a.inode == b.inode &&
         a.modified == b.modified && a.size == b.size;
}

FileStamp fileStamp(const std::string& name) {
  struct stat info;
  if (name.find('\0') == std::string::npos && stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    return stampOf(info);
  }
  FileStamp pack;
  if (stat(packFileName, &info) == 0 && S_ISREG(info.st_mode)) pack = stampOf(info);
  pack.packed = true;
  return pack;
}

int64_t nanosecondsSince1970() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void noteFileKept(const std::string& name, const FileStamp& stamp) {
  logRequest(name);
  if (dataPack.observer) dataPack.observer(name, stamp.packed ? readFromPack : readLooseFile, true);
}

void setFileReadObserver(FileReadObserver observer) { dataPack.observer = observer; }

FileReadObserver fileReadObserver() { return dataPack.observer; }

const std::vector<std::string>& fileRequestLog() { return dataPack.requestLog; }

void clearFileRequestLog() { dataPack.requestLog.clear(); }

void writeFileList() {
  std::FILE* file = std::fopen("datapack.txt", "w");
  if (!file) return;
  for (const std::string& name : dataPack.requestLog) std::fprintf(file, "%s\n", name.c_str());
  std::fclose(file);
}
