/*
 * Finds a named data file, either as a loose regular file in the working folder or as a record in
 * datapack.dat. The pack is scanned from its start on every request. Each record is a name ended
 * by a 0 byte, a four-byte little-endian length and that many data bytes; PackScanner reads it
 * through a small window refilled with pread. dataPack keeps a deduplicated log of requested names
 * in first-request order, which writeFileList saves to datapack.txt, and an optional observer that
 * hears of each read.
 */
#include "runtime/datapack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"

const char* const packFileName = "datapack.dat";

namespace {

struct DataPackState {
  std::vector<std::string> requestLog;
  FileReadObserver observer = nullptr;
};

DataPackState dataPack;

void logRequest(const std::string& name) {
  auto& log = dataPack.requestLog;
  // The linear search keeps each name once, in the order it was first asked for.
  if (std::find(log.begin(), log.end(), name) == log.end()) log.push_back(name);
}

// Reads up to size bytes at offset; returns how many arrived.
size_t readAt(int fd, uint64_t offset, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    // An error or the file's end stops the loop, and the caller sees a short count.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// The next byte of the pack, or -1 at its end.
int nextByte(PackScanner& s) {
  // The window is reread from the current offset whenever the offset has left it, for example
  // after a skip moved it forward.
  if (s.offset < s.windowStart || s.offset >= s.windowStart + s.windowLength) {
    s.windowStart = s.offset;
    s.windowLength = readAt(s.fd, s.offset, s.window, sizeof s.window);
    if (s.windowLength == 0) return -1;
  }
  // After a refill the offset lies inside the window, so the index stays below windowLength.
  return s.window[s.offset++ - s.windowStart];
}

// Only a regular file counts: a directory of the same name is no loose file.
bool readWholeFile(const std::string& name, DataBuffer& data) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // Sized from fstat, then shrunk to what was read, so a file that shrank meanwhile gives fewer
  // bytes.
  data.resize(static_cast<size_t>(info.st_size));
  data.resize(readAt(fd, 0, data.data(), data.size()));
  close(fd);
  return true;
}

}  // namespace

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
    // The 0 byte ends the name; a pack that ends first sets nameHitEnd and reads no length.
    if (c == 0) break;
    header.name.push_back(static_cast<char>(c));
  }
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    int c = nextByte(scanner);
    // A pack ending among the length bytes leaves length 0 and nameHitEnd false; the next header
    // read then meets the end.
    if (c < 0) return;
    // Little-endian: the bytes 0x10 0x00 0x00 0x00 give 16.
    length |= static_cast<uint32_t>(c) << (8 * i);
  }
  header.length = length;
}

void readPackRecordData(PackScanner& scanner, uint32_t length, DataBuffer& data) {
  uint64_t available = scanner.fileSize > scanner.offset ? scanner.fileSize - scanner.offset : 0;
  // Clamped to the bytes left in the file; the offset moves by what arrived.
  data.resize(static_cast<size_t>(std::min<uint64_t>(available, length)));
  data.resize(readAt(scanner.fd, scanner.offset, data.data(), data.size()));
  scanner.offset += data.size();
}

// No bound here: an offset past the file's end makes the next header read report the end.
void skipPackRecordData(PackScanner& scanner, uint32_t length) { scanner.offset += length; }

namespace {

ReadSource readFromAnywhere(const std::string& name, DataBuffer& data) {
  data.clear();
  if (readWholeFile(name, data)) return readLooseFile;

  PackScanner pack;
  if (!openPack(packFileName, pack)) {
    bool reported = dataPack.observer && dataPack.observer(name, readNothing, false);
    if (!reported) {
      platform::messageBox("Error", "Error: datafile " + name + " not found.\n", platform::MessageIcon::error);
    }
    return readNothing;
  }
  PackRecordHeader header;
  for (;;) {
    readPackRecordHeader(pack, header);
    // Any record whose name contains the request matches, so the first such record in the pack
    // wins.
    if (header.name.find(name) != std::string::npos) {
      readPackRecordData(pack, header.length, data);
      break;
    }
    if (header.nameHitEnd) break;
    skipPackRecordData(pack, header.length);
  }
  closePack(pack);
  // readFromPack is returned even when no record matched; data is then empty.
  return readFromPack;
}

}  // namespace

ReadSource readDataFile(const std::string& name, DataBuffer& data) {
  logRequest(name);
  ReadSource source = readFromAnywhere(name, data);
  // A miss without a pack was told to the observer already.
  if (dataPack.observer && source != readNothing) {
    // The third argument is true for any loose file, but for a pack read only when bytes arrived,
    // so a missing record and an empty one look the same to the observer.
    dataPack.observer(name, source, source == readLooseFile || !data.empty());
  }
  return source;
}

void setFileReadObserver(FileReadObserver observer) { dataPack.observer = observer; }

const std::vector<std::string>& fileRequestLog() { return dataPack.requestLog; }

void clearFileRequestLog() { dataPack.requestLog.clear(); }

void writeFileList() {
  // Overwritten on each call, one name per line.
  std::FILE* file = std::fopen("datapack.txt", "w");
  if (!file) return;
  for (const std::string& name : dataPack.requestLog) std::fprintf(file, "%s\n", name.c_str());
  std::fclose(file);
}
