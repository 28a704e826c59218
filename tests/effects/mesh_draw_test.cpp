// The seam rule of the shared mesh drawing, on the CPU.
#include <gtest/gtest.h>

#include "effects/shared/mesh_draw.h"
#include "mesh/lathe.h"
#include "tests/mesh/mesh_fixtures.h"

namespace {

// One triangle whose corners carry the given seam flags and four distinct
// coordinates each: texCoord u = 0, seamTexCoordU 1, seamTexCoordV 2, corner 3.
Mesh flaggedTriangle(int32_t a, int32_t b, int32_t c) {
  Mesh mesh;
  allocateMesh(mesh, 3, 1);
  const int32_t flags[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    MeshVertex& v = mesh.vertices[static_cast<size_t>(k)];
    v.seamFlags = flags[k];
    v.texCoord = {0, static_cast<float>(k), 0};
    v.seamTexCoordU = {1, static_cast<float>(k), 0};
    v.seamTexCoordV = {2, static_cast<float>(k), 0};
    v.seamTexCoordCorner = {3, static_cast<float>(k), 0};
    mesh.triangles[0].corners[k] = k;
  }
  return mesh;
}

TEST(SeamRule, TheFlagsAllThreeCornersShareChooseTheCoordinate) {
  struct Case {
    int32_t flags[3];
    TexCoordSet expected;
  } cases[] = {
      {{0, 0, 0}, TexCoordSet::plain},
      {{1, 1, 0}, TexCoordSet::plain},           // two on the seam: an ordinary triangle
      {{1, 1, 1}, TexCoordSet::revolutionSeam},
      {{2, 2, 3}, TexCoordSet::profileSeam},
      {{1, 2, 3}, TexCoordSet::plain},           // on both seams, but not all on the same one
      {{3, 3, 3}, TexCoordSet::profileSeam},     // the later test wins
      {{7, 5, 5}, TexCoordSet::seamCorner},
      {{7, 7, 3}, TexCoordSet::profileSeam},     // one corner without bit 4
      {{4, 4, 4}, TexCoordSet::seamCorner},
  };
  for (const Case& c : cases) {
    Mesh mesh = flaggedTriangle(c.flags[0], c.flags[1], c.flags[2]);
    const MeshTriangle& t = mesh.triangles[0];
    EXPECT_EQ(triangleTexCoordSet(mesh, t), c.expected) << c.flags[0] << c.flags[1] << c.flags[2];
    for (int k = 0; k < 3; ++k) {
      const Vector3& uv = cornerTexCoord(mesh, t, k);
      EXPECT_EQ(uv.x, static_cast<float>(c.expected)) << c.flags[0] << c.flags[1] << c.flags[2];
      EXPECT_EQ(uv.y, static_cast<float>(k));  // each corner keeps its own vertex's value
    }
  }
}

// On a real surface the closing strip of each row runs on to u = 1 rather
// than back to 0, and the band closing a closed profile runs on to v = 1.
TEST(SeamRule, ClosingStripsOfALatheSurfaceRunOnToOne) {
  Curve profile = curveFrom("1\n0,0,1,0\n1,0,1,1\n2,0,2,2\n3,0,2,3\n");
  Curve circle = curveFrom("1\n1,0,1,0\n2,0,0,1\n3,0,-1,0\n4,0,0,-1\n");
  Curve one = curveFrom("0,0,0,1\n1,0,0,1\n2,0,0,1\n3,0,0,1\n");
  LatheParams params;
  params.scaleYCurve = params.scaleCenterCurve = &one;
  params.outCurve = &circle;
  params.divisions = 4;
  params.revolutions = 4;
  params.texGenMode = 3;
  Mesh mesh;
  buildLatheSurface(mesh, profile, params);
  ASSERT_EQ(mesh.triangleCount, 32);
  // Row 0: triangles 0..5 the open strips, 6 and 7 the closing quad.
  for (int t = 0; t < 6; ++t) EXPECT_EQ(triangleTexCoordSet(mesh, mesh.triangles[t]), TexCoordSet::plain) << t;
  const MeshTriangle& closing = mesh.triangles[6];  // (3, 0, 7): column 3, column 0, column 3 of row 1
  EXPECT_EQ(triangleTexCoordSet(mesh, closing), TexCoordSet::revolutionSeam);
  EXPECT_EQ(cornerTexCoord(mesh, closing, 0).x, 0.75f);
  EXPECT_EQ(cornerTexCoord(mesh, closing, 1).x, 1.0f);
  // The band from the last row back to row 0; its column-0 triangle (12, 13, 0).
  const MeshTriangle& band = mesh.triangles[24];
  EXPECT_EQ(triangleTexCoordSet(mesh, band), TexCoordSet::profileSeam);
  EXPECT_EQ(cornerTexCoord(mesh, band, 0).y, 0.75f);
  EXPECT_EQ(cornerTexCoord(mesh, band, 2).y, 1.0f);
  // Where both seams close: (15, 12, 3) and (12, 0, 3) take the corner coordinates.
  const MeshTriangle& corner = mesh.triangles[31];
  EXPECT_EQ(triangleTexCoordSet(mesh, corner), TexCoordSet::seamCorner);
  const Vector3& atOrigin = cornerTexCoord(mesh, corner, 1);
  EXPECT_EQ(atOrigin.x, 1.0f);
  EXPECT_EQ(atOrigin.y, 1.0f);
}

}  // namespace
