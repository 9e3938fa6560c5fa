#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

#include "engine/render/Font.h"

namespace bs {
namespace {

constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Ambient plus one directional light; emissive shapes show their colour as it is. Far things
// fade into the background colour.
constexpr const char* kShapeFragment = R"(
uniform vec3 uLight;
uniform float uEmissive;
uniform vec3 uEye;
uniform vec3 uFog;
uniform float uFogFar;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float lit = 0.4 + 0.6 * max(dot(n, uLight), 0.0);
  vec3 color = vColor.rgb * mix(lit, 1.0, uEmissive);
  float fog = clamp((length(vWorld - uEye) - 0.5 * uFogFar) / (0.5 * uFogFar), 0.0, 1.0);
  fragColor = vec4(mix(color, uFog, 0.7 * fog), vColor.a);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

std::size_t meshIndex(ShapeKind kind, int lod) {
  return static_cast<std::size_t>(kind) * kLodLevels + static_cast<std::size_t>(lod);
}

const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GlRenderer::GlRenderer(GlGetProc getProc, bool es, const Font* font) : es_(es) {
  if (const std::string missing = gl_.load(getProc); !missing.empty()) {
    throw std::runtime_error("OpenGL function " + missing + " is missing");
  }
  shapeProgram_ = program(kShapeVertex, kShapeFragment);
  uViewProj_ = gl_.GetUniformLocation(shapeProgram_, "uViewProj");
  uLight_ = gl_.GetUniformLocation(shapeProgram_, "uLight");
  uEmissive_ = gl_.GetUniformLocation(shapeProgram_, "uEmissive");
  uEye_ = gl_.GetUniformLocation(shapeProgram_, "uEye");
  uFog_ = gl_.GetUniformLocation(shapeProgram_, "uFog");
  uFogFar_ = gl_.GetUniformLocation(shapeProgram_, "uFogFar");
  uiProgram_ = program(kUiVertex, kUiFragment);
  uScreen_ = gl_.GetUniformLocation(uiProgram_, "uScreen");
  uAtlas_ = gl_.GetUniformLocation(uiProgram_, "uAtlas");
  gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

  gl_.GenBuffers(1, &instanceBuffer_);
  buildMeshes();

  gl_.GenVertexArrays(1, &uiVao_);
  gl_.GenBuffers(1, &uiBuffer_);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          offset(offsetof(UiVertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          offset(offsetof(UiVertex, uv)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          offset(offsetof(UiVertex, color)));
  gl_.BindVertexArray(0);

  // The font atlas; without a font, one solid texel so that rectangles still draw.
  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t solid = 255;
  const int side = font ? Font::kAtlasSize : 1;
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font ? font->atlas().data() : &solid);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlRenderer::~GlRenderer() {
  releaseTarget();
  for (Mesh& m : meshes_) {
    gl_.DeleteVertexArrays(1, &m.vao);
    gl_.DeleteBuffers(1, &m.vertices);
    gl_.DeleteBuffers(1, &m.indices);
  }
  gl_.DeleteBuffers(1, &instanceBuffer_);
  gl_.DeleteVertexArrays(1, &uiVao_);
  gl_.DeleteBuffers(1, &uiBuffer_);
  gl_.DeleteTextures(1, &atlas_);
  gl_.DeleteProgram(shapeProgram_);
  gl_.DeleteProgram(uiProgram_);
}

std::string GlRenderer::description() const {
  auto text = [&](GLenum name) {
    const GLubyte* s = gl_.GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

GLuint GlRenderer::program(const char* vertex, const char* fragment) {
  const std::string header =
      es_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  // Throws with the driver's log, and lets the shader or program go, unless it reached `status`.
  auto require = [](GLuint id, GLenum status, auto getStatus, auto getLog, auto release,
                    const char* failure) {
    GLint ok = 0;
    getStatus(id, status, &ok);
    if (ok) return;
    char log[1024] = {};
    getLog(id, sizeof log, nullptr, log);
    release(id);
    throw std::runtime_error(failure + std::string(log));
  };
  auto compile = [&](GLenum type, const char* body) {
    const std::string source = header + body;
    const char* text = source.c_str();
    const GLuint shader = gl_.CreateShader(type);
    gl_.ShaderSource(shader, 1, &text, nullptr);
    gl_.CompileShader(shader);
    require(shader, GL_COMPILE_STATUS, gl_.GetShaderiv, gl_.GetShaderInfoLog, gl_.DeleteShader,
            "shader does not compile: ");
    return shader;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint p = gl_.CreateProgram();
  gl_.AttachShader(p, vs);
  gl_.AttachShader(p, fs);
  gl_.LinkProgram(p);
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  require(p, GL_LINK_STATUS, gl_.GetProgramiv, gl_.GetProgramInfoLog, gl_.DeleteProgram,
          "shaders do not link: ");
  return p;
}

void GlRenderer::buildMeshes() {
  for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Cylinder, ShapeKind::Cone,
                         ShapeKind::Plane}) {
    for (int lod = 0; lod < lodCount(kind); ++lod) {
      const MeshData data = buildMesh(kind, lod);
      Mesh& m = meshes_[meshIndex(kind, lod)];
      gl_.GenVertexArrays(1, &m.vao);
      gl_.GenBuffers(1, &m.vertices);
      gl_.GenBuffers(1, &m.indices);
      gl_.BindVertexArray(m.vao);
      gl_.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
      gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
      gl_.EnableVertexAttribArray(0);
      gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), offset(0));
      gl_.EnableVertexAttribArray(1);
      gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              offset(3 * sizeof(float)));
      gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
      gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
      for (GLuint a = 2; a <= 6; ++a) {
        gl_.EnableVertexAttribArray(a);
        gl_.VertexAttribDivisor(a, 1);
      }
      m.count = static_cast<GLsizei>(data.indices.size());
    }
  }
  gl_.BindVertexArray(0);
}

void GlRenderer::releaseTarget() {
  gl_.DeleteFramebuffers(1, &target_.fbo);
  gl_.DeleteRenderbuffers(1, &target_.color);
  gl_.DeleteRenderbuffers(1, &target_.depth);
  gl_.DeleteFramebuffers(1, &target_.resolveFbo);
  gl_.DeleteRenderbuffers(1, &target_.resolveColor);
  target_ = {};
}

void GlRenderer::ensureTarget(glm::ivec2 size, int samples) {
  samples = std::clamp(samples, 0, maxSamples_);
  if (target_.size == size && target_.samples == samples) return;
  releaseTarget();
  auto attach = [&](GLuint& fbo, GLuint& color, GLuint* depth, int n) {
    gl_.GenFramebuffers(1, &fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.GenRenderbuffers(1, &color);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, color);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) {
      gl_.GenRenderbuffers(1, depth);
      gl_.BindRenderbuffer(GL_RENDERBUFFER, *depth);
      gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, size.x, size.y);
      gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    }
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      throw std::runtime_error("the off-screen view target is incomplete");
    }
  };
  attach(target_.fbo, target_.color, &target_.depth, samples);
  if (samples > 0) attach(target_.resolveFbo, target_.resolveColor, nullptr, 0);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  target_.size = size;
  target_.samples = samples;
}

void GlRenderer::draw(const DrawList& list, glm::ivec2 output, const QualityPreset& quality) {
  output = glm::max(output, glm::ivec2(1));
  const float scale = std::clamp(quality.resolutionScale, 0.1f, 2.0f);
  const glm::ivec2 view =
      glm::max(glm::ivec2(glm::round(glm::vec2(output) * scale)), glm::ivec2(1));
  ensureTarget(view, quality.multisampling);
  drawCalls_ = 0;

  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  gl_.Viewport(0, 0, view.x, view.y);
  gl_.ClearColor(list.background.r, list.background.g, list.background.b, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawShapes(list);

  GLuint source = target_.fbo;
  if (target_.samples > 0) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
    gl_.BlitFramebuffer(0, 0, view.x, view.y, 0, 0, view.x, view.y, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    source = target_.resolveFbo;
  }
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl_.BlitFramebuffer(0, 0, view.x, view.y, 0, 0, output.x, output.y, GL_COLOR_BUFFER_BIT,
                      view == output ? GL_NEAREST : GL_LINEAR);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, output.x, output.y);
  drawUi(list, output);
}

void GlRenderer::drawShapes(const DrawList& list) {
  if (list.batches.empty()) return;
  std::vector<ShapeInstance> all;
  all.reserve(list.shapeCount);
  for (const ShapeBatch* b : list.batches)
    all.insert(all.end(), b->instances.begin(), b->instances.end());
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ShapeInstance)),
                 all.data(), GL_STREAM_DRAW);

  gl_.UseProgram(shapeProgram_);
  const glm::mat4 viewProj = list.projection * list.view;
  gl_.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(uLight_, 1, glm::value_ptr(list.lightDirection));
  gl_.Uniform3fv(uEye_, 1, glm::value_ptr(list.cameraPosition));
  const glm::vec3 fog(list.background.r, list.background.g, list.background.b);
  gl_.Uniform3fv(uFog_, 1, glm::value_ptr(fog));
  gl_.Uniform1f(uFogFar_, list.farPlane);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Disable(GL_CULL_FACE);

  std::size_t first = 0;
  for (const ShapeBatch* b : list.batches) {
    if (b->transparent) {
      gl_.Enable(GL_BLEND);
      gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl_.DepthMask(GL_FALSE);
    } else {
      gl_.Disable(GL_BLEND);
      gl_.DepthMask(GL_TRUE);
    }
    gl_.Uniform1f(uEmissive_, b->emissive ? 1.0f : 0.0f);
    const Mesh& m = meshes_[meshIndex(b->kind, b->lod)];
    gl_.BindVertexArray(m.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = first * sizeof(ShapeInstance);
    for (GLuint c = 0; c < 4; ++c) {
      gl_.VertexAttribPointer(
          2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
          offset(base + offsetof(ShapeInstance, model) + c * sizeof(glm::vec4)));
    }
    gl_.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                            offset(base + offsetof(ShapeInstance, color)));
    gl_.DrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(b->instances.size()));
    ++drawCalls_;
    first += b->instances.size();
  }
  gl_.BindVertexArray(0);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
}

void GlRenderer::drawUi(const DrawList& list, glm::ivec2 output) {
  if (list.ui.empty()) return;
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(uiProgram_);
  gl_.Uniform2f(uScreen_, static_cast<float>(output.x), static_cast<float>(output.y));
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.Uniform1i(uAtlas_, 0);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.ui.size() * sizeof(UiVertex)),
                 list.ui.data(), GL_STREAM_DRAW);
  gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.ui.size()));
  ++drawCalls_;
  gl_.BindVertexArray(0);
  gl_.Disable(GL_BLEND);
}

Picture GlRenderer::readPixels(glm::ivec2 output) {
  Picture p;
  p.width = output.x;
  p.height = output.y;
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(output.x) * output.y * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, output.x, output.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  p.rgba.resize(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(output.x) * 4;
  for (int y = 0; y < output.y; ++y) {
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(output.y - 1 - y) * row, row,
                p.rgba.data() + static_cast<std::size_t>(y) * row);
  }
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

}  // namespace bs
