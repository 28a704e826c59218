// The extension entry points, and pieces of the GPU start-up that tests reach
// directly. Only render/ and its tests include this; everyone else goes
// through the functions of render/gpu.h and render/targets.h.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "render/gpu.h"

struct GpuEntryPoints {
  // ARB_vertex_program / ARB_fragment_program
  PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
  PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
  PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
  PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
  // ARB_multitexture
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  // EXT_framebuffer_object
  PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
  PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
  PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT = nullptr;
  PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT = nullptr;
  PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
};

extern GpuEntryPoints gpuEntryPoints;

using ProcLookup = void* (*)(const char* name);

// True when name is one of the space-separated words of extensions.
bool hasExtension(const char* extensions, const char* name);

// Checks the required extensions against the extension string, then fetches
// every entry point into state through lookup. Returns what is missing
// ("OpenGL extension GL_...", "OpenGL entry point gl..."), or "" when all is there.
std::string loadEntryPoints(GpuEntryPoints& state, const char* extensions, ProcLookup lookup);

// Compiles one program into a new program name, which stays bound to target.
// The steps go to the debug output; a failed compile is also told on stderr.
void compileProgram(const char* name, GLenum target, const char* text, GLuint* programId);

// Compiles the 22 programs into gpu, in the order of the pair list.
void compileAllPrograms();
