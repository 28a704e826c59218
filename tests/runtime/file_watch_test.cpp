// The file watch over a fake clock: a save is taken once, whichever way the
// editor writes it, when it has settled; what the production did not read
// is not; a folder that cannot be watched is looked at instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/authoring/file_watch.h"
#include "tests/support/temp_dir.h"

namespace {

FileRead readNow(const std::string& name) { return {name, fileStamp(name)}; }

// Each save makes the file longer, so that no two saves share a stamp
// even within one tick of the file system's clock.
std::string nextText() {
  static std::string text = "float seen = 1;\n";
  text += "// again\n";
  return text;
}

void writeInPlace(const char* name) { writeTextFile(name, nextText()); }

void writeNewAndRename(const char* name) {
  const std::string temporary = std::string(name) + ".new";
  writeTextFile(temporary, nextText());
  std::rename(temporary.c_str(), name);
}

void deleteAndWriteAgain(const char* name) {
  std::remove(name);
  writeTextFile(name, nextText());
}

// vim's way: the old file renamed to a backup, a new one written, the backup removed.
void writeAfterABackupRename(const char* name) {
  const std::string backup = std::string(name) + "~";
  std::rename(name, backup.c_str());
  writeTextFile(name, nextText());
  std::remove(backup.c_str());
}

TEST(FileWatch, EachWayOfSavingIsTakenOnceWhenItHasSettled) {
  ScopedTempDir dir;
  writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 10\n");
  writeTextFile("fx/a.txt", nextText());
  writeTextFile("fx/unread.txt", "");
  writeTextFile("elsewhere/b.txt", "");
  writeTextFile("shared/c.txt", nextText());
  std::filesystem::create_symlink("../shared/c.txt", "fx/c.txt");
  FileWatch watch;
  watchFiles(watch, {readNow("timeline.txt"), readNow("./fx/a.txt"), readNow("fx/c.txt")});
  struct Case {
    const char* what;
    void (*save)(const char* name);
    const char* name;
  };
  const Case cases[] = {
      {"written in place", writeInPlace, "fx/a.txt"},
      {"a new file renamed over it", writeNewAndRename, "fx/a.txt"},
      {"deleted and written again", deleteAndWriteAgain, "fx/a.txt"},
      {"after a backup rename", writeAfterABackupRename, "fx/a.txt"},
      {"in the working directory", writeNewAndRename, "timeline.txt"},
      {"reached through a link, written where it lives", writeInPlace, "shared/c.txt"},
  };
  uint32_t now = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.save(c.name);
    EXPECT_FALSE(filesChanged(watch, now)) << "not before it settles";
    EXPECT_FALSE(filesChanged(watch, now + fileSettleMs - 1));
    EXPECT_TRUE(filesChanged(watch, now + fileSettleMs));
    EXPECT_NE(watch.savedAt, 0);
    EXPECT_FALSE(filesChanged(watch, now + 2000)) << "taken once";
    now += 4000;
  }

  // Files the production did not read, in its folders and elsewhere.
  writeTextFile("fx/unread.txt", "x");
  writeTextFile("elsewhere/b.txt", "x");
  EXPECT_FALSE(filesChanged(watch, now));
  EXPECT_FALSE(filesChanged(watch, now + 2000));
  now += 4000;

  // Saved and read again (a reload the save's own writer asked for) before
  // the save settles: nothing is left to take.
  writeNewAndRename("fx/a.txt");
  watchFiles(watch, {readNow("timeline.txt"), readNow("fx/a.txt"), readNow("fx/c.txt")});
  EXPECT_FALSE(filesChanged(watch, now));
  EXPECT_FALSE(filesChanged(watch, now + 2000));
}

// A writer that has not closed the file yet is given longer.
TEST(FileWatch, AnOpenWriteWaitsForTheClose) {
  ScopedTempDir dir;
  writeTextFile("a.txt", "one\n");
  FileWatch watch;
  watchFiles(watch, {readNow("a.txt")});
  std::FILE* f = std::fopen("a.txt", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  std::fflush(f);
  EXPECT_FALSE(filesChanged(watch, 1000));
  EXPECT_FALSE(filesChanged(watch, 1000 + fileSettleMs));
  std::fclose(f);
  EXPECT_FALSE(filesChanged(watch, 1100));
  EXPECT_TRUE(filesChanged(watch, 1100 + fileSettleMs));
}

// A name read from the data pack whose folder is not there: looked at, and
// taken once the loose file stayed the same over two looks.
TEST(FileWatch, AFileInAFolderNotThereIsLookedAt) {
  ScopedTempDir dir;
  writeTextFile("datapack.dat", "");
  FileWatch watch;
  watchFiles(watch, {readNow("pics/a.png")});
  EXPECT_FALSE(filesChanged(watch, 1000));
  writeTextFile("pics/a.png", "png");
  EXPECT_FALSE(filesChanged(watch, 1000 + fileLookInterval - 1)) << "between looks";
  EXPECT_FALSE(filesChanged(watch, 1000 + fileLookInterval)) << "seen once";
  EXPECT_TRUE(filesChanged(watch, 1000 + 2 * fileLookInterval)) << "the same at the next look";
  EXPECT_FALSE(filesChanged(watch, 1000 + 4 * fileLookInterval));
}

}  // namespace
