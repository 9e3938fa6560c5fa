/*
 * Keeps one list of GL functions and expands it twice: here into the members of GlApi, and in
 * GlApi::load into the code that looks each one up. The two therefore cannot drift apart. A GlApi
 * starts with null pointers, so load must run and return an empty string before a call goes
 * through the table. GL_GLES_PROTOTYPES is set to 0 ahead of the GL header so that it declares
 * only types and constants, with no functions that would have to be linked.
 */
#pragma once

// The OpenGL ES 3 functions the renderer uses, loaded at run time through the platform's
// function loader. The same calls exist in desktop OpenGL 3.3 core, so one table serves an ES 3
// context and a 3.3 core one; and the renderer links no GL library itself.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// Each row gives a name twice because the preprocessor cannot change case: the first spelling
// builds the pointer type, the second the member and the string looked up. X(CREATESHADER,
// CreateShader) becomes the type PFNGLCREATESHADERPROC, the member CreateShader and the lookup of
// "glCreateShader". To use another GL function, add a row here and nothing else; each row but the
// last ends in a backslash, or the list is cut short. Every row is required, since load fails on
// one that is missing.
#define BS_GL_FUNCTIONS(X)                                          \
  X(GETSTRING, GetString)                                           \
  X(GETINTEGERV, GetIntegerv)                                       \
  X(GETERROR, GetError)                                             \
  X(VIEWPORT, Viewport)                                             \
  X(CLEARCOLOR, ClearColor)                                         \
  X(CLEAR, Clear)                                                   \
  X(ENABLE, Enable)                                                 \
  X(DISABLE, Disable)                                               \
  X(BLENDFUNCSEPARATE, BlendFuncSeparate)                           \
  X(DEPTHMASK, DepthMask)                                           \
  X(DEPTHFUNC, DepthFunc)                                           \
  X(CREATESHADER, CreateShader)                                     \
  X(SHADERSOURCE, ShaderSource)                                     \
  X(COMPILESHADER, CompileShader)                                   \
  X(GETSHADERIV, GetShaderiv)                                       \
  X(GETSHADERINFOLOG, GetShaderInfoLog)                             \
  X(DELETESHADER, DeleteShader)                                     \
  X(CREATEPROGRAM, CreateProgram)                                   \
  X(ATTACHSHADER, AttachShader)                                     \
  X(LINKPROGRAM, LinkProgram)                                       \
  X(GETPROGRAMIV, GetProgramiv)                                     \
  X(GETPROGRAMINFOLOG, GetProgramInfoLog)                           \
  X(DELETEPROGRAM, DeleteProgram)                                   \
  X(USEPROGRAM, UseProgram)                                         \
  X(GETUNIFORMLOCATION, GetUniformLocation)                         \
  X(UNIFORMMATRIX4FV, UniformMatrix4fv)                             \
  X(UNIFORM3FV, Uniform3fv)                                         \
  X(UNIFORM3F, Uniform3f)                                           \
  X(UNIFORM2F, Uniform2f)                                           \
  X(UNIFORM1F, Uniform1f)                                           \
  X(UNIFORM1I, Uniform1i)                                           \
  X(GENVERTEXARRAYS, GenVertexArrays)                               \
  X(BINDVERTEXARRAY, BindVertexArray)                               \
  X(DELETEVERTEXARRAYS, DeleteVertexArrays)                         \
  X(GENBUFFERS, GenBuffers)                                         \
  X(BINDBUFFER, BindBuffer)                                         \
  X(BUFFERDATA, BufferData)                                         \
  X(DELETEBUFFERS, DeleteBuffers)                                   \
  X(VERTEXATTRIBPOINTER, VertexAttribPointer)                       \
  X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)               \
  X(VERTEXATTRIBDIVISOR, VertexAttribDivisor)                       \
  X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)                   \
  X(DRAWARRAYS, DrawArrays)                                         \
  X(DRAWELEMENTS, DrawElements)                                     \
  X(GENTEXTURES, GenTextures)                                       \
  X(BINDTEXTURE, BindTexture)                                       \
  X(TEXIMAGE2D, TexImage2D)                                         \
  X(TEXPARAMETERI, TexParameteri)                                   \
  X(DELETETEXTURES, DeleteTextures)                                 \
  X(ACTIVETEXTURE, ActiveTexture)                                   \
  X(PIXELSTOREI, PixelStorei)                                       \
  X(GENFRAMEBUFFERS, GenFramebuffers)                               \
  X(BINDFRAMEBUFFER, BindFramebuffer)                               \
  X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)               \
  X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                 \
  X(DELETEFRAMEBUFFERS, DeleteFramebuffers)                         \
  X(GENRENDERBUFFERS, GenRenderbuffers)                             \
  X(BINDRENDERBUFFER, BindRenderbuffer)                             \
  X(RENDERBUFFERSTORAGEMULTISAMPLE, RenderbufferStorageMultisample) \
  X(DELETERENDERBUFFERS, DeleteRenderbuffers)                       \
  X(BLITFRAMEBUFFER, BlitFramebuffer)                               \
  X(READPIXELS, ReadPixels)

namespace bs {

// Looks a GL function up by name; null when there is none.
using GlGetProc = void* (*)(const char* name);

// The pointers belong to the context they were loaded for and are plain values, so copying the
// table is cheap and nothing has to be released. After a failed load the members before the
// missing one are set and the rest are still null.
struct GlApi {
// Expands a row to a declaration such as PFNGLCLEARPROC Clear = nullptr. The macro is undefined
// straight after use so that it does not leak into files that include this one.
#define BS_GL_MEMBER(UPPER, Name) PFNGL##UPPER##PROC Name = nullptr;
  BS_GL_FUNCTIONS(BS_GL_MEMBER)
#undef BS_GL_MEMBER

  // Fills the table; returns the name of the first function that is missing, or "".
  std::string load(GlGetProc getProc);
};

}  // namespace bs
