// Curve files edited in the running engine: the text kept with where each
// key's numbers stand, so that an edit rewrites only the numbers it changes
// (fewest digits that read back the same float) and every comment line, the
// form line, the line endings and the other keys stay as the author wrote them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/authoring/edits.h"
#include "script/curve.h"

// Every form needs this many points before the spline can be evaluated.
constexpr size_t curveLeastPoints = 4;

// Where one number of a key line stands in the file.
struct NumberSpan {
  size_t offset = 0;
  size_t length = 0;
};

// A key line: key, tension, x, y and, when written, z.
struct CurveKeyLine {
  size_t lineBegin = 0;
  size_t lineEnd = 0;  // the line feed
  int numbers = 4;     // numbers the line holds (4, or 5 and more: z written)
  NumberSpan span[5];
  bool inPlace = true;  // no carriage return inside a number, so each can be rewritten where it stands
};

struct CurveText {
  std::string text;
  Curve curve;                     // as the engine reads the text
  std::vector<CurveKeyLine> keys;  // one per point; text after the last line feed is not read
};

CurveText readCurveText(std::string_view text);

// A point's coordinate by number: 0 x, 1 y, 2 z.
float coordinate(const Vector3& v, int c);
void setCoordinate(Vector3& v, int c, float value);

// Same points, keys, tensions and form: the file still says what the engine read.
bool sameCurve(const Curve& a, const Curve& b);

// The nearest time key `index` may take: strictly between its neighbours'
// keys (the file's keys must rise), as close to time as that allows.
float clampKeyTime(const Curve& curve, size_t index, float time);

// One change to a curve file.
struct CurveEdit {
  enum Kind { setKey, insertKey, deleteKey, toggleTension };
  Kind kind = setKey;
  size_t index = 0;  // setKey, deleteKey, toggleTension
  float time = 0.0f; // setKey (clamped as clampKeyTime), insertKey
  Vector3 point;     // setKey; insertKey when givenPoint
  bool givenPoint = false;  // insertKey: this point rather than the curve's own there
};

// The edit applied to fileText, which must still read as asRead (else the
// rewrite is refused with changedOnDisk: reload instead). Refused: a delete
// that leaves fewer than curveLeastPoints; an insert on another key's time, or
// one that would move the curve's value at its time (before the first key of
// an open curve, whose start it would become); a number standing across a
// carriage return.
Rewrite rewriteCurve(std::string_view fileText, const Curve& asRead, const CurveEdit& edit);
