// Arbitrary bytes as a curve file edited by key: every kind of edit on the
// first keys and inserts over and beyond the period. A rewrite that is
// accepted must read back as a curve (rewriteCurve checks what it meant).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/authoring/curve_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CurveText c = readCurveText(text);
  const float times[] = {-7.5f, 0.0f, 0.5f, 2.25f, 99.0f, 1e30f, NAN};
  for (float t : times) {
    CurveEdit insert;
    insert.kind = CurveEdit::insertKey;
    insert.time = t;
    rewriteCurve(text, c.curve, insert);
  }
  for (size_t k = 0; k < c.keys.size() && k < 6; ++k) {
    for (CurveEdit::Kind kind : {CurveEdit::setKey, CurveEdit::deleteKey, CurveEdit::toggleTension}) {
      CurveEdit edit;
      edit.kind = kind;
      edit.index = k;
      edit.time = c.curve.keys[k].key + 0.5f;
      edit.point = {c.curve.points[k].x + 1.0f, -2.5f, 1e-3f};
      Rewrite r = rewriteCurve(text, c.curve, edit);
      if (r.ok) readCurveText(r.text);
    }
  }
  return 0;
}
