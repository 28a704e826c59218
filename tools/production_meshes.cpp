#include "tools/production_meshes.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

Vector3 point(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A soft round bump: 1 at the centre, exp(-d^2 / r^2) around it.
double bump(double dx, double dy, double radius) { return std::exp(-(dx * dx + dy * dy) / (radius * radius)); }

// Quads between the rows of a columns x rows grid of points, a + row * columns.
void gridQuads(LwoObject& object, uint32_t first, int columns, int rows, bool wrapColumns) {
  int across = wrapColumns ? columns : columns - 1;
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c < across; ++c) {
      uint32_t a = first + static_cast<uint32_t>(r * columns + c);
      uint32_t b = first + static_cast<uint32_t>(r * columns + (c + 1) % columns);
      uint32_t columnsU = static_cast<uint32_t>(columns);
      object.polygons.push_back({a, b, b + columnsU, a + columnsU});
    }
  }
}

// A box between two corners as six quads facing out: each runs clockwise seen
// from outside, as LightWave objects do, which is what the lit-mesh effects
// (normals negated after the cross product) light from the front.
void addBox(LwoObject& object, const Vector3& lo, const Vector3& hi) {
  uint32_t first = static_cast<uint32_t>(object.points.size());
  for (int i = 0; i < 8; ++i) {
    object.points.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  }
  const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) object.polygons.push_back({first + f[0], first + f[1], first + f[2], first + f[3]});
}

// The seeded generator of the point clouds: a 32-bit LCG, uniform in [0, 1).
struct Uniform {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

}  // namespace

LwoObject maskObject(bool open) {
  constexpr int columns = 72, rows = 88;
  LwoObject object;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The square grid squeezed into a disc, then stretched to a face's oval.
      double gu = 2.0 * c / (columns - 1) - 1.0, gv = 2.0 * r / (rows - 1) - 1.0;
      double u = gu * std::sqrt(1.0 - 0.5 * gv * gv), v = gv * std::sqrt(1.0 - 0.5 * gu * gu);
      double x = 0.72 * u, y = 0.95 * v;
      double z = 0.45 * std::sqrt(std::fmax(0.0, 1.0 - u * u)) * (1.0 - 0.25 * v * v);
      z += 0.16 * std::exp(-std::pow(u / 0.11, 2)) * bump(0.0, (v + 0.02) / 2.2, 0.12);  // nose ridge
      z += 0.05 * (bump(u - 0.36, v - 0.42, 0.22) + bump(u + 0.36, v - 0.42, 0.22));       // brows
      z += 0.04 * (bump(u - 0.45, v + 0.15, 0.2) + bump(u + 0.45, v + 0.15, 0.2));         // cheeks
      double eyes = bump(u - 0.38, v - 0.2, 0.17) + bump(u + 0.38, v - 0.2, 0.17);
      double mouth = std::exp(-std::pow(u / 0.3, 4) - std::pow((v + 0.5) / 0.09, 2));
      if (open) {
        z -= 0.24 * eyes + 0.2 * mouth;
        y += 0.1 * mouth * (v + 0.5 >= 0.0 ? 1.0 : -1.0);  // lips pulled apart
      } else {
        z += 0.02 * eyes - 0.03 * mouth;  // closed lids, pressed lips
      }
      object.points.push_back(point(x, y, z));
    }
  }
  gridQuads(object, 0, columns, rows, false);
  return object;
}

LwoObject headObject() {
  constexpr int segments = 64, rings = 41;
  LwoObject object;
  for (int r = 0; r < rings; ++r) {
    double polar = pi * r / (rings - 1);  // 0 at the crown
    for (int s = 0; s < segments; ++s) {
      double around = 2.0 * pi * s / segments;  // 90 degrees faces +z
      double x = std::sin(polar) * std::cos(around), y = std::cos(polar), z = std::sin(polar) * std::sin(around);
      double front = std::fmax(0.0, z);
      double radius = 1.0;
      radius += 0.12 * front * bump(x, y - 0.05, 0.12) * 2.0;                       // nose
      radius += 0.06 * front * (bump(x - 0.3, y - 0.35, 0.15) + bump(x + 0.3, y - 0.35, 0.15));  // brow
      radius -= 0.1 * front * (bump(x - 0.32, y - 0.2, 0.13) + bump(x + 0.32, y - 0.2, 0.13));   // sockets
      radius -= 0.05 * front * bump(x, y + 0.4, 0.12);                              // mouth line
      double jaw = y < 0.0 ? 1.0 - 0.3 * y * y : 1.0;                                // narrower chin
      object.points.push_back(point(0.78 * x * radius * jaw, 1.05 * y * radius, 0.9 * z * radius * jaw));
    }
  }
  gridQuads(object, 0, segments, rings, true);
  return object;
}

LwoObject dotsObject() {
  LwoObject object;
  Uniform random{7};
  for (int i = 0; i < 12; ++i) {
    double cx = random.next() * 4 - 2, cy = random.next() * 4 - 2, cz = random.next() * 4 - 2, r = 0.1;
    uint32_t first = static_cast<uint32_t>(object.points.size());
    const double corners[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& c : corners) object.points.push_back(point(cx + r * c[0], cy + r * c[1], cz + r * c[2]));
    const uint32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                  {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces) object.polygons.push_back({first + f[0], first + f[1], first + f[2]});
  }
  return object;
}

LwoObject latticeObject() {
  constexpr int cells = 3;
  constexpr float half = 1.0f, bar = 0.06f;
  LwoObject object;
  auto at = [&](int i) { return -half + 2.0f * half * static_cast<float>(i) / cells; };
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i <= cells; ++i) {
      for (int j = 0; j <= cells; ++j) {
        float a = at(i), b = at(j);
        Vector3 lo, hi;
        float* loC[3] = {&lo.x, &lo.y, &lo.z};
        float* hiC[3] = {&hi.x, &hi.y, &hi.z};
        *loC[axis] = -half - bar;
        *hiC[axis] = half + bar;
        *loC[(axis + 1) % 3] = a - bar;
        *hiC[(axis + 1) % 3] = a + bar;
        *loC[(axis + 2) % 3] = b - bar;
        *hiC[(axis + 2) % 3] = b + bar;
        addBox(object, lo, hi);
      }
    }
  }
  return object;
}

LwoObject knotObject() {
  constexpr int along = 240, around = 12;
  constexpr double tube = 0.22;
  LwoObject object;
  // The trefoil (sin t + 2 sin 2t, cos t - 2 cos 2t, -sin 3t), half size.
  auto knot = [](double t) {
    return point(0.5 * (std::sin(t) + 2 * std::sin(2 * t)), 0.5 * (std::cos(t) - 2 * std::cos(2 * t)),
                 -0.5 * std::sin(3 * t));
  };
  for (int i = 0; i < along; ++i) {
    double t = 2 * pi * i / along;
    Vector3 p = knot(t), q = knot(t + 1e-3);
    double tx = q.x - p.x, ty = q.y - p.y, tz = q.z - p.z;
    double tl = std::sqrt(tx * tx + ty * ty + tz * tz);
    tx /= tl, ty /= tl, tz /= tl;
    // A frame from the tangent and the z axis (the knot never runs along z).
    double nx = -ty, ny = tx, nz = 0.0;
    double nl = std::sqrt(nx * nx + ny * ny);
    nx /= nl, ny /= nl;
    double bx = ty * nz - tz * ny, by = tz * nx - tx * nz, bz = tx * ny - ty * nx;
    for (int k = 0; k < around; ++k) {
      double a = 2 * pi * k / around, c = std::cos(a) * tube, s = std::sin(a) * tube;
      object.points.push_back(point(p.x + c * nx + s * bx, p.y + c * ny + s * by, p.z + c * nz + s * bz));
    }
  }
  // Rings around the tube, the last joined to the first; each quad clockwise
  // seen from outside, like the boxes above.
  for (int i = 0; i < along; ++i) {
    for (int k = 0; k < around; ++k) {
      uint32_t a = static_cast<uint32_t>(i * around + k), b = static_cast<uint32_t>(i * around + (k + 1) % around);
      uint32_t next = static_cast<uint32_t>(((i + 1) % along) * around);
      object.polygons.push_back({a, next + a % around, next + b % around, b});
    }
  }
  return object;
}

LwoObject pointCloud(int count, float radiusX, float radiusY, float radiusZ, uint32_t seed) {
  LwoObject object;
  Uniform random{seed};
  while (static_cast<int>(object.points.size()) < count) {
    double x = random.next() * 2 - 1, y = random.next() * 2 - 1, z = random.next() * 2 - 1;
    if (x * x + y * y + z * z > 1.0) continue;  // inside the unit ball only
    object.points.push_back(point(x * radiusX, y * radiusY, z * radiusZ));
  }
  return object;
}
