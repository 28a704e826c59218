// datapack: builds, lists, extracts and unpacks the engine's pack file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/file_writing.h"
#include "tools/packfile.h"

namespace {

// Names the program as it was invoked: "datapack" in the build tree,
// "quorin-datapack" where it is installed. --help prints this on stdout.
void usage(const char* invokedAs, std::FILE* out) {
  // With "./build/datapack" as argv[0] the last slash leaves "datapack". With no slash, the whole
  // argument is the name.
  const char* slash = std::strrchr(invokedAs, '/');
  const char* name = slash ? slash + 1 : invokedAs;
  // The arguments are positional: %1$s is the name, and %2$*3$s pads the empty string to a width
  // of strlen(name) + 26. That puts each continuation line under the description column, e.g. 34
  // spaces for "datapack".
  std::fprintf(out,
               "usage:\n"
               "  %1$s build PACK FILE...        pack the named files, names as given\n"
               "  %1$s build PACK --list LIST    pack the files named in LIST (one per line,\n"
               "  %2$*3$s as the engine writes datapack.txt)\n"
               "  %1$s list PACK                 print each record's length and name\n"
               "  %1$s extract PACK NAME [OUT]   write the record named NAME to OUT (default:\n"
               "  %2$*3$s standard output), making OUT's folders\n"
               "  %1$s unpack PACK DIR           write every record as a file under DIR,\n"
               "  %2$*3$s folders made as needed; files already there\n"
               "  %2$*3$s stop it (nothing is written) unless\n"
               "  %2$*3$s --overwrite follows DIR. So do record names\n"
               "  %2$*3$s that are absolute or hold a \"..\" component.\n"
               "  %2$*3$s A file packed twice is written from its\n"
               "  %2$*3$s first record, as the engine reads it.\n"
               "The engine reads a loose file before the pack's record of the same name:\n"
               "an unpacked file that is deleted comes back from the pack.\n",
               name, "", static_cast<int>(std::strlen(name)) + 26);
}

// The buffer is cleared only after the open succeeds, so a missing file leaves data untouched. An
// empty file gives true and an empty buffer.
bool readFile(const std::string& path, DataBuffer& data) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  data.clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
  // Reaching end of file is normal; only a read error makes the result false.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Names are appended, not replaced. Both '\n' and '\r' end a line and empty lines are dropped, so
// "a\r\n\r\nb" gives "a" and "b". Spaces are kept as part of a name.
bool readList(const std::string& path, std::vector<std::string>& names) {
  DataBuffer text;
  if (!readFile(path, text)) return false;
  std::string line;
  for (uint8_t c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty()) names.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // A last line without a newline still counts.
  if (!line.empty()) names.push_back(line);
  return true;
}

// Every input is read and checked before the pack is opened. Each unreadable or oversized file is
// reported, not just the first.
int build(const std::string& packPath, const std::vector<std::string>& names) {
  std::vector<DataBuffer> contents(names.size());
  int missing = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!readFile(names[i], contents[i])) {
      std::fprintf(stderr, "datapack: cannot read %s\n", names[i].c_str());
      ++missing;
    } else if (contents[i].size() > 0xffffffffu) {
      std::fprintf(stderr, "datapack: %s is too large for a record\n", names[i].c_str());
      ++missing;
    }
  }
  // Returning before fopen means a failed build leaves an existing pack file untruncated.
  if (missing) return 1;
  std::FILE* pack = std::fopen(packPath.c_str(), "wb");
  if (!pack) {
    std::fprintf(stderr, "datapack: cannot create %s\n", packPath.c_str());
    return 1;
  }
  bool ok = true;
  // Writing stops at the first failed record. The printed lines name only the records written.
  for (size_t i = 0; i < names.size() && ok; ++i) {
    ok = writePackRecord(pack, names[i], contents[i]);
    if (ok) std::printf("%10zu %s\n", contents[i].size(), names[i].c_str());
  }
  // fclose runs first, so the pack is closed even after a failed record. A failure while closing
  // also counts as a failed write.
  ok = std::fclose(pack) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "datapack: writing %s failed\n", packPath.c_str());
    return 1;
  }
  std::printf("wrote %zu records to %s\n", names.size(), packPath.c_str());
  return 0;
}

int list(const std::string& packPath) {
  std::vector<PackEntry> entries;
  if (!listPack(packPath, entries)) {
    std::fprintf(stderr, "datapack: cannot open %s\n", packPath.c_str());
    return 1;
  }
  for (const PackEntry& e : entries) {
    // A stored length below the declared one shows the bytes actually present, followed by a note.
    if (e.storedLength < e.declaredLength) {
      std::printf("%10u %s (cut short: %u of %u bytes)\n", e.storedLength, e.name.c_str(), e.storedLength,
                  e.declaredLength);
    } else {
      std::printf("%10u %s\n", e.declaredLength, e.name.c_str());
    }
  }
  return 0;
}

int extract(const std::string& packPath, const std::string& name, const char* outPath) {
  DataBuffer data;
  std::vector<PackEntry> entries;
  // Listing first lets an unopenable pack get its own message. Otherwise a failed extract is
  // reported as a missing name.
  if (!listPack(packPath, entries)) {
    std::fprintf(stderr, "datapack: cannot open %s\n", packPath.c_str());
    return 1;
  }
  if (!extractPackRecord(packPath, name, data)) {
    std::fprintf(stderr, "datapack: %s has no record named %s\n", packPath.c_str(), name.c_str());
    return 1;
  }
  std::string why;
  if (outPath) {
    if (writeWholeFile(outPath, data.data(), data.size(), true, why)) return 0;
    std::fprintf(stderr, "datapack: %s\n", why.c_str());
    return 1;
  }
  // An empty record writes nothing. Comparing the count written catches a short write to standard
  // output.
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), stdout) != data.size()) {
    std::fprintf(stderr, "datapack: writing failed\n");
    return 1;
  }
  return 0;
}

int unpack(const std::string& packPath, const std::string& dir, bool overwrite) {
  UnpackResult result = unpackPack(packPath, dir, overwrite);
  for (const std::string& name : result.written) std::printf("%s/%s\n", dir.c_str(), printableText(name).c_str());
  for (const std::string& note : result.notes) std::fprintf(stderr, "datapack: %s\n", note.c_str());
  for (const std::string& problem : result.problems) std::fprintf(stderr, "datapack: %s\n", problem.c_str());
  // Any problem gives exit status 1, even when some files were written.
  if (!result.problems.empty()) {
    if (result.written.empty()) std::fprintf(stderr, "datapack: nothing was written\n");
    return 1;
  }
  std::printf("wrote %zu files under %s\n", result.written.size(), dir.c_str());
  return 0;
}

}  // namespace

// Exit status is 0 on success, 1 when the work fails and 2 for a malformed command line. --help is
// honoured only as the sole argument.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(argv[0], stdout);
    return 0;
  }
  if (argc < 3) {
    usage(argv[0], stderr);
    return 2;
  }
  std::string command = argv[1];
  std::string pack = argv[2];
  if (command == "build") {
    std::vector<std::string> names;
    // "--list" counts only as the third of exactly three arguments after the program name. "build
    // PACK --list a b" packs a file named "--list". "build PACK" alone builds a pack with no
    // records.
    if (argc == 5 && std::strcmp(argv[3], "--list") == 0) {
      if (!readList(argv[4], names)) {
        std::fprintf(stderr, "datapack: cannot read the list %s\n", argv[4]);
        return 1;
      }
    } else {
      for (int i = 3; i < argc; ++i) names.push_back(argv[i]);
    }
    return build(pack, names);
  }
  if (command == "list" && argc == 3) return list(pack);
  if (command == "extract" && (argc == 4 || argc == 5)) return extract(pack, argv[3], argc == 5 ? argv[4] : nullptr);
  if (command == "unpack" && argc == 4) return unpack(pack, argv[3], false);
  // Only "--overwrite" is accepted after DIR; any other fifth argument falls through to the usage
  // message.
  if (command == "unpack" && argc == 5 && std::strcmp(argv[4], "--overwrite") == 0) return unpack(pack, argv[3], true);
  usage(argv[0], stderr);
  return 2;
}
