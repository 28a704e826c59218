/*
 * Checks the GL extensions the renderer needs, fetches their entry points into gpuEntryPoints and
 * compiles the ARB programs. It also wraps binding programs, setting their environment parameters
 * and choosing texture units. initGpu must run first with a current context, since every other
 * call goes through the fetched pointers. Compile steps are logged through platform::debugOutput,
 * and failed loads are also printed to stderr. gpu holds the compiled program ids and the phong
 * parameter values.
 */
#include "render/gpu.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/platform.h"
#include "render/gpu_internal.h"
#include "runtime/files/fatal.h"

GpuState gpu;
GpuEntryPoints gpuEntryPoints;

namespace {

// Checked in this order by loadEntryPoints; the first one absent is named in the message.
const char* const requiredExtensions[] = {
    "GL_ARB_vertex_program",
    "GL_ARB_fragment_program",
    "GL_ARB_multitexture",
    "GL_EXT_framebuffer_object",
};

// The error glGetError returned, and the driver's program error position, which is -1 when it
// reports none.
struct StepReport {
  GLenum error;
  GLint position;
};

// One diagnostic line: the GL error text, then, when the driver reports an
// error position, the position and at most 20 characters of the text there.
StepReport reportStep(const char* text, const char* positionFormat) {
  // glGetError also clears the error, so each step reports only what happened since the previous
  // report.
  StepReport report{glGetError(), -1};
  const GLubyte* errorText = gluErrorString(report.error);
  std::string line = errorText ? reinterpret_cast<const char*>(errorText) : "unknown error";
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &report.position);
  if (report.position != -1) {
    char position[32];
    std::snprintf(position, sizeof position, positionFormat, static_cast<int>(report.position));
    line += position;
    size_t length = std::strlen(text);
    // A position of 5 in a text of 12 characters appends the last 7; a position at or past the end
    // appends nothing.
    if (report.position >= 0 && static_cast<size_t>(report.position) < length) {
      size_t start = static_cast<size_t>(report.position);
      line.append(text + start, std::min<size_t>(20, length - start));
    }
  }
  line += "\n";
  platform::debugOutput(line);
  return report;
}

}  // namespace

bool hasExtension(const char* extensions, const char* name) {
  if (!extensions || !name || !*name) return false;
  size_t length = std::strlen(name);
  // Only whole space-separated names match: searching "GL_ARB_multitexture_x GL_ARB_multitexture"
  // rejects the first hit because an underscore follows it, resumes one character later, and
  // accepts the second.
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    bool startsWord = at == extensions || at[-1] == ' ';
    bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Returns an empty string when every extension and entry point is found, else a phrase naming the
// first one missing.
std::string loadEntryPoints(GpuEntryPoints& state, const char* extensions, ProcLookup lookup) {
  for (const char* extension : requiredExtensions) {
    if (!hasExtension(extensions, extension)) return std::string("OpenGL extension ") + extension;
  }
  // A driver may hand out a stub for any name; the extension check above is
  // what proves the entry points real, this one catches the absent ones.
  const char* missing = nullptr;
  // After the first miss the remaining fetches are skipped, so missing keeps that first name; each
  // pointer is cast to its slot's own type.
  auto fetch = [&](auto& slot, const char* name) {
    if (missing) return;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
    if (!slot) missing = name;
  };
  fetch(state.glGenProgramsARB, "glGenProgramsARB");
  fetch(state.glBindProgramARB, "glBindProgramARB");
  fetch(state.glProgramStringARB, "glProgramStringARB");
  fetch(state.glProgramEnvParameter4fvARB, "glProgramEnvParameter4fvARB");
  fetch(state.glActiveTextureARB, "glActiveTextureARB");
  fetch(state.glGenFramebuffersEXT, "glGenFramebuffersEXT");
  fetch(state.glBindFramebufferEXT, "glBindFramebufferEXT");
  fetch(state.glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
  fetch(state.glBindRenderbufferEXT, "glBindRenderbufferEXT");
  fetch(state.glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
  fetch(state.glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
  fetch(state.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
  fetch(state.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
  return missing ? std::string("OpenGL entry point ") + missing : std::string();
}

void initGpu() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  std::string missing = loadEntryPoints(gpuEntryPoints, extensions, platform::glProcAddress);
  if (!missing.empty()) {
    // Every effect draws with these; going on would only crash later.
    fatalError("ERROR", "The graphics driver does not offer the " + missing + ", which this program needs. Quit.",
               -1);
  }
  // Programs are compiled only after the pointers are in place, since compileProgram calls through
  // them.
  compileAllPrograms();
}

void compileProgram(const char* name, GLenum target, const char* text, GLuint* programId) {
  platform::debugOutput(std::string("START compiling ") + name + "\n");
  // Each call is followed by reportStep, so an error from generating or binding is read and
  // cleared there instead of being blamed on the load.
  gpuEntryPoints.glGenProgramsARB(1, programId);
  reportStep(text, ", pos %d");
  gpuEntryPoints.glBindProgramARB(target, *programId);
  reportStep(text, ", pos %d");
  gpuEntryPoints.glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)),
                                    text);
  // The trailing colon and space put the excerpt of program text straight after the position.
  StepReport load = reportStep(text, ", pos %d: ");
  platform::debugOutput(std::string("END compiling ") + name + "\n");

  // The debug output is off in a normal run; a broken program must still be seen.
  if (load.error != GL_NO_ERROR || load.position != -1) {
    const GLubyte* driverText = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
    std::fprintf(stderr, "GPU program \"%s\" does not compile, error position %d: %s\n", name,
                 static_cast<int>(load.position), driverText ? reinterpret_cast<const char*>(driverText) : "");
    size_t length = std::strlen(text);
    if (load.position >= 0 && static_cast<size_t>(load.position) < length) {
      std::fprintf(stderr, "  at: %.20s\n", text + load.position);
    }
  }
}

void bindPrograms(GLuint vertexProgram, GLuint fragmentProgram) {
  // Both targets are enabled together, since a pair is always used as one.
  glEnable(GL_VERTEX_PROGRAM_ARB);
  glEnable(GL_FRAGMENT_PROGRAM_ARB);
  gpuEntryPoints.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, vertexProgram);
  gpuEntryPoints.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, fragmentProgram);
}

void unbindPrograms() {
  glDisable(GL_VERTEX_PROGRAM_ARB);
  glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

void setVertexParameter(int index, const float value[4]) {
  gpuEntryPoints.glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(index), value);
}

void setVertexParameter(int index, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  setVertexParameter(index, value);
}

void setFragmentParameter(int index, const float value[4]) {
  gpuEntryPoints.glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(index), value);
}

void setFragmentParameter(int index, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  setFragmentParameter(index, value);
}

// The unit enums are consecutive, so unit 2 becomes GL_TEXTURE0_ARB + 2, which is GL_TEXTURE2_ARB.
void selectTextureUnit(int unit) { gpuEntryPoints.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit)); }

// No GL call is made here; only the values held in gpu change.
void resetPhongParameters() {
  const float specular[4] = {1.5f, 1.4f, 1.1f, 1.0f};
  std::copy(specular, specular + 4, gpu.phongSpecular);
  // The last two shading values stay as the previous effect left them.
  gpu.phongShading[0] = 4.0f;
  gpu.phongShading[1] = 0.995f;
  const float surface[4] = {2.0f, 0.15f, 0.01f, 0.0f};
  std::copy(surface, surface + 4, gpu.phongSurface);
}
