/*
 * Loads materials whose pictures are always decoded at saturation 1, and binds a material for
 * drawing with the phongSpecularMap pair: four texture units, the eye-space light as vertex
 * parameter 0, and ten fragment parameters. applyMaterialLight turns a world-space light into the
 * eye-space vector that bindMaterial expects.
 */
#include "render/material.h"

#include <GL/glext.h>

#include "render/camera.h"
#include "render/gpu.h"
#include "render/pictures.h"

namespace {

void loadPictureAtFullSaturation(int normalMap, const std::string& name, const std::string& fileName) {
  loadPictureTexture(normalMap, name, fileName, 1.0f);
}

void bindUnit(int unit, const std::string& name, GLint wrap) {
  selectTextureUnit(unit);
  setTextureParameters(name, wrap, GL_LINEAR);
  glEnable(GL_TEXTURE_2D);
}

// Each colour channel is scaled by the matching light channel and alpha is fixed at 1; for
// example, diffuse (0.5, 1, 0) under light (2, 1, 1) gives (1, 1, 0, 1).
void setFragmentColour(int index, const float colour[3], const Vector3& light) {
  setFragmentParameter(index, colour[0] * light.x, colour[1] * light.y, colour[2] * light.z, 1.0f);
}

}  // namespace

std::shared_ptr<Material> loadMaterial(const std::string& fileName) {
  return loadMaterial(fileName, loadPictureAtFullSaturation);
}

void bindMaterial(const Material& m, const Vector3& lightColor, const Vector4& lightPositionEye) {
  // Bound from unit 3 down so that unit 0 is the active unit afterwards; reordering these changes
  // which unit later texture calls affect.
  bindUnit(3, m.textureEnv, m.textureEnvRepeatMode);
  bindUnit(2, m.textureSpecular, m.textureSpecularRepeatMode);
  bindUnit(1, m.texture, m.textureRepeatMode);
  bindUnit(0, m.textureBump, m.textureBumpRepeatMode);

  // setVertexParameter takes a four-float array, so the Vector4 is unpacked here.
  const float light[4] = {lightPositionEye.x, lightPositionEye.y, lightPositionEye.z, lightPositionEye.w};
  setVertexParameter(0, light);
  setFragmentColour(0, m.diffuse, lightColor);
  setFragmentColour(1, m.specular, lightColor);
  setFragmentParameter(2, m.specularPow, 1.0f, m.specularAdd, m.texAdd);
  setFragmentParameter(3, m.bump, m.texMul, m.parallaxDepth, m.parallaxBias);
  setFragmentParameter(4, m.envAmount, m.envTexAmount, m.envPosMul[0], m.envPosMul[1]);
  setFragmentColour(5, m.ambient, lightColor);
  setFragmentParameter(6, m.texScaleOffset);
  setFragmentParameter(7, m.texBumpScaleOffset);
  setFragmentParameter(8, m.texSpecularScaleOffset);
  setFragmentParameter(9, m.texEnvScaleOffset);
}

void applyMaterialLight(const Material& material, const Vector3& lightPosition, const Vector3& lightColor) {
  // The camera position is subtracted before eyeSpace, so the light is relative to the viewer; w
  // stays 0.
  Vector4 relative{lightPosition.x - camera.pose.position.x, lightPosition.y - camera.pose.position.y,
                   lightPosition.z - camera.pose.position.z, 0.0f};
  bindMaterial(material, lightColor, eyeSpace(relative));
}
