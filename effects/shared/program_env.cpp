#include "effects/shared/program_env.h"

#include "render/gpu.h"
#include "render/targets.h"

void setVertexParameter(int index, const float value[4]) {
  gpu.glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(index), value);
}

void setVertexParameter(int index, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  setVertexParameter(index, value);
}

void setFragmentParameter(int index, const float value[4]) {
  gpu.glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(index), value);
}

void setFragmentParameter(int index, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  setFragmentParameter(index, value);
}

void selectTextureUnit(int unit) { gpu.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit)); }

void bindTextureOnUnit(int unit, const std::string& name, GLint wrap, GLint filter) {
  selectTextureUnit(unit);
  glEnable(GL_TEXTURE_2D);
  setTextureParameters(name, wrap, filter);
}

void disableTextureUnit(int unit) {
  selectTextureUnit(unit);
  glDisable(GL_TEXTURE_2D);
}
