// Curve files edited by key: only the numbers that change are rewritten, the
// rest of the file (comments, the form line, line endings, other keys) stays
// byte for byte, and what is written reads back as the curve meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/authoring/curve_edits.h"
#include "tests/support/temp_dir.h"

namespace {

struct CurveCase {
  const char* name;
  const char* text;
  size_t keys;
};

const CurveCase curveCases[] = {
    {"open, comments, five numbers",
     "a path\nkey, tension, x, y, z\n0,0,0,0,0\n1,0,1,2,3\n2,1,2,3,4\n3,0,3,4,5\n4,0,4,5,6\n", 5},
    {"closed, form line among comments", "loop\n1\n// k t x y z\n1, 0, 1, 0, 0\n2, 0, 0, 1, 0\n3, 0, -1, 0, 0\n4, 0, 0, -1, 0\n", 4},
    {"key as x", "2\n 0 , 0 , 0 , 0.5\n 1 , 0 , 0 , 1.5\n 2 , 1 , 0 , 1\n 3 , 0 , 0 , 0.25\n 4 , 0 , 0 , 0\n", 5},
    {"CRLF", "open\r\n0,0,0,0,0\r\n1,0,1,1,1\r\n2,0,2,2,2\r\n3,0,3,3,3\r\n4,0,4,4,4\r\n", 5},
    {"four numbers", "0,0,0,0\n1,0,1,1\n2,0,2,4\n3,0,3,9\n4,0,4,16\n", 5},
    {"six numbers and text", "0,0,0,0,0,7\n1,0,1.50,1,1,7 z\n2,0,2,2,2,7\n3,0,3,3,3,7\n4,0,4,4,4,7\n", 5},
    {"last line without a line break", "0,0,0,0,0\n1,0,1,1,1\n2,0,2,2,2\n3,0,3,3,3\n4,0,4,4,4\n5,0,5,5,5", 5},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == '\n') {
      lines.push_back(text.substr(begin, k - begin));
      begin = k + 1;
    }
  }
  return lines;
}

Vector3 valueAt(const Curve& curve, float t) {
  Vector3 p;
  positionAt(curve, t, p);
  return p;
}

CurveEdit setKey(size_t index, float time, Vector3 point) {
  CurveEdit e;
  e.index = index;
  e.time = time;
  e.point = point;
  return e;
}

CurveEdit insertAt(float time) {
  CurveEdit e;
  e.kind = CurveEdit::insertKey;
  e.time = time;
  return e;
}

}  // namespace

// Every key of every form: its own values leave the file as it is; new ones
// change that key's line alone and read back as written.
TEST(CurveEdits, KeyEditsRewriteOnlyThatKeysNumbers) {
  for (const CurveCase& c : curveCases) {
    SCOPED_TRACE(c.name);
    CurveText text = readCurveText(c.text);
    ASSERT_EQ(text.keys.size(), c.keys);
    ASSERT_EQ(text.curve.points.size(), c.keys);
    const Curve& curve = text.curve;
    std::vector<std::string> lines = linesOf(c.text);
    for (size_t k = 0; k < c.keys; ++k) {
      Rewrite same = rewriteCurve(c.text, curve, setKey(k, curve.keys[k].key, curve.points[k]));
      ASSERT_TRUE(same.ok) << same.problem;
      EXPECT_EQ(same.text, c.text);

      Vector3 moved = curve.points[k];
      moved.x += 0.25f;
      moved.y -= 1.5f;
      moved.z += 2.0f;
      Rewrite r = rewriteCurve(c.text, curve, setKey(k, curve.keys[k].key, moved));
      ASSERT_TRUE(r.ok) << r.problem;
      CurveText after = readCurveText(r.text);
      Curve intended = curve;
      intended.points[k] = moved;
      EXPECT_TRUE(sameCurve(after.curve, intended));
      std::vector<std::string> changed = linesOf(r.text);
      ASSERT_EQ(changed.size(), lines.size());
      size_t keyLine = static_cast<size_t>(std::count(c.text, c.text + text.keys[k].lineBegin, '\n'));
      for (size_t line = 0; line < lines.size(); ++line) {
        if (line != keyLine) {
          EXPECT_EQ(changed[line], lines[line]) << "line " << line;
        }
      }
    }
  }
}

TEST(CurveEdits, ChangedNumbersAreWrittenShortAndInPlace) {
  const struct {
    const char* before;
    Vector3 point;
    const char* after;
  } cases[] = {
      {" 1 , 0 , 2.50 , 3\n", {2.5f, 0.1f, 0.0f}, " 1 , 0 , 2.50 , 0.1\n"},
      {"1,0,2,3\n", {2.0f, 3.0f, -0.5f}, "1,0,2,3,-0.5\n"},
      {"1, 0, 2, 3 // z left out\n", {2.0f, 3.0f, 4.0f}, "1, 0, 2, 3, 4 // z left out\n"},
      {"1,0,2,3,4,99\n", {1.0f / 3.0f, 3.0f, 4.0f}, "1,0,0.33333334,3,4,99\n"},
      {"1,0,2e1,3,4\n", {20.0f, 3.0f, 4.0f}, "1,0,2e1,3,4\n"},
  };
  const std::string rest = "2,0,0,0\n3,0,0,0\n4,0,0,0\n";
  for (const auto& c : cases) {
    std::string text = std::string(c.before) + rest;
    Curve curve = readCurveText(text).curve;
    Rewrite r = rewriteCurve(text, curve, setKey(0, 1.0f, c.point));
    ASSERT_TRUE(r.ok) << c.before << r.problem;
    EXPECT_EQ(r.text, c.after + rest);
  }
}

// A key's time stays strictly between its neighbours': a drag past one stops
// just short of it.
TEST(CurveEdits, KeyTimesAreClampedToKeepKeysRising) {
  const std::string text = "0,0,0,0\n1,0,1,1\n2,0,2,2\n3,0,3,3\n4,0,4,4\n";
  Curve curve = readCurveText(text).curve;
  const struct {
    size_t index;
    float time;
    float placed;
  } cases[] = {
      {2, 2.5f, 2.5f},
      {2, 7.0f, std::nextafter(3.0f, 0.0f)},
      {2, 1.0f, std::nextafter(1.0f, 5.0f)},
      {0, -3.0f, -3.0f},
      {4, 9.0f, 9.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clampKeyTime(curve, c.index, c.time), c.placed);
    Rewrite r = rewriteCurve(text, curve, setKey(c.index, c.time, curve.points[c.index]));
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(readCurveText(r.text).curve.keys[c.index].key, c.placed);
  }
}

// A key inserted at a time takes the curve's value there, so the curve does
// not move where it was inserted; undone, the file is as it was.
TEST(CurveEdits, InsertKeepsTheValueThereAndUndoRestoresTheBytes) {
  ScopedTempDir dir;
  const float times[] = {0.37f, 1.5f, 2.999f, 3.75f, 11.2f};
  for (const CurveCase& c : curveCases) {
    SCOPED_TRACE(c.name);
    writeTextFile("path.crv", c.text);
    Curve curve = readCurveText(c.text).curve;
    EditJournal journal;
    for (float t : times) {
      Rewrite r = rewriteCurve(c.text, curve, insertAt(t));
      if (!r.ok) {
        // Only where the new key would become an open curve's first.
        EXPECT_FALSE(curve.closed);
        EXPECT_LT(periodTime(curve, t), curve.keys[0].key) << r.problem;
        continue;
      }
      Curve after = readCurveText(r.text).curve;
      ASSERT_EQ(after.points.size(), curve.points.size() + 1);
      Vector3 was = valueAt(curve, t), now = valueAt(after, t);
      // The x of a "key as x" curve is its key, not a value.
      if (!curve.keyAsX) {
        EXPECT_NEAR(now.x, was.x, 1e-5f) << t;
      }
      EXPECT_NEAR(now.y, was.y, 1e-5f) << t;
      EXPECT_NEAR(now.z, was.z, 1e-5f) << t;
      std::string problem, path;
      ASSERT_TRUE(commitEdit(journal, "path.crv", c.text, r.text, &problem)) << problem;
      ASSERT_TRUE(undoEdit(journal, &path, &problem)) << problem;
      EXPECT_EQ(readTextFile("path.crv"), c.text);
    }
  }
}

TEST(CurveEdits, InsertedLineIsWrittenLikeItsNeighbour) {
  const struct {
    const char* text;
    float time;
    const char* after;
  } cases[] = {
      {"0,0,0,0\n1,0,1,1\n2,0,2,2\n3,0,3,3\n", 1.5f, "0,0,0,0\n1,0,1,1\n1.5,0,1.5,1.5\n2,0,2,2\n3,0,3,3\n"},
      {"0, 1, 0, 0, 0\r\n1, 1, 1, 1, 0\r\n2, 1, 2, 2, 0\r\n3, 1, 3, 3, 0\r\n", 1.5f,
       "0, 1, 0, 0, 0\r\n1, 1, 1, 1, 0\r\n1.5, 1, 1.5, 1.5, 0\r\n2, 1, 2, 2, 0\r\n3, 1, 3, 3, 0\r\n"},
      {"1\n1,0,1,0\n2,0,0,1\n3,0,-1,0\n4,0,0,-1\n", 0.5f, "1\n0.5,0,0.625,-0.625\n1,0,1,0\n2,0,0,1\n3,0,-1,0\n4,0,0,-1\n"},
  };
  for (const auto& c : cases) {
    Rewrite r = rewriteCurve(c.text, readCurveText(c.text).curve, insertAt(c.time));
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.text, c.after);
  }
}

TEST(CurveEdits, DeleteAndTensionAndRefusals) {
  const std::string five = "five\n0,0,0,0\n1,0,1,1\n2,0,2,2 // mid\n3,0,3,3\n4,0,4,4\n";
  Curve curve = readCurveText(five).curve;
  CurveEdit remove;
  remove.kind = CurveEdit::deleteKey;
  remove.index = 2;
  Rewrite r = rewriteCurve(five, curve, remove);
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.text, "five\n0,0,0,0\n1,0,1,1\n3,0,3,3\n4,0,4,4\n");
  // Four points are the fewest any form can be evaluated with.
  Rewrite again = rewriteCurve(r.text, readCurveText(r.text).curve, remove);
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.problem.find("at least 4"), std::string::npos) << again.problem;

  CurveEdit toggle;
  toggle.kind = CurveEdit::toggleTension;
  toggle.index = 1;
  r = rewriteCurve(five, curve, toggle);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text, "five\n0,0,0,0\n1,1,1,1\n2,0,2,2 // mid\n3,0,3,3\n4,0,4,4\n");
  r = rewriteCurve(r.text, readCurveText(r.text).curve, toggle);
  EXPECT_EQ(r.text, five);

  // A file saved since the engine read it is read again, not written.
  Curve stale = curve;
  stale.points[0].y = 5.0f;
  r = rewriteCurve(five, stale, toggle);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.changedOnDisk);
  // Nor is a key inserted on another key's time, or a value that is no number.
  EXPECT_FALSE(rewriteCurve(five, curve, insertAt(2.0f)).ok);
  EXPECT_FALSE(rewriteCurve(five, curve, setKey(1, 1.0f, {NAN, 0.0f, 0.0f})).ok);
}
