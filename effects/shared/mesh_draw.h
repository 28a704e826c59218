// Drawing a mesh in immediate mode, with the texture coordinates a lathe
// surface needs on its seams.
#pragma once

#include "mesh/mesh.h"

// Which of a vertex's four texture coordinates a triangle uses at its corners.
enum class TexCoordSet { plain, revolutionSeam, profileSeam, seamCorner };

// A triangle whose three corners all lie on the revolution seam (flag 1) uses
// seamTexCoordU, all on the profile seam (flag 2) seamTexCoordV, all on a
// seam corner (flag 4) seamTexCoordCorner, the last of these tests that holds
// winning; any other triangle uses texCoord. So the closing strips of a lathe
// surface run to u = 1 (and v = 1) instead of back to 0.
TexCoordSet triangleTexCoordSet(const Mesh& mesh, const MeshTriangle& triangle);
const Vector3& texCoordIn(const MeshVertex& vertex, TexCoordSet set);
// The coordinate sent for one corner (0..2) of the triangle.
const Vector3& cornerTexCoord(const Mesh& mesh, const MeshTriangle& triangle, int corner);

// Every triangle as GL_TRIANGLES; per corner, in this order: the colour
// (bitangent, alpha 0), which the lighting programs read as the surface
// direction, the texture coordinate of the seam rule (u, v), the normal and
// the position.
void drawMeshTriangles(const Mesh& mesh);

// Every triangle as GL_TRIANGLES with positions only (depth and projection
// passes, coloured by the caller).
void drawMeshPositions(const Mesh& mesh);
