/*
 * Writes pack records and reads them back by scanning a pack from start to end. writePackRecord
 * appends one record, and scanPack walks the records and hands each header to a callback, which
 * listPack, extractPackRecord and unpackPack supply. unpackPack scans twice. The first scan,
 * through listPack, checks every name and every existing file, and writes nothing if any problem
 * turns up. The second scan writes the files, and the first record of each normalized path wins.
 */
#include "tools/packfile.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "runtime/files/file_writing.h"

bool writePackRecord(std::FILE* pack, const std::string& name, const DataBuffer& data) {
  uint32_t n = static_cast<uint32_t>(data.size());
  // The length goes out low byte first, so 300 becomes 2C 01 00 00.
  uint8_t length[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  // The name is written with its terminating 0 byte (size + 1). Empty data skips the data write,
  // and any short write gives false.
  return std::fwrite(name.c_str(), 1, name.size() + 1, pack) == name.size() + 1 &&
         std::fwrite(length, 1, 4, pack) == 4 &&
         (data.empty() || std::fwrite(data.data(), 1, data.size(), pack) == data.size());
}

namespace {

// Visits every record; visit returns true to stop with the scanner at the record's data.
template <typename Visit>
bool scanPack(const std::string& path, Visit visit) {
  PackScanner pack;
  if (!openPack(path.c_str(), pack)) return false;
  PackRecordHeader header;
  while (!packAtEnd(pack)) {
    readPackRecordHeader(pack, header);
    const uint64_t dataStart = pack.offset;
    // These are the bytes left after the header. It is 0, not a wrapped-around value, when the
    // offset is already past the end.
    uint64_t left = pack.fileSize > pack.offset ? pack.fileSize - pack.offset : 0;
    // stored is what the file really holds: a declared 100 with 40 bytes left gives 40.
    uint32_t stored = static_cast<uint32_t>(std::min<uint64_t>(header.length, left));
    // A name that ran into the end of the file leaves no further record to read.
    if (visit(pack, header, stored) || header.nameHitEnd) break;
    // Rewinds to the record's data, since visit may have read part or all of it, so that skipping
    // the declared length lands on the next header.
    pack.offset = dataStart;  // whether or not visit read the data
    skipPackRecordData(pack, header.length);
  }
  closePack(pack);
  // True once the pack has opened, even if a visit stopped the scan early.
  return true;
}

}  // namespace

bool listPack(const std::string& path, std::vector<PackEntry>& entries) {
  entries.clear();
  return scanPack(path, [&](PackScanner&, const PackRecordHeader& header, uint32_t stored) {
    entries.push_back({header.name, header.length, stored});
    return false;
  });
}

bool extractPackRecord(const std::string& path, const std::string& name, DataBuffer& data) {
  bool found = false;
  data.clear();
  scanPack(path, [&](PackScanner& pack, const PackRecordHeader& header, uint32_t) {
    if (header.name != name) return false;
    readPackRecordData(pack, header.length, data);
    found = true;
    return true;
  });
  // A pack that cannot be opened also gives false, with data left empty.
  return found;
}

std::string unsafeRecordPath(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.front() == '/') return "an absolute path";
  if (name.back() == '/') return "a folder's name";
  size_t start = 0;
  // Using <= checks the part after the last '/' too: for "x/.." start moves 0, 2, and at 2 end is
  // the size 4, giving the two-character part "..".
  while (start <= name.size()) {
    size_t end = std::min(name.find('/', start), name.size());
    // Only a part that is exactly ".." is refused; "..a" and "a.." pass.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "a \"..\" component";
    start = end + 1;
  }
  return "";
}

UnpackResult unpackPack(const std::string& packPath, const std::string& dir, bool overwrite) {
  UnpackResult result;
  std::vector<PackEntry> entries;
  if (!listPack(packPath, entries)) {
    result.problems.push_back("cannot open " + packPath);
    return result;
  }
  const std::filesystem::path root(dir);
  // "./a" and "a" are one file.
  auto pathOf = [&](const std::string& name) { return (root / name).lexically_normal().string(); };
  std::set<std::string> first;
  for (const PackEntry& e : entries) {
    std::string unsafe = unsafeRecordPath(e.name);
    if (!unsafe.empty()) {
      result.problems.push_back("the record \"" + printableText(e.name) + "\" is " + unsafe + ": not written under a folder");
    } else if (first.insert(pathOf(e.name)).second && !overwrite && std::filesystem::exists(pathOf(e.name))) {
      result.problems.push_back(pathOf(e.name) + " exists (--overwrite replaces it)");
    }
  }
  // Nothing has been written yet, so any problem leaves dir untouched.
  if (!result.problems.empty()) return result;

  std::set<std::string> done;
  scanPack(packPath, [&](PackScanner& pack, const PackRecordHeader& header, uint32_t stored) {
    const std::string path = pathOf(header.name);
    // Paths are normalized: with dir "out", "./a" and "a" both give "out/a", so the later record
    // is noted and its data skipped.
    if (!done.insert(path).second) {
      result.notes.push_back("passed over " + printableText(header.name) + ": an earlier record wrote " + path +
                             " (the engine reads the first)");
      return false;
    }
    DataBuffer data;
    readPackRecordData(pack, header.length, data);
    std::string why;
    if (!writeWholeFile(path, data.data(), data.size(), overwrite, why)) {
      result.problems.push_back(why);
      // Returning true ends the scan at the first failed write, and the files already written
      // stay.
      return true;
    }
    // A stored count below the declared length means the file ended inside this record's data.
    if (stored < header.length) {
      result.notes.push_back(printableText(header.name) + " is cut short: " + std::to_string(stored) + " of " +
                             std::to_string(header.length) + " bytes written");
    }
    result.written.push_back(header.name);
    return false;
  });
  return result;
}
