/*
 * Tests the LWO2 mesh loader by building files in memory with the writer helpers (encodeLwo,
 * appendLwoChunk, lwoForm and the chunk-data builders) and reading them back through
 * loadLwoMeshData, loadLwoMesh or readLwoData. The checks cover vertex and triangle counts, the
 * corner order of split quadrangles, area-weighted normals, planar texture coordinates, and which
 * chunks and polygons are skipped or dropped. Damaged files must still give the part that could be
 * read, plus one stderr line naming the first fault. Tests that write files first create a
 * ScopedTempDir and then use bare relative names such as "cube.lwo".
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/mesh.h"
#include "tests/mesh/mesh_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tools/lwo_writer.h"

namespace {

// Default projection for loaded(): u runs along x and v along y, with no offset.
const Vector3 axisX{1.0f, 0.0f, 0.0f};
const Vector3 axisY{0.0f, 1.0f, 0.0f};
const Vector3 noOffset{};

// The failure is recorded with EXPECT rather than ASSERT, so the buffer is returned whatever
// happens and the calling test goes on.
DataBuffer encoded(const LwoObject& object) {
  DataBuffer data;
  std::string error;
  EXPECT_TRUE(encodeLwo(object, data, &error)) << error;
  return data;
}

// A file of the given chunks, after the points of a unit right triangle.
DataBuffer triangleFileWith(const DataBuffer& extraChunks, const char* polygonType = "FACE") {
  // Extra chunks sit between PNTS and POLS, so the loader must step over them correctly or it will
  // never reach the polygons.
  DataBuffer chunks;
  appendLwoChunk(chunks, "PNTS", lwoPointsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  chunks.insert(chunks.end(), extraChunks.begin(), extraChunks.end());
  appendLwoChunk(chunks, "POLS", lwoPolygonsData(polygonType, {{0, 1, 2}}));
  return lwoForm(chunks);
}

// Returns the mesh even when the load fails. The optional flag receives the loader's result, which
// lets table cases check partial reads.
Mesh loaded(const DataBuffer& data, bool* read = nullptr) {
  Mesh mesh;
  // The last argument 0 keeps vertex normals as computed; the normals test passes 1 to flip them.
  bool ok = loadLwoMeshData(data, mesh, axisX, axisY, noOffset, 0);
  if (read) *read = ok;
  return mesh;
}

TEST(LwoMesh, CubeOfSixQuadrangles) {
  ScopedTempDir dir;
  std::string error;
  // The file is written under the temporary directory and read back by the same relative name.
  ASSERT_TRUE(writeLwoFile("cube.lwo", cubeObject(), &error)) << error;
  Mesh mesh;
  ASSERT_TRUE(loadLwoMesh("cube.lwo", mesh));
  ASSERT_EQ(mesh.vertexCount, 8);
  ASSERT_EQ(mesh.triangleCount, 12);
  expectAdjacencyConsistent(mesh);

  // Quadrangle (i0, i1, i2, i3) gives (i0, i1, i2) then (i0, i2, i3).
  EXPECT_EQ(mesh.triangles[0].corners[0], 7);
  EXPECT_EQ(mesh.triangles[0].corners[1], 5);
  EXPECT_EQ(mesh.triangles[0].corners[2], 1);
  EXPECT_EQ(mesh.triangles[1].corners[0], 7);
  EXPECT_EQ(mesh.triangles[1].corners[1], 1);
  EXPECT_EQ(mesh.triangles[1].corners[2], 3);

  // A cube corner such as (1, 1, 1) averages three equal face normals, so its unit normal is the
  // position scaled by 1/sqrt(3).
  const float d = 1.0f / std::sqrt(3.0f);
  for (const MeshVertex& v : mesh.vertices) {
    SCOPED_TRACE(testing::Message() << v.position.x << " " << v.position.y << " " << v.position.z);
    // The quadrangles' shared diagonals run through the even corners.
    EXPECT_EQ(v.adjacentTriangles.size(), isEvenCorner(v.position) ? 6u : 3u);
    expectVector(v.normal, v.position.x * d, v.position.y * d, v.position.z * d);
    expectVector(v.bitangent, 1, 0, 0);
    EXPECT_EQ(v.seamFlags, 0);
  }
  // Face normals are unit and point out of the cube.
  expectVector(mesh.triangles[0].faceNormal, 1, 0, 0);
  // Triangle 11 comes from the last quadrangle and faces -z.
  expectVector(mesh.triangles[11].faceNormal, 0, 0, -1);
}

TEST(LwoMesh, NormalsAreAreaWeightedAndInvertible) {
  // A big and a small triangle sharing vertex 0, at right angles.
  LwoObject object;
  object.points = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}, {0, 1, 0}};
  // Each cross product is twice the triangle's area: (4,0,0)x(0,4,0) = (0,0,16) and
  // (0,0,1)x(0,1,0) = (-1,0,0).
  object.polygons = {{0, 1, 2}, {0, 3, 4}};  // normals (0, 0, 16) and (-1, 0, 0)
  DataBuffer data = encoded(object);
  Mesh mesh = loaded(data);
  // Vertex 0 sums the unnormalised cross products to (-1, 0, 16), so the big triangle dominates
  // and the length is sqrt(257).
  float length = std::sqrt(16.0f * 16.0f + 1.0f);
  expectVector(mesh.vertices[0].normal, -1.0f / length, 0, 16.0f / length);
  expectVector(mesh.triangles[1].faceNormal, -1, 0, 0);

  Mesh inverted;
  // With the flag set to 1, every component of the vertex normal changes sign.
  ASSERT_TRUE(loadLwoMeshData(data, inverted, axisX, axisY, noOffset, 1));
  expectVector(inverted.vertices[0].normal, 1.0f / length, 0, -16.0f / length);
  expectVector(inverted.triangles[1].faceNormal, -1, 0, 0);  // only vertex normals flip
}

TEST(LwoMesh, PlanarTextureCoordinates) {
  DataBuffer data = encoded(cubeObject());
  Mesh mesh = loaded(data);
  // Box (-1, -1, -1) to (1, 1, 1): each side is divided by 2 + 1.
  expectVector(mesh.vertices[7].texCoord, 2.0f / 3.0f, 2.0f / 3.0f, 0);
  expectVector(mesh.vertices[0].texCoord, 0, 0, 0);
  expectVector(mesh.vertices[1].texCoord, 2.0f / 3.0f, 0, 0);

  // Other axes and an offset; z of the offset is not used.
  Mesh custom;
  // The texture coordinate is (p.axisU + offset.x, p.axisV + offset.y). For vertex 7 that gives u
  // = 2/3 + 0.5 and v = 0.5 * 2/3 + 0.25 * 2 + 0.25 = 1/3 + 0.5 + 0.25.
  ASSERT_TRUE(loadLwoMeshData(data, custom, {0, 1, 0}, {0.5f, 0, 0.25f}, {0.5f, 0.25f, 9.0f}, 0));
  // Vertex 7: p = (2/3, 2/3, 2).
  expectVector(custom.vertices[7].texCoord, 2.0f / 3.0f + 0.5f, 1.0f / 3.0f + 0.5f + 0.25f, 0);
}

TEST(LwoMesh, MissingBoxIsTheBoxOfThePoints) {
  LwoObject object;
  object.points = {{-2, 1, 0}, {2, 1, 0}, {0, 5, 0}, {0, 3, 4}};
  object.polygons = {{0, 1, 2}, {0, 1, 3}};
  DataBuffer chunks;
  appendLwoChunk(chunks, "PNTS", lwoPointsData(object.points));
  appendLwoChunk(chunks, "POLS", lwoPolygonsData("FACE", object.polygons));
  // Only PNTS and POLS are present, so the box has to come from the points. The encoded copy below
  // is expected to match it in u and v.
  Mesh withoutBox = loaded(lwoForm(chunks));
  Mesh withBox = loaded(encoded(object));
  ASSERT_EQ(withoutBox.vertexCount, 4);
  for (int i = 0; i < 4; ++i) {
    expectVector(withoutBox.vertices[i].texCoord, withBox.vertices[i].texCoord.x, withBox.vertices[i].texCoord.y, 0);
  }
  // Box (-2, 1, 0) to (2, 5, 4): h = 2, so u = (x + 2) / 6.
  expectVector(withoutBox.vertices[1].texCoord, 4.0f / 6.0f, 0, 0);

  Vector3 boxMin, boxMax;
  Mesh read;
  // readLwoData reports the box it used; here that is the per-axis minimum and maximum of the four
  // points.
  ASSERT_TRUE(readLwoData(lwoForm(chunks), read, boxMin, boxMax));
  expectVector(boxMin, -2, 1, 0);
  expectVector(boxMax, 2, 5, 4);
}

TEST(LwoMesh, ChunkLayouts) {
  DataBuffer odd;  // "Default" is 7 bytes: one pad byte follows
  // Without the pad byte, the scan would read the POLS header one byte early.
  appendLwoChunk(odd, "TAGS", DataBuffer{'D', 'e', 'f', 'a', 'u', 'l', 't'});
  DataBuffer bones;
  // The BONE-typed POLS chunk comes before the FACE chunk added by triangleFileWith, so only the
  // one face counts.
  appendLwoChunk(bones, "POLS", lwoPolygonsData("BONE", {{0, 1}, {1, 2}, {0, 1, 2}}));
  DataBuffer vmap;
  // This is a chunk type the loader does not read, with an odd size of 13, so it tests skipping
  // plus padding.
  appendLwoChunk(vmap, "VMAP", DataBuffer(13, 0x41));

  struct Case {
    const char* name;
    DataBuffer data;
    int32_t triangles;
  } cases[] = {
      {"odd-sized chunk before the polygons", triangleFileWith(odd), 1},
      {"BONE polygons are skipped", triangleFileWith(bones), 1},
      {"BONE-typed chunk alone", triangleFileWith({}, "BONE"), 0},
      {"patches are read like faces", triangleFileWith({}, "PTCH"), 1},
      {"unknown odd chunk skipped", triangleFileWith(vmap), 1},
  };
  // Every layout must still be read with all three points; only the triangle count differs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool read = false;
    Mesh mesh = loaded(c.data, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.triangleCount, c.triangles);
    expectAdjacencyConsistent(mesh);
  }
}

TEST(LwoMesh, PolygonsThatAreDropped) {
  DataBuffer chunks;
  appendLwoChunk(chunks, "PNTS", lwoPointsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}));
  appendLwoChunk(chunks, "POLS",
                 lwoPolygonsData("FACE", {
                                             {0, 1},              // a line
                                             {0, 1, 2, 3, 4},     // five corners
                                             {0, 1, 5},           // point 5 is past the points
                                             {0, 1, 2, 0xfffe},   // so is 65534
                                             {1, 3, 2},           // kept
                                             {4},                 // a single point
                                         }));
  // Polygon flags in the upper six bits of the count are ignored.
  DataBuffer flagged = lwoPolygonsData("FACE", {{0, 1, 2}});
  // Byte 4 is the high byte of the first polygon's 16-bit corner count, right after the 4-byte
  // type. Setting 0xfc fills its upper six bits and leaves the count of 3 intact.
  flagged[4] |= 0xfc;
  appendLwoChunk(chunks, "POLS", flagged);
  Mesh mesh = loaded(lwoForm(chunks));
  // Only {1, 3, 2} survives the first chunk, and the flagged {0, 1, 2} follows it. Both keep file
  // order, as the first corners 1 and 0 show.
  ASSERT_EQ(mesh.triangleCount, 2);
  EXPECT_EQ(mesh.triangles[0].corners[0], 1);
  EXPECT_EQ(mesh.triangles[1].corners[0], 0);
  expectAdjacencyConsistent(mesh);
  // Vertex 4 is in no triangle: its normal stays zero.
  expectVector(mesh.vertices[4].normal, 0, 0, 0);
}

TEST(LwoMesh, IndicesCountOverEveryPointsChunk) {
  DataBuffer chunks;
  appendLwoChunk(chunks, "PNTS", lwoPointsData({{0, 0, 0}, {1, 0, 0}}));
  // Index 2 is beyond the first PNTS chunk but is counted against all points in the file, so the
  // polygon is kept.
  appendLwoChunk(chunks, "POLS", lwoPolygonsData("FACE", {{0, 1, 2}}));  // point 2 comes later
  appendLwoChunk(chunks, "PNTS", lwoPointsData({{0, 1, 0}}));
  Mesh mesh = loaded(lwoForm(chunks));
  ASSERT_EQ(mesh.vertexCount, 3);
  ASSERT_EQ(mesh.triangleCount, 1);
  expectVector(mesh.vertices[2].position, 0, 1, 0);
  // Corners (0,0,0), (1,0,0) and (0,1,0) wind counter-clockwise seen from +z.
  expectVector(mesh.triangles[0].faceNormal, 0, 0, 1);
}

TEST(LwoMesh, DamagedAndForeignFiles) {
  DataBuffer good = triangleFileWith({});
  DataBuffer truncated = good;
  // POLS data is 12 bytes: "FACE", a 2-byte count and three 2-byte indices. Cutting 3 bytes breaks
  // the last index, so the points survive but no polygon does.
  truncated.resize(truncated.size() - 3);  // the POLS chunk now runs past the end
  DataBuffer oversized;
  appendLwoChunk(oversized, "PNTS", lwoPointsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  appendLwoChunk(oversized, "POLS", lwoPolygonsData("FACE", {{0, 1, 2}}));
  oversized = lwoForm(oversized);
  // POLS is the last chunk, 8 header bytes plus 12 data bytes, so size - 16 is the high byte of
  // its size field.
  oversized[oversized.size() - 16] = 0x7f;  // POLS size 0x7f00000c
  DataBuffer noForm(good.begin() + 4, good.end());  // "size LWO2 ..." without "FORM"
  DataBuffer lwob = good;
  // Byte 11 is the last letter of the "LWO2" identifier, and the file is rejected once that
  // becomes "LWOB".
  lwob[11] = 'B';

  struct Case {
    const char* name;
    DataBuffer data;
    bool read;
    int32_t vertices;
    int32_t triangles;
  } cases[] = {
      {"whole", good, true, 3, 1},
      {"a chunk cut by the end of the file is read up to it", truncated, true, 3, 0},
      {"huge chunk size: read up to the end of the file", oversized, true, 3, 1},
      {"identifier at offset 4", noForm, true, 3, 1},
      {"not LWO2", lwob, false, 0, 0},
      {"empty", DataBuffer{}, false, 0, 0},
      {"header only", DataBuffer{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', '2'}, true, 0, 0},
      {"cut inside the header", DataBuffer{'F', 'O', 'R', 'M', 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool read = false;
    Mesh mesh = loaded(c.data, &read);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(mesh.vertexCount, c.vertices);
    EXPECT_EQ(mesh.triangleCount, c.triangles);
    expectAdjacencyConsistent(mesh);
  }

  // A 13-byte points chunk holds one point; the stray byte is not a point,
  // and the chunk's pad byte keeps the scan in step.
  DataBuffer chunks;
  // Thirteen bytes hold one 12-byte point. The stray byte and the pad round the chunk up to 14, so
  // the next PNTS header is found.
  appendLwoChunk(chunks, "PNTS", DataBuffer(13, 0));
  appendLwoChunk(chunks, "PNTS", lwoPointsData({{1, 2, 3}}));
  Mesh mesh = loaded(lwoForm(chunks));
  ASSERT_EQ(mesh.vertexCount, 2);
  expectVector(mesh.vertices[1].position, 1, 2, 3);
}

// Ten points and forty triangles: PNTS at offset 12 (120 bytes), POLS at 140
// (324 bytes), BBOX at 472; 504 bytes in all.
DataBuffer fortyTriangles() {
  std::vector<Vector3> points;
  // With y = i % 3 the points are not collinear, and the box spans y from 0 to 2.
  for (int i = 0; i < 10; ++i) points.push_back({static_cast<float>(i), static_cast<float>(i % 3), 0.0f});
  std::vector<std::vector<uint32_t>> polygons;
  // Each triangle takes 8 bytes in POLS (a 2-byte count and three 2-byte indices). 40 triangles
  // plus the 4-byte type give 324 bytes.
  for (uint32_t i = 0; i < 40; ++i) polygons.push_back({i % 10, (i + 1) % 10, (i + 3) % 10});
  DataBuffer chunks;
  appendLwoChunk(chunks, "PNTS", lwoPointsData(points));
  appendLwoChunk(chunks, "POLS", lwoPolygonsData("FACE", polygons));
  appendLwoChunk(chunks, "BBOX", lwoBoxData({0, 0, 0}, {9, 2, 0}));
  return lwoForm(chunks);
}

void putU32(DataBuffer& data, size_t at, uint32_t value) {
  // Writes value big-endian: byte i gets bits 31 - 8i down to 24 - 8i.
  for (int i = 0; i < 4; ++i) data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Each damaged file gives the mesh as far as it could be read and one line
// on stderr saying what was wrong first and where.
TEST(LwoMesh, DamagedFilesAreReportedOnceWithWhatWasRead) {
  ScopedTempDir dir;
  const DataBuffer good = fortyTriangles();
  ASSERT_EQ(good.size(), 504u);
  // Keeps only the first size bytes. For example, cut(300) ends inside POLS, whose data runs to
  // 472, so the message says 172 bytes are missing.
  auto cut = [&](size_t size) { return DataBuffer(good.begin(), good.begin() + static_cast<long>(size)); };
  // The size field sits 4 bytes into a chunk. For PNTS at 12 with size 0xFFFFFFFF the chunk would
  // end at 20 + 4294967295, which is 4,294,966,811 bytes past 504.
  auto withSize = [&](size_t chunkAt, uint32_t size) {
    DataBuffer d = good;
    putU32(d, chunkAt + 4, size);
    return d;
  };
  DataBuffer longPolygon = good;
  // POLS data starts at 148, skips the 4-byte "FACE" and steps 8 bytes per polygon to reach the
  // 31st count, which becomes 0x03ff = 1,023.
  longPolygon[148 + 4 + 8 * 30] = 0x03;  // the 31st triangle declares 1,023 corners
  longPolygon[148 + 4 + 8 * 30 + 1] = 0xff;
  DataBuffer swallowing(good.begin(), good.begin() + 12);
  appendLwoChunk(swallowing, "TAGS", DataBuffer{'D', 'e', 'f', 0});
  swallowing.insert(swallowing.end(), good.begin() + 12, good.end());
  // The file is now 516 bytes. A size of 516 - 20 = 496 makes TAGS, whose data starts at 20, reach
  // the end, which swallows PNTS at offset 24.
  putU32(swallowing, 16, static_cast<uint32_t>(swallowing.size() - 20));  // TAGS covers the rest

  struct Case {
    const char* what;
    DataBuffer data;
    int32_t vertices;
    int32_t triangles;
    const char* line;
  };
  const Case cases[] = {
      {"sound", good, 10, 40, ""},
      {"cut inside the polygons", cut(300), 10, 18,
       "POLS chunk at offset 140 runs 172 bytes past the end of the file; 10 points and 18 polygons read"},
      {"cut inside the points", cut(100), 6, 0,
       "PNTS chunk at offset 12 runs 40 bytes past the end of the file; 6 points and 0 polygons read"},
      {"cut inside a chunk header", cut(16), 0, 0,
       "the file ends inside a chunk header at offset 12; 0 points and 0 polygons read"},
      {"cut after the polygons", cut(480), 10, 40,
       "BBOX chunk at offset 472 runs 24 bytes past the end of the file; 10 points and 40 polygons read"},
      {"PNTS size 0xFFFFFFFF", withSize(12, 0xFFFFFFFFu), 40, 0,
       "PNTS chunk at offset 12 runs 4,294,966,811 bytes past the end of the file; 40 points and 0 polygons read"},
      {"POLS size 0xFFFFFFFF", withSize(140, 0xFFFFFFFFu), 10, 40,
       "POLS chunk at offset 140 runs 4,294,966,939 bytes past the end of the file; 10 points and 40 polygons read"},
      {"POLS size 0x7FFFFFFF", withSize(140, 0x7FFFFFFFu), 10, 40,
       "POLS chunk at offset 140 runs 2,147,483,291 bytes past the end of the file; 10 points and 40 polygons read"},
      {"POLS size 0", withSize(140, 0), 10, 0,
       "POLS chunk at offset 140 has 0 bytes, too few for its polygon type; 10 points and 0 polygons read"},
      {"POLS size 3", withSize(140, 3), 10, 0,
       "POLS chunk at offset 140 has 3 bytes, too few for its polygon type; 10 points and 0 polygons read"},
      {"POLS size 13", withSize(140, 13), 10, 1,
       "POLS chunk at offset 140 ends inside a polygon's corner count; 10 points and 1 polygons read"},
      {"PNTS size 13", withSize(12, 13), 1, 0,
       "PNTS chunk at offset 12 has 13 bytes, not a whole number of 12-byte points; 1 points and 0 polygons read"},
      {"TAGS covering the later chunks", swallowing, 0, 0,
       "TAGS chunk at offset 12 covers the PNTS chunk at offset 24; its size (496 bytes) is wrong; 0 points and 0 "
       "polygons read"},
      {"a polygon of 1,023 corners", longPolygon, 10, 30,
       "POLS chunk at offset 140 ends inside a polygon of 1,023 corners; 10 points and 30 polygons read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes are written out as they are so that loadLwoMesh reads them from disk and can name
    // the file in its message.
    writeTextFile("x.lwo", std::string(c.data.begin(), c.data.end()));
    Mesh mesh;
    // Stderr is captured around the load alone. A sound file must print nothing, and a damaged one
    // exactly one line prefixed with "x.lwo: ".
    testing::internal::CaptureStderr();
    loadLwoMesh("x.lwo", mesh);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, *c.line ? std::string("x.lwo: ") + c.line + "\n" : std::string());
    EXPECT_EQ(mesh.vertexCount, c.vertices);
    EXPECT_EQ(mesh.triangleCount, c.triangles);
    expectAdjacencyConsistent(mesh);
  }
}

TEST(LwoMesh, MissingFileAndReloading) {
  ScopedTempDir dir;
  std::string error;
  ASSERT_TRUE(writeLwoFile("cube.lwo", cubeObject(), &error)) << error;
  Mesh mesh;
  ASSERT_TRUE(loadLwoMesh("cube.lwo", mesh));
  // Loading again into a used mesh replaces it instead of adding to it.
  ASSERT_TRUE(loadLwoMesh("cube.lwo", mesh));
  EXPECT_EQ(mesh.vertexCount, 8);
  expectAdjacencyConsistent(mesh);
  // A failed load clears the mesh instead of keeping the cube loaded before.
  EXPECT_FALSE(loadLwoMesh("missing.lwo", mesh));
  EXPECT_EQ(mesh.vertexCount, 0);
  EXPECT_EQ(mesh.triangleCount, 0);
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST(LwoMesh, FlatObjectGetsFiniteTextureCoordinates) {
  // Flat in x and z: d.x + h is 0.
  LwoObject object;
  object.points = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  object.polygons = {{0, 1, 2}};
  Mesh mesh = loaded(encoded(object));
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_EQ(v.texCoord.x, 0.0f);
    EXPECT_TRUE(std::isfinite(v.texCoord.y));
  }
  // The points span y from 0 to 2, so the top point (0, 2, 0) maps to v = 1.
  expectVector(mesh.vertices[2].texCoord, 0, 1, 0);
}

}  // namespace
