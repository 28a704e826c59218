// make_pictures: the sample production's pictures, painted from formulas:
// sprites with alpha, colour, bump-height, specular and environment maps,
// projector slides and backdrops, as PNG and JPEG under DIR/duvova/kuvat/.
//   make_pictures DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/picture_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

Colour operator*(const Colour& c, double s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
Colour operator+(const Colour& c, const Colour& d) { return {c.r + d.r, c.g + d.g, c.b + d.b, c.a}; }
Colour mix(const Colour& c, const Colour& d, double t) { return c * (1 - t) + d * t; }

double clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }
double smoothstep(double a, double b, double x) {
  double t = clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// Integer hash of a lattice point to [0, 1): the noise's only source.
double latticeValue(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffffffu) / 16777216.0;
}

// Value noise that tiles with the given period, smooth between lattice points.
double tiledNoise(double x, double y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  double fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) {
    return latticeValue(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Fractal sum of octaves over u, v in [0, 1), tiling, about 0 .. 1.
double fbm(double u, double v, int baseCells, int octaves, uint32_t seed) {
  double sum = 0, weight = 0.5, total = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * tiledNoise(u * cells, v * cells, cells, seed + static_cast<uint32_t>(o));
    total += weight;
    weight *= 0.5;
    cells *= 2;
  }
  return sum / total;
}

// Distance to the nearest of a tiling set of cell points, and to the second nearest.
void cellDistances(double u, double v, int cells, uint32_t seed, double& nearest, double& second) {
  nearest = second = 10.0;
  double x = u * cells, y = v * cells;
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
      double px = gx + latticeValue(wx, wy, seed), py = gy + latticeValue(wx, wy, seed + 99);
      double d = std::hypot(px - x, py - y);
      if (d < nearest) {
        second = nearest;
        nearest = d;
      } else if (d < second) {
        second = d;
      }
    }
  }
}

using Painter = std::function<Colour(double u, double v)>;

// Samples the painter at pixel centres; u runs right, v down, both 0 .. 1.
std::vector<uint8_t> paint(int width, int height, int channels, const Painter& painter) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour c = painter((x + 0.5) / width, (y + 0.5) / height);
      double values[4] = {c.r, c.g, c.b, c.a};
      uint8_t* out = &pixels[(static_cast<size_t>(y) * width + x) * channels];
      for (int k = 0; k < channels; ++k) out[k] = static_cast<uint8_t>(std::lround(clamp01(values[k]) * 255.0));
    }
  }
  return pixels;
}

// --- sprites (white or tinted, shape in alpha) ---

Colour lightFlare(double u, double v) {
  double x = 2 * u - 1, y = 2 * v - 1, r = std::hypot(x, y);
  double core = std::exp(-r * r * 40), halo = std::exp(-r * r * 5) * 0.6;
  double rays = (std::exp(-std::fabs(x) * 60) + std::exp(-std::fabs(y) * 60)) * std::exp(-r * 3) * 0.5;
  double a = clamp01((core + halo + rays) * (1 - smoothstep(0.85, 1.0, r)));
  return {1, 0.95, 0.85, a};
}

Colour particleDot(double u, double v) {
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  double a = std::exp(-r * r * 6) * (1 - smoothstep(0.8, 1.0, r)) * (0.8 + 0.2 * fbm(u, v, 4, 3, 5));
  return {1, 1, 1, a};
}

// A spark: a small hot core and a faint halo, clear elsewhere, so that many
// of them overlapping stay points of light rather than adding up to a cloud.
Colour sparkDot(double u, double v) {
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  double a = (std::exp(-r * r * 90) + 0.18 * std::exp(-r * r * 14)) * (1 - smoothstep(0.8, 1.0, r));
  return {1, 0.86, 0.62, clamp01(a)};
}

// A speck: the spark's core alone, for swarms that gather into a dense knot,
// where even a faint halo per particle would add up to a glowing blob.
Colour speckDot(double u, double v) {
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  double a = std::exp(-r * r * 160) * (1 - smoothstep(0.8, 1.0, r));
  return {1, 0.9, 0.7, clamp01(a)};
}

Colour distortionRing(double u, double v) {
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  double a = std::exp(-std::pow((r - 0.62) / 0.1, 2)) * 0.3 + 0.15 * std::exp(-r * r * 30);
  return {1, 0.9, 0.7, clamp01(a)};
}

// --- surface maps ---

Colour marble(double u, double v) {
  double n = fbm(u, v, 4, 5, 101);
  double veins = 0.5 + 0.5 * std::sin(2 * pi * (3 * u + 6 * n));
  veins = std::pow(veins, 6);
  return mix(Colour{0.78, 0.8, 0.86}, Colour{0.2, 0.26, 0.4}, veins * 0.8) * (0.85 + 0.15 * n);
}

Colour brushedMetal(double u, double v) {
  double streaks = fbm(u * 0.05, v, 8, 5, 202);  // stretched along u
  double spots = fbm(u, v, 6, 3, 203);
  double level = 0.45 + 0.35 * streaks + 0.1 * spots;
  return {level * 0.95, level * 0.92, level * 0.88};
}

Colour glaze(double u, double v) {
  double n = fbm(u, v, 5, 4, 303);
  double speckle = latticeValue(static_cast<int>(u * 256), static_cast<int>(v * 256), 304) > 0.985 ? 0.3 : 0.0;
  Colour base = mix(Colour{0.86, 0.6, 0.42}, Colour{0.95, 0.82, 0.66}, n);
  return base * (1 - speckle);
}

// Height maps: bright is high (the loader turns them into slopes).
Colour cellsHeight(double u, double v) {
  double nearest, second;
  cellDistances(u, v, 8, 401, nearest, second);
  double h = smoothstep(0.0, 0.25, second - nearest) * 0.8 + 0.2 * fbm(u, v, 8, 3, 402);
  return {h, h, h};
}

Colour groovesHeight(double u, double v) {
  double h = 0.5 + 0.5 * std::sin(2 * pi * (16 * v + 0.6 * fbm(u, v, 4, 3, 501)));
  h = std::pow(h, 0.5) * 0.9 + 0.1 * fbm(u, v, 16, 2, 502);
  return {h, h, h};
}

Colour scalesHeight(double u, double v) {
  // Rows of overlapping round scales, each row shifted by half a scale.
  double rows = 12, row = std::floor(v * rows), x = u * rows + (static_cast<int>(row) % 2) * 0.5;
  double fx = x - std::floor(x) - 0.5, fy = v * rows - row;
  double h = clamp01(1 - std::hypot(fx, fy * 0.9)) * (0.6 + 0.4 * fy);
  return {h, h, h};
}

Colour specularScratches(double u, double v) {
  double s = 0.55 + 0.45 * fbm(u, v, 6, 4, 601);
  double scratch = std::pow(0.5 + 0.5 * std::sin(2 * pi * (40 * u + 3 * fbm(u, v, 3, 2, 602))), 30);
  s = clamp01(s - 0.4 * scratch);
  return {s, s, s};
}

// A dim room with two bright windows and a warm floor, for reflections.
Colour environment(double u, double v) {
  Colour sky = mix(Colour{0.15, 0.2, 0.35}, Colour{0.9, 0.55, 0.3}, smoothstep(0.2, 0.6, v));
  Colour floor = mix(Colour{0.35, 0.2, 0.12}, Colour{0.05, 0.04, 0.04}, smoothstep(0.6, 1.0, v));
  Colour c = v < 0.6 ? sky : floor;
  double windows = std::exp(-std::pow((u - 0.3) / 0.06, 2) - std::pow((v - 0.35) / 0.12, 2)) +
                   std::exp(-std::pow((u - 0.72) / 0.08, 2) - std::pow((v - 0.3) / 0.1, 2));
  return c + Colour{1.2, 1.1, 1.0} * windows;
}

// --- projector slides ---

Colour slideGrid(double u, double v) {
  double gx = std::fabs(std::sin(pi * 8 * u)), gy = std::fabs(std::sin(pi * 8 * v));
  double line = std::exp(-gx * 12) + std::exp(-gy * 12);
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  return Colour{0.3, 0.9, 1.0} * (clamp01(line) * (1 - smoothstep(0.7, 1.0, r)));
}

Colour slideRings(double u, double v) {
  double r = std::hypot(2 * u - 1, 2 * v - 1);
  double ring = 0.5 + 0.5 * std::cos(2 * pi * 6 * r);
  Colour c = mix(Colour{1.0, 0.35, 0.1}, Colour{1.0, 0.85, 0.3}, 0.5 + 0.5 * std::cos(2 * pi * 2 * r));
  return c * (ring * (1 - smoothstep(0.8, 1.0, r)));
}

// Twelve coloured panes around a hub, like a rose window.
Colour slideRose(double u, double v) {
  double x = 2 * u - 1, y = 2 * v - 1, r = std::hypot(x, y), a = std::atan2(y, x);
  double pane = std::floor((a + pi) / (2 * pi) * 12);
  double lead = std::exp(-std::fabs(std::sin((a + pi) * 6)) * 20) + std::exp(-std::fabs(r - 0.35) * 40);
  Colour c{0.5 + 0.5 * std::cos(pane), 0.5 + 0.5 * std::cos(pane + 2.1), 0.5 + 0.5 * std::cos(pane + 4.2)};
  if (r < 0.35) c = {1.0, 0.9, 0.6};
  return c * (clamp01(1 - lead) * (1 - smoothstep(0.85, 0.95, r)));
}

// --- backdrops ---

Colour nightSky(double u, double v) {
  Colour c = mix(Colour{0.01, 0.01, 0.04}, Colour{0.12, 0.05, 0.15}, smoothstep(0.3, 1.0, v));
  double star = latticeValue(static_cast<int>(u * 512), static_cast<int>(v * 256), 701);
  if (star > 0.996) c = c + Colour{1, 1, 1} * ((star - 0.996) / 0.004);
  return c;
}

Colour nebula(double u, double v) {
  double n = fbm(u, v, 3, 6, 801), m = fbm(u + 0.3, v, 4, 5, 802);
  double cloud = smoothstep(0.45, 0.8, n);
  return Colour{0.02, 0.01, 0.05} + Colour{0.5, 0.15, 0.6} * cloud + Colour{0.1, 0.35, 0.5} * smoothstep(0.55, 0.85, m);
}

struct Picture {
  const char* name;
  int width, height;
  Painter painter;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/duvova/kuvat/";
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  const Picture pictures[] = {
      {"valo.png", 128, 128, lightFlare},
      {"hiukkanen.png", 64, 64, particleDot},
      {"kipina.png", 64, 64, sparkDot},
      {"hitunen.png", 64, 64, speckDot},
      {"rengas.png", 64, 64, distortionRing},
      {"marmori.jpg", 256, 256, marble},
      {"metalli.jpg", 256, 256, brushedMetal},
      {"lasite.jpg", 256, 256, glaze},
      {"kennot.png", 256, 256, cellsHeight},
      {"urat.png", 256, 256, groovesHeight},
      {"suomut.png", 256, 256, scalesHeight},
      {"naarmut.jpg", 256, 256, specularScratches},
      {"ymparisto.jpg", 256, 256, environment},
      {"dia_ruudukko.png", 256, 256, slideGrid},
      {"dia_renkaat.png", 256, 256, slideRings},
      {"dia_ruusu.png", 256, 256, slideRose},
      {"tahtitaivas.jpg", 512, 256, nightSky},
      {"sumu.jpg", 512, 256, nebula},
  };
  for (const Picture& p : pictures) {
    std::string path = dir + p.name, error;
    bool isPng = path.find(".png") != std::string::npos;
    std::vector<uint8_t> pixels = paint(p.width, p.height, isPng ? 4 : 3, p.painter);
    bool ok = isPng ? writeRgbaPng(path, p.width, p.height, pixels, error)
                    : writeRgbJpeg(path, p.width, p.height, pixels, 92, error);
    if (!ok) {
      std::fprintf(stderr, "make_pictures: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s: %d x %d\n", path.c_str(), p.width, p.height);
  }
  return 0;
}
