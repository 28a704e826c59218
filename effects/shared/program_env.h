// Setting up and tearing down texture units for the effects. The program
// parameters and the unit selection themselves are render's (render/gpu.h).
#pragma once

#include <GL/gl.h>

#include <string>

// Makes unit active, enables 2D texturing on it and binds the named texture
// with setTextureParameters(wrap, filter) (an unknown name keeps what the
// unit had). Leaves that unit active.
void bindTextureOnUnit(int unit, const std::string& name, GLint wrap, GLint filter);
// Makes unit active and disables 2D texturing on it. Leaves that unit active.
void disableTextureUnit(int unit);
