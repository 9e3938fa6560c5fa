/*
 * Fills the table one function at a time, stopping at the first name the loader cannot find.
 */
#include "engine/render/gl/GlApi.h"

namespace bs {

std::string GlApi::load(GlGetProc getProc) {
#define BS_GL_LOAD(UPPER, Name)                                     \
  Name = reinterpret_cast<PFNGL##UPPER##PROC>(getProc("gl" #Name)); \
  if (!Name) return "gl" #Name;
  BS_GL_FUNCTIONS(BS_GL_LOAD)
#undef BS_GL_LOAD
  return "";
}

}  // namespace bs
