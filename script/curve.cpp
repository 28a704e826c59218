// Curve files and the cardinal spline through their points.
#include "script/curve.h"

#include <cmath>

#include "runtime/files/kept_files.h"
#include "runtime/files/text_readers.h"
#include "script/internal.h"

namespace {

// Cache of parsed curves, keyed by file name, used by loadCurve when keepLoadedCurves has turned
// keeping on.
KeptFiles<Curve> keptCurves;

// A line with one number picks the form: 1 is closed, 2 is open with x following the keys, and any
// other value changes nothing. Four or more numbers add a key from the first two and a point from
// the next two or three, with z 0 when there are only four. Lines with two or three numbers are
// ignored.
void applyLine(const std::string& line, Curve& curve) {
  float n[6];
  int count = readCommaNumbers(line, n, 6);
  if (count == 1) {
    int form = truncToInt(n[0]);
    if (form == 1) {
      curve.closed = 1;
      curve.keyAsX = 0;
    } else if (form == 2) {
      curve.closed = 0;
      curve.keyAsX = 1;
    }
  } else if (count >= 4) {
    curve.keys.push_back({n[0], n[1], 0.0f});
    curve.points.push_back({n[2], n[3], count >= 5 ? n[4] : 0.0f});
  }
}

// The Hermite segment from p1 to p2 with tangents lambda (p2 - p0) and
// lambda (p3 - p1), lambda = 0.5 - 0.5 k and k the tension blended along u.
float segment(float p0, float p1, float p2, float p3, float u, float lambda) {
  float u2 = u * u;
  float u3 = u2 * u;
  return p1 + u * lambda * (p2 - p0) + u2 * (2.0f * lambda * p0 + (lambda - 3.0f) * p1 + (3.0f - 2.0f * lambda) * p2 - lambda * p3) +
         u3 * (-lambda * p0 + (2.0f - lambda) * p1 + (lambda - 2.0f) * p2 + lambda * p3);
}

void evaluateSegment(const Curve& curve, const int i[4], float u, Vector3& out) {
  const Vector3* p = curve.points.data();
  // Tension is blended linearly between the segment's two inner keys. For example, tension 0 gives
  // lambda 0.5, the plain Catmull-Rom tangent.
  float k = (1.0f - u) * curve.keys[i[1]].tension + u * curve.keys[i[2]].tension;
  float lambda = 0.5f - 0.5f * k;
  out.x = segment(p[i[0]].x, p[i[1]].x, p[i[2]].x, p[i[3]].x, u, lambda);
  out.y = segment(p[i[0]].y, p[i[1]].y, p[i[2]].y, p[i[3]].y, u, lambda);
  out.z = segment(p[i[0]].z, p[i[1]].z, p[i[2]].z, p[i[3]].z, u, lambda);
  // With keyAsX, x is replaced by the key interpolated linearly along the segment, so x follows
  // the key values rather than the spline.
  if (curve.keyAsX) out.x = (1.0f - u) * curve.keys[i[1]].key + u * curve.keys[i[2]].key;
}

int usablePoints(const Curve& curve) {
  // A key line always adds a point, so the smaller count guards only against curves filled some
  // other way.
  size_t n = curve.points.size() < curve.keys.size() ? curve.points.size() : curve.keys.size();
  return static_cast<int>(n);
}

Vector3 difference(Vector3 a, const Vector3& b) {
  subtract(a, b);
  return a;
}

}  // namespace

void parseCurveData(const DataBuffer& data, Curve& curve) {
  std::string line;
  // A line is applied only when its '\n' arrives. CRs are dropped, so CR LF files read the same.
  for (uint8_t byte : data) {
    char c = static_cast<char>(byte);
    if (c == '\n') {
      applyLine(line, curve);
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  curve.pointCount = static_cast<int32_t>(curve.points.size());
}

Curve loadCurve(const std::string& fileName) {
  Curve curve;
  FileStamp stamp;
  if (takeKept(keptCurves, fileName, fileName, curve, stamp)) return curve;
  DataBuffer data;
  readDataFile(fileName, data);
  parseCurveData(data, curve);
  keepMade(keptCurves, fileName, stamp, curve);
  return curve;
}

void keepLoadedCurves(bool on) { keepFiles(keptCurves, on); }

void evaluateNormalised(const Curve& curve, float h, Vector3& out) {
  int n = usablePoints(curve);
  // At least four points are needed for one segment's two inner points and two tangent points.
  if (n < 4) {
    out = Vector3{};
    return;
  }
  int i[4];
  float u;
  if (!curve.closed) {
    // Open curves map h from 0 to 1 over n - 3 segments. With n = 6 and h = 0.5, c = 1.5, so
    // points 0 to 3 are used around their middle at u = 0.5. The exact end h = 1 gives c = 3,
    // which is taken as the last segment at u = 1, because index 3 would read past point 5.
    float c = h * static_cast<float>(n - 3);
    if (c == static_cast<float>(n - 3)) {
      i[0] = n - 4;
      u = 1.0f;
    } else {
      // Limited before the conversion, so that a c beyond the int range
      // still picks the last segment (and a NaN the first).
      float whole = std::trunc(c);
      i[0] = !(whole > 0.0f) ? 0 : whole >= static_cast<float>(n - 4) ? n - 4 : static_cast<int>(whole);
      u = c - whole;
    }
    for (int k = 1; k < 4; ++k) i[k] = i[0] + k;
  } else {
    // Closed curves wrap h to its fractional part over n segments. With n = 5 and h = 0.9, c =
    // 4.5, and indices 4, 5, 6, 7 become 4, 0, 1, 2 at u = 0.5.
    float c = (h - std::trunc(h)) * static_cast<float>(n);
    float whole = std::trunc(c);
    int j = truncToInt(whole);
    i[0] = j < 0 ? 0 : j > n ? n : j;  // at most n after rounding; each index is reduced once
    u = c - whole;
    for (int k = 1; k < 4; ++k) i[k] = i[0] + k;
    for (int k = 0; k < 4; ++k) {
      if (i[k] > n - 1) i[k] -= n;
    }
  }
  evaluateSegment(curve, i, u, out);
}

float periodTime(const Curve& curve, float t) {
  int n = usablePoints(curve);
  // The last key is the period, and t is wrapped into it with its sign kept: with period 10, t =
  // 23 gives 3 and t = -3 gives -3. A zero period gives 0.
  if (n == 0) return t;
  float period = curve.keys[n - 1].key;
  float v = period != 0.0f ? t / period : t;
  return period * (v - std::trunc(v));
}

void positionAt(const Curve& curve, float t, Vector3& out) {
  int n = usablePoints(curve);
  // With no points, out is left as it was; with one to three points, it is zeroed.
  if (n == 0) return;
  if (n < 4) {
    out = Vector3{};
    return;
  }
  const std::vector<CurveKey>& keys = curve.keys;
  float f = periodTime(curve, t);
  int i = 0;
  // i becomes the first key at or past f, or the last key when f lies beyond them all.
  if (!(f <= keys[0].key)) {
    i = n - 1;
    for (int k = 1; k < n; ++k) {
      if (f <= keys[k].key) {
        i = k;
        break;
      }
    }
  }
  int g = i == 0 ? n - 1 : i - 1;
  // With rising keys, s runs from -1 to 0, so s + i is f's position in key steps. For example,
  // with keys 0 to 4 and f = 2.5: i = 3, s = -0.5, and s + i = 2.5.
  float s = i > 0 ? (keys[i].key - f) / (keys[g].key - keys[i].key) : (keys[0].key - f) / -keys[0].key;
  float count = static_cast<float>(n);
  if (curve.closed) {
    // Adding (n - 1)/n shifts by one point modulo n, so the segment between points i - 1 and i is
    // evaluated. For example, n = 5 and s + i = 2.5 give h = 1.3, and that runs between points 2
    // and 3 at u = 0.5.
    evaluateNormalised(curve, (s + static_cast<float>(i)) / count + (count - 1.0f) / count, out);
  } else if (i < 2) {
    out = curve.points[1];
  } else if (i == n - 1) {
    out = curve.points[n - 2];
  } else {
    evaluateNormalised(curve, (s + static_cast<float>(i) - 1.0f) / (count - 3.0f), out);
  }
}

void tangentAt(const Curve& curve, float t, Vector3& out) {
  const float delta = 0.01f;
  Vector3 p, ahead, behind;
  positionAt(curve, t, p);
  positionAt(curve, t + delta, ahead);
  positionAt(curve, t - delta, behind);
  // Steps of 0.01 are taken either side. The longer one-sided difference wins, so at a clamped
  // end, where one side does not move, the other still gives the direction. The backward step is
  // negated so the result points along increasing t.
  Vector3 a = difference(ahead, p);
  Vector3 b = difference(behind, p);
  float la = vectorLength(a);
  float lb = vectorLength(b);
  if (la > lb) {
    out = {a.x / la, a.y / la, a.z / la};
  } else if (lb > 0.0f) {
    out = {-b.x / lb, -b.y / lb, -b.z / lb};
  } else {
    out = Vector3{};
  }
}
