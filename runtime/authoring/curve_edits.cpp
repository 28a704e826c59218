/*
 * Rewrites a curve file's text for one edit of a key (setting it, inserting one, deleting one, or
 * toggling its tension) while keeping every other character of the file. readCurveText parses the
 * curve and, beside it, maps each key line's numbers to their byte spans in the original text,
 * carriage returns included. rewriteCurve first checks that the text still reads as the curve the
 * caller holds, then splices new number text into those spans. Every result is parsed again and
 * compared with the intended curve by sameCurve, and refused if it differs, so a splice in the
 * wrong place is never returned as ok.
 */
#include "runtime/authoring/curve_edits.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "runtime/files/text_readers.h"

namespace {

// One line with its carriage returns dropped, as the reader sees it, and
// where each of its characters stands in the file.
struct CleanLine {
  std::string text;
  // at[i] is the file offset of text[i], so spans found in text map back to the file even past a
  // dropped carriage return.
  std::vector<size_t> at;
};

// The numbers' places on a line, found as readCommaNumbers finds the numbers:
// fields between commas, each counted when readDecimal reads it, at most six.
int numberSpans(const CleanLine& line, NumberSpan* spans, bool* inPlace) {
  int count = 0;
  size_t begin = 0;
  const std::string& text = line.text;
  // The loop splits fields the same way the reader does; begin may equal the size, so an empty
  // field after a trailing comma is still tried.
  while (count < 6 && begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    std::string field = text.substr(begin, end - begin);
    float value;
    if (readDecimal(field.c_str(), &value)) {
      size_t p = 0;
      while (p < field.size() && std::isspace(static_cast<unsigned char>(field[p]))) ++p;
      // Leading blanks are skipped; the span covers only the sign and the number's own characters.
      size_t q = p + (field[p] == '+' || field[p] == '-' ? 1 : 0);
      size_t length;
      if (field.compare(q, 2, "0x") == 0 || field.compare(q, 2, "0X") == 0) {
        // Example: for the field " -0x1F", p is 1 and q is 2, so the span covers "-0", length 2.
        length = q + 1 - p;  // the reader takes the "0" alone
      } else {
        char* stop = nullptr;
        std::strtof(field.c_str() + p, &stop);
        length = static_cast<size_t>(stop - (field.c_str() + p));
      }
      // Only five spans are kept (time, tension, x, y, z); a sixth number is counted but not
      // placed.
      if (count < 5) {
        size_t first = begin + p, last = first + length - 1;
        spans[count] = {line.at[first], length};
        // When the file offsets of the first and last characters lie further apart than the
        // length, a carriage return sits inside the number, and the key cannot be edited in place.
        if (line.at[last] - line.at[first] != length - 1) *inPlace = false;
      }
      ++count;
    }
    begin = end + 1;
  }
  return count;
}

Rewrite refused(std::string problem, bool changedOnDisk = false) {
  Rewrite r;
  r.problem = std::move(problem);
  r.changedOnDisk = changedOnDisk;
  return r;
}

// The new text, when it reads back as the curve intended (else refused: the
// edit did not land where it was meant to).
Rewrite checked(std::string text, const Curve& intended) {
  // Parsing the spliced text again is the check that every replacement landed on the number it was
  // meant for.
  CurveText after = readCurveText(text);
  if (!sameCurve(after.curve, intended)) return refused("the edit would not read back as meant; not written");
  Rewrite r;
  r.ok = true;
  r.text = std::move(text);
  return r;
}

bool finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The separator a key line writes between its first two numbers (", " or ","), and
// what stands before its first number, for a new line written like it.
void lineStyle(const CurveText& c, const CurveKeyLine& line, std::string* indent, std::string* separator) {
  *indent = c.text.substr(line.lineBegin, line.span[0].offset - line.lineBegin);
  size_t gap = line.span[0].offset + line.span[0].length;
  *separator = c.text.substr(gap, line.span[1].offset - gap);
  // Any character other than a blank or a comma before or between the first two numbers makes the
  // new line fall back to no indent and a bare comma.
  for (char ch : *indent + *separator) {
    if (ch != ' ' && ch != '\t' && ch != ',') {
      *indent = "";
      *separator = ",";
      return;
    }
  }
  if (separator->find(',') == std::string::npos) *separator = ",";
}

Rewrite setKey(const CurveText& c, const CurveEdit& edit) {
  const CurveKeyLine& line = c.keys[edit.index];
  // Refused when a number on the line is split by a carriage return, since its span is then not
  // one run of bytes.
  if (!line.inPlace) return refused("key " + std::to_string(edit.index) + " has a number split by a carriage return");
  Curve intended = c.curve;
  // The time is clamped strictly between the neighbouring keys, so the keys stay increasing.
  float time = clampKeyTime(c.curve, edit.index, edit.time);
  intended.keys[edit.index].key = time;
  intended.points[edit.index] = edit.point;
  std::vector<Replacement> splices;
  // Only the numbers that changed are rewritten, so the rest of the line keeps its original
  // spelling.
  if (time != c.curve.keys[edit.index].key) {
    splices.push_back({line.span[0].offset, line.span[0].length, shortestNumberText(time)});
  }
  const Vector3& was = c.curve.points[edit.index];
  for (int k = 0; k < 3; ++k) {
    float value = coordinate(edit.point, k);
    if (value == coordinate(was, k)) continue;
    const NumberSpan& span = line.span[2 + k];
    // A line of four numbers has no z: a changed z is inserted after y, with the line's separator,
    // at the zero-length span placeMissingZ set.
    if (k == 2 && line.numbers < 5) {
      std::string indent, separator;
      lineStyle(c, line, &indent, &separator);
      splices.push_back({span.offset, 0, separator + shortestNumberText(value)});
    } else {
      splices.push_back({span.offset, span.length, shortestNumberText(value)});
    }
  }
  return checked(applyReplacements(c.text, std::move(splices)), intended);
}

// Where a z is missing, the new span goes after y.
void placeMissingZ(CurveKeyLine& line) {
  if (line.numbers >= 5) return;
  // Example: with y at offset 20 and length 3, the z span becomes {23, 0}, an insertion point just
  // after y.
  line.span[4] = {line.span[3].offset + line.span[3].length, 0};
}

Rewrite insertKey(const CurveText& c, const CurveEdit& edit) {
  const Curve& curve = c.curve;
  size_t n = curve.points.size();
  if (n == 0) return refused("the curve has no keys to insert between");
  float time = periodTime(curve, edit.time);
  size_t index = 0;
  while (index < n && curve.keys[index].key < time) ++index;
  if (index < n && curve.keys[index].key == time) return refused("a key is at that time already");
  if (!curve.closed && index == 0) {
    return refused("before the first key of an open curve a key would become its start; not inserted");
  }
  Vector3 point;
  if (edit.givenPoint) {
    point = edit.point;
  } else {
    Curve shape = curve;
    shape.keyAsX = 0;  // the stored x is the spline's; with the form's "key as x" it is never shown
    positionAt(shape, time, point);
  }
  if (!finite(point)) return refused("the curve has no finite value there");
  // The new line copies the style, tension and line ending of the key before it, or of the first
  // key when inserting at the start of a closed curve.
  const CurveKeyLine& near = c.keys[index > 0 ? index - 1 : 0];
  float tension = curve.keys[index > 0 ? index - 1 : 0].tension;
  std::string indent, separator;
  lineStyle(c, near, &indent, &separator);
  // A carriage return before the neighbour's line feed means it ends in CR LF, so the new line
  // does too.
  const char* ending = near.lineEnd > near.lineBegin && c.text[near.lineEnd - 1] == '\r' ? "\r\n" : "\n";
  std::string text = indent + shortestNumberText(time) + separator + shortestNumberText(tension) + separator +
                     shortestNumberText(point.x) + separator + shortestNumberText(point.y);
  // z is written when the neighbour has one or when it is nonzero, so a file of four-number lines
  // gets no z it does not need.
  if (near.numbers >= 5 || point.z != 0.0f) text += separator + shortestNumberText(point.z);
  text += ending;
  // After the neighbour's line feed when the neighbour comes before, else at the start of the
  // first key's line.
  size_t at = index > 0 ? near.lineEnd + 1 : near.lineBegin;
  Curve intended = curve;
  intended.keys.insert(intended.keys.begin() + static_cast<long>(index), CurveKey{time, tension, 0.0f});
  intended.points.insert(intended.points.begin() + static_cast<long>(index), point);
  intended.pointCount = static_cast<int32_t>(intended.points.size());
  Rewrite r = checked(applyReplacements(c.text, {{at, 0, text}}), intended);
  // When the point was computed, the curve must evaluate the same at that time before and after; a
  // difference of 1e-5 or more, or a NaN, refuses the insert.
  if (r.ok && !edit.givenPoint) {
    Vector3 before, after;
    positionAt(curve, edit.time, before);
    positionAt(intended, edit.time, after);
    // A "key as x" curve's x is its key (but at its clamped ends, where it is the
    // end point's own x): the value is y and z.
    for (int k = curve.keyAsX ? 1 : 0; k < 3; ++k) {
      if (!(std::fabs(coordinate(before, k) - coordinate(after, k)) < 1e-5f)) {
        return refused("a key there would move the curve; not inserted");
      }
    }
  }
  return r;
}

Rewrite deleteKey(const CurveText& c, const CurveEdit& edit) {
  size_t n = c.curve.points.size();
  // Example: a curve with exactly curveLeastPoints keys refuses any deletion.
  if (n <= curveLeastPoints) {
    return refused("a curve needs at least " + std::to_string(curveLeastPoints) + " points; this one has " +
                   std::to_string(n));
  }
  const CurveKeyLine& line = c.keys[edit.index];
  Curve intended = c.curve;
  intended.keys.erase(intended.keys.begin() + static_cast<long>(edit.index));
  intended.points.erase(intended.points.begin() + static_cast<long>(edit.index));
  intended.pointCount = static_cast<int32_t>(intended.points.size());
  // Removes the whole line with its line feed; lineEnd is that '\n', which every key line has
  // because readCurveText records lines only at a line feed.
  return checked(applyReplacements(c.text, {{line.lineBegin, line.lineEnd + 1 - line.lineBegin, ""}}), intended);
}

Rewrite toggleTension(const CurveText& c, const CurveEdit& edit) {
  const CurveKeyLine& line = c.keys[edit.index];
  if (!line.inPlace) return refused("key " + std::to_string(edit.index) + " has a number split by a carriage return");
  Curve intended = c.curve;
  float& tension = intended.keys[edit.index].tension;
  // Example: a tension of 0.5 or more becomes 0, and a lower one becomes 1.
  tension = tension >= 0.5f ? 0.0f : 1.0f;
  return checked(applyReplacements(c.text, {{line.span[1].offset, line.span[1].length, shortestNumberText(tension)}}), intended);
}

}  // namespace

// c picks x for 0, y for 1, and z for any other value.
float coordinate(const Vector3& v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }
void setCoordinate(Vector3& v, int c, float value) { (c == 0 ? v.x : c == 1 ? v.y : v.z) = value; }

CurveText readCurveText(std::string_view text) {
  CurveText c;
  c.text = std::string(text);
  DataBuffer data(text.begin(), text.end());
  // The curve comes from parseCurveData; the scan below only finds where each line's numbers sit
  // in the text.
  parseCurveData(data, c.curve);
  CleanLine line;
  size_t lineBegin = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    char ch = text[k];
    // Carriage returns are left out of the line text but still advance k, which is why each
    // character keeps its file offset in at.
    if (ch == '\r') continue;
    if (ch != '\n') {
      line.text.push_back(ch);
      line.at.push_back(k);
      continue;
    }
    CurveKeyLine key;
    key.lineBegin = lineBegin;
    key.lineEnd = k;
    key.numbers = numberSpans(line, key.span, &key.inPlace);
    // Only lines with at least four numbers (time, tension, x and y) count as key lines; z is
    // optional.
    if (key.numbers >= 4) {
      placeMissingZ(key);
      c.keys.push_back(key);
    }
    line = CleanLine{};
    lineBegin = k + 1;
  }
  return c;
}

bool sameCurve(const Curve& a, const Curve& b) {
  if (a.closed != b.closed || a.keyAsX != b.keyAsX || a.points.size() != b.points.size() ||
      a.keys.size() != b.keys.size()) {
    return false;
  }
  for (size_t k = 0; k < a.points.size(); ++k) {
    const Vector3 &p = a.points[k], &q = b.points[k];
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
  }
  for (size_t k = 0; k < a.keys.size(); ++k) {
    if (a.keys[k].key != b.keys[k].key || a.keys[k].tension != b.keys[k].tension) return false;
  }
  return true;
}

float clampKeyTime(const Curve& curve, size_t index, float time) {
  const std::vector<CurveKey>& keys = curve.keys;
  // nextafter keeps the time strictly above the previous key and strictly below the next one; e.g.
  // between keys at 1 and 2, a request of 5 becomes the float just below 2.
  if (index > 0) time = std::fmax(time, std::nextafter(keys[index - 1].key, INFINITY));
  if (index + 1 < keys.size()) time = std::fmin(time, std::nextafter(keys[index + 1].key, -INFINITY));
  return time;
}

Rewrite rewriteCurve(std::string_view fileText, const Curve& asRead, const CurveEdit& edit) {
  CurveText c = readCurveText(fileText);
  // Refused as changed on disk when the text no longer parses to the curve the caller holds, or
  // when the key lines found do not pair one to one with the points, e.g. when the last key line
  // has no line feed.
  if (!sameCurve(c.curve, asRead) || c.keys.size() != c.curve.points.size()) {
    return refused("the curve file changed since it was read; reloading it instead", true);
  }
  // Every kind but insertion names an existing key by index.
  bool onKey = edit.kind != CurveEdit::insertKey;
  if (onKey && edit.index >= c.keys.size()) return refused("no key " + std::to_string(edit.index));
  // The point is checked only where it is used: when setting a key, or when inserting with a given
  // point.
  if (!std::isfinite(edit.time) || ((edit.kind == CurveEdit::setKey || edit.givenPoint) && !finite(edit.point))) {
    return refused("not a finite number");
  }
  switch (edit.kind) {
    case CurveEdit::setKey:
      return setKey(c, edit);
    case CurveEdit::insertKey:
      return insertKey(c, edit);
    case CurveEdit::deleteKey:
      return deleteKey(c, edit);
    case CurveEdit::toggleTension:
      return toggleTension(c, edit);
  }
  return refused("unknown edit");
}
