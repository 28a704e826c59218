/*
 * Immediate-mode mesh drawing in which each triangle picks which of its vertices' texture
 * coordinates to send, from the seam flags its three corners share. triangleTexCoordSet picks the
 * set and texCoordIn reads it from a vertex. drawMeshTriangles sends bitangent colour, coordinate,
 * normal and position per corner, and drawMeshPositions sends positions alone.
 */
#include "effects/shared/mesh_draw.h"

#include <GL/gl.h>

namespace {

const MeshVertex& corner(const Mesh& mesh, const MeshTriangle& triangle, int k) {
  return mesh.vertices[static_cast<size_t>(triangle.corners[k])];
}

bool allCornersHave(const Mesh& mesh, const MeshTriangle& triangle, int32_t flag) {
  for (int k = 0; k < 3; ++k) {
    // One corner lacking the bit rules the flag out, so a triangle that merely touches a seam
    // keeps its plain coordinates.
    if (!(corner(mesh, triangle, k).seamFlags & flag)) return false;
  }
  return true;
}

}  // namespace

TexCoordSet triangleTexCoordSet(const Mesh& mesh, const MeshTriangle& triangle) {
  TexCoordSet set = TexCoordSet::plain;
  if (allCornersHave(mesh, triangle, 1)) set = TexCoordSet::revolutionSeam;
  if (allCornersHave(mesh, triangle, 2)) set = TexCoordSet::profileSeam;
  // The tests run in the order of flags 1, 2 and 4. A triangle whose three corners all carry both
  // 1 and 4 therefore ends as seamCorner.
  if (allCornersHave(mesh, triangle, 4)) set = TexCoordSet::seamCorner;
  return set;
}

const Vector3& texCoordIn(const MeshVertex& v, TexCoordSet set) {
  switch (set) {
    case TexCoordSet::revolutionSeam: return v.seamTexCoordU;
    case TexCoordSet::profileSeam: return v.seamTexCoordV;
    case TexCoordSet::seamCorner: return v.seamTexCoordCorner;
    default: return v.texCoord;
  }
}

const Vector3& cornerTexCoord(const Mesh& mesh, const MeshTriangle& triangle, int k) {
  return texCoordIn(corner(mesh, triangle, k), triangleTexCoordSet(mesh, triangle));
}

void drawMeshTriangles(const Mesh& mesh) {
  glBegin(GL_TRIANGLES);
  for (const MeshTriangle& triangle : mesh.triangles) {
    // The set is chosen once per triangle, so all three corners read the same family of
    // coordinates.
    const TexCoordSet set = triangleTexCoordSet(mesh, triangle);
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& v = corner(mesh, triangle, k);
      const Vector3& uv = texCoordIn(v, set);
      glColor4f(v.bitangent.x, v.bitangent.y, v.bitangent.z, 0.0f);
      glTexCoord2f(uv.x, uv.y);
      glNormal3f(v.normal.x, v.normal.y, v.normal.z);
      glVertex3f(v.position.x, v.position.y, v.position.z);
    }
  }
  glEnd();
}

void drawMeshPositions(const Mesh& mesh) {
  glBegin(GL_TRIANGLES);
  for (const MeshTriangle& triangle : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      const Vector3& p = corner(mesh, triangle, k).position;
      glVertex3f(p.x, p.y, p.z);
    }
  }
  glEnd();
}
