#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Meshes.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlApi.h"
#include "engine/services/Quality.h"

namespace bs {

class Font;
class ModelLibrary;

// Draws a DrawList with OpenGL ES 3 (the subset WebGL 2 also has), or OpenGL 3.3 core where the
// platform has no ES. The caller owns the context and makes it current first.
//
// The 3D view is drawn into an off-screen target of the output size times the quality's
// resolution scale, multisampled as the quality asks (up to what the driver allows), then
// resolved and stretched onto the output; the user interface is drawn on top at full
// resolution. A list laid out for a screen of another shape than the output is fitted inside it
// (fitScreen), with black bars outside. Each batch is one instanced draw of a mesh kept per
// primitive and level of detail; the whole user interface is one draw.
class GlRenderer {
 public:
  // Throws std::runtime_error when a function is missing or a shader does not build.
  GlRenderer(GlGetProc getProc, bool es, const Font* font);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws into the default framebuffer of `output` pixels.
  void draw(const DrawList& list, glm::ivec2 output, const QualityPreset& quality);
  // The default framebuffer as drawn, rows top first, alpha opaque.
  Picture readPixels(glm::ivec2 output);

  // Draw calls of the last draw (the blits that present the view not counted).
  std::size_t drawCalls() const { return drawCalls_; }
  // Triangles of the last draw, user interface included.
  std::size_t triangles() const { return triangles_; }
  // GL version and renderer, for the log.
  std::string description() const;
  // The multisampling the view is drawn with now (0: none).
  int samples() const { return target_.samples; }

 private:
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
  };
  struct Target {
    glm::ivec2 size{0};
    int samples = -1;
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
  };

  GLuint program(const char* vertex, const char* fragment);
  Mesh upload(const MeshData& data);
  void releaseMesh(Mesh& m);
  void buildMeshes();
  void buildSea();
  // Uploads the library's models when it is not the one already uploaded.
  void useModels(const ModelLibrary* models);
  void drawSky(const DrawList& list);
  void drawSea(const DrawList& list);
  void ensureTarget(glm::ivec2 size, int samples);
  void releaseTarget();
  void drawShapes(const DrawList& list);
  void drawUi(const DrawList& list, glm::vec2 screen);

  GlApi gl_;
  bool es_;
  GLuint shapeProgram_ = 0, uiProgram_ = 0;
  GLuint skyProgram_ = 0, seaProgram_ = 0, skyVao_ = 0;
  GLint uViewProj_ = -1, uLight_ = -1, uEye_ = -1, uFog_ = -1, uFogFar_ = -1;
  GLint uSky_ = -1;
  GLint uKey_ = -1;
  GLint uStorm_ = -1;
  GLint uScreen_ = -1, uAtlas_ = -1;
  // The sky's and the sea's uniforms, looked up once when their programs are made (in a browser
  // each lookup is a call into the page's script).
  struct SkyUniforms {
    GLint inverseViewProj = -1, eye = -1, horizon = -1, zenith = -1, sun = -1, sunColor = -1,
          storm = -1;
  } sky_;
  struct SeaUniforms {
    GLint viewProj = -1, eye = -1, level = -1, time = -1, height = -1, waves = -1, glint = -1,
          light = -1, sun = -1, near = -1, deep = -1, fog = -1, fogFar = -1, sunColor = -1,
          storm = -1;
  } sea_;
  std::vector<Mesh> meshes_;       // the primitives, by kind and level of detail
  std::vector<Mesh> modelMeshes_;  // the uploaded library's models, by index
  std::vector<Mesh> seaMeshes_;    // the sea's grid at each level of detail
  const ModelLibrary* modelsUploaded_ = nullptr;
  GLuint instanceBuffer_ = 0;
  GLuint uiVao_ = 0, uiBuffer_ = 0, atlas_ = 0;
  Target target_;
  int maxSamples_ = 0;
  std::size_t drawCalls_ = 0;
  std::size_t triangles_ = 0;
};

}  // namespace bs
