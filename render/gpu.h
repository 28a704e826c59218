// The fixed set of GPU programs (eleven pairs of one ARB vertex program and
// one ARB fragment program), their parameters and the texture units: what
// effects use of the GPU. The extension entry points behind them stay inside
// render/ (render/gpu_internal.h).
#pragma once

#include <GL/gl.h>

// One vertex program and the fragment program it is always used with.
struct ProgramPair {
  GLuint vertex = 0;
  GLuint fragment = 0;
};

struct GpuState {
  // The pairs, in compile order.
  ProgramPair phong;             // lit, bump- and parallax-mapped surface with a colour map
  ProgramPair phongSpecularMap;  // material lighting: colour, bump, specular and environment maps
  ProgramPair blendMultiply;     // layer compositing modes
  ProgramPair blendScreen;
  ProgramPair blendAdd;
  ProgramPair blendSub;
  ProgramPair bumpHeight;        // height picture -> slopes and height
  ProgramPair motionVector;      // per-vertex velocity as colour
  ProgramPair motionBlur;        // blur along a velocity picture
  ProgramPair limit;             // bright part of a picture
  ProgramPair exponentialSum;    // two pictures shaped by powers of their luminance

  // The phong pair's fragment environment parameters 1, 2 and 3.
  float phongSpecular[4] = {0, 0, 0, 0};  // specular colour
  float phongShading[4] = {0, 0, 0, 0};   // exponent, multiplier, extra specular, texture add
  float phongSurface[4] = {0, 0, 0, 0};   // bump strength, texture multiplier, parallax depth, bias
};

extern GpuState gpu;

// Fetches the entry points and compiles the 22 programs. Needs a current GL
// context. A missing extension or entry point ends the run with a message
// naming it.
void initGpu();

void bindPrograms(GLuint vertexProgram, GLuint fragmentProgram);
inline void bindPrograms(const ProgramPair& pair) { bindPrograms(pair.vertex, pair.fragment); }
void unbindPrograms();

// Program environment parameter index of the vertex or fragment program target.
void setVertexParameter(int index, float x, float y, float z, float w);
void setVertexParameter(int index, const float value[4]);
void setFragmentParameter(int index, float x, float y, float z, float w);
void setFragmentParameter(int index, const float value[4]);

// Makes texture unit 0, 1, 2 ... the active one.
void selectTextureUnit(int unit);

// Specular (1.5, 1.4, 1.1, 1), shading (4, 0.995, kept, kept),
// surface (2, 0.15, 0.01, 0).
void resetPhongParameters();
