// Feeding the GPU programs and picking texture units, for the effects: the
// one place they reach the program-parameter and multitexture entry points.
#pragma once

#include <GL/gl.h>

#include <string>

// Program environment parameter index of the vertex or fragment program target.
void setVertexParameter(int index, float x, float y, float z, float w);
void setVertexParameter(int index, const float value[4]);
void setFragmentParameter(int index, float x, float y, float z, float w);
void setFragmentParameter(int index, const float value[4]);

// Makes texture unit 0, 1, 2 ... the active one.
void selectTextureUnit(int unit);
// Makes unit active, enables 2D texturing on it and binds the named texture
// with setTextureParameters(wrap, filter) (an unknown name keeps what the
// unit had). Leaves that unit active.
void bindTextureOnUnit(int unit, const std::string& name, GLint wrap, GLint filter);
// Makes unit active and disables 2D texturing on it. Leaves that unit active.
void disableTextureUnit(int unit);
