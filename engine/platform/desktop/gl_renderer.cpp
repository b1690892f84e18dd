#include "engine/platform/desktop/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/desktop/font.h"
#include "engine/platform/desktop/shader_sources.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

/// Pixel size 3D labels rasterise their glyphs at (then scaled in the world, filtered).
constexpr int kLabelPixels = 64;
/// GPU copies of meshes and pictures nobody drew for this many frames are freed.
constexpr uint64_t kEvictFrames = 600;
/// A mesh is copied into its vertex buffer at most this many vertices' worth (copies x vertices).
constexpr size_t kCopyVertexBudget = 262144;

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint U(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
};

GLuint CompileShader(GLenum type, const char* source, const char* name, std::string* error) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048];
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    if (error) *error = std::string("shader ") + name + ": " + info;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool LinkProgram(Program& p, const char* vs, const char* fs, const char* name, std::string* error) {
  const GLuint v = CompileShader(GL_VERTEX_SHADER, vs, name, error);
  const GLuint f = v ? CompileShader(GL_FRAGMENT_SHADER, fs, name, error) : 0;
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048];
    glGetProgramInfoLog(p.id, sizeof(info), nullptr, info);
    if (error) *error = std::string("program ") + name + ": " + info;
    return false;
  }
  return true;
}

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
  float copy;
};
struct Instance {
  Mat4 model;
  Vec4 tint;
};
struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  uint8_t color[4];
};
struct UiVert {
  Vec2 position;
  Vec2 uv;
  uint8_t color[4];
};

void PackColor(const Color& c, uint8_t out[4]) {
  out[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
  out[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
  out[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
  out[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
}

struct Frustum {
  Vec4 planes[6];
  void From(const Mat4& m) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  bool Visible(const Vec3& c, const Vec3& e) const {
    for (const Vec4& p : planes) {
      const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
      const float r = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
      if (d + r < 0) return false;
    }
    return true;
  }
};

int ShadeMode(ShaderKind k) {
  switch (k) {
    case ShaderKind::Lit:
    case ShaderKind::TransparentLit: return 0;
    case ShaderKind::PictureGreyscale: return 2;
    case ShaderKind::PictureColor: return 3;
    default: return 1;
  }
}

}  // namespace

struct GlRenderer::State {
  Program mesh, sprite, ui;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  int fbW = 0, fbH = 0;
  GLuint whiteTex = 0;
  GLuint instanceVbo = 0, instanceTex = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint atlasTex = 0;
  uint64_t atlasRevision = 0;
  FontLibrary fonts;
  RenderStats stats;
  uint64_t frame = 0;

  struct TexEntry {
    GLuint tex = 0;
    uint64_t revision = 0;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    uint64_t lastFrame = 0;
  };
  std::unordered_map<uint64_t, TexEntry> textures;

  struct MeshEntry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t revision = 0;
    bool valid = false;
    uint64_t lastFrame = 0;
    size_t copies = 0;    ///< copies of the mesh in the buffers
    size_t maxCopies = 1; ///< within kCopyVertexBudget
    size_t indexCount = 0;
  };
  std::unordered_map<uint64_t, MeshEntry> meshes;

  // ---- batching ----
  struct Group {
    uint64_t meshId = 0, materialId = 0;
    int subMesh = 0;
    const Mesh* mesh = nullptr;          // valid while instances is non-empty (a renderer holds it)
    const Material* material = nullptr;
    std::vector<Instance> instances;
    std::vector<float> depths;           // transparent groups: distance of each instance
    size_t offset = 0;                   // in the frame's instance buffer
  };
  std::vector<Group> groups;
  std::unordered_map<uint64_t, uint32_t> groupIndex;  // hash of the key -> index (checked)
  uint64_t cacheEpoch = 1;
  struct RendererCache {
    ObjectId object{};
    uint64_t revision = 0;
    uint64_t epoch = 0;
    uint32_t mainGroup = 0, lodGroup = 0;
    bool simple = false;  // one material, one sub-mesh: the groups above apply
  };
  std::vector<RendererCache> rendererCache;
  std::vector<uint32_t> activeGroups;

  struct LabelCache {
    ObjectId object{};
    uint64_t revision = 0;
    uint32_t worldRevision = 0;
    uint64_t atlasRevision = 0;
    Vec3 centre{0.0f};
    float radius = 0;
    std::vector<SpriteVertex> vertices;  // world space, 4 per glyph
  };
  std::vector<LabelCache> labelCache;
  std::vector<SpriteVertex> spriteVerts;
  std::vector<UiVert> uiVerts;
  std::vector<uint32_t> uiIndices;

  GLuint Texture(const PicturePtr& p);
  const MeshEntry* MeshBuffers(const Mesh& m, size_t copiesWanted);
  uint32_t GroupFor(const Mesh& mesh, const Material& mat, int sub);
  void UploadAtlas();
  void DrawCamera(Runtime& rt, Camera& cam, int w, int h);
  void DrawMeshes(Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world);
  void DrawSprites(Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world);
  void DrawUi(int w, int h);
  void Evict();
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
  SetTextMeasurer(nullptr);
  State& s = *s_;
  for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.tex);
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  GLuint buffers[] = {s.instanceVbo, s.spriteVbo, s.uiVbo, s.uiIbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {s.spriteVao, s.uiVao};
  glDeleteVertexArrays(2, vaos);
  GLuint texs[] = {s.whiteTex, s.atlasTex, s.instanceTex};
  glDeleteTextures(3, texs);
  if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
  GLuint rbs[] = {s.colorRb, s.depthRb};
  glDeleteRenderbuffers(2, rbs);
  for (Program* p : {&s.mesh, &s.sprite, &s.ui})
    if (p->id) glDeleteProgram(p->id);
}

const RenderStats& GlRenderer::stats() const { return s_->stats; }
FontLibrary& GlRenderer::fonts() { return s_->fonts; }

bool GlRenderer::Init(std::string* error) {
  State& s = *s_;
  if (!LinkProgram(s.mesh, shaders::mesh_vert, shaders::mesh_frag, "mesh", error)) return false;
  if (!LinkProgram(s.sprite, shaders::sprite_vert, shaders::sprite_frag, "sprite", error)) return false;
  if (!LinkProgram(s.ui, shaders::ui_vert, shaders::ui_frag, "ui", error)) return false;
  std::string fontError;
  if (!s.fonts.Init(&fontError)) log::Warning("Texts are not drawn: " + fontError);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTex);
  glBindTexture(GL_TEXTURE_2D, s.whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &s.atlasTex);
  glBindTexture(GL_TEXTURE_2D, s.atlasTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_TEXTURE_BUFFER, s.instanceVbo);
  glBufferData(GL_TEXTURE_BUFFER, sizeof(Instance), nullptr, GL_STREAM_DRAW);
  glGenTextures(1, &s.instanceTex);
  glBindTexture(GL_TEXTURE_BUFFER, s.instanceTex);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, s.instanceVbo);

  glGenVertexArrays(1, &s.spriteVao);
  glGenBuffers(1, &s.spriteVbo);
  glBindVertexArray(s.spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, color)));
  glBindVertexArray(0);

  if (s.fonts.ready()) {
    FontLibrary* fonts = &s.fonts;
    SetTextMeasurer([fonts](std::string_view text, float size, bool bold, float wrap) {
      return fonts->Measure(text, size, bold, wrap);
    });
  }
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while preparing the renderer";
    return false;
  }
  return true;
}

GLuint GlRenderer::State::Texture(const PicturePtr& p) {
  if (!p || p->Empty()) return whiteTex;
  TexEntry& t = textures[p->Id()];
  t.lastFrame = frame;
  if (!t.tex) glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_2D, t.tex);
  if (t.revision != p->Revision()) {
    const auto& px = p->GetPixels();
    std::vector<uint8_t> bytes(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) PackColor(px[i], &bytes[i * 4]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->Width(), p->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    t.revision = p->Revision();
    t.filter = p->filterMode == FilterMode::Point ? FilterMode::Bilinear : FilterMode::Point;  // force parameter update
  }
  if (t.filter != p->filterMode || t.wrap != p->wrapMode) {
    const GLint f = p->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = p->wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    t.filter = p->filterMode;
    t.wrap = p->wrapMode;
  }
  return t.tex;
}

const GlRenderer::State::MeshEntry* GlRenderer::State::MeshBuffers(const Mesh& m, size_t copiesWanted) {
  MeshEntry& e = meshes[m.id()];
  e.lastFrame = frame;
  const bool stale = !e.vao || e.revision != m.revision();
  if (stale) {
    e.revision = m.revision();
    e.valid = m.IsValid() && !m.indices().empty();
    e.copies = 0;
    e.maxCopies = std::max<size_t>(1, kCopyVertexBudget / std::max<size_t>(1, m.vertexCount()));
    e.indexCount = m.indices().size();
  }
  if (!e.valid) return nullptr;
  copiesWanted = std::clamp<size_t>(copiesWanted, 1, e.maxCopies);
  if (!stale && e.copies >= copiesWanted) return &e;
  // Grow by powers of two so that a growing group rebuilds the buffers only a few times.
  size_t copies = std::max<size_t>(e.copies, 1);
  while (copies < copiesWanted) copies *= 2;
  copies = std::min(copies, e.maxCopies);
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
  }
  const size_t n = m.vertexCount();
  std::vector<MeshVertex> verts(n * copies);
  for (size_t i = 0; i < n; ++i) {
    MeshVertex& v = verts[i];
    std::memcpy(v.position, &m.vertices()[i], sizeof(v.position));
    const Vec3 nn = m.normals().empty() ? Vec3(0, 1, 0) : m.normals()[i];
    std::memcpy(v.normal, &nn, sizeof(v.normal));
    const Vec2 uv = m.uvs().empty() ? Vec2(0.0f) : m.uvs()[i];
    std::memcpy(v.uv, &uv, sizeof(v.uv));
    PackColor(m.colors().empty() ? Color::White() : m.colors()[i], v.color);
    v.copy = 0;
  }
  const std::vector<uint32_t>& src = m.indices();
  std::vector<uint32_t> idx(src.size() * copies);
  std::copy(src.begin(), src.end(), idx.begin());
  for (size_t c = 1; c < copies; ++c) {
    for (size_t i = 0; i < n; ++i) {
      verts[c * n + i] = verts[i];
      verts[c * n + i].copy = static_cast<float>(c);
    }
    const uint32_t base = static_cast<uint32_t>(c * n);
    for (size_t i = 0; i < src.size(); ++i) idx[c * src.size() + i] = src[i] + base;
  }
  e.copies = copies;
  const GLenum usage = m.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), usage);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, copy)));
  glBindVertexArray(0);
  return &e;
}

uint32_t GlRenderer::State::GroupFor(const Mesh& mesh, const Material& mat, int sub) {
  uint64_t h = mesh.id() * 0x9E3779B97F4A7C15ull ^ (mat.id() + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
  h ^= static_cast<uint64_t>(sub) * 0x94D049BB133111EBull;
  for (;; ++h) {
    auto it = groupIndex.find(h);
    if (it == groupIndex.end()) break;
    Group& g = groups[it->second];
    if (g.meshId == mesh.id() && g.materialId == mat.id() && g.subMesh == sub) return it->second;
  }
  Group g;
  g.meshId = mesh.id();
  g.materialId = mat.id();
  g.subMesh = sub;
  groups.push_back(std::move(g));
  groupIndex.emplace(h, static_cast<uint32_t>(groups.size() - 1));
  return static_cast<uint32_t>(groups.size() - 1);
}

void GlRenderer::State::UploadAtlas() {
  if (!fonts.ready() || atlasRevision == fonts.atlasRevision()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                  fonts.atlasPixels().data());
  atlasRevision = fonts.atlasRevision();
}

void GlRenderer::Render(Runtime& rt, int width, int height) {
  State& s = *s_;
  ++s.frame;
  s.stats = RenderStats{};
  width = std::max(1, width);
  height = std::max(1, height);
  if (!s.fbo || s.fbW != width || s.fbH != height) {
    if (!s.fbo) {
      glGenFramebuffers(1, &s.fbo);
      glGenRenderbuffers(1, &s.colorRb);
      glGenRenderbuffers(1, &s.depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::Error("The offscreen framebuffer is incomplete; frames may be empty");
    s.fbW = width;
    s.fbH = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (s.fonts.ready()) s.fonts.TrimIfFull();
  for (Camera* cam : Camera::allCameras()) s.DrawCamera(rt, *cam, width, height);
  s.DrawUi(width, height);
  glBindVertexArray(0);
  if (s.frame % 120 == 0) s.Evict();
}

void GlRenderer::State::DrawCamera(Runtime&, Camera& cam, int w, int h) {
  const auto t0 = std::chrono::steady_clock::now();
  const Vec4 pr = cam.pixelRect();
  const int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
  const int vw = static_cast<int>(std::lround(pr.z)), vh = static_cast<int>(std::lround(pr.w));
  if (vw <= 0 || vh <= 0) return;
  glViewport(vx, vy, vw, vh);
  const bool partial = vx > 0 || vy > 0 || vw < w || vh < h;
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
  }
  glDepthMask(GL_TRUE);
  if (cam.clearsBackground) {
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Mat4 viewProj = cam.ProjectionMatrix(static_cast<float>(vw) / vh) * cam.ViewMatrix();
  const Vec3 eye = cam.transform().position();
  RenderWorld& world = engine::Render();
  DrawMeshes(cam, viewProj, eye, world);
  DrawSprites(cam, viewProj, eye, world);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  stats.cpuSubmitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void GlRenderer::State::DrawMeshes(Camera&, const Mat4& viewProj, const Vec3& eye, RenderWorld& world) {
  const auto t0 = std::chrono::steady_clock::now();
  Frustum frustum;
  frustum.From(viewProj);
  const std::vector<MeshRenderer*>& list = world.renderers();
  if (rendererCache.size() != list.size()) rendererCache.resize(list.size());
  for (uint32_t gi : activeGroups) {
    groups[gi].instances.clear();
    groups[gi].depths.clear();
  }
  activeGroups.clear();
  // Groups are kept between frames; when many have gone unused, start again.
  if (groups.size() > 4096 && groups.size() > 4 * list.size() + 64) {
    groups.clear();
    groupIndex.clear();
    ++cacheEpoch;
  }
  auto add = [&](uint32_t gi, const MeshRenderer& r, float dist) {
    Group& g = groups[gi];
    if (g.instances.empty()) activeGroups.push_back(gi);
    const std::optional<Color>& tint = r.tint();
    g.instances.push_back({r.transform().localToWorldMatrix(), tint ? Vec4(tint->r, tint->g, tint->b, tint->a) : Vec4(1.0f)});
    g.depths.push_back(dist);
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const MeshRenderer& r = *list[i];
    const MeshPtr& mainMesh = r.mesh();
    if (!mainMesh || r.materials().empty()) continue;
    const Bounds& b = r.worldBounds();
    if (!frustum.Visible(b.center, b.extents)) {
      ++stats.culled;
      continue;
    }
    const float dist = glm::length(b.center - eye);
    const MeshPtr& meshPtr = r.MeshForDistance(dist);
    if (!meshPtr) continue;
    const bool low = meshPtr != mainMesh;
    if (low) ++stats.lowDetail;
    ++stats.instances;
    RendererCache& c = rendererCache[i];
    if (c.object == r.Id() && c.revision == r.revision() && c.epoch == cacheEpoch) {
      if (c.simple) {
        add(low ? c.lodGroup : c.mainGroup, r, dist);
        groups[low ? c.lodGroup : c.mainGroup].mesh = meshPtr.get();
        continue;
      }
    } else {
      c.object = r.Id();
      c.revision = r.revision();
      c.epoch = cacheEpoch;
      c.simple = r.materials().size() == 1 && r.materials()[0] && mainMesh->subMeshCount() <= 1 &&
                 (!r.lodMesh() || r.lodMesh()->subMeshCount() <= 1);
      if (c.simple) {
        c.mainGroup = GroupFor(*mainMesh, *r.materials()[0], 0);
        c.lodGroup = r.lodMesh() ? GroupFor(*r.lodMesh(), *r.materials()[0], 0) : c.mainGroup;
        groups[c.mainGroup].material = groups[c.lodGroup].material = r.materials()[0].get();
        groups[c.mainGroup].mesh = mainMesh.get();
        if (r.lodMesh()) groups[c.lodGroup].mesh = r.lodMesh().get();
        add(low ? c.lodGroup : c.mainGroup, r, dist);
        continue;
      }
    }
    const int subs = std::max(1, meshPtr->subMeshCount());
    for (size_t m = 0; m < r.materials().size(); ++m) {
      const Material* mat = r.materials()[m].get();
      if (!mat) continue;
      const int sub = std::min(static_cast<int>(m), subs - 1);
      const uint32_t gi = GroupFor(*meshPtr, *mat, sub);
      groups[gi].mesh = meshPtr.get();
      groups[gi].material = mat;
      add(gi, r, dist);
    }
  }

  stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // One upload of every instance of the frame.
  size_t total = 0;
  for (uint32_t gi : activeGroups) {
    groups[gi].offset = total;
    total += groups[gi].instances.size();
  }
  if (total == 0) return;
  glBindBuffer(GL_TEXTURE_BUFFER, instanceVbo);
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  for (uint32_t gi : activeGroups) {
    const Group& g = groups[gi];
    glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(g.offset * sizeof(Instance)),
                    static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance)), g.instances.data());
  }
  glBindBuffer(GL_TEXTURE_BUFFER, 0);

  // Opaque groups by queue, then transparent instances back to front.
  std::vector<uint32_t> opaque;
  struct Far {
    float depth;
    uint32_t group;
    uint32_t index;
  };
  std::vector<Far> transparent;
  for (uint32_t gi : activeGroups) {
    const Group& g = groups[gi];
    if (g.material->IsTransparent()) {
      for (size_t k = 0; k < g.instances.size(); ++k) transparent.push_back({g.depths[k], gi, static_cast<uint32_t>(k)});
    } else {
      opaque.push_back(gi);
    }
  }
  std::stable_sort(opaque.begin(), opaque.end(), [&](uint32_t a, uint32_t b) {
    return groups[a].material->renderQueue() < groups[b].material->renderQueue();
  });
  std::stable_sort(transparent.begin(), transparent.end(), [&](const Far& a, const Far& b) {
    const int qa = groups[a.group].material->renderQueue(), qb = groups[b.group].material->renderQueue();
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });

  glUseProgram(mesh.id);
  glUniformMatrix4fv(mesh.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(mesh.U("uCameraPos"), eye.x, eye.y, eye.z);
  const Color amb = world.settings.ambientColor * world.settings.ambientIntensity;
  glUniform3f(mesh.U("uAmbient"), amb.r, amb.g, amb.b);
  Vec3 lightDir(0, -1, 0);
  Color lightColor = Color::Black();
  if (Light* l = world.MainLight()) {
    lightDir = l->direction();
    lightColor = l->color * l->intensity;
  }
  glUniform3f(mesh.U("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(mesh.U("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
  int points = 0;
  for (Light* l : world.lights()) {
    if (l->type != LightType::Point || points >= 4) continue;
    const Vec3 p = l->transform().position();
    static const char* const kPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
    static const char* const kCol[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
    glUniform4f(mesh.U(kPos[points]), p.x, p.y, p.z, l->range);
    const Color c = l->color * l->intensity;
    glUniform3f(mesh.U(kCol[points]), c.r, c.g, c.b);
    ++points;
  }
  glUniform1i(mesh.U("uPointCount"), points);
  glUniform1i(mesh.U("uTex"), 0);
  glUniform1i(mesh.U("uMask"), 1);
  glUniform1i(mesh.U("uInstances"), 2);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTex);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // front faces wind clockwise in this left-handed world

  const Material* bound = nullptr;
  uint64_t boundRevision = 0;
  auto bindMaterial = [&](const Material& m) {
    if (bound == &m && boundRevision == m.revision()) return;
    bound = &m;
    boundRevision = m.revision();
    glUniform1i(mesh.U("uMode"), ShadeMode(m.shader()));
    const Color& c = m.color();
    glUniform4f(mesh.U("uColor"), c.r, c.g, c.b, c.a);
    const Vec2 sc = m.mainTextureScale(), off = m.mainTextureOffset();
    glUniform4f(mesh.U("uTexST"), sc.x, sc.y, off.x, off.y);
    const Color e = m.GetColor("_EmissionColor", Color::Black());
    glUniform3f(mesh.U("uEmission"), e.r, e.g, e.b);
    glUniform1f(mesh.U("uGloss"), m.GetFloat("_Glossiness", 0.5f));
    glUniform1f(mesh.U("uSpecular"), m.GetFloat("_SpecularStrength", 0.5f));
    glUniform1i(mesh.U("uDoubleSided"), m.doubleSided() ? 1 : 0);
    if (m.doubleSided())
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.maskTexture() ? Texture(m.maskTexture()) : whiteTex);
    glUniform1i(mesh.U("uHasMask"), m.maskTexture() ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(m.mainTexture()));
  };
  auto drawRange = [&](const Group& g, size_t first, size_t count) {
    const MeshEntry* e = MeshBuffers(*g.mesh, count);
    if (!e) return;
    uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
    if (!g.mesh->subMeshes().empty()) {
      const SubMesh& sm = g.mesh->subMeshes()[std::min<size_t>(g.subMesh, g.mesh->subMeshes().size() - 1)];
      start = sm.indexStart;
      countIdx = sm.indexCount;
    }
    if (countIdx == 0) return;
    glBindVertexArray(e->vao);
    const bool whole = start == 0 && countIdx == e->indexCount;
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    for (size_t done = 0; done < count;) {
      const size_t n = std::min(count - done, e->copies);
      glUniform1i(mesh.U("uBase"), static_cast<GLint>(g.offset + first + done));
      if (whole) {
        // The copies lie one after another: one range covers them all.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(countIdx * n), GL_UNSIGNED_INT, nullptr);
      } else {
        counts.assign(n, static_cast<GLsizei>(countIdx));
        offsets.resize(n);
        for (size_t c = 0; c < n; ++c)
          offsets[c] = reinterpret_cast<const void*>((c * e->indexCount + start) * sizeof(uint32_t));
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(n));
      }
      ++stats.drawCalls;
      done += n;
    }
    stats.triangles += static_cast<int>(countIdx / 3 * count);
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (uint32_t gi : opaque) {
    const Group& g = groups[gi];
    bindMaterial(*g.material);
    if (g.material->enableInstancing()) {
      drawRange(g, 0, g.instances.size());
    } else {
      for (size_t k = 0; k < g.instances.size(); ++k) drawRange(g, k, 1);
    }
  }
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Neighbours in the sorted order that share a group go out together.
    size_t k = 0;
    while (k < transparent.size()) {
      size_t run = 1;
      const Group& g = groups[transparent[k].group];
      while (k + run < transparent.size() && transparent[k + run].group == transparent[k].group &&
             transparent[k + run].index == transparent[k].index + run && g.material->enableInstancing())
        ++run;
      bindMaterial(*g.material);
      drawRange(g, transparent[k].index, run);
      k += run;
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
}

void GlRenderer::State::DrawSprites(Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world) {
  Frustum frustum;
  frustum.From(viewProj);
  const Vec3 camRight = cam.transform().right(), camUp = cam.transform().up(), camFwd = cam.transform().forward();

  // ---- 3D text labels: cached world-space glyph quads per label ----
  spriteVerts.clear();
  const std::vector<TextLabel*>& labels = world.labels();
  if (labelCache.size() != labels.size()) labelCache.resize(labels.size());
  if (fonts.ready()) {
    for (size_t i = 0; i < labels.size(); ++i) {
      const TextLabel& l = *labels[i];
      if (!l.visible() || l.text().empty() || l.color().a <= 0) continue;
      LabelCache& c = labelCache[i];
      const Transform& tr = l.transform();
      if (!(c.object == l.Id() && c.revision == l.revision() && c.worldRevision == tr.worldRevision() &&
            c.atlasRevision == fonts.atlasRevision())) {
        c.object = l.Id();
        c.revision = l.revision();
        c.worldRevision = tr.worldRevision();
        c.vertices.clear();
        const TextLayout layout = fonts.Layout(l.text(), kLabelPixels, l.bold(), 0, 1.0f / 1.2f);
        const float unit = l.fontSize() / kLabelPixels;  // local units per glyph pixel
        const float blockH = layout.lineHeight * layout.lines.size();
        float top = 0;
        switch (l.verticalAlignment()) {
          case TextVerticalAlign::Top: top = 0; break;
          case TextVerticalAlign::Middle: top = blockH * 0.5f; break;
          case TextVerticalAlign::Bottom: top = blockH; break;
        }
        const Mat4& m = tr.localToWorldMatrix();
        uint8_t col[4];
        PackColor(l.color(), col);
        Vec3 mn(1e30f), mx(-1e30f);
        for (size_t li = 0; li < layout.lines.size(); ++li) {
          const TextLine& line = layout.lines[li];
          float x0 = 0;
          if (l.alignment() == TextAlign::Center) x0 = -line.width * 0.5f;
          if (l.alignment() == TextAlign::Right) x0 = -line.width;
          // Baseline so that a single middle-aligned line centres its capitals on the origin.
          const float baseline = top - li * layout.lineHeight - 0.865f * kLabelPixels;
          for (const PlacedGlyph& pg : line.glyphs) {
            const GlyphInfo& g = fonts.Glyph(pg.codepoint, kLabelPixels, l.bold());
            if (!g.valid || g.width == 0) continue;
            const float gx0 = x0 + pg.x + g.bearingX, gy1 = baseline + g.bearingY;
            const float gx1 = gx0 + g.width, gy0 = gy1 - g.height;
            const float inv = 1.0f / FontLibrary::kAtlasSize;
            const float u0 = g.atlasX * inv, v0 = g.atlasY * inv, u1 = (g.atlasX + g.width) * inv, v1 = (g.atlasY + g.height) * inv;
            const Vec2 q[4] = {{gx0, gy0}, {gx0, gy1}, {gx1, gy1}, {gx1, gy0}};
            const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            for (int k = 0; k < 4; ++k) {
              const Vec3 wp = Vec3(m * Vec4(q[k].x * unit, q[k].y * unit, 0.0f, 1.0f));
              mn = glm::min(mn, wp);
              mx = glm::max(mx, wp);
              SpriteVertex v{wp, uv[k], {col[0], col[1], col[2], col[3]}};
              c.vertices.push_back(v);
            }
          }
        }
        // Glyphs added now may have cleared the atlas; then the cache is rebuilt next frame.
        c.atlasRevision = fonts.atlasRevision();
        c.centre = (mn + mx) * 0.5f;
        c.radius = c.vertices.empty() ? 0 : glm::length(mx - mn) * 0.5f;
      }
      if (c.vertices.empty() || !frustum.Visible(c.centre, Vec3(c.radius))) continue;
      spriteVerts.insert(spriteVerts.end(), c.vertices.begin(), c.vertices.end());
    }
  }
  UploadAtlas();
  const size_t labelVerts = spriteVerts.size();

  // ---- lines: camera-facing strips ----
  struct Batch {
    size_t first, count;
    int mode;
    GLuint tex;
  };
  std::vector<Batch> batches;
  if (labelVerts) batches.push_back({0, labelVerts, 1, atlasTex});
  auto quad = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud,
                  const Color& ca, const Color& cb, const Color& cc, const Color& cd) {
    SpriteVertex v[4] = {{a, ua, {}}, {b, ub, {}}, {c, uc, {}}, {d, ud, {}}};
    PackColor(ca, v[0].color);
    PackColor(cb, v[1].color);
    PackColor(cc, v[2].color);
    PackColor(cd, v[3].color);
    for (auto& x : v) spriteVerts.push_back(x);
  };
  auto addBatch = [&](size_t first, int mode, GLuint tex) {
    const size_t count = spriteVerts.size() - first;
    if (count == 0) return;
    if (!batches.empty() && batches.back().mode == mode && batches.back().tex == tex &&
        batches.back().first + batches.back().count == first)
      batches.back().count += count;
    else
      batches.push_back({first, count, mode, tex});
  };
  for (LineRenderer* lr : world.lines()) {
    const std::vector<Vec3> pts = lr->WorldPoints();
    if (pts.size() < 2) continue;
    std::vector<Vec3> p = pts;
    std::vector<float> t = lr->PointParameters();
    if (lr->loop) {
      p.push_back(pts.front());
      t.push_back(1.0f);
    }
    const size_t first = spriteVerts.size();
    // Offset direction at each point: perpendicular to the line and to the view direction.
    std::vector<Vec3> side(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec3 dir = glm::normalize((i + 1 < p.size() ? p[i + 1] : p[i]) - (i > 0 ? p[i - 1] : p[i]) + Vec3(1e-9f));
      const Vec3 view = cam.orthographic ? camFwd : glm::normalize(p[i] - eye + Vec3(1e-9f));
      Vec3 s = glm::cross(dir, view);
      const float len = glm::length(s);
      side[i] = len > 1e-6f ? s / len : camUp;
    }
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const float ta = i < t.size() ? t[i] : 1.0f, tb = i + 1 < t.size() ? t[i + 1] : 1.0f;
      const float wa = lr->WidthAt(ta) * 0.5f, wb = lr->WidthAt(tb) * 0.5f;
      const Color ca = lr->ColorAt(ta), cb = lr->ColorAt(tb);
      quad(p[i] - side[i] * wa, p[i] + side[i] * wa, p[i + 1] + side[i + 1] * wb, p[i + 1] - side[i + 1] * wb, {0, 0}, {0, 1},
           {1, 1}, {1, 0}, ca, ca, cb, cb);
    }
    const Material* m = lr->material.get();
    if (m && m->mainTexture())
      addBatch(first, 0, Texture(m->mainTexture()));
    else
      addBatch(first, 0, whiteTex);
    if (m) {
      // A line material tints its strip.
      const Color tint = m->color();
      for (size_t k = first; k < spriteVerts.size(); ++k)
        for (int ch = 0; ch < 4; ++ch)
          spriteVerts[k].color[ch] = static_cast<uint8_t>(spriteVerts[k].color[ch] * (&tint.r)[ch]);
    }
  }

  // ---- particles: billboards facing the camera ----
  for (ParticleBurst* pb : world.particleSystems()) {
    if (pb->particles().empty()) continue;
    const size_t first = spriteVerts.size();
    const Material* m = pb->material.get();
    const Color tint = m ? m->color() : Color::White();
    for (const Particle& pt : pb->particles()) {
      const Vec3 c = pb->WorldPosition(pt);
      const float half = pt.size * 0.5f;
      if (half <= 0 || !frustum.Visible(c, Vec3(half))) continue;
      const float rad = glm::radians(pt.rotation);
      const Vec3 r = (camRight * std::cos(rad) + camUp * std::sin(rad)) * half;
      const Vec3 u = (-camRight * std::sin(rad) + camUp * std::cos(rad)) * half;
      const Color col = pt.color * tint;
      quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 0}, {0, 1}, {1, 1}, {1, 0}, col, col, col, col);
    }
    if (m && m->mainTexture())
      addBatch(first, 0, Texture(m->mainTexture()));
    else
      addBatch(first, 2, whiteTex);
  }
  if (spriteVerts.empty()) return;

  // Quads to triangles through a shared index pattern.
  std::vector<uint32_t> idx;
  idx.reserve(spriteVerts.size() / 4 * 6);
  for (uint32_t q = 0; q < spriteVerts.size() / 4; ++q) {
    const uint32_t b = q * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
  glUseProgram(sprite.id);
  glUniformMatrix4fv(sprite.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(sprite.U("uTex"), 0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches) {
    glUniform1i(sprite.U("uMode"), b.mode);
    glBindTexture(GL_TEXTURE_2D, b.tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.first / 4 * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::State::DrawUi(int w, int h) {
  const std::vector<UiDrawItem> items = BuildUiDrawList();
  if (items.empty()) return;
  uiVerts.clear();
  uiIndices.clear();
  struct Batch {
    size_t firstIndex, count;
    int mode;
    GLuint tex, mask;
    bool clipped;
    Rect clip;
  };
  std::vector<Batch> batches;
  auto push = [&](size_t firstIndex, int mode, GLuint tex, GLuint mask, const UiDrawItem& it) {
    const size_t count = uiIndices.size() - firstIndex;
    if (count == 0) return;
    if (!batches.empty()) {
      Batch& b = batches.back();
      if (b.mode == mode && b.tex == tex && b.mask == mask && b.clipped == it.clipped && (!it.clipped || b.clip == it.clipRect)) {
        b.count += count;
        return;
      }
    }
    batches.push_back({firstIndex, count, mode, tex, mask, it.clipped, it.clipRect});
  };
  std::vector<std::pair<size_t, const UiDrawItem*>> texts;
  for (const UiDrawItem& it : items) {
    uint8_t col[4];
    PackColor(it.color, col);
    if (it.kind == UiDrawItem::Kind::Image) {
      const size_t firstIndex = uiIndices.size();
      const uint32_t base = static_cast<uint32_t>(uiVerts.size());
      for (const UiVertex& v : it.vertices) uiVerts.push_back({v.position, v.uv, {col[0], col[1], col[2], col[3]}});
      for (uint32_t i : it.indices)
        if (i < it.vertices.size()) uiIndices.push_back(base + i);
      int mode = 0;
      GLuint mask = whiteTex;
      PicturePtr pic = it.picture;
      if (it.material) {
        mode = ShadeMode(it.material->shader()) >= 2 ? ShadeMode(it.material->shader()) : 0;
        if (!pic && it.material->mainTexture()) pic = it.material->mainTexture();
        if (it.material->maskTexture()) mask = Texture(it.material->maskTexture());
        if (mode == 0) {
          // Other material kinds tint the image with their main colour.
          const Color t = it.material->color();
          for (size_t k = base; k < uiVerts.size(); ++k)
            for (int ch = 0; ch < 4; ++ch) uiVerts[k].color[ch] = static_cast<uint8_t>(uiVerts[k].color[ch] * (&t.r)[ch]);
        }
      }
      push(firstIndex, mode + (mask != whiteTex ? 10 : 0), Texture(pic), mask, it);
      ++stats.uiQuads;
    } else if (fonts.ready() && !it.text.empty() && it.fontSize > 0) {
      const size_t firstIndex = uiIndices.size();
      const int px = std::max(1, static_cast<int>(std::lround(it.fontSize)));
      const TextLayout layout = fonts.Layout(it.text, static_cast<float>(px), it.bold, it.wrap ? it.rect.width : 0, it.lineSpacing);
      const Vec2 frac = TextAnchorFraction(it.alignment);  // x from the left, y from the top
      const float blockH = layout.size.y;
      const float top = it.rect.y + it.rect.height - (it.rect.height - blockH) * frac.y;
      for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        const float x0 = std::round(it.rect.x + (it.rect.width - line.width) * frac.x);
        const float baseline = std::round(top - li * layout.lineHeight - layout.ascent);
        for (const PlacedGlyph& pg : line.glyphs) {
          const GlyphInfo& g = fonts.Glyph(pg.codepoint, px, it.bold);
          if (!g.valid || g.width == 0) continue;
          const float gx0 = std::round(x0 + pg.x + g.bearingX), gy1 = baseline + g.bearingY;
          const float gx1 = gx0 + g.width, gy0 = gy1 - g.height;
          const float inv = 1.0f / FontLibrary::kAtlasSize;
          const float u0 = g.atlasX * inv, v0 = g.atlasY * inv, u1 = (g.atlasX + g.width) * inv, v1 = (g.atlasY + g.height) * inv;
          const uint32_t b = static_cast<uint32_t>(uiVerts.size());
          uiVerts.push_back({{gx0, gy0}, {u0, v0}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx0, gy1}, {u0, v1}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx1, gy1}, {u1, v1}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx1, gy0}, {u1, v0}, {col[0], col[1], col[2], col[3]}});
          uiIndices.insert(uiIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
      }
      push(firstIndex, 1, atlasTex, whiteTex, it);
    }
  }
  if (uiIndices.empty()) return;
  UploadAtlas();
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVert)), uiVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(uint32_t)), uiIndices.data(), GL_STREAM_DRAW);
  glUseProgram(ui.id);
  glUniform2f(ui.U("uScreen"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(ui.U("uTex"), 0);
  glUniform1i(ui.U("uMask"), 1);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& b : batches) {
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(b.clip.x)), y0 = static_cast<int>(std::floor(b.clip.y));
      const int x1 = static_cast<int>(std::ceil(b.clip.x + b.clip.width)), y1 = static_cast<int>(std::ceil(b.clip.y + b.clip.height));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUniform1i(ui.U("uMode"), b.mode % 10);
    glUniform1i(ui.U("uHasMask"), b.mode >= 10 ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.mask);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::State::Evict() {
  for (auto it = textures.begin(); it != textures.end();) {
    if (frame - it->second.lastFrame > kEvictFrames) {
      glDeleteTextures(1, &it->second.tex);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastFrame > kEvictFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::BlitToWindow(int width, int height) {
  State& s = *s_;
  if (!s.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.fbW, s.fbH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

Picture GlRenderer::ReadFrame() {
  State& s = *s_;
  if (!s.fbo || s.fbW <= 0 || s.fbH <= 0) return Picture();
  std::vector<uint8_t> bytes(static_cast<size_t>(s.fbW) * s.fbH * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.fbW, s.fbH, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  // glReadPixels gives rows from the bottom up, as pictures store them.
  std::vector<Color> pixels(static_cast<size_t>(s.fbW) * s.fbH);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = Color::FromBytes(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], 255);
  Picture p(s.fbW, s.fbH);
  p.SetPixels(pixels);
  return p;
}

}  // namespace engine
