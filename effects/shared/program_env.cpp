/*
 * Texture-unit helpers that each select the unit first, so the enable or disable applies to that
 * unit and it stays active.
 */
#include "effects/shared/program_env.h"

#include "render/gpu.h"
#include "render/targets.h"

void bindTextureOnUnit(int unit, const std::string& name, GLint wrap, GLint filter) {
  selectTextureUnit(unit);
  glEnable(GL_TEXTURE_2D);
  setTextureParameters(name, wrap, filter);
}

void disableTextureUnit(int unit) {
  selectTextureUnit(unit);
  glDisable(GL_TEXTURE_2D);
}
