/*
 * Keeps running totals of full-target passes and copies. When the driver has both query
 * extensions, it also wraps a stretch of drawing in a fragment-shader-invocation query and a
 * samples-passed query. beginDrawTally snapshots the totals and starts the queries; endDrawTally
 * returns the differences and the query results. The extension lookup happens once, on the first
 * beginDrawTally, which therefore needs a current GL context.
 */
#include "render/draw_counts.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"
#include "render/gpu_internal.h"

namespace {

struct FragmentQueries {
  // looked means the lookup has run; known means both extensions and all four entry points were
  // found and the two query objects exist.
  bool looked = false;
  bool known = false;
  GLuint shaded = 0;
  GLuint passed = 0;
  PFNGLGENQUERIESPROC genQueries = nullptr;
  PFNGLBEGINQUERYPROC beginQuery = nullptr;
  PFNGLENDQUERYPROC endQuery = nullptr;
  PFNGLGETQUERYOBJECTUI64VPROC queryResult = nullptr;
};

DrawCounts counts;
// The totals at the last beginDrawTally, subtracted from counts at the end.
DrawCounts countsAtBegin;
FragmentQueries queries;

// Both queries or neither: the benchmark shows "-" without them.
void lookForQueries() {
  queries.looked = true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!hasExtension(extensions, "GL_ARB_pipeline_statistics_query") ||
      !hasExtension(extensions, "GL_ARB_occlusion_query")) {
    return;
  }
  queries.genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(platform::glProcAddress("glGenQueries"));
  queries.beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(platform::glProcAddress("glBeginQuery"));
  queries.endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(platform::glProcAddress("glEndQuery"));
  queries.queryResult =
      reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(platform::glProcAddress("glGetQueryObjectui64v"));
  if (!queries.genQueries || !queries.beginQuery || !queries.endQuery || !queries.queryResult) return;
  queries.genQueries(1, &queries.shaded);
  queries.genQueries(1, &queries.passed);
  queries.known = true;
}

}  // namespace

void countFullTargetPass() { ++counts.fullTargetPasses; }

void countCopy(int width, int height) {
  ++counts.copies;
  // Widened before multiplying, so 65536 x 65536 does not overflow int; a 1920 x 1080 copy adds
  // 2073600.
  counts.copiedPixels += int64_t{width} * height;
}

void beginDrawTally() {
  countsAtBegin = counts;
  if (!queries.looked) lookForQueries();
  if (!queries.known) return;
  queries.beginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries.shaded);
  queries.beginQuery(GL_SAMPLES_PASSED, queries.passed);
}

DrawTally endDrawTally() {
  DrawTally tally;
  tally.draws = {counts.fullTargetPasses - countsAtBegin.fullTargetPasses, counts.copies - countsAtBegin.copies,
                 counts.copiedPixels - countsAtBegin.copiedPixels};
  if (!queries.known) return tally;
  FragmentCounts& result = tally.fragments;
  queries.endQuery(GL_SAMPLES_PASSED);
  queries.endQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  GLuint64 shaded = 0, passed = 0;
  // GL_QUERY_RESULT makes these reads block until the GPU has the counts.
  queries.queryResult(queries.shaded, GL_QUERY_RESULT, &shaded);
  queries.queryResult(queries.passed, GL_QUERY_RESULT, &passed);
  result.known = true;
  result.shaded = static_cast<double>(shaded);
  result.passed = static_cast<double>(passed);
  return tally;
}

DrawTally& operator+=(DrawTally& sum, const DrawTally& stretch) {
  sum.draws.fullTargetPasses += stretch.draws.fullTargetPasses;
  sum.draws.copies += stretch.draws.copies;
  sum.draws.copiedPixels += stretch.draws.copiedPixels;
  // known is copied, not combined; shaded and passed add up, and stay 0 when no stretch had the
  // queries.
  sum.fragments.known = stretch.fragments.known;
  sum.fragments.shaded += stretch.fragments.shaded;
  sum.fragments.passed += stretch.fragments.passed;
  return sum;
}
