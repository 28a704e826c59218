// The sample production's objects, built as LWO2 objects for the engine's
// mesh loader. Every shape is a pure function of its arguments, so two runs
// write the same bytes.
#pragma once

#include <cstdint>

#include "tools/lwo_writer.h"

// The mask: a curved face-shaped shell, front towards +z. The open and the
// closed mask have the same points in the same order (the motion effect
// morphs between them); open has deep eye sockets and parted lips.
LwoObject maskObject(bool open);

// A head-like form: a stretched sphere with brow, nose, eye sockets and jaw.
LwoObject headObject();

// A handful of small octahedra.
LwoObject dotsObject();

// The title's lattice: the bars of a 3 x 3 x 3 cell cube, two units across.
LwoObject latticeObject();

// A tube around the trefoil knot that the curve effects draw as a line.
LwoObject knotObject();

// Points only (no polygons), for the particle effects: count points spread
// in an ellipsoid of the given radii, from a seeded generator.
LwoObject pointCloud(int count, float radiusX, float radiusY, float radiusZ, uint32_t seed);
