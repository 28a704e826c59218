/*
 * Holds a hand-written reference of the effect codes: for each code, a text of what it draws, the
 * sample files that use it, and its script variables with type, preset and meaning.
 * buildReferences assembles each variable list by joining shared titled groups, in a set order,
 * with the code's own entries. effectReferences builds that table once and keeps one row per name;
 * every lookup and text in the file goes through it. describeEffectText, effectCodeListText and
 * effectReferenceMarkdown turn the same table into a listing of one code, an index of all codes,
 * and a Markdown document, so all three show the same rows.
 */
#include "effects/framework/reference.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Group = std::vector<VariableMeaning>;

// A shared block: every entry carries its title.
Group titled(const char* title, Group entries) {
  // Sets the group of every entry to title. Entries come in by value, so each shared constant
  // below is tagged once, when it is built.
  for (VariableMeaning& v : entries) v.group = title;
  return entries;
}

Group join(std::initializer_list<const Group*> groups) {
  Group all;
  // Copies the groups in the order given, so the order in each join call is the order of the rows.
  // effectReferences later drops the earlier duplicates of a name.
  for (const Group* g : groups) all.insert(all.end(), g->begin(), g->end());
  return all;
}

// The camera block: copied into the one camera of the whole demo when
// setCamera is not 0; otherwise the camera the previous section left is used.
const Group cameraBlock = titled("the camera", {
    {"setCamera", "int", "",
     "not 0: the five camera variables below are copied into the camera; 0 "
     "keeps the camera the previous section left"},
    {"cameraPos", "vec3", "", "where the camera looks from, in world units"},
    {"cameraLookAt", "vec3", "", "the point the camera looks at"},
    {"cameraRPY", "vec3", "",
     "turn of the view about the eye, in degrees: x about Z (roll), then y "
     "about X, then z about Y; turns the picture"},
    {"cameraLookAtRPY", "vec3", "",
     "turn of the world about its origin after the look-at, in degrees, same "
     "order as cameraRPY; (0, 0, t) circles the scene about Y"},
    {"cameraZoom", "float", "",
     "world units the eye moves from cameraPos towards cameraLookAt; negative "
     "moves it back"},
});

// One placed mesh: moved to Pos, turned about Cen, scaled.
const Group meshPlacement = titled("placement of the mesh", {
    {"meshPos", "vec3", "", "where the mesh is placed, in world units"},
    {"meshCen", "vec3", "", "the point of the mesh it turns about, in its own coordinates"},
    {"meshRot", "vec3", "", "turn about X, then Y, then Z, in degrees"},
    {"meshSca", "vec3", "", "scale along X, Y and Z (1, 1, 1 keeps the size)"},
});

// The per-pixel phong pass with a colour map, a bump map and parallax.
const Group phongSurface = titled("the lit surface", {
    {"meshSpec", "vec4", "1.5, 1.4, 1.1, 1", "colour of the highlight (a vec3 keeps the fourth component 1)"},
    {"lightPos", "vec3", "",
     "the one light, as an offset from the eye in world axes; (0, 0, 0) lights "
     "head-on from the viewer"},
    {"meshSpecPow", "float", "4", "sharpness of the highlight: higher gives a smaller, harder spot"},
    {"meshSpecMul", "float", "0.995", "strength of the highlight"},
    {"meshSpecAdd", "float", "", "highlight added everywhere the light reaches, a sheen"},
    {"meshTexAdd", "float", "", "added to the colour map before it is multiplied; lifts dark parts"},
    {"meshBump", "float", "2", "depth of the bump map's relief; 0 is flat"},
    {"meshTexMul", "float", "0.15", "multiplier of the colour map"},
    {"meshParallaxDepth", "float", "0.01", "how far the colour map shifts with the bump height as the view slants"},
    {"meshParallaxBias", "float", "0",
     "shift of the parallax's zero height; about minus half the depth keeps "
     "the middle in place"},
    {"meshTexScale", "vec2", "", "repeats of the colour and bump maps across the mesh, in u and v"},
    {"meshColor", "vec3", "", "colour the lit surface is multiplied by"},
    {"textureMesh", "texture", "", "the colour map: a picture (textureLoad) or a render target's name"},
    {"textureMeshBumpHeight", "texture", "",
     "the bump map: a picture loaded as bumps (textureLoad with a third "
     "argument 1) or a bumpheight section's target"},
});

// Material lighting: any number of coloured point lights added pass by pass,
// each shown as a sprite.
const Group materialLights = titled("the lights", {
    {"numLights", "int", "",
     "how many lights; each lights the scene in a pass of its own and the "
     "passes add up"},
    {"lightPos", "vec3", "", "position of light l (element l), in world units"},
    {"lightColor", "vec3", "", "colour of light l (element l)"},
    {"lightTexture", "texture", "", "the sprite picture drawn at light l (element l)"},
    {"lightSize", "float", "", "half-size of every light's sprite, in world units; 0 hides the sprites"},
});

// Shared by cubetube, springy, springer and breaker, each of which also joins cameraBlock.
const Group particleSwarm = titled("the particle swarm", {
    {"meshParticles", "mesh", "",
     "the particle cloud: its points are the particles, and it keeps their "
     "motion between frames"},
    {"textureParticle", "texture", "", "sprite picture of each particle"},
    {"textureDistor", "texture", "", "sprite picture drawn at each attractor the particles swirl about"},
});

// The sub-frame accumulation: renderings stored in a ring of textures and
// averaged over the frame.
const Group accumulation = titled("the sub-frame accumulation", {
    {"accumNum", "int", "",
     "size of the ring of renderings averaged into each frame, read once at "
     "set-up; longer gives a longer trail"},
    {"accumTimes", "int", "1",
     "renderings per frame, spread over 0.05 s of demo time; 0 renders none "
     "but still shows the ring"},
    {"use16", "int", "0",
     "not 0: average the ring in the 16-bit off-screen buffer and copy that over the frame; 0 averages it "
     "straight onto the frame"},
});

// Joined by meshi and twist, which must declare these names even though they change nothing there.
// motion declares the same names in motionOwn with meanings of its own, and gives twistAxis as a
// vec3 rather than a float, so each code's list carries its own type for a name.
const Group unusedTwist = titled("read but without effect here", {
    {"twistAxis", "float", "", "must exist; no effect in this code"},
    {"twistPow", "float", "", "must exist; no effect in this code"},
    {"twistY", "float", "", "must exist; no effect in this code"},
    {"twistTimeY", "float", "", "must exist; no effect in this code"},
    {"twistMulY", "float", "", "must exist; no effect in this code"},
    {"twistX", "float", "", "must exist; no effect in this code"},
    {"twistTimeX", "float", "", "must exist; no effect in this code"},
    {"twistMulX", "float", "", "must exist; no effect in this code"},
});

// The lathe surfaces, built once at set-up: each an array with one element
// per surface.
const Group latheSetUp = titled("the surfaces, built at set-up", {
    {"numSorves", "int", "",
     "how many surfaces; read at set-up (how many are built) and every frame "
     "(how many are drawn, no more than built)"},
    {"sorveCurve", "curve", "", "profile of surface i (element i): radius x against height y"},
    {"sorveCurve2", "curve", "", "the profile surface i morphs to as sorveAnim goes from 0 to 1"},
    {"sorveOutCurve", "curve", "",
     "the outline the profile is swept around (x and y): a circle, a star, a "
     "square"},
    {"sorveScaleYCurve", "curve", "", "height scale around the revolution: its y read at key times 0 to 1"},
    {"sorveScaleYRepeat", "float", "1", "how many times sorveScaleYCurve runs around the revolution"},
    {"sorveScaleYOfs", "float", "0",
     "where around the revolution sorveScaleYCurve starts (0 to 1 is one "
     "turn)"},
    {"sorveScaleCenterCurve", "curve", "", "scale of the profile about its centre, around the revolution (its y)"},
    {"sorveScaleCenterRepeat", "float", "1", "how many times sorveScaleCenterCurve runs around the revolution"},
    {"sorveScaleCenterOfs", "float", "0", "where around the revolution sorveScaleCenterCurve starts"},
    {"sorveRotateCenterCurve", "curve", "",
     "turn of the profile about its centre, in turns, around the revolution "
     "(its y): twists the surface"},
    {"sorveRotateCenterRepeat", "float", "1", "how many times sorveRotateCenterCurve runs around the revolution"},
    {"sorveRotateCenterOfs", "float", "0", "where around the revolution sorveRotateCenterCurve starts"},
    {"sorveMove", "int", "",
     "not 0: the cross-sections are carried along sorveMoveCurve instead of "
     "standing upright"},
    {"sorveMoveCurve", "curve", "", "the 3D path the surface follows when sorveMove is not 0"},
    {"sorveMoveRepeat", "float", "", "must exist; shapes nothing"},
    {"sorveMoveStart", "float", "", "must exist; shapes nothing"},
    {"sorveMoveEnd", "float", "", "must exist; shapes nothing"},
    {"sorveMoveRotCurve", "curve", "", "must exist; shapes nothing"},
    {"sorveMoveRotRepeat", "float", "", "must exist; shapes nothing"},
    {"sorveMoveRotOfs", "float", "", "must exist; shapes nothing"},
    {"sorveDivs", "int", "", "rows along the profile (2 to 5000): more gives a smoother silhouette"},
    {"sorveRevols", "int", "", "columns around the revolution (at least 2)"},
    {"sorveAxis", "int", "1", "the axis (0 X, 1 Y, 2 Z) the bump map's bitangent turns about"},
    {"sorveTexGenMode", "int", "1",
     "how the maps' v runs up the surface: 1 by height, 3 by row, 4 by arc "
     "length (even texels)"},
});

// Per-frame counterpart of latheSetUp, joined by sorver, sorverBreak and projectioner. Each entry
// is an array indexed by surface, like the set-up entries.
const Group latheFrame = titled("each surface, every frame", {
    {"sorveAnim", "float", "",
     "morph of surface i from sorveCurve (0) to sorveCurve2 (1); beyond "
     "extrapolates"},
    {"sorveNormalInv", "int", "0",
     "not 0: turns surface i's normals inwards (for a surface seen from "
     "inside)"},
    {"sorveMaterial", "material", "", "material of surface i (element i): a .mat file"},
    {"sorvePos", "vec3", "", "where surface i is placed"},
    {"sorveCen", "vec3", "", "the point surface i turns about"},
    {"sorveRot", "vec3", "", "turn of surface i about X, then Y, then Z, in degrees"},
    {"sorveSca", "vec3", "", "scale of surface i"},
});

// Used by springy and springer. Here the placement names are arrays, with element 0 for the
// tentacle and 1 for the background, unlike the single-mesh meshPlacement group.
const Group springy = titled("the tentacle and the background tubes", {
    {"backNum", "int", "", "how many copies of the background tube (mesh 1) are drawn"},
    {"meshNormalInv", "int", "0",
     "not 0: turns mesh m's normals inwards (element 0 the tentacle, 1 the "
     "background)"},
    {"meshMaterial", "material", "", "material of mesh m (element 0 the tentacle, 1 the background)"},
    {"meshPos", "vec3", "", "where mesh m is placed (element 0 the tentacle, 1 the background row)"},
    {"meshCen", "vec3", "", "the point mesh m turns about"},
    {"meshRot", "vec3", "", "turn of mesh m about X, then Y, then Z, in degrees"},
    {"meshSca", "vec3", "", "scale of mesh m"},
});

// Joined by curvex and box, which also share curveLineDraws.
const Group curveLine = titled("the mesh and the curve", {
    {"curvexMesh", "mesh", "", "the mesh drawn lit (element 0): a LightWave object"},
    {"kurvi", "curve", "",
     "the curve drawn as a smooth white line of 5000 points, in world space "
     "(the camera only)"},
    {"meshNormalInv", "int", "0", "not 0: turns the mesh's normals inwards"},
});

// curvex and box both point at this one text.
const char* const curveLineDraws =
    "A lit mesh of the description's own (curvexMesh) drawn with the phong "
    "pass (colour map, bump map with "
    "parallax, one light relative to the eye), then a curve (kurvi) as a "
    "smooth white line of 5000 points. "
    "The line is placed by the camera alone, the mesh also by meshPos and "
    "friends. Draws over the frame; "
    "\"curvex\" and \"box\" are the same effect under two names.";

// Shared by sorver and sorverBreak, whose entries differ only in their sample files.
const char* const latheDraws =
    "Lathe surfaces (vases, columns, towers): each a profile curve swept "
    "around an outline curve, built once "
    "at set-up from the values the script has after its first run, morphing "
    "between two profiles, lit by "
    "numLights coloured lights in additive passes through bump-, specular- and "
    "environment-mapped materials, "
    "with a sprite at each light. Draws over the frame; \"sorver\" and "
    "\"sorverBreak\" are the same effect.";

// Used by springy; springer has its own text even though it joins the same groups.
const char* const tentacleDraws =
    "A swimming tentacle creature: two tapering box tubes built in code, a "
    "driver it moves itself and the visible "
    "tentacle hung on it by one damped spring per vertex, a row of backNum "
    "flattened background tubes, and a "
    "swarm of particles (the points of meshParticles) swirling around points "
    "of the driver, drawn as sprites "
    "sorted back to front. Lit through materials by numLights lights with a "
    "sprite at each. Draws over the frame.";

// The codes that read the spectrum end their description with this.
const std::string spectrumBandWords =
    " The spectrum has 2048 bands, from 4096 samples of the music's left channel: band k is centred on "
    "k x (the soundtrack's rate) / 4096 Hz, 10.77 Hz a band at 44.1 kHz (band 100: 1077 Hz, the last: 22.04 kHz) "
    "and 11.72 Hz at 48 kHz (band 100: 1172 Hz, the last: 23.99 kHz); the same music at another rate draws "
    "another picture.";

// The spectrum codes build their texts by appending spectrumBandWords when statics are
// initialised. buildReferences stores their c_str() pointers, which stay valid for as long as
// these namespace-scope strings, and nothing modifies them.
const std::string spektrometriDraws =
    "The music's spectrum as a fan of glowing grey line strips of 1024 "
    "points around the X axis. The "
    "camera is pulled in as the demo goes on and pushed far out in the 1.5 "
    "s before the demo time "
    "reaches the section's length. The finished picture is also copied into "
    "the render target \"back\". "
    "Draws over the frame." + spectrumBandWords;
// twistDraws and cubetubeDraws end with the band words like spektrometriDraws; these are the three
// texts that carry them.
const std::string twistDraws =
    "A square box tube built in code, bent and twisted in time with "
    "the music: each vertex turned by "
    "angles that depend on its place along the tube, the time and "
    "the spectrum band its place maps to. "
    "Lit with the phong pass and smeared over a ring of accumNum "
    "renderings (the meshiAccum textures) "
    "like meshi. Replaces the frame." + spectrumBandWords;
const std::string cubetubeDraws =
    "A long square box tube built in code, its rings crowded "
    "towards the middle, deformed by a smoothed "
    "spectrum and a slow loudness, lit through a material by "
    "numLights lights with a sprite at each, with "
    "a particle swarm (meshParticles) around it. Every frame is "
    "smeared over a ring of accumNum renderings "
    "(the meshiAccum textures) tinted from orange to blue. Replaces "
    "the frame." + spectrumBandWords;

// Builds the table in listing order: 18 codes, each with its code, draws text, sample files and
// variables. A joined list may repeat a name until effectReferences keeps the last row of it.
std::vector<EffectReference> buildReferences() {
  std::vector<EffectReference> r;
  // spektrometri writes its variables inline and joins no shared group, not even cameraBlock: its
  // camera is cameraPosition scaled by cameraPositionMul.
  r.push_back({"spektrometri",
               spektrometriDraws.c_str(),
               "fx/spectrum.txt, fx/maskheight.txt",
               {
                   {"cameraLookAt", "vec3", "", "the point the camera looks at"},
                   {"cameraPosition", "vec3", "", "where the camera looks from, before the effect scales it"},
                   {"cameraPositionMul", "float", "", "overall factor on the camera position: larger is farther"},
                   {"cameraPositionMulDecrease", "float", "",
                    "how fast the camera closes in: the position shrinks by this times "
                    "the beat count (3.5875 a second) over the length"},
                   {"glenzBeatSpecLow", "float", "", "must exist; no effect"},
                   {"glenzBeatSpecHigh", "float", "", "must exist; no effect"},
                   {"kirkkaus", "float", "", "brightness of the strips"},
                   {"numRevol", "int", "", "how many strips around the X axis"},
                   {"scaleX", "float", "", "width of each strip: 16 units times scaleX"},
                   {"suuruus", "float", "1", "height of the strips: the spectrum's amplitude factor"},
               }});
  // meshi's own rows sit between shared groups in its join, so its listing shows the accumulation,
  // camera and lit-surface rows first, then these two, then the twist names and the placement.
  const Group meshiOwn = {
      {"animFactor", "float", "1", "blend between two copies of the same mesh: no visible effect"},
      {"meshNormalInv", "int", "0", "not 0: turns the mesh's normals inwards"},
  };
  r.push_back({"meshi",
               "A fixed head-like mesh (duvova/meshes/paeae4.lwo) lit with the "
               "phong pass and smeared over time: "
               "each frame it is rendered accumTimes times over 0.05 s of demo time, in "
               "the 8-bit off-screen buffer into a "
               "ring of accumNum textures (meshiAccum0, 1, ...), and the whole "
               "ring is averaged over the frame "
               "(added to what is there). It also asks for "
               "duvova/meshes/dots.lwo and naamari_meta_open.lwo, "
               "which it does not draw.",
               "fx/head.txt",
               join({&accumulation, &cameraBlock, &phongSurface, &meshiOwn, &unusedTwist, &meshPlacement})});
  // twist's own rows are joined second, so they follow the accumulation rows. Its lit-surface rows
  // come after the unused twist names, which is not meshi's order.
  const Group twistOwn = {
      {"backColor", "vec3", "", "the colour each rendering is cleared to"},
      {"mode", "int", "",
       "the deformation: 0 a ribbon twisted by the bass, 1 a pulsing rope (18 "
       "times larger), 2 a tube swollen by the spectrum"},
      {"specLow", "float", "", "must exist; no effect"},
      {"specHigh", "float", "", "must exist; no effect"},
  };
  // twist's order is accumulation, its own rows, camera, unused twist names, lit surface and
  // placement, and that is also the order of its listing.
  r.push_back({"twist",
               twistDraws.c_str(),
               "fx/twist.txt",
               join({&accumulation, &twistOwn, &cameraBlock, &unusedTwist, &phongSurface, &meshPlacement})});
  // curvex and box (further down) join the same groups and share one text; only the code and the
  // sample file differ.
  r.push_back(
      {"curvex", curveLineDraws, "fx/knot.txt", join({&curveLine, &cameraBlock, &phongSurface, &meshPlacement})});
  // sorver and sorverBreak join materialLights, not phongSurface, so their lightPos row is the
  // world position of light l rather than an offset from the eye.
  r.push_back({"sorver", latheDraws, "fx/vases.txt", join({&latheSetUp, &cameraBlock, &materialLights, &latheFrame})});
  r.push_back(
      {"sorverBreak", latheDraws, "fx/break.txt", join({&latheSetUp, &cameraBlock, &materialLights, &latheFrame})});
  // cubetube's own meshMaterial and meshNormalInv duplicate no shared row, since meshPlacement
  // carries only the four placement vectors.
  const Group cubeOwn = {
      {"backColor", "vec3", "", "the colour each rendering is cleared to"},
      {"mode", "int", "",
       "the deformation by the smoothed spectrum and the loudness: 0, 1 (20 "
       "times larger) or 2"},
      {"meshNormalInv", "int", "0", "not 0: turns the tube's normals inwards"},
      {"meshMaterial", "material", "", "material of the tube"},
  };
  // cubetube joins accumulation, its own rows, camera, material lights, placement and particle
  // swarm. It is the one code that joins both accumulation and materialLights.
  r.push_back({"cubetube",
               cubetubeDraws.c_str(),
               "fx/cubetube.txt",
               join({&accumulation, &cubeOwn, &cameraBlock, &materialLights, &meshPlacement, &particleSwarm})});
  // motion's own rows come first. Its use16 row is listed as having no effect, and since motion
  // does not join accumulation, this row is the only use16 in its list.
  const Group motionOwn = {
      {"use16", "int", "", "must exist; no effect"},
      {"motionTimeStep", "float", "",
       "seconds between the two evaluations of each frame; longer gives longer "
       "smears"},
      {"animFactor", "float", "1",
       "morph from the closed mask (0) to the open one (1); beyond "
       "extrapolates"},
      {"twistAxis", "vec3", "", "the axis every vertex turns about (a unit vector)"},
      {"twistPow", "float", "", "power the twist amount is raised to, its sign kept; 1 is linear"},
      {"twistY", "float", "10.5", "how many waves of the first twist run along y (per unit)"},
      {"twistTimeY", "float", "5", "speed of the first wave, radians a second"},
      {"twistMulY", "float", "0.75", "strength of the first wave, in radians of turn; 0 turns it off"},
      {"twistX", "float", "1.5", "how many waves of the second twist run along x (per unit)"},
      {"twistTimeX", "float", "1", "speed of the second wave, radians a second"},
      {"twistMulX", "float", "0.75", "strength of the second wave, in radians of turn; 0 turns it off"},
      {"motionVelocityScale", "float", "", "scale of the recorded screen velocities: larger smears further"},
      {"backColor", "vec3", "", "the colour the frame is cleared to"},
      {"motionBlurScale", "vec2", "",
       "first blur sample and step between the 16 samples, as fractions of the "
       "velocity; (0, 0.0625) spans it all"},
  };
  r.push_back({"motion",
               "The fixed mask meshes duvova/meshes/naamari_meta_close2.lwo and "
               "naamari_meta_open.lwo, morphed into "
               "each other and twisted by two waves, lit with the phong pass and "
               "smeared by per-pixel motion blur: "
               "the script runs twice a frame, motionTimeStep apart, each run's screen "
               "velocities go into the targets "
               "motionVelocity0 and motionVelocity1, the lit picture into motionRGB, "
               "and the blur follows the longer "
               "velocity. Replaces the frame.",
               "fx/motion.txt", join({&motionOwn, &cameraBlock, &meshPlacement, &phongSurface})});
  // springy and springer join identical groups in identical order; their entries differ only in
  // the draws text and the sample file.
  r.push_back(
      {"springy", tentacleDraws, "fx/tentacle.txt", join({&cameraBlock, &springy, &materialLights, &particleSwarm})});
  // text lists the placement names as single values applied to every letter, and joins neither
  // meshPlacement nor springy, so no duplicate rows arise.
  const Group textOwn = {
      {"text", "string", "",
       "the characters to write (a string; the type allows a texture name "
       "too)"},
      {"useFont", "int", "",
       "0 the sans glyph set (font/porscha_), anything else the serif one "
       "(123and/font_)"},
      {"textMove", "curve", "", "the path the letters travel along"},
      {"textMoveScale", "vec3", "", "scale of the path, per axis"},
      {"textTime", "float", "",
       "path time of the first character; on an open path a letter shows only "
       "between 0 and the last key"},
      {"textSpacing", "float", "", "path time between one character and the next"},
      {"textRotateZ", "int", "", "not 0: turns each letter with the path's heading (minus half a turn)"},
      {"textRotateY", "int", "", "not 0: turns each letter with the path's climb"},
      {"numTextOfs", "int", "", "how many offset terms shake the letters, 0 to 10"},
      {"textOfsX", "curve", "",
       "offset along X of term k (element k), sampled 0 to 1 along the path "
       "(its y)"},
      {"textOfsY", "curve", "", "offset along Y of term k"},
      {"textOfsZ", "curve", "", "offset along Z of term k"},
      {"textOfsMul", "float", "", "amplitude of term k"},
      {"textOfsFreq", "float", "", "how many times term k runs through its curves over the whole path"},
      {"textOfsPhase", "float", "",
       "where term k starts on its curves (0 to 1 is one run); animate it to "
       "make a wave travel"},
      {"meshNormalInv", "int", "", "not 0: turns the letters' normals inwards"},
      {"meshPos", "vec3", "", "added to every letter's place on the path"},
      {"meshCen", "vec3", "", "the point of each letter it turns and scales about"},
      {"meshRot", "vec3", "", "turn of every letter about X, then Y, then Z, in degrees"},
      {"meshSca", "vec3", "", "scale of every letter"},
      {"meshMaterial", "material", "", "the material of all letters"},
  };
  // The samples field can name several files separated by commas; every output prints it as given.
  r.push_back({"text",
               "A line of three-dimensional letters, one lit mesh per "
               "character from one of two fixed glyph sets "
               "(duvova/meshes/font/porscha_NNN.lwo and "
               "duvova/meshes/123and/font_NNN.lwo, NNN the character's "
               "code, 33 to 126), travelling one after another along a path "
               "curve like beads on a string, each "
               "shaken by up to ten offset terms. Lit through a material by "
               "numLights lights with a sprite at each. "
               "Draws over the frame.",
               "fx/title.txt, fx/credits.txt", join({&cameraBlock, &materialLights, &textOwn})});
  // springer has its own text but the very same join as springy.
  r.push_back({"springer",
               "The twin of springy: the same tentacle, background copies, lights and "
               "particle swarm, with a faster, "
               "stiffer swim that stays in place, a flared background tube, and one "
               "spring per triangle edge that "
               "snaps both corners back onto the driver when the edge would stretch "
               "past length 1 (a tearing, "
               "flickering look). Asks for duvova/meshes/naamari_meta_open.lwo, which "
               "it does not draw. Draws over "
               "the frame.",
               "fx/tear.txt", join({&cameraBlock, &springy, &materialLights, &particleSwarm})});
  // basicmesh lists use16 and animFactor as names that must exist but change nothing, and
  // backColor as the clear colour.
  const Group basicOwn = {
      {"use16", "int", "", "must exist; no effect"},
      {"animFactor", "float", "", "must exist; no effect"},
      {"backColor", "vec3", "", "the colour the frame is cleared to"},
  };
  // basicmesh joins its own three rows, then camera, placement and lit surface, the same order as
  // motion.
  r.push_back({"basicmesh",
               "The fixed mask mesh duvova/meshes/naamari_meta_open.lwo lit "
               "per pixel by one light with the phong "
               "pass: a colour map, a bump map with parallax and a highlight. "
               "It clears the frame to backColor "
               "first, so it is a scene of its own.",
               "fx/mask.txt", join({&basicOwn, &cameraBlock, &meshPlacement, &phongSurface})});
  // glow, layer and bumpheight, like spektrometri, join no shared group: their whole lists are
  // written inline and none has the cameraBlock rows.
  r.push_back({"glow",
               "Post-processing: takes a picture (by default the frame so far, copied "
               "into \"screen\"), keeps its "
               "bright part, blurs it in the 256 x 256 render target \"glow\" by loops "
               "four-tap passes of growing "
               "radius, and adds it back: source x mulScreen x lum^expScreen + glow x "
               "mulGlow x lum^expGlow. "
               "Replaces the frame with that sum; given a picture instead of the frame "
               "it is a backdrop.",
               "fx/glow.txt, fx/backdrop.txt, fx/starfield.txt, fx/blank.txt",
               {
                   {"textureIn", "texture", "",
                    "the source: \"screen\" or an empty name for the frame so far, "
                    "else a picture or target"},
                   {"limitSub", "float", "",
                    "brightness threshold subtracted from every channel: only what is "
                    "brighter glows"},
                   {"limitMul", "float", "", "gain of the bright part after the threshold"},
                   {"limitExp", "float", "",
                    "power of the source's luminance that weighs the bright part; "
                    "higher keeps only the brightest"},
                   {"glowFactor", "float", "",
                    "weight of each blur tap; 0.25 averages the four taps, more "
                    "brightens the glow with each pass"},
                   {"loops", "int", "6", "blur passes; an even number keeps the glow upright"},
                   {"blurSize", "float", "", "blur radius of the last pass, in pixels of the 256 x 256 picture"},
                   {"expScreen", "float", "",
                    "power of the source's luminance in the sum; 0 keeps the source as "
                    "it is"},
                   {"expGlow", "float", "", "power of the glow's luminance in the sum"},
                   {"mulScreen", "float", "", "gain of the source in the sum; 0 leaves the glow alone"},
                   {"mulGlow", "float", "", "gain of the glow in the sum"},
               }});
  // layer gives layer i element i of each array. Its cameraPos and cameraLookAt rows are its own,
  // and there is no setCamera row.
  r.push_back({"layer",
               "Lays textured quadrilaterals (layers) over the frame one after "
               "another, element i of each array "
               "describing layer i: placed, with its own corners, colour, opacity and "
               "blend mode. Each layer is drawn "
               "alone in the 16-bit off-screen buffer, then composited with a copy of "
               "the frame taken just before it "
               "(the four blend modes flip that copy upside down). Used for fades and "
               "crossfades.",
               "fx/crossfade.txt, fx/fade.txt",
               {
                   {"numLayers", "int", "", "how many layers are drawn this frame"},
                   {"clearScreen", "int", "", "not 0: clears the frame to black before the first layer"},
                   {"cameraPos", "vec3", "",
                    "camera position written into the camera, used by layers with "
                    "layer3D set"},
                   {"cameraLookAt", "vec3", "", "camera look-at point, used by layers with layer3D set"},
                   {"layerPos", "vec3", "", "move of layer i, applied as (x, -y, z)"},
                   {"layerScale", "vec3", "", "scale of layer i"},
                   {"layerRot", "vec3", "", "turn of layer i about X, then Y, then Z, in degrees"},
                   {"layerBL", "vec3", "", "bottom-left corner of layer i; (-1, -1, 0) is the frame's corner"},
                   {"layerBR", "vec3", "", "bottom-right corner of layer i"},
                   {"layerTL", "vec3", "", "top-left corner of layer i"},
                   {"layerTR", "vec3", "", "top-right corner of layer i"},
                   {"layerBlendMode", "int", "",
                    "0 normal, 1 multiply, 2 screen, 3 add, 4 subtract; other values "
                    "draw nothing"},
                   {"layerColor", "vec3", "", "colour layer i's picture is multiplied by"},
                   {"layerAlpha", "float", "", "opacity of layer i, 0 to 1"},
                   {"layerClear", "int", "", "not 0: clears the frame to black before layer i"},
                   {"layerTexture", "texture", "",
                    "picture of layer i: textureLoad, textureMake, or a render target "
                    "such as \"in0\""},
                   {"layer3D", "int", "",
                    "not 0: layer i is placed in the camera's perspective; 0 in screen "
                    "space (-1 to 1)"},
               }});
  // bumpheight has a single variable, textureIn.
  r.push_back({"bumpheight",
               "Turns a picture into a bump picture on the GPU every frame: "
               "luminance becomes the height (blue), the "
               "luminance differences four pixels apart the slopes (red, "
               "green, around one half). Replaces the frame; "
               "its \"out\" target usually feeds a later section's "
               "textureMeshBumpHeight.",
               "fx/bump.txt",
               {
                   {"textureIn", "texture", "",
                    "the picture made into bumps, usually an \"in\" target "
                    "such as \"in0\""},
               }});
  // box repeats curvex's join and text under another code and sample file.
  r.push_back(
      {"box", curveLineDraws, "fx/lattice.txt", join({&curveLine, &cameraBlock, &phongSurface, &meshPlacement})});
  // breaker's own group follows cameraBlock and particleSwarm; several of its names are listed as
  // required but without effect.
  const Group breakerOwn = {
      {"particleAlpha", "float", "", "opacity of all sprites"},
      {"meshBreaker", "mesh", "", "must exist; not drawn"},
      {"useMeshBreaker", "int", "", "must exist; no effect"},
      {"useGenBreaker", "int", "", "must exist; no effect"},
      {"drawBreakerParticles", "int", "", "not 0: the attractors are drawn as sprites too"},
      {"breakerPos", "vec3", "", "move of the attractor cross (before it is scaled by 30)"},
      {"breakerCen", "vec3", "", "the point of the cross it turns about"},
      {"breakerRot", "vec3", "", "turn of the cross about X, then Y, then Z, in radians"},
  };
  // breaker joins neither phongSurface nor materialLights, in line with its text's "No mesh
  // surface".
  r.push_back({"breaker",
               "A cloud of particles (the points of meshParticles) swirling "
               "around 100 attractors laid out as a "
               "cross: pushed away close in, pulled in from farther out, "
               "turned about each attractor. Particles and, "
               "with drawBreakerParticles, the attractors are sprites sorted "
               "back to front. No mesh surface; draws "
               "over the frame.",
               "fx/swirl.txt", join({&cameraBlock, &particleSwarm, &breakerOwn})});
  // projectioner adds light aiming and projected pictures to the full sorver lists. lightLookAt
  // and lightProjection are arrays by light, like the materialLights entries.
  const Group projectionerOwn = {
      {"renderingMode", "int", "0",
       "0: the projected pictures alone, in the lights' colours; 1: each "
       "picture times the surfaces lit by that light through their material"},
      {"lightLookAt", "vec3", "", "the point light l (element l) is aimed at"},
      {"lightProjection", "texture", "", "the picture light l (element l) projects"},
  };
  // projectioner's join is sorver's with projectionerOwn added last, so its lightPos and
  // lightColor rows come from materialLights.
  r.push_back({"projectioner",
               "The lathe surfaces of sorver, lit by slide projectors: each "
               "light (at most four) throws its picture "
               "lightProjection from lightPos towards lightLookAt, with "
               "shadows from a depth map. Each light's "
               "picture goes into the targets valokuva0-3 (projected) and "
               "bumpkuva0-3 (material-lit), and the frame "
               "is their sum, with a sprite at each light. Replaces the frame.",
               "fx/projected.txt", join({&latheSetUp, &cameraBlock, &materialLights, &latheFrame, &projectionerOwn})});
  return r;
}

// Codes whose own entries come after a shared group keep the last entry of a
// name: the code's own meaning wins.
const VariableMeaning* lastNamed(const EffectReference& reference, const std::string& name) {
  // Scans every entry and keeps overwriting found, so the last entry of a name wins; the result is
  // null when no entry has the name.
  const VariableMeaning* found = nullptr;
  for (const VariableMeaning& v : reference.variables) {
    if (name == v.name) found = &v;
  }
  return found;
}

// The start of what a code draws, up to its first full stop or a colon that
// ends a clause.
std::string summary(const char* text) {
  std::string s = text;
  // The text ends at the first ". " or at the first ": " found from index 30 on, whichever comes
  // first. When neither is found, both are npos and the whole text is kept. For example,
  // latheDraws has its ": " at index 39 and gives "Lathe surfaces (vases, columns, towers)", while
  // the colon of "Post-processing:" in glow's text, at index 15, is passed over.
  size_t end = std::min(s.find(". "), s.find(": ", 30));
  return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

const std::vector<EffectReference>& effectReferences() {
  // Built on first call and kept for the process; a function-local static is initialised only
  // once, even when first calls are concurrent.
  static const std::vector<EffectReference> references = [] {
    std::vector<EffectReference> all = buildReferences();
    // One row per name: a later entry (the code's own) replaces the shared one.
    for (EffectReference& r : all) {
      Group kept;
      for (const VariableMeaning& v : r.variables) {
        // An entry is kept only when lastNamed points at that very entry. Each name therefore
        // keeps its last row, at that row's place in the join.
        if (lastNamed(r, v.name) == &v) kept.push_back(v);
      }
      r.variables = kept;
    }
    return all;
  }();
  return references;
}

const EffectReference* findEffectReference(const std::string& code) {
  // Linear search in listing order; the result is null for a code with no entry. Codes that share
  // a text, such as curvex and box, still have entries of their own.
  for (const EffectReference& r : effectReferences()) {
    if (code == r.code) return &r;
  }
  return nullptr;
}

const VariableMeaning* findVariableMeaning(const std::string& code, const std::string& name) {
  const EffectReference* r = findEffectReference(code);
  // After deduplication lastNamed finds the one row of the name; the result is null when either
  // the code or the name is unknown.
  return r ? lastNamed(*r, name) : nullptr;
}

std::string describeEffectText(const EffectReference& r) {
  // Layout: the code, the draws text, one line per variable with its type and name padded to a
  // common column, then the preset and the sample files where present.
  std::string out = std::string(r.code) + "\n\n" + r.draws + "\n\n";
  size_t width = 0;
  for (const VariableMeaning& v : r.variables)
    width = std::max(width, std::string(v.name).size() + std::string(v.type).size() + 1);
  for (const VariableMeaning& v : r.variables) {
    std::string head = std::string(v.type) + " " + v.name;
    out += "  " + head + std::string(width - head.size() + 2, ' ') + v.meaning;
    // preset and samples are C strings; testing the first character skips the empty ones.
    if (*v.preset) out += std::string(" (preset ") + v.preset + ")";
    out += "\n";
  }
  if (*r.samples) out += std::string("\nIn the sample production: ") + r.samples + "\n";
  return out;
}

std::string effectCodeListText() {
  std::string out = "effect codes (quorin --describe CODE for its variables):\n";
  for (const EffectReference& r : effectReferences()) {
    std::string code = r.code;
    // Codes shorter than 14 characters are padded to column 14 (sorverBreak, 11 long, gets 3
    // spaces), and longer ones get one space. The summary of the draws text follows.
    out += "  " + code + std::string(code.size() < 14 ? 14 - code.size() : 1, ' ') + summary(r.draws) + "\n";
  }
  return out;
}

std::string effectReferenceMarkdown() {
  std::string out;
  for (const EffectReference& r : effectReferences()) {
    out += std::string("## ") + r.code + "\n\n" + r.draws + "\n\n";
    out += "| Variable | Type | Preset | Meaning |\n|---|---|---|---|\n";
    for (const VariableMeaning& v : r.variables) {
      // Each code becomes a level-two heading, its draws text and a four-column table of name,
      // type, preset and meaning; an empty preset leaves its cell empty.
      out += std::string("| `") + v.name + "` | " + v.type + " | " + v.preset + " | " + v.meaning + " |\n";
    }
    out += "\n";
    // Unlike the plain listing, this sample line ends with a full stop and a blank line.
    if (*r.samples) out += std::string("In the sample production: ") + r.samples + ".\n\n";
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out + "\n";
}
