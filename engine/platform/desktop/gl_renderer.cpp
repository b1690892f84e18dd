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
  /// The box lies wholly inside every plane.
  bool Inside(const Vec3& c, const Vec3& e) const {
    for (const Vec4& p : planes) {
      const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
      const float r = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
      if (d - r < 0) return false;
    }
    return true;
  }
};

float NearestDistance(const Bounds& b, const Vec3& p) { return glm::length(glm::max(glm::abs(p - b.center) - b.extents, Vec3(0.0f))); }
float FarthestDistance(const Bounds& b, const Vec3& p) { return glm::length(glm::abs(p - b.center) + b.extents); }

Bounds BoundsOf(const Vec3& mn, const Vec3& mx) { return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }

constexpr uint32_t kNone = 0xFFFFFFFFu;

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

  // ---- per-frame groups (loose renderers, transparent and non-instanced batches) ----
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
  std::vector<uint32_t> activeGroups;

  // ---- cached batches ----
  // Every mesh renderer has a record, kept up to date from the render world's change log and a
  // transform feed, so a frame costs work in proportion to what changed. Renderers with one
  // material and one sub-mesh ("simple") live in a batch per (mesh, low-detail mesh, distance,
  // material); a batch keeps its instances in cells of a world grid with cached bounds and holds
  // them in its own GPU buffer, cell after cell. Culling and the detail level are decided per
  // batch, and per cell only when the batch straddles the view or the detail distance. Other
  // renderers ("loose") are gathered every frame.
  struct Record {
    MeshRenderer* renderer = nullptr;  // live while the record exists
    Transform* transform = nullptr;
    uint32_t batch = kNone, cell = 0, slot = 0;
    bool loose = false, live = false;
    uint32_t worldRevision = 0;
  };
  struct Cell {
    uint64_t key = 0;
    std::vector<uint32_t> members;    // record ids
    std::vector<Instance> instances;  // parallel to members
    Bounds bounds{};
    bool boundsDirty = true;
    uint32_t first = 0;  // position in the batch's buffer
  };
  struct BatchKey {
    uint64_t mesh = 0, lod = 0, material = 0;
    uint32_t lodBits = 0;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
      uint64_t h = k.mesh * 0x9E3779B97F4A7C15ull;
      h ^= (k.lod + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
      h ^= (k.material + 0x94D049BB133111EBull) * 0xD6E8FEB86659FD93ull;
      h ^= k.lodBits * 0xA0761D6478BD642Full;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  struct Batch {
    BatchKey key;
    MeshPtr mesh, lod;
    MaterialPtr material;
    float lodDistance = 0, cellSize = 1;
    uint64_t meshRevision = 0, lodRevision = 0;
    std::unordered_map<uint64_t, uint32_t> cellIndex;
    std::vector<Cell> cells;
    std::vector<Instance> packed;  // cells one after another
    size_t count = 0;
    bool layoutDirty = true, boundsDirty = true, inUse = false;
    size_t dirtyLo = SIZE_MAX, dirtyHi = 0;  // packed entries changed since the last upload
    Bounds bounds{};
    GLuint buffer = 0, tex = 0;
    size_t capacity = 0;  // instances the GPU buffer holds
  };
  std::vector<Record> records;
  std::vector<uint32_t> freeRecords;
  std::unordered_map<const MeshRenderer*, uint32_t> byRenderer;
  std::unordered_multimap<const Transform*, uint32_t> byTransform;
  std::vector<Batch> batches;
  std::vector<uint32_t> freeBatches;
  std::unordered_map<BatchKey, uint32_t, BatchKeyHash> batchIndex;
  std::vector<uint32_t> loose;  // record ids; a loose record's slot is its place here
  TransformFeed feed;
  RenderWorld* syncedWorld = nullptr;
  std::vector<MeshRendererChange> changes;
  std::vector<Ref<Transform>> moved;
  std::vector<uint32_t> resync;
  std::vector<uint32_t> refreshIds;
  struct Range {
    uint32_t first, count;
  };
  std::vector<Range> ranges;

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
  void SyncRenderers(RenderWorld& world);
  void ResetBatches();
  void AddRecord(MeshRenderer* r);
  void RemoveRecord(uint32_t id);
  void RefreshInstance(uint32_t id);
  void InsertIntoCell(uint32_t batchId, uint32_t id, const Instance& inst);
  void RemoveFromCell(uint32_t id);
  void PrepareBatch(Batch& b);
  void UploadBatch(Batch& b);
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
  s.ResetBatches();
  if (s.syncedWorld && s.syncedWorld == FindRenderWorld()) s.syncedWorld->RecordMeshChanges(false);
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
  {
    const auto t0 = std::chrono::steady_clock::now();
    s.SyncRenderers(engine::Render());
    s.stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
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

// ---- cached batches ---------------------------------------------------------------------------

namespace {
bool IsSimple(const MeshRenderer& r) {
  return r.materials().size() == 1 && r.materials()[0] && r.mesh()->subMeshCount() <= 1 &&
         (!r.lodMesh() || r.lodMesh()->subMeshCount() <= 1);
}
Instance InstanceOf(const MeshRenderer& r, const Transform& t) {
  const std::optional<Color>& tint = r.tint();
  return {t.localToWorldMatrix(), tint ? Vec4(tint->r, tint->g, tint->b, tint->a) : Vec4(1.0f)};
}
uint64_t CellKey(const Vec3& p, float size) {
  auto axis = [size](float v) {
    const float c = std::clamp(std::floor(v / size), -1048575.0f, 1048575.0f);
    return static_cast<uint64_t>(static_cast<int64_t>(c) + 1048576) & 0x1FFFFF;
  };
  return axis(p.x) | axis(p.y) << 21 | axis(p.z) << 42;
}
}  // namespace

void GlRenderer::State::ResetBatches() {
  for (Batch& b : batches) {
    if (b.buffer) glDeleteBuffers(1, &b.buffer);
    if (b.tex) glDeleteTextures(1, &b.tex);
  }
  batches.clear();
  freeBatches.clear();
  batchIndex.clear();
  records.clear();
  freeRecords.clear();
  byRenderer.clear();
  byTransform.clear();
  loose.clear();
}

void GlRenderer::State::SyncRenderers(RenderWorld& world) {
  if (&world != syncedWorld || !world.recordingMeshChanges()) {
    ResetBatches();
    world.RecordMeshChanges(true);
    syncedWorld = &world;
    for (MeshRenderer* r : world.renderers()) AddRecord(r);
    moved.clear();
    feed.Take(moved);  // what moved before now is read already
    moved.clear();
    return;
  }
  changes.clear();
  world.TakeMeshChanges(changes);
  if (!changes.empty()) {
    // The last entry for a renderer decides: gone, or (re)read from the live renderer.
    std::unordered_map<MeshRenderer*, MeshRendererChange::Kind> last;
    std::vector<MeshRenderer*> order;
    for (const MeshRendererChange& c : changes) {
      auto [it, added] = last.emplace(c.renderer, c.kind);
      if (added)
        order.push_back(c.renderer);
      else
        it->second = c.kind;
    }
    for (MeshRenderer* r : order) {
      auto it = byRenderer.find(r);
      if (it != byRenderer.end()) RemoveRecord(it->second);
      if (last[r] != MeshRendererChange::Kind::Left) AddRecord(r);
    }
  }
  moved.clear();
  feed.Take(moved);
  for (const Ref<Transform>& ref : moved) {
    Transform* t = ref.Get();
    if (!t) continue;
    // Refreshing may re-register a record (leaving an emptied batch), which edits byTransform:
    // read the ids first.
    refreshIds.clear();
    auto [lo, hi] = byTransform.equal_range(t);
    for (auto it = lo; it != hi; ++it) refreshIds.push_back(it->second);
    for (uint32_t id : refreshIds)
      if (records[id].live && records[id].transform == t) RefreshInstance(id);
  }
  if (!feed.valid()) {
    // No feed slot left: compare every record's world revision instead.
    for (uint32_t id = 0; id < records.size(); ++id)
      if (records[id].live && records[id].worldRevision != records[id].transform->worldRevision()) RefreshInstance(id);
  }
  // Edited meshes: bounds change, and a mesh that gained sub-meshes leaves its batch.
  resync.clear();
  for (Batch& b : batches) {
    if (!b.inUse) continue;
    const uint64_t lodRev = b.lod ? b.lod->revision() : 0;
    if (b.meshRevision == b.mesh->revision() && b.lodRevision == lodRev) continue;
    b.meshRevision = b.mesh->revision();
    b.lodRevision = lodRev;
    for (Cell& c : b.cells) {
      c.boundsDirty = true;
      resync.insert(resync.end(), c.members.begin(), c.members.end());
    }
    b.boundsDirty = true;
  }
  for (uint32_t id : resync) {
    if (!records[id].live || IsSimple(*records[id].renderer)) continue;
    MeshRenderer* r = records[id].renderer;
    RemoveRecord(id);
    AddRecord(r);
  }
}

void GlRenderer::State::AddRecord(MeshRenderer* r) {
  uint32_t id;
  if (!freeRecords.empty()) {
    id = freeRecords.back();
    freeRecords.pop_back();
  } else {
    id = static_cast<uint32_t>(records.size());
    records.emplace_back();
  }
  Record& rec = records[id];
  rec = Record{};
  rec.renderer = r;
  rec.transform = &r->transform();
  rec.live = true;
  rec.worldRevision = rec.transform->worldRevision();
  byRenderer[r] = id;
  byTransform.emplace(rec.transform, id);
  feed.Watch(*rec.transform);
  if (!r->mesh() || r->materials().empty()) return;  // nothing to draw
  if (!IsSimple(*r)) {
    rec.loose = true;
    rec.slot = static_cast<uint32_t>(loose.size());
    loose.push_back(id);
    return;
  }
  BatchKey key;
  key.mesh = r->mesh()->id();
  key.lod = r->lodMesh() ? r->lodMesh()->id() : 0;
  key.material = r->materials()[0]->id();
  const float lodDistance = r->lodMesh() ? r->lodDistance() : 0.0f;
  std::memcpy(&key.lodBits, &lodDistance, sizeof(float));
  uint32_t bi;
  auto it = batchIndex.find(key);
  if (it != batchIndex.end()) {
    bi = it->second;
  } else {
    if (!freeBatches.empty()) {
      bi = freeBatches.back();
      freeBatches.pop_back();
    } else {
      bi = static_cast<uint32_t>(batches.size());
      batches.emplace_back();
    }
    Batch& b = batches[bi];
    b = Batch{};
    b.key = key;
    b.mesh = r->mesh();
    b.lod = r->lodMesh();
    b.material = r->materials()[0];
    b.lodDistance = lodDistance;
    b.meshRevision = b.mesh->revision();
    b.lodRevision = b.lod ? b.lod->revision() : 0;
    // Cells some sixteen objects across.
    const Vec3 size = b.mesh->bounds().Size();
    b.cellSize = 16.0f * std::max({size.x, size.y, size.z, 1e-3f});
    b.inUse = true;
    batchIndex.emplace(key, bi);
  }
  InsertIntoCell(bi, id, InstanceOf(*r, *rec.transform));
}

void GlRenderer::State::InsertIntoCell(uint32_t bi, uint32_t id, const Instance& inst) {
  Batch& b = batches[bi];
  const uint64_t key = CellKey(Vec3(inst.model[3]), b.cellSize);
  auto [it, added] = b.cellIndex.emplace(key, static_cast<uint32_t>(b.cells.size()));
  if (added) {
    b.cells.emplace_back();
    b.cells.back().key = key;
  }
  Cell& c = b.cells[it->second];
  Record& rec = records[id];
  rec.batch = bi;
  rec.cell = it->second;
  rec.slot = static_cast<uint32_t>(c.members.size());
  c.members.push_back(id);
  c.instances.push_back(inst);
  c.boundsDirty = true;
  b.boundsDirty = b.layoutDirty = true;
  ++b.count;
}

void GlRenderer::State::RemoveFromCell(uint32_t id) {
  Record& rec = records[id];
  Batch& b = batches[rec.batch];
  Cell& c = b.cells[rec.cell];
  const uint32_t lastId = c.members.back();
  c.members[rec.slot] = lastId;
  c.instances[rec.slot] = c.instances.back();
  records[lastId].slot = rec.slot;
  c.members.pop_back();
  c.instances.pop_back();
  c.boundsDirty = true;
  b.boundsDirty = b.layoutDirty = true;
  --b.count;
  const uint32_t bi = rec.batch;
  rec.batch = kNone;
  if (b.count == 0) {
    batchIndex.erase(b.key);
    if (b.buffer) glDeleteBuffers(1, &b.buffer);
    if (b.tex) glDeleteTextures(1, &b.tex);
    b = Batch{};
    freeBatches.push_back(bi);
  }
}

void GlRenderer::State::RemoveRecord(uint32_t id) {
  Record& rec = records[id];
  if (rec.batch != kNone) RemoveFromCell(id);
  if (rec.loose) {
    const uint32_t lastId = loose.back();
    loose[rec.slot] = lastId;
    records[lastId].slot = rec.slot;
    loose.pop_back();
  }
  byRenderer.erase(rec.renderer);
  auto [lo, hi] = byTransform.equal_range(rec.transform);
  for (auto it = lo; it != hi; ++it)
    if (it->second == id) {
      byTransform.erase(it);
      break;
    }
  // The transform stays watched: it may be gone already, and a stray entry costs one lookup.
  rec = Record{};
  freeRecords.push_back(id);
}

void GlRenderer::State::RefreshInstance(uint32_t id) {
  Record& rec = records[id];
  rec.worldRevision = rec.transform->worldRevision();
  if (rec.batch == kNone) return;  // loose records are read every frame
  Batch& b = batches[rec.batch];
  const Instance inst = InstanceOf(*rec.renderer, *rec.transform);
  if (CellKey(Vec3(inst.model[3]), b.cellSize) != b.cells[rec.cell].key) {
    const uint32_t bi = rec.batch;
    RemoveFromCell(id);
    if (batches[bi].inUse) {
      InsertIntoCell(bi, id, inst);
    } else {
      // The batch emptied and was released: join again from scratch.
      MeshRenderer* r = rec.renderer;
      RemoveRecord(id);
      AddRecord(r);
    }
    return;
  }
  Cell& c = b.cells[rec.cell];
  c.instances[rec.slot] = inst;
  c.boundsDirty = true;
  b.boundsDirty = true;
  if (!b.layoutDirty) {
    const size_t at = c.first + rec.slot;
    b.packed[at] = inst;
    b.dirtyLo = std::min(b.dirtyLo, at);
    b.dirtyHi = std::max(b.dirtyHi, at + 1);
  }
}

void GlRenderer::State::PrepareBatch(Batch& b) {
  if (b.layoutDirty) {
    b.packed.clear();
    b.packed.reserve(b.count);
    for (Cell& c : b.cells) {
      c.first = static_cast<uint32_t>(b.packed.size());
      b.packed.insert(b.packed.end(), c.instances.begin(), c.instances.end());
    }
    b.layoutDirty = false;
    b.dirtyLo = 0;
    b.dirtyHi = b.packed.size();
  }
  if (b.boundsDirty) {
    Vec3 bmn(1e30f), bmx(-1e30f);
    for (Cell& c : b.cells) {
      if (c.members.empty()) continue;
      if (c.boundsDirty) {
        Vec3 mn(1e30f), mx(-1e30f);
        for (uint32_t id : c.members) {
          const Bounds wb = records[id].renderer->worldBounds();
          mn = glm::min(mn, wb.Min());
          mx = glm::max(mx, wb.Max());
        }
        c.bounds = BoundsOf(mn, mx);
        c.boundsDirty = false;
      }
      bmn = glm::min(bmn, c.bounds.Min());
      bmx = glm::max(bmx, c.bounds.Max());
    }
    b.bounds = BoundsOf(bmn, bmx);
    b.boundsDirty = false;
  }
}

void GlRenderer::State::UploadBatch(Batch& b) {
  if (!b.buffer) {
    glGenBuffers(1, &b.buffer);
    glGenTextures(1, &b.tex);
  }
  glBindBuffer(GL_TEXTURE_BUFFER, b.buffer);
  if (b.capacity < b.packed.size()) {
    size_t cap = std::max<size_t>(b.capacity, 64);
    while (cap < b.packed.size()) cap *= 2;
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(cap * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
    b.capacity = cap;
    b.dirtyLo = 0;
    b.dirtyHi = b.packed.size();
    glBindTexture(GL_TEXTURE_BUFFER, b.tex);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.buffer);
  }
  if (b.dirtyLo < b.dirtyHi) {
    glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(b.dirtyLo * sizeof(Instance)),
                    static_cast<GLsizeiptr>((b.dirtyHi - b.dirtyLo) * sizeof(Instance)), b.packed.data() + b.dirtyLo);
  }
  b.dirtyLo = SIZE_MAX;
  b.dirtyHi = 0;
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

void GlRenderer::State::DrawMeshes(Camera&, const Mat4& viewProj, const Vec3& eye, RenderWorld& world) {
  const auto t0 = std::chrono::steady_clock::now();
  Frustum frustum;
  frustum.From(viewProj);
  for (uint32_t gi : activeGroups) {
    groups[gi].instances.clear();
    groups[gi].depths.clear();
  }
  activeGroups.clear();
  // Groups are kept between frames; when many have gone unused, start again.
  if (groups.size() > 4096 && groups.size() > 4 * (loose.size() + batches.size()) + 64) {
    groups.clear();
    groupIndex.clear();
    ++cacheEpoch;
  }
  auto add = [&](uint32_t gi, const Mesh* m, const Material* mat, const Instance& inst, float dist) {
    Group& g = groups[gi];
    if (g.instances.empty()) activeGroups.push_back(gi);
    g.mesh = m;
    g.material = mat;
    g.instances.push_back(inst);
    g.depths.push_back(dist);
  };
  // Loose renderers: several materials or sub-meshes, gathered every frame.
  for (uint32_t id : loose) {
    const MeshRenderer& r = *records[id].renderer;
    const Bounds b = r.worldBounds();
    if (!frustum.Visible(b.center, b.extents)) {
      ++stats.culled;
      continue;
    }
    const float dist = glm::length(b.center - eye);
    const MeshPtr& meshPtr = r.MeshForDistance(dist);
    if (!meshPtr) continue;
    if (meshPtr != r.mesh()) ++stats.lowDetail;
    ++stats.instances;
    const Instance inst = InstanceOf(r, r.transform());
    const int subs = std::max(1, meshPtr->subMeshCount());
    for (size_t m = 0; m < r.materials().size(); ++m) {
      const Material* mat = r.materials()[m].get();
      if (!mat) continue;
      const int sub = std::min(static_cast<int>(m), subs - 1);
      add(GroupFor(*meshPtr, *mat, sub), meshPtr.get(), mat, inst, dist);
    }
  }

  // Batches: culled and given a detail level as a whole where they lie wholly on one side, else
  // per cell (a cell's level follows the distance to its centre).
  struct Item {
    int queue;
    float distance;  // nearest point: opaque items go out front to back
    uint32_t index;  // group, or batch
    bool batch, low;
    uint32_t rangeBegin, rangeEnd;
  };
  std::vector<Item> opaque;
  ranges.clear();
  for (uint32_t bi = 0; bi < batches.size(); ++bi) {
    Batch& b = batches[bi];
    if (!b.inUse || b.count == 0) continue;
    PrepareBatch(b);
    if (!frustum.Visible(b.bounds.center, b.bounds.extents)) {
      stats.culled += static_cast<int>(b.count);
      continue;
    }
    const bool inside = frustum.Inside(b.bounds.center, b.bounds.extents);
    const bool hasLod = b.lod && b.lodDistance > 0.0f;
    const bool allLow = hasLod && NearestDistance(b.bounds, eye) > b.lodDistance;
    const bool allHigh = !hasLod || FarthestDistance(b.bounds, eye) <= b.lodDistance;
    const Material& mat = *b.material;
    if (mat.IsTransparent() || !mat.enableInstancing()) {
      // Sorted or drawn one by one: through the per-frame groups, each object at its distance.
      for (const Cell& c : b.cells) {
        if (c.members.empty()) continue;
        if (!inside && !frustum.Visible(c.bounds.center, c.bounds.extents)) {
          stats.culled += static_cast<int>(c.members.size());
          continue;
        }
        for (size_t k = 0; k < c.members.size(); ++k) {
          const MeshRenderer& r = *records[c.members[k]].renderer;
          const float dist = glm::length(r.worldBounds().center - eye);
          const bool low = hasLod && dist > b.lodDistance;
          const Mesh& m = low ? *b.lod : *b.mesh;
          if (low) ++stats.lowDetail;
          ++stats.instances;
          add(GroupFor(m, mat, 0), &m, &mat, c.instances[k], dist);
        }
      }
      continue;
    }
    const uint32_t hiBegin = static_cast<uint32_t>(ranges.size());
    std::vector<Range> lowRanges;
    auto push = [](std::vector<Range>& list, size_t begin, uint32_t first, uint32_t count) {
      if (list.size() > begin && list.back().first + list.back().count == first)
        list.back().count += count;
      else
        list.push_back({first, count});
    };
    size_t lowCount = 0, drawn = 0;
    if (inside && (allLow || allHigh)) {
      if (allLow)
        lowRanges.push_back({0, static_cast<uint32_t>(b.count)});
      else
        ranges.push_back({0, static_cast<uint32_t>(b.count)});
      drawn = b.count;
      lowCount = allLow ? b.count : 0;
    } else {
      for (const Cell& c : b.cells) {
        if (c.members.empty()) continue;
        const uint32_t n = static_cast<uint32_t>(c.members.size());
        if (!inside && !frustum.Visible(c.bounds.center, c.bounds.extents)) {
          stats.culled += static_cast<int>(n);
          continue;
        }
        const bool low = allLow || (!allHigh && glm::length(c.bounds.center - eye) > b.lodDistance);
        if (low) {
          push(lowRanges, 0, c.first, n);
          lowCount += n;
        } else {
          push(ranges, hiBegin, c.first, n);
        }
        drawn += n;
      }
    }
    stats.instances += static_cast<int>(drawn);
    stats.lowDetail += static_cast<int>(lowCount);
    const float near = NearestDistance(b.bounds, eye);
    if (ranges.size() > hiBegin)
      opaque.push_back({mat.renderQueue(), near, bi, true, false, hiBegin, static_cast<uint32_t>(ranges.size())});
    if (!lowRanges.empty()) {
      const uint32_t lowBegin = static_cast<uint32_t>(ranges.size());
      ranges.insert(ranges.end(), lowRanges.begin(), lowRanges.end());
      opaque.push_back({mat.renderQueue(), near, bi, true, true, lowBegin, static_cast<uint32_t>(ranges.size())});
    }
  }

  stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // One upload of the frame's per-frame instances; batches upload only what changed.
  size_t total = 0;
  for (uint32_t gi : activeGroups) {
    groups[gi].offset = total;
    total += groups[gi].instances.size();
  }
  if (total > 0) {
    glBindBuffer(GL_TEXTURE_BUFFER, instanceVbo);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    for (uint32_t gi : activeGroups) {
      const Group& g = groups[gi];
      glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(g.offset * sizeof(Instance)),
                      static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance)), g.instances.data());
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
  }
  if (total == 0 && opaque.empty()) return;

  // Opaque items by queue (front to back within one), then transparent instances back to front.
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
      float near = 1e30f;
      for (float d : g.depths) near = std::min(near, d);
      opaque.push_back({g.material->renderQueue(), near, gi, false, false, 0, 0});
    }
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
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
  std::vector<GLsizei> counts;
  std::vector<const void*> offsets;
  // Draws `count` instances from instance `base` on, in pieces of at most the mesh's copies in its
  // buffers; the index range [start, start + countIdx) of each copy.
  auto drawInPieces = [&](const MeshEntry& e, size_t base, size_t count, uint32_t start, uint32_t countIdx) {
    const bool whole = start == 0 && countIdx == e.indexCount;
    for (size_t done = 0; done < count;) {
      const size_t n = std::min(count - done, e.copies);
      glUniform1i(mesh.U("uBase"), static_cast<GLint>(base + done));
      if (whole) {
        // The copies lie one after another: one range covers them all.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(countIdx * n), GL_UNSIGNED_INT, nullptr);
      } else {
        counts.assign(n, static_cast<GLsizei>(countIdx));
        offsets.resize(n);
        for (size_t c = 0; c < n; ++c)
          offsets[c] = reinterpret_cast<const void*>((c * e.indexCount + start) * sizeof(uint32_t));
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(n));
      }
      ++stats.drawCalls;
      done += n;
    }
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
    drawInPieces(*e, g.offset + first, count, start, countIdx);
    stats.triangles += static_cast<int>(countIdx / 3 * count);
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // A batch item: its visible ranges of instances from the batch's own buffer, in one multi-draw
  // when the mesh's copy buffer covers the whole batch.
  bool frameInstancesBound = true;
  auto drawBatch = [&](Batch& b, bool low, uint32_t rangeBegin, uint32_t rangeEnd) {
    const Mesh& m = low ? *b.lod : *b.mesh;
    const MeshEntry* e = MeshBuffers(m, b.count);
    if (!e) return;
    uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
    if (!m.subMeshes().empty()) {
      start = m.subMeshes()[0].indexStart;
      countIdx = m.subMeshes()[0].indexCount;
    }
    if (countIdx == 0) return;
    if (b.dirtyLo < b.dirtyHi || b.capacity < b.packed.size()) UploadBatch(b);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, b.tex);
    glActiveTexture(GL_TEXTURE0);
    frameInstancesBound = false;
    glBindVertexArray(e->vao);
    const bool whole = start == 0 && countIdx == e->indexCount;
    size_t drawnInstances = 0;
    if (e->copies >= b.count) {
      counts.clear();
      offsets.clear();
      for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
        const Range& r = ranges[k];
        if (whole) {
          counts.push_back(static_cast<GLsizei>(countIdx * r.count));
          offsets.push_back(reinterpret_cast<const void*>(static_cast<size_t>(r.first) * e->indexCount * sizeof(uint32_t)));
        } else {
          for (uint32_t c = 0; c < r.count; ++c) {
            counts.push_back(static_cast<GLsizei>(countIdx));
            offsets.push_back(reinterpret_cast<const void*>((static_cast<size_t>(r.first + c) * e->indexCount + start) * sizeof(uint32_t)));
          }
        }
        drawnInstances += r.count;
      }
      glUniform1i(mesh.U("uBase"), 0);
      if (counts.size() == 1)
        glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, offsets[0]);
      else
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(counts.size()));
      ++stats.drawCalls;
    } else {
      // More instances than copies: the ranges go out in pieces of at most `copies`.
      for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
        const Range& r = ranges[k];
        drawInPieces(*e, r.first, r.count, start, countIdx);
        drawnInstances += r.count;
      }
    }
    stats.triangles += static_cast<int>(countIdx / 3 * drawnInstances);
  };
  auto bindFrameInstances = [&]() {
    if (frameInstancesBound) return;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, instanceTex);
    glActiveTexture(GL_TEXTURE0);
    frameInstancesBound = true;
  };
  for (const Item& it : opaque) {
    if (it.batch) {
      Batch& b = batches[it.index];
      bindMaterial(*b.material);
      drawBatch(b, it.low, it.rangeBegin, it.rangeEnd);
      continue;
    }
    bindFrameInstances();
    const Group& g = groups[it.index];
    bindMaterial(*g.material);
    if (g.material->enableInstancing()) {
      drawRange(g, 0, g.instances.size());
    } else {
      for (size_t k = 0; k < g.instances.size(); ++k) drawRange(g, k, 1);
    }
  }
  bindFrameInstances();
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
