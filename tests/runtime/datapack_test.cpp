/*
 * Checks how named data is found: readDataFile prefers a loose file and otherwise scans
 * datapack.dat. The pack is a run of records, each a name, a NUL, a 4-byte little-endian length
 * and that many bytes. A lookup takes the first record whose name contains the request. The tests
 * also cover damaged packs and their one-time reports, the log of requested names, and the pack
 * tool that lists, extracts and unpacks records. Each fixture test starts with an empty request
 * log and works in its own temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "runtime/files/datapack.h"
#include "tests/support/temp_dir.h"
#include "tools/packfile.h"

namespace {

DataBuffer bytes(const std::string& text) { return DataBuffer(text.begin(), text.end()); }
std::string text(const DataBuffer& data) { return std::string(data.begin(), data.end()); }

// Records are written in the given order, which matters because lookup stops at the first
// containing match.
void writePack(const std::vector<std::pair<std::string, std::string>>& records) {
  std::FILE* pack = std::fopen("datapack.dat", "wb");
  ASSERT_NE(pack, nullptr);
  for (const auto& r : records) ASSERT_TRUE(writePackRecord(pack, r.first, bytes(r.second)));
  std::fclose(pack);
}

class DataPackTest : public ::testing::Test {
 protected:
  // The request log outlives a single test, so it is cleared before each one.
  void SetUp() override { clearFileRequestLog(); }
  ScopedTempDir dir;
};

TEST_F(DataPackTest, LookupCases) {
  writeTextFile("loose.txt", "from the file");
  writePack({{"loose.txt", "from the pack"},
             {"other/bigglow.png", "big"},
             {"glow.png", "exact"},
             {"", "nameless"},
             {"data/x.bin", std::string("\0\1\2", 3)}});
  struct Case {
    const char* name;
    ReadSource source;
    std::string data;
  };
  // The loose file beats the pack record of the same name. "glow.png" gets "big" because
  // "other/bigglow.png" comes earlier and contains it. A present pack reports readFromPack even
  // when nothing matches, with the data emptied.
  const Case cases[] = {
      {"loose.txt", readLooseFile, "from the file"},
      {"glow.png", readFromPack, "big"},  // the first record whose name contains the request
      {"x.bin", readFromPack, std::string("\0\1\2", 3)},
      {"missing.txt", readFromPack, ""},
  };
  for (const Case& c : cases) {
    // Prefilled so that each case proves readDataFile replaces the buffer rather than appending to
    // it.
    DataBuffer data = bytes("previous contents");
    EXPECT_EQ(readDataFile(c.name, data), c.source) << c.name;
    EXPECT_EQ(text(data), c.data) << c.name;
  }
}

TEST_F(DataPackTest, ADirectoryIsNoLooseFile) {
  std::filesystem::create_directory("fx");
  writePack({{"fx", "from the pack"}});
  DataBuffer data;
  EXPECT_EQ(readDataFile("fx", data), readFromPack);
  EXPECT_EQ(text(data), "from the pack");
  // "." is a directory, not a file, and matches no record, so the result is empty pack data.
  EXPECT_EQ(readDataFile(".", data), readFromPack);
  EXPECT_TRUE(data.empty());
}

TEST_F(DataPackTest, NoPackAndNoFileReadsNothing) {
  DataBuffer data = bytes("old");
  testing::internal::CaptureStderr();
  EXPECT_EQ(readDataFile("nowhere.txt", data), readNothing);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(data.empty());
  EXPECT_NE(err.find("Error: datafile nowhere.txt not found."), std::string::npos) << err;
}

TEST_F(DataPackTest, DamagedPacks) {
  struct Case {
    const char* what;
    std::string pack;
    const char* request;
    std::string data;
  };
  // Lengths are little-endian. "\x10" declares 16 bytes but only xyz follows, so xyz is delivered.
  // "\xff\xff\x00\x00" is 65535, which swallows "b" as record a's data, so no record named b
  // exists.
  const Case cases[] = {
      {"empty pack", "", "a", ""},
      {"length cut short reads as 0", std::string("ab\0\x05\x00", 5), "ab", ""},
      {"data cut short delivers what is there", std::string("ab\0\x10\x00\x00\x00xyz", 10), "ab", "xyz"},
      {"huge declared length", std::string("ab\0\xff\xff\xff\xff", 7) + "q", "ab", "q"},
      {"name running to the end", "abcdef", "zz", ""},
      {"long names", std::string(1000, 'n') + std::string("\0\1\0\0\0z", 6), "nnnn", "z"},
      {"skipping past the end", std::string("a\0\xff\xff\x00\x00", 6) + "b", "b", ""},
  };
  for (const Case& c : cases) {
    writeTextFile("datapack.dat", c.pack);
    DataBuffer data;
    EXPECT_EQ(readDataFile(c.request, data), readFromPack) << c.what;
    EXPECT_EQ(text(data), c.data) << c.what;
  }
}

// Records whose lengths do not lead from header to header are reported once,
// when the pack is first scanned; the bytes are still delivered as the
// lengths say.
TEST_F(DataPackTest, BrokenRecordLengthsAreReportedOnce) {
  // The length is passed apart from the data so a header can disagree with what follows it.
  auto record = [](const std::string& name, std::string data, uint32_t length) {
    std::string r = name + std::string(1, '\0');
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>(length >> (8 * i)));
    return r + data;
  };
  // The header of "fx/a.txt" takes 8 + 1 + 4 = 13 bytes, and 13 + 28 puts the next record at
  // offset 41, the offset the messages name.
  const std::string script = "code = basicmesh\nint a = 1;\n";  // 28 bytes
  const std::string mesh = "FORM....LWO2";
  struct Case {
    const char* what;
    std::string pack;
    const char* stderrLine;  // empty: nothing is said
  };
  // 28 + 9 skips the 9 bytes "meshes/x." of the next 13-byte name, leaving "lwo". 28 + 15 passes
  // that name and 2 bytes of its length. 0xFFFFFFF0 is 4,294,967,280, and the record holds none of
  // it.
  const Case cases[] = {
      {"sound", record("fx/a.txt", script, 28) + record("meshes/x.lwo", mesh, 12), ""},
      {"length into the next header's name",
       record("fx/a.txt", script, 28 + 9) + record("meshes/x.lwo", mesh, 12),
       "datapack.dat: record \"fx/a.txt\" at offset 0 declares 37 bytes, which run 9 bytes into the next record, "
       "\"meshes/x.lwo\" (found only as \"lwo\")\n"},
      {"length into the next header's length",
       record("fx/a.txt", script, 28 + 15) + record("meshes/x.lwo", mesh, 12),
       "datapack.dat: record \"fx/a.txt\" at offset 0 declares 43 bytes, which run 15 bytes into the next record, "
       "\"meshes/x.lwo\"; it is delivered with them\n"},
      {"last record cut", record("fx/a.txt", script, 28) + record("big.png", "", 0xFFFFFFF0u),
       "datapack.dat: record \"big.png\" at offset 41 declares 4,294,967,280 bytes, 4,294,967,280 more than the pack "
       "holds\n"},
      {"garbage after a record", record("fx/a.txt", script, 28) + std::string("\x01\x02", 2),
       "datapack.dat: the bytes after record \"fx/a.txt\" (offset 0, 28 bytes) at offset 41 are no record header; "
       "the records after it cannot be found\n"},
      {"no header at all", std::string("\x01\x02\x03", 3),
       "datapack.dat: no record header at offset 0; nothing in the pack can be found\n"},
  };
  for (const Case& c : cases) {
    ScopedTempDir fresh;
    writeTextFile("datapack.dat", c.pack);
    DataBuffer data;
    testing::internal::CaptureStderr();
    readDataFile("fx/a.txt", data);
    // Both names are read, yet each expected report is a single line, so a broken pack is reported
    // only once.
    readDataFile("meshes/x.lwo", data);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrLine) << c.what;
  }
  ScopedTempDir fresh;
  writeTextFile("datapack.dat", cases[1].pack);
  DataBuffer data;
  testing::internal::CaptureStderr();
  readDataFile("fx/a.txt", data);
  testing::internal::GetCapturedStderr();
  // 37 declared bytes are the 28 script bytes plus the first 9 bytes of the next header.
  EXPECT_EQ(text(data), script + "meshes/x.");  // the design's delivery stays
}

// A record whose length lands inside a million tiny records, with a broken
// tail: every offset of its last bytes starts a chain that runs almost to the
// end. The scan walks each offset once, and the pack is still read.
TEST_F(DataPackTest, APackOfAMillionTinyRecordsWithABrokenTailIsScannedOnce) {
  // Each tiny record is the name "a", a NUL and a zero length, 6 bytes in all.
  const std::string tiny("a\0\0\0\0\0", 6);
  std::string records;
  for (int i = 0; i < 1000000; ++i) records += tiny;
  // 24579 bytes cover 4096 tiny records plus 3 bytes, so the next header is read from inside a
  // record.
  const uint32_t length = 6 * 4096 + 3;  // three bytes into a tiny record
  std::string pack = std::string("big\0", 4);
  for (int i = 0; i < 4; ++i) pack.push_back(static_cast<char>(length >> (8 * i)));
  pack += records + "\x01";
  writeTextFile("datapack.dat", pack);
  DataBuffer data;
  testing::internal::CaptureStderr();
  EXPECT_EQ(readDataFile("big", data), readFromPack);
  std::string err = testing::internal::GetCapturedStderr();
  // The records run far past the declared length, so all 24579 bytes are delivered despite the
  // broken tail.
  EXPECT_EQ(data.size(), length);
  EXPECT_NE(err.find("datapack.dat: record "), std::string::npos) << err;
}

TEST_F(DataPackTest, MissingAndEmptyFilesAreToldApart) {
  writeTextFile("empty.txt", "");
  writePack({{"empty-record", ""}, {"full", "x"}});
  struct Case {
    const char* name;
    bool found;
    const char* reason;
  };
  const Case cases[] = {{"empty.txt", true, "is empty"}, {"empty-record", true, "is empty"},
                        {"absent", false, "not found"}, {"full", true, "is empty"}};
  for (const Case& c : cases) {
    DataBuffer data;
    // Starts opposite to the expected answer, so the check proves readDataFile wrote it.
    bool found = !c.found;
    ReadSource source = readDataFile(c.name, data, &found);
    EXPECT_EQ(found, c.found) << c.name;
    // The reason depends only on the source and the flag, so the non-empty "full" record also gets
    // "is empty".
    EXPECT_EQ(unreadReason(source, found), c.reason) << c.name;
  }
  std::filesystem::remove("datapack.dat");
  testing::internal::CaptureStderr();
  DataBuffer data;
  bool found = true;
  // The data pack says so itself; the caller adds nothing.
  EXPECT_EQ(unreadReason(readDataFile("absent", data, &found), found), "");
  EXPECT_FALSE(found);
  testing::internal::GetCapturedStderr();
}

TEST(PrintableText, EscapesWhatCannotBePrinted) {
  EXPECT_EQ(printableText(std::string("a\0b\n\"\\\xff~", 8)), "a\\x00b\\x0A\\x22\\x5C\\xFF~");
  // 4294967283 needs three separators; 999 needs none and 1000 needs one.
  EXPECT_EQ(groupedDigits(4294967283u), "4,294,967,283");
  EXPECT_EQ(groupedDigits(999), "999");
  EXPECT_EQ(groupedDigits(1000), "1,000");
}

TEST_F(DataPackTest, RequestLogAndFileList) {
  writePack({{"a", "1"}});
  DataBuffer data;
  for (const char* name : {"b", "a", "b", "missing", "a"}) readDataFile(name, data);
  // Each name appears once, at its first request, and a missing name is logged like a found one.
  EXPECT_EQ(fileRequestLog(), (std::vector<std::string>{"b", "a", "missing"}));
  writeFileList();
  EXPECT_EQ(readTextFile("datapack.txt"), "b\na\nmissing\n");
}

TEST_F(DataPackTest, PackToolListsAndExtracts) {
  writePack({{"one", "first"}, {"two", ""}, {"three", "3"}});
  std::vector<PackEntry> entries;
  ASSERT_TRUE(listPack("datapack.dat", entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "one");
  EXPECT_EQ(entries[0].declaredLength, 5u);
  EXPECT_EQ(entries[1].declaredLength, 0u);
  DataBuffer data;
  EXPECT_TRUE(extractPackRecord("datapack.dat", "three", data));
  EXPECT_EQ(text(data), "3");
  // The runtime lookup finds by substring, while extraction wants the whole name, so "thr" fails
  // here.
  EXPECT_FALSE(extractPackRecord("datapack.dat", "thr", data));  // the tool matches names exactly
  EXPECT_FALSE(listPack("no-such.dat", entries));
}

struct UnpackCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> records;
  std::vector<std::pair<std::string, std::string>> before;  // files under out/ before the unpack
  bool overwrite;
  std::vector<std::pair<std::string, std::string>> after;   // files under out/ afterwards
  // Matched as a substring of all problems joined by newlines.
  const char* problem;                                      // in the problems, "" for none
};

TEST_F(DataPackTest, UnpackCases) {
  // A refused name or an existing file stops the whole unpack, so nothing is written. "./c.txt"
  // lands as c.txt. With duplicates, the first record wins, and "./a.txt" counts as the same file.
  const std::vector<UnpackCase> cases = {
      {"folders are made", {{"a.txt", "A"}, {"fx/deep/b.txt", "B"}, {"./c.txt", ""}}, {}, false,
       {{"a.txt", "A"}, {"fx/deep/b.txt", "B"}, {"c.txt", ""}}, ""},
      {"an existing file stops it all", {{"a.txt", "A"}, {"b.txt", "B"}}, {{"b.txt", "mine"}}, false,
       {{"b.txt", "mine"}}, "out/b.txt exists (--overwrite replaces it)"},
      {"--overwrite replaces it", {{"a.txt", "A"}, {"b.txt", "B"}}, {{"b.txt", "mine"}}, true,
       {{"a.txt", "A"}, {"b.txt", "B"}}, ""},
      {"absolute name", {{"a.txt", "A"}, {"/tmp/quorin-escape", "x"}}, {}, false, {},
       "the record \"/tmp/quorin-escape\" is an absolute path"},
      {"climbs out", {{"fx/../../escape", "x"}, {"a.txt", "A"}}, {}, false, {},
       "the record \"fx/../../escape\" is a \"..\" component"},
      {"bare ..", {{"..", "x"}}, {}, false, {}, "is a \"..\" component"},
      {"a folder's name", {{"fx/", "x"}}, {}, false, {}, "a folder's name"},
      {"dots inside a name are a name", {{"a..b/..c", "x"}}, {}, false, {{"a..b/..c", "x"}}, ""},
      {"a file packed twice: the first record", {{"a.txt", "first"}, {"./a.txt", "second"}, {"a.txt", "third"}}, {},
       false, {{"a.txt", "first"}}, ""},
  };
  for (const UnpackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared each time, since the cases share the fixture's directory.
    std::filesystem::remove_all("out");
    writePack(c.records);
    for (const auto& f : c.before) writeTextFile("out/" + f.first, f.second);
    UnpackResult result = unpackPack("datapack.dat", "out", c.overwrite);
    std::string problems;
    for (const std::string& p : result.problems) problems += p + "\n";
    if (*c.problem) {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    } else {
      EXPECT_EQ(problems, "");
    }
    std::vector<std::pair<std::string, std::string>> files;
    // Refused unpacks may leave no out directory at all.
    if (std::filesystem::exists("out")) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator("out")) {
        if (entry.is_regular_file()) {
          files.push_back({entry.path().lexically_relative("out").string(), readTextFile(entry.path().string())});
        }
      }
    }
    std::vector<std::pair<std::string, std::string>> expected = c.after;
    // Directory iteration order is unspecified, so both lists are sorted before comparing.
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
  }
  // Confirms that the absolute-path record was not written outside the unpack folder.
  EXPECT_FALSE(std::filesystem::exists("/tmp/quorin-escape"));
}

}  // namespace
