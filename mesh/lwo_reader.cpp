// LightWave LWO2 objects: "FORM" size "LWO2", then chunks of a 4-byte id, a
// 4-byte big-endian size and the data, padded to an even size. Only "PNTS",
// "POLS" (types "FACE" and "PTCH") and "BBOX" are read; the file is untrusted,
// so every read is checked against the chunk and the buffer.
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/mesh.h"
#include "runtime/files/kept_files.h"

namespace {

// Meshes as loadLwoMesh made them, and whether their files read.
KeptFiles<std::pair<Mesh, bool>> keptMeshes;

// The file and its projection.
std::string meshKey(const std::string& fileName, const Vector3& axisU, const Vector3& axisV, const Vector3& offset,
                    int invertNormals) {
  char projection[160];
  std::snprintf(projection, sizeof projection, "|%a %a %a|%a %a %a|%a %a %a|%d", axisU.x, axisU.y, axisU.z, axisV.x,
                axisV.y, axisV.z, offset.x, offset.y, offset.z, invertNormals);
  return fileName + projection;
}

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

float readF32(const uint8_t* p) {
  uint32_t bits = readU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

Vector3 readVector(const uint8_t* p) { return {readF32(p), readF32(p + 4), readF32(p + 8)}; }

bool idIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Offset of the first chunk, or 0 when the data is no LWO2 object. Without
// "FORM" the identifier is looked for at offset 4.
size_t firstChunk(const DataBuffer& data) {
  size_t at = data.size() >= 4 && idIs(data.data(), "FORM") ? 8 : 4;
  if (data.size() < at + 4 || !idIs(data.data() + at, "LWO2")) return 0;
  return at + 4;
}

// What was wrong with a file, for the one line its loader prints: the first
// problem met and where, and how much of the mesh could still be read.
struct LwoTrouble {
  std::string first;
  size_t polygonsRead = 0;
  size_t polygonsDropped = 0;  // other than 3 or 4 corners, or naming a missing point
  void note(const std::string& problem) {
    if (first.empty()) first = problem;
  }
};

std::string idText(const uint8_t* id) { return printableText(std::string(reinterpret_cast<const char*>(id), 4)); }

bool idPrintable(const uint8_t* id) {
  for (int i = 0; i < 4; ++i) {
    if (id[i] < 32 || id[i] > 126) return false;
  }
  return true;
}

// A chunk that is skipped whole but holds the header of a chunk the reader
// needs, at an even offset with a size that fits: its own size is wrong.
void noteSwallowedChunk(const uint8_t* id, size_t at, const uint8_t* data, size_t size, LwoTrouble& trouble) {
  for (size_t k = 0; size >= 8 && k <= size - 8; k += 2) {
    const uint8_t* inner = data + k;
    if ((idIs(inner, "PNTS") || idIs(inner, "POLS")) && readU32(inner + 4) <= size - k - 8) {
      trouble.note(idText(id) + " chunk at offset " + groupedDigits(at) + " covers the " + idText(inner) +
                   " chunk at offset " + groupedDigits(at + 8 + k) + "; its size (" + groupedDigits(size) +
                   " bytes) is wrong");
      return;
    }
  }
}

// visit(id, chunkData, size) for every chunk in order. A chunk whose size
// runs past the buffer is read up to the end of the buffer, which ends the
// scan; only a last chunk's pad byte may be missing. Problems go to trouble.
template <typename Visit>
void forEachChunk(const DataBuffer& data, size_t at, Visit visit, LwoTrouble* trouble = nullptr) {
  const size_t end = data.size();
  while (at <= end && end - at >= 8) {
    const uint8_t* header = data.data() + at;
    size_t size = readU32(header + 4);
    size_t begin = at + 8;
    if (trouble && !idPrintable(header)) {
      trouble->note("offset " + groupedDigits(at) + " holds no chunk id (bytes \"" + idText(header) +
                    "\"); a chunk size before it is wrong");
    }
    if (size > end - begin) {
      if (trouble) {
        trouble->note(idText(header) + " chunk at offset " + groupedDigits(at) + " runs " +
                      groupedDigits(size - (end - begin)) + " bytes past the end of the file");
      }
      visit(header, header + 8, end - begin);
      return;
    }
    visit(header, header + 8, size);
    at = begin + size + (size & 1);
  }
  if (trouble && at < end) {
    trouble->note("the file ends inside a chunk header at offset " + groupedDigits(at));
  }
}

// visit(indices, cornerCount) for every polygon of a "FACE" or "PTCH" chunk
// that ends inside the chunk. The low 10 bits of the first word count the
// corners; each corner is a 2-byte point index.
template <typename Visit>
void forEachPolygon(const uint8_t* data, size_t size, Visit visit, LwoTrouble* trouble = nullptr,
                    size_t chunkAt = 0) {
  if (size < 4) {
    if (trouble) {
      trouble->note("POLS chunk at offset " + groupedDigits(chunkAt) + " has " + groupedDigits(size) +
                    " bytes, too few for its polygon type");
    }
    return;
  }
  if (!(idIs(data, "FACE") || idIs(data, "PTCH"))) return;
  size_t at = 4;
  while (size - at >= 2) {
    size_t corners = readU16(data + at) & 0x3ffu;
    at += 2;
    if ((size - at) / 2 < corners) {
      if (trouble) {
        trouble->note("POLS chunk at offset " + groupedDigits(chunkAt) + " ends inside a polygon of " +
                      groupedDigits(corners) + " corners");
      }
      return;
    }
    visit(data + at, corners);
    at += 2 * corners;
  }
  if (trouble && at != size) {
    trouble->note("POLS chunk at offset " + groupedDigits(chunkAt) + " ends inside a polygon's corner count");
  }
}

size_t trianglesOf(size_t corners) { return corners == 3 ? 1 : corners == 4 ? 2 : 0; }

void boxOfPoints(const Mesh& mesh, Vector3& boxMin, Vector3& boxMax) {
  boxMin = Vector3{};
  boxMax = Vector3{};
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3& p = mesh.vertices[i].position;
    if (i == 0) {
      boxMin = p;
      boxMax = p;
      continue;
    }
    if (p.x < boxMin.x) boxMin.x = p.x;
    if (p.y < boxMin.y) boxMin.y = p.y;
    if (p.z < boxMin.z) boxMin.z = p.z;
    if (p.x > boxMax.x) boxMax.x = p.x;
    if (p.y > boxMax.y) boxMax.y = p.y;
    if (p.z > boxMax.z) boxMax.z = p.z;
  }
}

float divideOrZero(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

}  // namespace

bool readLwoData(const DataBuffer& data, Mesh& mesh, Vector3& boxMin, Vector3& boxMax, std::string* problem) {
  mesh = Mesh{};
  boxMin = Vector3{};
  boxMax = Vector3{};
  if (problem) problem->clear();
  const size_t start = firstChunk(data);
  if (start == 0) {
    if (problem) *problem = data.empty() ? "is empty" : "is no LWO2 object (no \"LWO2\" identifier)";
    return false;
  }

  // Counting pass. Both counts are bounded by the buffer's size, so a hostile
  // file cannot ask for more memory than a small multiple of its own length.
  size_t pointCount = 0;
  size_t triangleBound = 0;
  forEachChunk(data, start, [&](const uint8_t* id, const uint8_t* chunk, size_t size) {
    if (idIs(id, "PNTS")) {
      pointCount += size / 12;
    } else if (idIs(id, "POLS")) {
      forEachPolygon(chunk, size, [&](const uint8_t*, size_t corners) { triangleBound += trianglesOf(corners); });
    }
  });
  if (pointCount > INT32_MAX || triangleBound > INT32_MAX) return false;

  allocateMesh(mesh, static_cast<int32_t>(pointCount), static_cast<int32_t>(triangleBound));
  for (MeshVertex& vertex : mesh.vertices) set(vertex.bitangent, 1.0f, 0.0f, 0.0f);

  // Reading pass. Indices count over every point of the file, including
  // points of later "PNTS" chunks; a polygon naming a point outside them is
  // dropped.
  LwoTrouble trouble;
  size_t nextPoint = 0;
  size_t nextTriangle = 0;
  bool haveBox = false;
  bool havePoints = false;
  auto readChunk = [&](const uint8_t* id, const uint8_t* chunk, size_t size) {
    const size_t chunkAt = static_cast<size_t>(id - data.data());
    if (idIs(id, "PNTS")) {
      havePoints = true;
      if (size % 12 != 0) {
        trouble.note("PNTS chunk at offset " + groupedDigits(chunkAt) + " has " + groupedDigits(size) +
                     " bytes, not a whole number of 12-byte points");
      }
      for (size_t at = 0; size - at >= 12; at += 12) mesh.vertices[nextPoint++].position = readVector(chunk + at);
    } else if (idIs(id, "POLS")) {
      forEachPolygon(
          chunk, size,
          [&](const uint8_t* indices, size_t corners) {
            if (trianglesOf(corners) == 0) {
              ++trouble.polygonsDropped;
              return;
            }
            int32_t i[4];
            for (size_t k = 0; k < corners; ++k) {
              i[k] = readU16(indices + 2 * k);
              if (static_cast<size_t>(i[k]) >= pointCount) {
                ++trouble.polygonsDropped;
                return;
              }
            }
            ++trouble.polygonsRead;
            MeshTriangle* t = &mesh.triangles[nextTriangle++];
            t->corners[0] = i[0];
            t->corners[1] = i[1];
            t->corners[2] = i[2];
            if (corners == 4) {
              t = &mesh.triangles[nextTriangle++];
              t->corners[0] = i[0];
              t->corners[1] = i[2];
              t->corners[2] = i[3];
            }
          },
          &trouble, chunkAt);
    } else if (idIs(id, "BBOX") && size >= 24) {
      boxMin = readVector(chunk);
      boxMax = readVector(chunk + 12);
      haveBox = true;
    } else {
      noteSwallowedChunk(id, chunkAt, chunk, size, trouble);
    }
  };
  forEachChunk(data, start, readChunk, &trouble);
  mesh.triangles.resize(nextTriangle);  // shrinks in place: no reallocation
  mesh.triangleCount = static_cast<int32_t>(nextTriangle);
  linkAdjacency(mesh);
  if (!haveBox) boxOfPoints(mesh, boxMin, boxMax);

  if (problem) {
    if (trouble.polygonsDropped > 0) {
      trouble.note(groupedDigits(trouble.polygonsDropped) +
                   " polygons dropped (other than 3 or 4 corners, or naming a point the file does not have)");
    }
    if (!havePoints) trouble.note("no PNTS chunk: the object has no points");
    if (start == 12 && readU32(data.data() + 4) > data.size() - 8) {
      trouble.note("the file ends " + groupedDigits(readU32(data.data() + 4) - (data.size() - 8)) +
                   " bytes before the end its FORM header declares");
    }
    if (!trouble.first.empty()) {
      *problem = trouble.first + "; " + groupedDigits(nextPoint) + " points and " +
                 groupedDigits(trouble.polygonsRead) + " polygons read";
    }
  }
  return true;
}

// The mesh of a file, with one line on stderr when the file is missing,
// empty or damaged.
bool readLwo(const std::string& fileName, Mesh& mesh, Vector3& boxMin, Vector3& boxMax) {
  DataBuffer data;
  bool found = false;
  ReadSource source = readDataFile(fileName, data, &found);
  std::string problem;
  bool read = readLwoData(data, mesh, boxMin, boxMax, &problem);
  if (data.empty()) problem = unreadReason(source, found);  // the data pack may have said it already
  if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", printableText(fileName).c_str(), problem.c_str());
  return read;
}

// Planar texture coordinates and area-weighted normals of a read mesh.
void finishLoadedMesh(Mesh& mesh, const Vector3& boxMin, const Vector3& boxMax, const Vector3& axisU,
                      const Vector3& axisV, const Vector3& offset, int invertNormals) {

  // Planar projection; half the depth widens both sides so that a deep object
  // is not stretched.
  Vector3 d = boxMax;
  subtract(d, boxMin);
  const float h = d.z * 0.5f;
  for (MeshVertex& vertex : mesh.vertices) {
    Vector3 p = vertex.position;
    subtract(p, boxMin);
    p.x = divideOrZero(p.x, d.x + h);
    p.y = divideOrZero(p.y, d.y + h);
    set(vertex.texCoord, dot(axisU, p) + offset.x, dot(axisV, p) + offset.y, 0.0f);
  }

  // Area-weighted vertex normals: the face normals are summed before they are
  // normalised.
  const MeshVertex* vertices = mesh.vertices.data();
  for (MeshTriangle& t : mesh.triangles) {
    t.faceNormal = triangleNormal(vertices[t.corners[0]].position, vertices[t.corners[1]].position,
                                  vertices[t.corners[2]].position);
  }
  for (MeshVertex& vertex : mesh.vertices) {
    Vector3 sum;
    for (int32_t t : vertex.adjacentTriangles) add(sum, mesh.triangles[static_cast<size_t>(t)].faceNormal);
    normalise(sum);
    if (invertNormals) scale(sum, -1.0f);
    vertex.normal = sum;
  }
  for (MeshTriangle& t : mesh.triangles) normalise(t.faceNormal);
}

bool loadLwoMeshData(const DataBuffer& data, Mesh& mesh, const Vector3& axisU, const Vector3& axisV,
                     const Vector3& offset, int invertNormals) {
  Vector3 boxMin, boxMax;
  bool read = readLwoData(data, mesh, boxMin, boxMax);
  finishLoadedMesh(mesh, boxMin, boxMax, axisU, axisV, offset, invertNormals);
  return read;
}

bool loadLwoMesh(const std::string& fileName, Mesh& mesh, const Vector3& axisU, const Vector3& axisV,
                 const Vector3& offset, int invertNormals) {
  const std::string key = meshKey(fileName, axisU, axisV, offset, invertNormals);
  FileStamp stamp;
  std::pair<Mesh, bool> kept;
  if (takeKept(keptMeshes, key, fileName, kept, stamp)) {
    mesh = std::move(kept.first);
    return kept.second;
  }
  Vector3 boxMin, boxMax;
  bool read = readLwo(fileName, mesh, boxMin, boxMax);
  finishLoadedMesh(mesh, boxMin, boxMax, axisU, axisV, offset, invertNormals);
  if (keptMeshes.on) keepMade(keptMeshes, key, stamp, {mesh, read});
  return read;
}

void keepLoadedMeshes(bool on) { keepFiles(keptMeshes, on); }

bool loadLwoMesh(const std::string& fileName, Mesh& mesh, int invertNormals) {
  return loadLwoMesh(fileName, mesh, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, invertNormals);
}
