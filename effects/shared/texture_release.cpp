/*
 * Switches 2D texturing off from highestUnit downward, never going below unit 0, then leaves unit
 * 0 active with nothing bound and programs off.
 */
#include "effects/shared/texture_release.h"

#include <GL/gl.h>

#include "effects/shared/program_env.h"
#include "render/gpu.h"

void releaseTextureUnits(int highestUnit, int lowestUnit) {
  for (int unit = highestUnit; unit >= lowestUnit && unit >= 0; --unit) disableTextureUnit(unit);
  selectTextureUnit(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  unbindPrograms();
}
