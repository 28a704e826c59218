// Edits written back into the author's files: only the numbers' characters
// change, whatever the formatting, comments and line endings; undo and redo
// restore the files byte for byte; a kill never leaves a cut file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/authoring/edits.h"
#include "tests/support/temp_dir.h"

namespace {

// The whole file text as the rewrite functions see it: the "code = glow" line followed by the body
// that was parsed, so a rewrite must find its literals in a file that starts one line later than
// the parsed body.
struct Parsed {
  ScriptContext ctx;
  std::string file;
};

// Only the body is parsed; a value returned by parseScriptBody means an error, so each case here
// must parse cleanly.
Parsed parseDescription(const std::string& body) {
  Parsed p;
  p.file = "code = glow\n" + body;
  EXPECT_FALSE(parseScriptBody(p.ctx, body).has_value()) << body;
  return p;
}

}  // namespace

// Each expected text uses plain digits with no exponent (1e-7 becomes 0.0000001, 1e20 all 21
// digits) and the fewest digits that still read back through strtof to the identical float, e.g.
// 3.14159274f needs 3.1415927.
TEST(Edits, ShortestNumberTextReadsBackTheSameFloat) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1"},         {-0.5f, "-0.5"},        {0.1f, "0.1"},          {2.23f, "2.23"},
      {3.14159274f, "3.1415927"}, {1e-7f, "0.0000001"}, {-2.5e-9f, "-0.0000000025"}, {16777216.0f, "16777216"},
      {1e20f, "100000000000000000000"}, {0.0f, "0"},
  };
  for (const auto& c : cases) {
    std::string text = shortestNumberText(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value);
  }
}

// Each case: a body, the variable edited, its new values and the body after;
// an empty result means the variable is not editable (its valueText shown instead).
TEST(Edits, LiteralRewritesOnlyTheNumbers) {
  // valueText is the text of the variable's value as parsed, which is shown even when the case is
  // refused.
  const struct {
    const char* body;
    const char* name;
    std::vector<float> values;
    const char* after;
    const char* valueText;
  } cases[] = {
      {"float a = 1;\n", "a", {2.5f}, "float a = 2.5;\n", "1"},
      {"float a = -0.5; // half of 1\n", "a", {0.25f}, "float a = 0.25; // half of 1\n", "-0.5"},
      {"float a = - 0.5;\n", "a", {-2.0f}, "float a = -2;\n", "- 0.5"},
      {"float a = .5;\n", "a", {0.75f}, "float a = 0.75;\n", ".5"},
      {"float a = 1e3;\n", "a", {1500.0f}, "float a = 1500;\n", "1e3"},
      {"float a = 1e-3;\n", "a", {1.0f}, "", "1e-3"},  // the script reads 1e minus 3
      {"float a = 1.0;\n", "a", {1.0f}, "float a = 1.0;\n", "1.0"},
      {"// float a = 9;\nfloat a = 2; // a = 3\n", "a", {7.0f}, "// float a = 9;\nfloat a = 7; // a = 3\n", "2"},
      {"float a = 1; float b = 2;\n", "b", {0.1f}, "float a = 1; float b = 0.1;\n", "2"},
      {"float a = 1;\r\nfloat b =\r\n  2;\r\n", "b", {3.0f}, "float a = 1;\r\nfloat b =\r\n  3;\r\n", "2"},
      {"vec3 p = vec3(1, -2,  3.5);\n", "p", {1.0f, 4.0f, 3.5f}, "vec3 p = vec3(1, 4,  3.5);\n", "vec3(1, -2,  3.5)"},
      {"float b = // the gain\n  2;\n", "b", {3.0f}, "float b = // the gain\n  3;\n", "2"},
      {"int n = 4;\n", "n", {6.7f}, "int n = 6;\n", "4"},
      {"float a = 2 * 3;\n", "a", {1.0f}, "", "2 * 3"},
      {"float a = 1;\na = a * 2;\n", "a", {2.0f}, "", "a * 2"},
      {"vec3 p = vec3(1, 2, 3);\np.x = 5;\n", "p", {0.0f, 0.0f, 0.0f}, "", "5"},
      {"vec3 p = 1;\n", "p", {0.0f, 0.0f, 0.0f}, "", "1"},
      {"float a[2] = 1;\n", "a", {2.0f}, "", "1"},
      {"int k = 1;\nif (k == 1) {\nfloat b = 2;\n}\n", "b", {3.0f}, "", "2"},
  };
  // Examples from the cases: "- 0.5" set to -2 becomes "-2" with the blank gone; the int n set to
  // 6.7 is written as 6; "1.0" set to 1 keeps its text; a value given by an expression, a later
  // assignment, a branch or an array is refused.
  for (const auto& c : cases) {
    Parsed p = parseDescription(c.body);
    Variable* v = findVariable(p.ctx, c.name);
    ASSERT_NE(v, nullptr) << c.body;
    EXPECT_EQ(v->valueText, c.valueText) << c.body;
    Rewrite r = rewriteLiteral(p.file, p.ctx.parsedBody, *v, c.values);
    // ok must be true exactly when the case gives a result text; the problem text is printed to
    // explain a mismatch.
    EXPECT_EQ(r.ok, *c.after != '\0') << c.body << r.problem;
    if (r.ok) {
      EXPECT_EQ(r.text, std::string("code = glow\n") + c.after) << c.body;
    }
  }
}

TEST(Edits, LiteralOfAFileChangedSinceReadingIsNotWritten) {
  Parsed p = parseDescription("float a = 1;\n");
  // The text on disk has an extra comment line that the parsed body lacks, so the literal is not
  // where it was read and nothing is written.
  Rewrite r = rewriteLiteral("code = glow\n// saved in the editor\nfloat a = 1;\n", p.ctx.parsedBody,
                             *findVariable(p.ctx, "a"), {2.0f});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.changedOnDisk);
}

// Each case: a timeline, the section's line, its times as read, the new times
// and the timeline after; empty when refused.
TEST(Edits, SectionTimesRewriteTheNumbersTheReaderTakes) {
  // line is the 1-based line of the section in text; oldStart and oldEnd are what the reader took
  // from it and must match before anything is rewritten.
  const struct {
    const char* text;
    int line;
    float oldStart, oldEnd, start, end;
    const char* after;
  } cases[] = {
      {"name = fx/a.txt start = 1 end = 2\n", 1, 1, 2, 1.5f, 2, "name = fx/a.txt start = 1.5 end = 2\n"},
      {"// intro\r\nname = fx/a.txt  start=0  end = 19.34 params = 1 // end = 99\r\n", 2, 0, 19.34f, 0, 20,
       "// intro\r\nname = fx/a.txt  start=0  end = 20 params = 1 // end = 99\r\n"},
      {"name = fx/a.txt start = 1e-3 end = .5\n", 1, 1e-3f, 0.5f, 0.25f, 4.5f,
       "name = fx/a.txt start = 0.25 end = 4.5\n"},
      {"name = fx/restart.txt start = 2 end = 3\n", 1, 2, 3, 2.5f, 3, "name = fx/restart.txt start = 2.5 end = 3\n"},
      // "end" is first found in the name, so the reader takes start's number for both
      {"name = fx/endless.txt start = 1 end = 4\n", 1, 1, 1, 1, 5, ""},
      {"/* a\nb */ name = fx/a.txt start = 1 end = 2\n", 2, 1, 2, 0, 2, "/* a\nb */ name = fx/a.txt start = 0 end = 2\n"},
      {"name = fx/a.txt start = \"1\" end = 2\n", 1, 1, 2, 3, 4, ""},
  };
  for (const auto& c : cases) {
    Rewrite r = rewriteSectionTimes(c.text, c.line, c.oldStart, c.oldEnd, c.start, c.end);
    EXPECT_EQ(r.ok, *c.after != '\0') << c.text << r.problem;
    if (r.ok) {
      EXPECT_EQ(r.text, c.after) << c.text;
    }
  }
  Rewrite moved = rewriteSectionTimes("\nname = fx/a.txt start = 1 end = 2\n", 1, 1, 2, 3, 4);
  EXPECT_FALSE(moved.ok);
  EXPECT_TRUE(moved.changedOnDisk);
  // The file's start is now 1.5, not the 1 that was read, which also counts as changed on disk.
  Rewrite changed = rewriteSectionTimes("name = fx/a.txt start = 1.5 end = 2\n", 1, 1, 2, 3, 4);
  EXPECT_TRUE(changed.changedOnDisk);
}

TEST(Edits, UndoAndRedoRestoreEveryFileByteForByte) {
  ScopedTempDir dir;
  const std::string a0 = "code = glow\r\nfloat a = 1; // one\r\n", b0 = "name = x start = 0 end = 1\n";
  writeTextFile("fx/a.txt", a0);
  writeTextFile("timeline.txt", b0);
  EditJournal journal;
  std::string problem;
  const std::string a1 = "code = glow\r\nfloat a = 2; // one\r\n", a2 = "code = glow\r\nfloat a = 3; // one\r\n";
  const std::string b1 = "name = x start = 0.5 end = 1\n";
  ASSERT_TRUE(commitEdit(journal, "fx/a.txt", a0, a1, &problem)) << problem;
  ASSERT_TRUE(commitEdit(journal, "timeline.txt", b0, b1, &problem)) << problem;
  ASSERT_TRUE(commitEdit(journal, "fx/a.txt", a1, a2, &problem)) << problem;
  std::string path;
  const char* undoneIn[] = {"fx/a.txt", "timeline.txt", "fx/a.txt"};
  // Undo walks the edits newest first, so the files come back in the reverse of the commit order.
  for (const char* expected : undoneIn) {
    ASSERT_TRUE(undoEdit(journal, &path, &problem)) << problem;
    EXPECT_EQ(path, expected);
  }
  EXPECT_EQ(readTextFile("fx/a.txt"), a0);
  EXPECT_EQ(readTextFile("timeline.txt"), b0);
  // All three edits are undone, so a fourth undo has nothing to take back.
  EXPECT_FALSE(undoEdit(journal, &path, &problem));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(redoEdit(journal, &path, &problem)) << problem;
  EXPECT_EQ(readTextFile("fx/a.txt"), a2);
  EXPECT_EQ(readTextFile("timeline.txt"), b1);
  // The author saved in their editor: undo refuses and keeps its place.
  writeTextFile("fx/a.txt", a2 + "// more\r\n");
  // The file differs from what the journal last wrote, so undo refuses; the undo stack keeps its
  // three entries and the author's text is left in place.
  EXPECT_FALSE(undoEdit(journal, &path, &problem));
  EXPECT_NE(problem.find("changed on disk"), std::string::npos);
  EXPECT_EQ(journal.undo.size(), 3u);
  EXPECT_EQ(readTextFile("fx/a.txt"), a2 + "// more\r\n");
  // A new edit after an undo clears the redo stack.
  writeTextFile("fx/a.txt", a2);
  // With a2 back on disk the undo succeeds (a2 to a1), and the new edit from a1 must then empty
  // the redo stack.
  ASSERT_TRUE(undoEdit(journal, &path, &problem));
  ASSERT_TRUE(commitEdit(journal, "fx/a.txt", a1, a0, &problem));
  EXPECT_TRUE(journal.redo.empty());
  // Nor is a file written that differs from the text it was edited from.
  EXPECT_FALSE(commitEdit(journal, "fx/a.txt", a1, a2, &problem));
  EXPECT_EQ(readTextFile("fx/a.txt"), a0);
}

TEST(Edits, HistoryKeepsTheLastFiftyVersionsOfEachFile) {
  ScopedTempDir dir;
  EditJournal journal;
  std::string problem, text = "0";
  writeTextFile("timeline.txt", text);
  writeTextFile("other.txt", "x");
  ASSERT_TRUE(commitEdit(journal, "other.txt", "x", "y", &problem));
  // 55 edits of timeline.txt write the texts 1 to 55; each edit keeps the text it replaced, 0 to
  // 54. Only the last historyVersions are kept, so the oldest is "5" and the newest "54".
  for (int i = 1; i <= 55; ++i) {
    std::string next = std::to_string(i);
    ASSERT_TRUE(commitEdit(journal, "timeline.txt", text, next, &problem)) << problem;
    text = next;
  }
  std::vector<std::string> kept = historyVersionsOf(journal, "timeline.txt");
  ASSERT_EQ(kept.size(), historyVersions);
  EXPECT_EQ(readTextFile(kept.front()), "5");  // the versions before edits 6 to 55
  EXPECT_EQ(readTextFile(kept.back()), "54");
  // other.txt has its own history of one version, so the 55 timeline edits do not push it out.
  EXPECT_EQ(historyVersionsOf(journal, "other.txt").size(), 1u);
}

TEST(Edits, AFileFromThePackIsNotEdited) {
  ScopedTempDir dir;
  EditJournal journal;
  std::string problem;
  // fx/glow.txt is not on disk, which is the case for a file served from the pack; the problem
  // names the pack tool, and the journal records nothing.
  EXPECT_FALSE(commitEdit(journal, "fx/glow.txt", "a", "b", &problem));
  EXPECT_NE(problem.find("quorin-datapack"), std::string::npos) << problem;
  EXPECT_TRUE(journal.undo.empty());
}

// An edit killed at any moment leaves the file before or after it, whole:
// a child edits back and forth and is killed at varying moments.
TEST(Edits, EditKilledAtAnyMomentLeavesBeforeOrAfter) {
  ScopedTempDir dir;
  std::string first, second;
  // 3000 lines make each version large enough that a write takes long enough for some kills to
  // land in the middle of it.
  for (int i = 0; i < 3000; ++i) {
    first += "float value" + std::to_string(i) + " = 1; // the first\r\n";
    second += "float value" + std::to_string(i) + " = 2.5; // the second\r\n";
  }
  writeTextFile("fx/big.txt", first);
  int midWrite = 0;
  const int attempts = 60;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // A .saving file left by the previous kill is removed so that its presence after this kill
    // counts only this attempt.
    std::remove("fx/big.txt.saving");
    std::string start = readTextFile("fx/big.txt");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      EditJournal journal;
      std::string problem;
      // The child starts from whichever version is on disk, so its first commit's old text matches
      // and every later commit alternates between the two versions.
      bool atFirst = start == first;
      for (;; atFirst = !atFirst) {
        commitEdit(journal, "fx/big.txt", atFirst ? first : second, atFirst ? second : first, &problem);
      }
    }
    // The wait before the kill varies from 1000 to 40999 microseconds; for example, attempt 1
    // waits 1000 + 7919 = 8919.
    usleep(static_cast<useconds_t>(1000 + (attempt * 7919) % 40000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string text = readTextFile("fx/big.txt");
    ASSERT_TRUE(text == first || text == second) << "attempt " << attempt << ": " << text.size() << " bytes";
    // A .saving file that exists after the kill shows the kill came while a version was being
    // written.
    midWrite += access("fx/big.txt.saving", F_OK) == 0;
  }
  std::printf("%d of %d kills landed mid-write\n", midWrite, attempts);
  // If no kill ever landed mid-write, the loop above proved nothing about a cut write, so the test
  // fails.
  EXPECT_GT(midWrite, 0) << "no kill landed mid-write: the before-or-after rule was never put to the test";
}

TEST(Edits, DraggedValuesTakeEffectOnTheNextRun) {
  Parsed p = parseDescription("float a = -0.5;\nvec3 p = vec3(1, 2, 3);\n");
  // The values are set on the parsed variables themselves, and runBlock then reads them without
  // the body being parsed again.
  setLiteralValues(*findVariable(p.ctx, "a"), {0.25f});
  setLiteralValues(*findVariable(p.ctx, "p"), {4.0f, 5.0f, -6.0f});
  runBlock(p.ctx);
  EXPECT_EQ(readFloat(p.ctx, "a"), 0.25f);
  Vector3 v = readVector3(p.ctx, "p");
  EXPECT_EQ(v.x, 4.0f);
  EXPECT_EQ(v.y, 5.0f);
  EXPECT_EQ(v.z, -6.0f);
}
