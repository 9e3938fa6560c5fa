/*
 * Draws one frame from a DrawList with OpenGL or OpenGL ES: sea, sky and shapes go into an
 * off-screen target, which is then scaled into the window, and the interface is drawn on top at
 * the window's own resolution. The constructor loads the GL functions, compiles the four programs
 * and uploads the built-in meshes, the sea grids and the font atlas, so a context must be current
 * from then until the destructor has run. The passes share GL state (depth test, depth writes,
 * blending) and each sets what it needs, while the viewport and framebuffer come from draw. Model
 * meshes are uploaded as their library grows, and the off-screen target is rebuilt when its size
 * or sample count changes.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Models.h"

namespace bs {
namespace {

// Locations 0, 1 and 7 come from the mesh and advance per vertex; 2 to 6, 8 and 9 come from the
// instance buffer, and the numbers must match those in upload and drawShapes. The inverse
// transpose keeps normals perpendicular under uneven scaling. The part colour's alpha says how far
// the instance's colour tints that part: at 0 the part keeps its own colour, at 1 the two are
// multiplied.
constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPartColor;
layout(location = 8) in float aFlash;
layout(location = 9) in float aEmissive;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vFlash;
flat out float vEmissive;
void main() {
  vFlash = aFlash;
  vEmissive = aEmissive;
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vColor = vec4(aPartColor.rgb * mix(vec3(1.0), aColor.rgb, aPartColor.a), aColor.a);
  gl_Position = uViewProj * world;
}
)";

// A key light and the sky's light from above (warm ground light from below); emissive shapes
// show their colour as it is. Far things fade into the horizon's colour. A struck thing flashes
// white over all of that.
constexpr const char* kShapeFragment = R"(
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uSky;
uniform vec3 uKey;
uniform float uFogFar;
uniform float uStorm;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vFlash;
flat in float vEmissive;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float key = max(dot(n, uLight), 0.0);
  vec3 ambient = mix(vec3(0.36, 0.33, 0.3), 0.35 + 0.65 * uSky, 0.5 + 0.5 * n.y) + uStorm;
  vec3 lit = vColor.rgb * (0.62 * ambient + uKey * key);
  vec3 color = mix(lit, vColor.rgb, vEmissive);
  float fog = clamp((length(vWorld - uEye) - 0.3 * uFogFar) / (0.7 * uFogFar), 0.0, 1.0);
  vec3 fogged = mix(color, uFog, fog * (2.0 - fog));
  fragColor = vec4(mix(fogged, vec3(1.0, 0.97, 0.9), vFlash), vColor.a);
}
)";

// The sky behind everything: one triangle over the screen, its colour from the direction each
// pixel looks in.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform float uStorm;
in vec2 vNdc;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - uEye);
  float up = max(ray.y, 0.0);
  vec3 color = mix(uHorizon, uZenith, pow(up, 0.55));
  float toSun = max(dot(ray, uSun), 0.0);
  color += uSunColor * (0.35 * pow(toSun, 24.0) + 0.25 * pow(toSun, 300.0));
  color = mix(color, mix(uSunColor, vec3(1.0), 0.6), smoothstep(0.9993, 0.9996, toSun));
  color += vec3(0.55, 0.6, 0.75) * uStorm * (0.6 + 0.4 * up);
  fragColor = vec4(color, 1.0);
}
)";

// The sea: rings of vertices around the camera out to the horizon, lifted by a few travelling
// waves (fewer at low quality) that calm down with distance, and shaded by their slope with a
// glint towards the sun.
constexpr const char* kSeaVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uLevel;
uniform float uTime;
uniform float uHeight;
uniform int uWaves;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec2 p = uEye.xz + aPosition;
  float calm = 1.0 - clamp(length(aPosition) / 160.0, 0.0, 1.0);
  float h = 0.0;
  vec2 slope = vec2(0.0);
  const vec3 waves[3] = vec3[3](vec3(0.8, 0.6, 14.0), vec3(-0.5, 0.86, 9.0), vec3(0.2, -0.98, 5.5));
  const float speeds[3] = float[3](1.1, 1.5, 2.1);
  const float shares[3] = float[3](0.55, 0.3, 0.15);
  for (int i = 0; i < 3; ++i) {
    if (i >= uWaves) break;
    vec2 d = waves[i].xy;
    float k = 6.2831853 / waves[i].z;
    float a = 0.5 * uHeight * shares[i] * calm;
    float phase = k * dot(d, p) - speeds[i] * uTime;
    h += a * sin(phase);
    slope += a * k * cos(phase) * d;
  }
  vWorld = vec3(p.x, uLevel + h, p.y);
  vNormal = normalize(vec3(-slope.x, 1.0, -slope.y));
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// Looking straight down on a wave gives uNear and a grazing look gives uDeep. Fog starts at the
// eye here, whereas shapes stay clear for the first 0.3 of uFogFar; the curve fog * (2 - fog)
// rises early, so half the distance is already 0.75 fogged. The 1e-3 floor avoids dividing by zero
// when the eye touches the water.
constexpr const char* kSeaFragment = R"(
uniform vec3 uEye;
uniform vec3 uLight;
uniform vec3 uSun;
uniform vec3 uNear;
uniform vec3 uDeep;
uniform vec3 uFog;
uniform vec3 uSunColor;
uniform float uFogFar;
uniform float uStorm;
uniform bool uGlint;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = (uEye - vWorld) / max(length(uEye - vWorld), 1e-3);
  float fog = clamp(length(vWorld - uEye) / uFogFar, 0.0, 1.0);
  float facing = clamp(dot(n, toEye), 0.0, 1.0);
  vec3 water = mix(uDeep, uNear, facing * facing);
  water *= 0.75 + 0.35 * max(dot(n, uLight), 0.0) + uStorm;
  if (uGlint) {  // the sun's glint on the waves: left out at the lowest detail
    vec3 halfway = normalize(toEye + uSun);
    water += uSunColor * 0.65 * pow(max(dot(n, halfway), 0.0), 90.0);
  }
  fragColor = vec4(mix(water, uFog, fog * (2.0 - fog)), 1.0);
}
)";

// Turns pixels into clip space without flipping y, so y = 0 is the bottom of the viewport. On a
// screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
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

// The atlas has one channel, used as coverage: it scales the alpha and leaves the colour alone.
// Plain rectangles therefore need texture coordinates that land on a solid texel.
constexpr const char* kUiFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Each kind owns kLodLevels neighbouring slots, finest first. This relies on the kinds' enum
// values running from 0 without gaps, to fit the table buildMeshes sizes.
std::size_t meshIndex(ShapeKind kind, int lod) {
  return static_cast<std::size_t>(kind) * kLodLevels + static_cast<std::size_t>(lod);
}

// Rings and segments of the sea's grid at each level of detail, and the waves it carries.
constexpr int kSeaRings[kLodLevels] = {56, 36, 22};
// Segments stay the same from ring to ring, so quads widen with distance. Rings times segments
// plus the centre must fit 16-bit indices: the finest grid has 56 * 72 + 1 = 4033 vertices.
constexpr int kSeaSegments[kLodLevels] = {72, 44, 28};
// The shader holds three waves, so a larger number would add nothing. Their shares are not
// rescaled when some are dropped, so the sea also gets flatter: for a wave height of 1, the
// highest possible crest is 0.5 with three waves, 0.425 with two and 0.275 with one.
constexpr int kSeaWaves[kLodLevels] = {3, 2, 1};

// The sea's grid in x-z around the origin: a small disc, then rings spaced wider and wider out to
// `radius`.
void seaGrid(int rings, int segments, float radius, std::vector<float>& vertices,
             std::vector<std::uint16_t>& indices) {
  // The growth factor is chosen so that the last ring lands on `radius`: 900 / 1.5 = 600, and with
  // 56 rings the 55th root of 600 makes each ring about 1.12 times as wide as the one before.
  // `rings` must be at least 2, or the exponent divides by zero.
  const float first = 1.5f;
  const float growth = std::pow(radius / first, 1.0f / static_cast<float>(rings - 1));
  // Assigning drops whatever an earlier call left in the vector. The centre becomes vertex 0,
  // which is why `at` starts counting at 1.
  vertices = {0, 0};
  for (int r = 0; r < rings; ++r) {
    const float distance = first * std::pow(growth, static_cast<float>(r));
    for (int s = 0; s < segments; ++s) {
      const float a =
          2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
      vertices.insert(vertices.end(), {distance * std::cos(a), distance * std::sin(a)});
    }
  }
  // The index of segment `s` on ring `r`. The remainder closes the ring: with 72 segments, at(1,
  // 72) is 1 + 72 + 0 = 73, the same vertex as at(1, 0), so no seam vertices are needed.
  auto at = [&](int r, int s) {
    return static_cast<std::uint16_t>(1 + r * segments + s % segments);
  };
  indices.clear();
  // A fan from the centre fills the inner disc. These triangles and the ring quads below are wound
  // counter-clockwise as seen from above.
  for (int s = 0; s < segments; ++s) indices.insert(indices.end(), {0, at(0, s + 1), at(0, s)});
  // Each gap between two rings becomes one quad, two triangles, per segment. For the finest grid
  // that gives 72 + 55 * 72 * 2 = 7992 triangles with the fan.
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      indices.insert(indices.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s),
                                     at(r + 1, s + 1), at(r + 1, s)});
    }
  }
}

// With a buffer bound, GL reads the pointer argument of an attribute as a byte offset into that
// buffer, hence the cast from a number.
const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

// `font` may be null. Throws std::runtime_error when a GL function is missing or a shader does not
// compile or link.
GlRenderer::GlRenderer(GlGetProc getProc, bool es, const Font* font) : es_(es) {
  // Must come first: the calls below go through the table this fills. An empty string means that
  // all functions were found.
  if (const std::string missing = gl_.load(getProc); !missing.empty()) {
    throw std::runtime_error("OpenGL function " + missing + " is missing");
  }
  shapeProgram_ = program(kShapeVertex, kShapeFragment);
  uViewProj_ = gl_.GetUniformLocation(shapeProgram_, "uViewProj");
  uLight_ = gl_.GetUniformLocation(shapeProgram_, "uLight");
  uEye_ = gl_.GetUniformLocation(shapeProgram_, "uEye");
  uFog_ = gl_.GetUniformLocation(shapeProgram_, "uFog");
  uFogFar_ = gl_.GetUniformLocation(shapeProgram_, "uFogFar");
  uSky_ = gl_.GetUniformLocation(shapeProgram_, "uSky");
  uKey_ = gl_.GetUniformLocation(shapeProgram_, "uKey");
  uStorm_ = gl_.GetUniformLocation(shapeProgram_, "uStorm");
  skyProgram_ = program(kSkyVertex, kSkyFragment);
  const auto sky = [&](const char* name) { return gl_.GetUniformLocation(skyProgram_, name); };
  // Filled by position, so the order here must match the order of the struct's fields. A swapped
  // pair would still compile and would send values to the wrong uniforms. The same holds for sea_
  // below.
  sky_ = {sky("uInverseViewProj"), sky("uEye"),  sky("uHorizon"), sky("uZenith"), sky("uSun"),
          sky("uSunColor"),        sky("uStorm")};
  seaProgram_ = program(kSeaVertex, kSeaFragment);
  const auto sea = [&](const char* name) { return gl_.GetUniformLocation(seaProgram_, name); };
  sea_ = {sea("uViewProj"), sea("uEye"),   sea("uLevel"),  sea("uTime"),     sea("uHeight"),
          sea("uWaves"),    sea("uGlint"), sea("uLight"),  sea("uSun"),      sea("uNear"),
          sea("uDeep"),     sea("uFog"),   sea("uFogFar"), sea("uSunColor"), sea("uStorm")};
  // This array has no attributes, since the sky's corners come from gl_VertexID, but a core
  // profile context refuses to draw without a vertex array bound.
  gl_.GenVertexArrays(1, &skyVao_);
  buildSea();
  uiProgram_ = program(kUiVertex, kUiFragment);
  uScreen_ = gl_.GetUniformLocation(uiProgram_, "uScreen");
  uAtlas_ = gl_.GetUniformLocation(uiProgram_, "uAtlas");
  // The upper bound ensureTarget clamps the requested sample count to.
  gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

  // One buffer serves the instances of all shapes and models. drawShapes refills it and points the
  // attributes into it; nothing refers to it yet.
  gl_.GenBuffers(1, &instanceBuffer_);
  buildMeshes();

  gl_.GenVertexArrays(1, &uiVao_);
  gl_.GenBuffers(1, &uiBuffer_);
  gl_.BindVertexArray(uiVao_);
  // Must be bound before the pointers are set: each VertexAttribPointer call records the buffer
  // bound at that moment in the vertex array, so drawUi needs only to bind the array to get this
  // layout.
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
  // Rows of one-byte texels are tightly packed. The default alignment of 4 would have GL look for
  // each row at a multiple of four bytes.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t solid = 255;
  const int side = font ? Font::kAtlasSize : 1;
  // Reads side * side bytes, so the font's atlas must hold at least kAtlasSize squared of them.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font ? font->atlas().data() : &solid);
  // The default minifying filter expects mipmaps. None are uploaded, and without this the texture
  // would be incomplete and not sample properly.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The context must still be current. GL ignores the name 0 when deleting, so meshes and targets
// that were never made need no check.
GlRenderer::~GlRenderer() {
  releaseTarget();
  for (auto* meshes : {&meshes_, &modelMeshes_, &seaMeshes_}) {
    for (Mesh& m : *meshes) releaseMesh(m);
  }
  gl_.DeleteVertexArrays(1, &skyVao_);
  gl_.DeleteProgram(skyProgram_);
  gl_.DeleteProgram(seaProgram_);
  gl_.DeleteBuffers(1, &instanceBuffer_);
  gl_.DeleteVertexArrays(1, &uiVao_);
  gl_.DeleteBuffers(1, &uiBuffer_);
  gl_.DeleteTextures(1, &atlas_);
  gl_.DeleteProgram(shapeProgram_);
  gl_.DeleteProgram(uiProgram_);
}

// GL may return null for a string, for instance when no context is current; that part then reads
// "?".
std::string GlRenderer::description() const {
  auto text = [&](GLenum name) {
    const GLubyte* s = gl_.GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// The version line has to come before anything else in the source, so it is put in front of the
// body here and the shader texts carry none. GLSL ES has no default float precision in fragment
// shaders, hence the extra line there.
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
    // The log has to be read before `release`, as the id is gone afterwards. GL cuts a longer log
    // to fit and ends it with a null.
    getLog(id, sizeof log, nullptr, log);
    release(id);
    throw std::runtime_error(failure + std::string(log));
  };
  auto compile = [&](GLenum type, const char* body) {
    const std::string source = header + body;
    const char* text = source.c_str();
    const GLuint shader = gl_.CreateShader(type);
    // GL copies the text during this call, so `source` may go when the lambda returns. The null
    // lengths mean that the string ends at its null character.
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
  // Deleting an attached shader only marks it, and it goes together with the program. Doing this
  // before the link check means that the shaders are let go even when `require` throws.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  require(p, GL_LINK_STATUS, gl_.GetProgramiv, gl_.GetProgramInfoLog, gl_.DeleteProgram,
          "shaders do not link: ");
  return p;
}

// Puts a mesh into buffers and records its layout in a vertex array. Each vertex supplies ten
// floats: position at 0, normal at 3 and part colour at 6. The instance attributes are enabled
// here but get their pointers in drawShapes, so the mesh is not ready to draw until those are set.
GlRenderer::Mesh GlRenderer::upload(const MeshData& data) {
  Mesh m;
  gl_.GenVertexArrays(1, &m.vao);
  gl_.GenBuffers(1, &m.vertices);
  gl_.GenBuffers(1, &m.indices);
  gl_.BindVertexArray(m.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = kVertexFloats * sizeof(float);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3 * sizeof(float)));
  gl_.EnableVertexAttribArray(7);
  gl_.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, offset(6 * sizeof(float)));
  // The index buffer's binding belongs to the vertex array, so it must be made while `m.vao` is
  // bound. Unbinding the array at the end keeps later index buffer bindings from changing this
  // mesh.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  // A divisor of 1 moves these attributes on once per instance instead of once per vertex. It is
  // stored in the vertex array, so it need not be repeated at each draw.
  for (GLuint a : {2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
    gl_.EnableVertexAttribArray(a);
    gl_.VertexAttribDivisor(a, 1);
  }
  m.count = static_cast<GLsizei>(data.indices.size());
  gl_.BindVertexArray(0);
  return m;
}

// Resetting the mesh to zeros makes a second release do nothing, and gives useModels the zero
// `vao` by which it knows a slot is not uploaded.
void GlRenderer::releaseMesh(Mesh& m) {
  gl_.DeleteVertexArrays(1, &m.vao);
  gl_.DeleteBuffers(1, &m.vertices);
  gl_.DeleteBuffers(1, &m.indices);
  m = {};
}

void GlRenderer::buildMeshes() {
  // Five kinds, matching the list below: a new kind needs both changed. Kinds with fewer levels
  // than kLodLevels leave their last slots empty, so a batch's `lod` must stay below lodCount of
  // its kind.
  meshes_.resize(5 * kLodLevels);
  for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Cylinder, ShapeKind::Cone,
                         ShapeKind::Plane}) {
    for (int lod = 0; lod < lodCount(kind); ++lod) {
      meshes_[meshIndex(kind, lod)] = upload(buildMesh(kind, lod));
    }
  }
}

// Keeps modelMeshes_ in step with the library, slot i holding model i, which is how batches name
// them. Libraries are told apart by address. A null library releases the old meshes and leaves the
// table empty, and drawShapes then falls back to the batch's built-in shape.
void GlRenderer::useModels(const ModelLibrary* models) {
  if (models != modelsUploaded_) {
    for (Mesh& m : modelMeshes_) releaseMesh(m);
    modelMeshes_.clear();
    modelsUploaded_ = models;
  }
  if (!models) return;
  // A library may build its models as they are first looked up: those built since the last
  // frame are uploaded now.
  const std::vector<Model>& all = models->models();
  // Growing keeps the meshes already uploaded and adds empty slots for new models. This relies on
  // a library only adding to the end of its list: an uploaded slot is not compared with its model
  // again.
  modelMeshes_.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // A model with no indices is skipped and looked at again on the next frame, so it is uploaded
    // once its mesh has been filled.
    if (modelMeshes_[i].vao == 0 && !all[i].mesh.indices.empty()) {
      modelMeshes_[i] = upload(all[i].mesh);
    }
  }
}

// These vertex arrays carry just two floats per vertex, x and z. Height and normal are worked out
// in the sea's vertex shader, and there are no instance attributes.
void GlRenderer::buildSea() {
  seaMeshes_.resize(kLodLevels);
  std::vector<float> vertices;
  std::vector<std::uint16_t> indices;
  for (int lod = 0; lod < kLodLevels; ++lod) {
    seaGrid(kSeaRings[lod], kSeaSegments[lod], 900, vertices, indices);
    Mesh& m = seaMeshes_[static_cast<std::size_t>(lod)];
    gl_.GenVertexArrays(1, &m.vao);
    gl_.GenBuffers(1, &m.vertices);
    gl_.GenBuffers(1, &m.indices);
    gl_.BindVertexArray(m.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                   vertices.data(), GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), offset(0));
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                   GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(indices.size());
  }
  gl_.BindVertexArray(0);
}

// Clearing the struct keeps old names from being deleted twice. Without multisampling the resolve
// names are 0, which GL skips.
void GlRenderer::releaseTarget() {
  gl_.DeleteFramebuffers(1, &target_.fbo);
  gl_.DeleteRenderbuffers(1, &target_.color);
  gl_.DeleteRenderbuffers(1, &target_.depth);
  gl_.DeleteFramebuffers(1, &target_.resolveFbo);
  gl_.DeleteRenderbuffers(1, &target_.resolveColor);
  target_ = {};
}

void GlRenderer::ensureTarget(glm::ivec2 size, int samples) {
  // Clamped before the comparison, so that a request above the limit still matches the stored
  // value. Asking for 8 where 4 is the most gives 4 both times; comparing the raw 8 would rebuild
  // the target each frame.
  samples = std::clamp(samples, 0, maxSamples_);
  if (target_.size == size && target_.samples == samples) return;
  releaseTarget();
  auto attach = [&](GLuint& fbo, GLuint& color, GLuint* depth, int n) {
    gl_.GenFramebuffers(1, &fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.GenRenderbuffers(1, &color);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, color);
    // A sample count of 0 gives ordinary single-sample storage, so one call serves both kinds of
    // target.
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
  // The multisampled picture is resolved into this second target before it is scaled. It needs no
  // depth buffer, since only colour is copied.
  if (samples > 0) attach(target_.resolveFbo, target_.resolveColor, nullptr, 0);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // Recorded only after both framebuffers are complete, so a build that threw is not noted as
  // ready.
  target_.size = size;
  target_.samples = samples;
}

void GlRenderer::draw(const DrawList& list, glm::ivec2 output, const QualityPreset& quality) {
  // A window with no area, as when minimised, is treated as one pixel, so no zero-sized target is
  // asked for.
  output = glm::max(output, glm::ivec2(1));
  // The screen the list is laid out for, fitted into the output (the whole of it, but for a
  // replay recorded on a screen of another shape).
  const glm::ivec4 box = fitScreen(list.screen, output);
  const glm::ivec2 at(box.x, box.y), fitted(box.z, box.w);
  const float scale = std::clamp(quality.resolutionScale, 0.1f, 2.0f);
  // The size the scene is drawn at: a 1280 by 720 box at scale 0.75 gives 960 by 540. Tiny results
  // are raised to one pixel.
  const glm::ivec2 view =
      glm::max(glm::ivec2(glm::round(glm::vec2(fitted) * scale)), glm::ivec2(1));
  ensureTarget(view, quality.multisampling);
  drawCalls_ = 0;
  triangles_ = 0;

  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  gl_.Viewport(0, 0, view.x, view.y);
  gl_.ClearColor(list.background.r, list.background.g, list.background.b, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The sea first, then the sky only where the sea left the far depth: the sky's shading is paid
  // for above the horizon alone.
  drawSea(list);
  // Goes before the shapes so that see-through ones have the sky behind them to blend with.
  drawSky(list);
  drawShapes(list);

  GLuint source = target_.fbo;
  if (target_.samples > 0) {
    // Samples are averaged at the same size first, as GL does not allow a multisampled source to
    // be resolved and scaled in one blit.
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
    gl_.BlitFramebuffer(0, 0, view.x, view.y, 0, 0, view.x, view.y, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    source = target_.resolveFbo;
  }
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The blit below covers only the fitted box, so the bars around it are painted black; otherwise
  // they would keep whatever the window held.
  if (fitted != output) {
    gl_.Viewport(0, 0, output.x, output.y);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
  }
  // A one-to-one copy needs no filtering. At any other size, linear filtering smooths the scaling.
  gl_.BlitFramebuffer(0, 0, view.x, view.y, at.x, at.y, at.x + fitted.x, at.y + fitted.y,
                      GL_COLOR_BUFFER_BIT, view == fitted ? GL_NEAREST : GL_LINEAR);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // The interface is drawn after the scaling, so a low resolutionScale does not blur its text. The
  // viewport confines it to the same box as the scene.
  gl_.Viewport(at.x, at.y, fitted.x, fitted.y);
  // The interface's vertices are in the pixels of the screen it was laid out for.
  drawUi(list, list.screen.x >= 1.0f && list.screen.y >= 1.0f ? list.screen : glm::vec2(output));
}

void GlRenderer::drawSky(const DrawList& list) {
  const glm::mat4 inverse = glm::inverse(list.projection * list.view);
  gl_.Enable(GL_DEPTH_TEST);
  // The sky's vertices lie at depth 1, the value the depth buffer is cleared to. With GL_LESS they
  // would fail against the cleared buffer and no sky would show.
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_BLEND);
  gl_.UseProgram(skyProgram_);
  gl_.UniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
  gl_.Uniform3fv(sky_.eye, 1, glm::value_ptr(list.cameraPosition));
  gl_.Uniform3f(sky_.horizon, list.background.r, list.background.g, list.background.b);
  gl_.Uniform3f(sky_.zenith, list.zenith.r, list.zenith.g, list.zenith.b);
  gl_.Uniform3fv(sky_.sun, 1, glm::value_ptr(list.sunDirection));
  gl_.Uniform3f(sky_.sunColor, list.sunColor.r, list.sunColor.g, list.sunColor.b);
  gl_.Uniform1f(sky_.storm, list.lightning);
  gl_.BindVertexArray(skyVao_);
  // The three ids give the corners (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole
  // screen with no diagonal seam.
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.BindVertexArray(0);
  // Clearing obeys this mask, so depth writes must be on again before the next frame's clear.
  // drawShapes cannot be counted on for it, as it returns early when there are no batches.
  gl_.DepthMask(GL_TRUE);
  ++drawCalls_;
  ++triangles_;
}

void GlRenderer::drawSea(const DrawList& list) {
  if (!list.sea.shown) return;
  // Level 0 is the finest; a detail outside the range takes the nearest level there is.
  const int lod = std::clamp(list.sea.detail, 0, kLodLevels - 1);
  const Mesh& m = seaMeshes_[static_cast<std::size_t>(lod)];
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.UseProgram(seaProgram_);
  const glm::mat4 viewProj = list.projection * list.view;
  gl_.UniformMatrix4fv(sea_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  // The shader centres the grid on the eye's x and z but takes each wave's phase from the world
  // position, so the grid follows the camera while the waves stay where they are.
  gl_.Uniform3fv(sea_.eye, 1, glm::value_ptr(list.cameraPosition));
  gl_.Uniform1f(sea_.level, list.sea.level);
  // Game time wrapped so that the waves stay smooth in single precision over long runs.
  gl_.Uniform1f(sea_.time, static_cast<float>(std::fmod(list.time, 3600.0)));
  gl_.Uniform1f(sea_.height, list.sea.waveHeight);
  gl_.Uniform1i(sea_.waves, kSeaWaves[lod]);
  gl_.Uniform1i(sea_.glint, lod < kLodLevels - 1 ? 1 : 0);
  gl_.Uniform3fv(sea_.light, 1, glm::value_ptr(list.lightDirection));
  gl_.Uniform3fv(sea_.sun, 1, glm::value_ptr(list.sunDirection));
  gl_.Uniform3f(sea_.near, list.sea.color.r, list.sea.color.g, list.sea.color.b);
  gl_.Uniform3f(sea_.deep, list.sea.deep.r, list.sea.deep.g, list.sea.deep.b);
  gl_.Uniform3f(sea_.fog, list.background.r, list.background.g, list.background.b);
  gl_.Uniform1f(sea_.fogFar, list.fogDistance);
  gl_.Uniform3f(sea_.sunColor, list.sunColor.r, list.sunColor.g, list.sunColor.b);
  // The sea takes half of the flash and the shapes 0.4 of it, while the sky takes it whole.
  gl_.Uniform1f(sea_.storm, 0.5f * list.lightning);
  gl_.BindVertexArray(m.vao);
  gl_.DrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
  gl_.BindVertexArray(0);
  ++drawCalls_;
  triangles_ += static_cast<std::size_t>(m.count / 3);
}

void GlRenderer::drawShapes(const DrawList& list) {
  // Comes before the early return, so that a changed library is released and new models are
  // uploaded even in a frame without shapes.
  useModels(list.models);
  if (list.batches.empty()) return;
  std::vector<ShapeInstance> all;
  all.reserve(list.shapeCount);
  for (const ShapeBatch* b : list.batches)
    all.insert(all.end(), b->instances.begin(), b->instances.end());
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Replaces the buffer's storage rather than writing into it, so GL need not wait for draws still
  // reading the last frame's instances.
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ShapeInstance)),
                 all.data(), GL_STREAM_DRAW);

  gl_.UseProgram(shapeProgram_);
  const glm::mat4 viewProj = list.projection * list.view;
  gl_.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(uLight_, 1, glm::value_ptr(list.lightDirection));
  gl_.Uniform3fv(uEye_, 1, glm::value_ptr(list.cameraPosition));
  // The fog takes the colour the sky has at the horizon, so distant shapes melt into it.
  const glm::vec3 fog(list.background.r, list.background.g, list.background.b);
  gl_.Uniform3fv(uFog_, 1, glm::value_ptr(fog));
  gl_.Uniform1f(uFogFar_, list.fogDistance);
  gl_.Uniform3f(uSky_, list.zenith.r, list.zenith.g, list.zenith.b);
  gl_.Uniform3f(uKey_, list.lightColor.r, list.lightColor.g, list.lightColor.b);
  gl_.Uniform1f(uStorm_, 0.4f * list.lightning);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  // Both sides of a triangle are drawn, so flat shapes can be seen from behind as well.
  gl_.Disable(GL_CULL_FACE);

  // Batches of one mesh next to each other (lit and emissive copies) go out in one call: their
  // instances lie one after the other in the buffer, in the order the batches give.
  // Blending and depth writes change only between opaque and see-through batches; the instance
  // buffer stays bound throughout (a vertex array does not hold that binding).
  std::size_t first = 0;
  // Empty at first, and an empty optional differs from both true and false, so the first batch
  // sets the blend state whatever was left from before.
  std::optional<bool> blending;
  for (std::size_t i = 0; i < list.batches.size();) {
    const ShapeBatch* b = list.batches[i];
    // `end == i` takes the first batch without asking, so the outer loop moves on each time. With
    // runs of 3 + 2 instances and then 4, the first draw has `first` 0 and `count` 5, the second
    // `first` 5 and `count` 4.
    std::size_t count = 0, end = i;
    for (; end < list.batches.size() && (end == i || DrawList::sharesDraw(*b, *list.batches[end]));
         ++end)
      count += list.batches[end]->instances.size();
    // State and mesh come from the run's first batch alone, so sharesDraw must join only batches
    // that agree on mesh and transparency.
    if (blending != b->transparent) {
      blending = b->transparent;
      if (b->transparent) {
        gl_.Enable(GL_BLEND);
        // Alpha is added with factor one instead of being multiplied by itself, so drawing over an
        // opaque target leaves its alpha at 1.
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through shapes are still hidden by nearer solid ones, but do not hide what is drawn
        // after them.
        gl_.DepthMask(GL_FALSE);
      } else {
        gl_.Disable(GL_BLEND);
        gl_.DepthMask(GL_TRUE);
      }
    }
    // A negative index, or one beyond the uploaded models, falls back to the built-in mesh for the
    // batch's kind and level.
    const bool model = b->model >= 0 && static_cast<std::size_t>(b->model) < modelMeshes_.size();
    const Mesh& m = model ? modelMeshes_[static_cast<std::size_t>(b->model)]
                          : meshes_[meshIndex(b->kind, b->lod)];
    gl_.BindVertexArray(m.vao);
    // The run's start is built into the attribute pointers, because GL 3.3 and ES 3.0 have no draw
    // call that takes a first instance. The pointers go into the bound vertex array, so they are
    // set again for each draw.
    const std::size_t base = first * sizeof(ShapeInstance);
    // A matrix attribute takes one location per column, so the four columns go to locations 2 to
    // 5, each a vec4 further on.
    for (GLuint c = 0; c < 4; ++c) {
      gl_.VertexAttribPointer(
          2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
          offset(base + offsetof(ShapeInstance, model) + c * sizeof(glm::vec4)));
    }
    gl_.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                            offset(base + offsetof(ShapeInstance, color)));
    gl_.VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                            offset(base + offsetof(ShapeInstance, flash)));
    gl_.VertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                            offset(base + offsetof(ShapeInstance, emissive)));
    gl_.DrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(count));
    ++drawCalls_;
    triangles_ += static_cast<std::size_t>(m.count / 3) * count;
    // Must advance by the whole run's instances, to match the order in which they were copied into
    // `all`.
    first += count;
    i = end;
  }
  gl_.BindVertexArray(0);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
}

void GlRenderer::drawUi(const DrawList& list, glm::vec2 screen) {
  // A list holding nothing but padding draws nothing. Otherwise the padding is uploaded and drawn
  // with the rest, but is left out of the triangle count below.
  if (list.ui.size() == list.uiPadding) return;
  // Without a depth test, later vertices cover earlier ones, so the order of the list is the order
  // of the layers.
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(uiProgram_);
  gl_.Uniform2f(uScreen_, screen.x, screen.y);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.Uniform1i(uAtlas_, 0);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.ui.size() * sizeof(UiVertex)),
                 list.ui.data(), GL_STREAM_DRAW);
  gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.ui.size()));
  ++drawCalls_;
  triangles_ += (list.ui.size() - list.uiPadding) / 3;
  gl_.BindVertexArray(0);
  gl_.Disable(GL_BLEND);
}

// Reads the window's own framebuffer, so call it after draw and before the buffers are swapped,
// with the same `output` size.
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
    // GL gives the bottom row first and Picture wants the top first: at a height of 3, row 0 is
    // copied from row 2.
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(output.y - 1 - y) * row, row,
                p.rgba.data() + static_cast<std::size_t>(y) * row);
  }
  // The picture is made opaque whatever alpha the window's framebuffer holds.
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

}  // namespace bs
