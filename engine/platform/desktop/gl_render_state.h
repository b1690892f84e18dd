#pragma once
// What the OpenGL renderer's passes share: the programs, vertex layouts and GPU copies of pictures
// and meshes, the cached mesh batches, and the per-frame lists the passes fill. Private to the
// desktop renderer: GlRenderer::State is defined here so that each pass can live in its own file.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/text/font_library.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/render/render.h"

namespace engine {

class Camera;

namespace gl {

/// Pixel size 3D labels rasterise their glyphs at (then scaled in the world, filtered).
inline constexpr int kLabelPixels = 64;
/// GPU copies of meshes and pictures nobody drew for this many frames are freed.
inline constexpr uint64_t kEvictFrames = 600;
/// A mesh is copied into its vertex buffer at most this many vertices' worth (copies x vertices).
inline constexpr size_t kCopyVertexBudget = 262144;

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

/// Compiles and links a program from its two stages; the error names the stage that failed.
bool LinkProgram(Program& p, const char* vs, const char* fs, const char* name, std::string* error);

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

inline void PackColor(const Color& c, uint8_t out[4]) {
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

inline float NearestDistance(const Bounds& b, const Vec3& p) { return glm::length(glm::max(glm::abs(p - b.center) - b.extents, Vec3(0.0f))); }
inline float FarthestDistance(const Bounds& b, const Vec3& p) { return glm::length(glm::abs(p - b.center) + b.extents); }

inline Bounds BoundsOf(const Vec3& mn, const Vec3& mx) { return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

/// The instance of a renderer at its transform: world matrix and tint.
inline Instance InstanceOf(const MeshRenderer& r, const Transform& t) {
  const std::optional<Color>& tint = r.tint();
  return {t.localToWorldMatrix(), tint ? Vec4(tint->r, tint->g, tint->b, tint->a) : Vec4(1.0f)};
}

/// One sRGB channel (0..1) in linear light, as the mesh shaders convert it.
inline float SrgbToLinear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline int ShadeMode(ShaderKind k) {
  switch (k) {
    case ShaderKind::Lit:
    case ShaderKind::TransparentLit: return 0;
    case ShaderKind::PictureGreyscale: return 2;
    case ShaderKind::PictureColor: return 3;
    default: return 1;
  }
}

/// A framebuffer drawn into, then finished into a plain one that is read back or shown: either
/// multisampled and resolved, or (smoothed) drawn into a texture whose edges the smoothing pass
/// softens on the way to the plain one.
struct RenderTarget {
  GLuint fbo = 0, colorRb = 0, colorTex = 0, depthRb = 0;  // drawn into
  GLuint resolveFbo = 0, resolveRb = 0;                    // plain copy (multisampled or smoothed)
  int w = 0, h = 0, samples = 0;
  bool smoothed = false;

  /// Sizes the target (keeping it when it fits already) and binds it. False when incomplete.
  bool Ensure(int width, int height, int wantSamples, bool wantSmoothed);
  /// Averages the samples into the plain copy (multisampled targets).
  void Resolve() const;
  /// The framebuffer that holds the finished picture.
  GLuint Finished() const { return resolveFbo ? resolveFbo : fbo; }
  /// The finished picture, rows bottom-up (as glReadPixels gives them), opaque.
  Picture Read() const;
  void Release();
};

}  // namespace gl

struct GlRenderer::State {
  gl::Program sprite, ui, smooth;
  /// The mesh program per shading variant (MeshVariant; lit ones also with and without point
  /// lights), linked on first use.
  enum MeshVariant { kLitPlain, kLitTextured, kUnlit, kPicture, kMeshVariants };
  gl::Program meshPrograms[kMeshVariants][2];
  bool meshLinkTried[kMeshVariants][2] = {};
  /// Frames are smoothed (one cheap pass; multisampling costs a software renderer more than the
  /// whole scene), pictures multisampled where the driver offers it.
  gl::RenderTarget frameTarget, pictureTarget;
  int samples = 0;  ///< multisampling of pictures (0: none offered; they are smoothed instead)
  GLuint smoothVao = 0;  ///< the smoothing pass draws without vertex buffers
  int maxSize = 0;  ///< largest renderbuffer side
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
    std::vector<gl::Instance> instances;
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
    uint32_t batch = gl::kNone, cell = 0, slot = 0;
    bool loose = false, live = false;
    uint32_t worldRevision = 0;
  };
  struct Cell {
    uint64_t key = 0;
    std::vector<uint32_t> members;    // record ids
    std::vector<gl::Instance> instances;  // parallel to members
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
    std::vector<gl::Instance> packed;  // cells one after another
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
    std::vector<gl::SpriteVertex> vertices;  // world space, 4 per glyph
  };
  std::vector<LabelCache> labelCache;
  std::vector<gl::SpriteVertex> spriteVerts;
  /// Runs of spriteVerts drawn with one mode and texture.
  struct SpriteBatch {
    size_t first, count;
    int mode;
    GLuint tex;
  };
  std::vector<SpriteBatch> spriteBatches;
  std::vector<gl::UiVert> uiVerts;
  std::vector<uint32_t> uiIndices;

  /// What DrawView draws of a camera's view: all of it; the still layer (cleared, without
  /// labels, lines over see-through surfaces and particles); or the live layer over it.
  enum class ViewPart { Whole, StillLayer, LiveLayer };

  // ---- the still scene ----
  // While nothing but a few materials changes (a pulsing highlight), the scene without the
  // meshes of those "live" materials is kept as a picture with its depth: a frame copies it back
  // and draws only the live meshes, the labels, lines and particles over it.
  /// Which meshes the mesh pass draws: all, all but the live materials, or only the live ones.
  enum class MeshLayer { All, Still, Live };
  MeshLayer meshLayer = MeshLayer::All;
  struct StillScene {
    gl::RenderTarget target;  ///< the scene without its live meshes: colour and depth
    bool valid = false;
    uint64_t stamp = 0;  ///< of everything the meshes are drawn from but their materials
    std::unordered_map<uint64_t, uint64_t> materialStates;  ///< material id -> state last frame
    /// Materials drawn over the picture, and the frame each last changed in: one that stood
    /// still for kStillFrames goes back into the picture.
    std::unordered_map<uint64_t, uint64_t> live;
    static constexpr uint64_t kStillFrames = 30;
    std::vector<uint64_t> changed;                          ///< materials changed this frame
  };
  StillScene still;
  /// The part of the frame drawn anew (x0, y0, x1, y1 in pixels, bottom-up; empty when the
  /// whole frame is): every pass keeps its scissor inside it.
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const PixelBox& b) {
      if (b.Empty()) return;
      if (Empty()) {
        *this = b;
        return;
      }
      x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
  };
  PixelBox damage;
  /// The damaged part of the last frame (empty when it was drawn whole).
  PixelBox drawnRegion;
  /// Clips drawing to (x, y, w, h) within the damaged part.
  void Scissor(int x, int y, int w, int h);
  /// Clips drawing to the damaged part only (none when the whole frame is drawn).
  void NoScissor();
  /// A summary of each interface item of the last frame drawn, and where it lay.
  struct UiMark {
    uint64_t hash;
    PixelBox box;
  };
  std::vector<UiMark> uiMarks;
  uint64_t uiAtlasRevision = 0;
  /// Where the interface changed since the last frame drawn; `*whole` when it cannot tell.
  PixelBox UiDamage(const std::vector<UiDrawItem>& items, int w, int h, bool* whole);
  /// Bumped whenever SyncRenderers finds a renderer, transform or mesh changed.
  uint64_t sceneEdits = 0;
  /// Whether the mesh pass draws meshes of `m` in the current layer.
  bool InLayer(const Material& m) const {
    if (meshLayer == MeshLayer::All) return true;
    return still.live.count(m.id()) == (meshLayer == MeshLayer::Live ? 1u : 0u);
  }
  /// A hash of what the meshes through `cam` are drawn from, but for the states of their
  /// materials: the renderers, transforms and meshes (through sceneEdits), the camera's view, the
  /// lights and the frame's size.
  uint64_t SceneStamp(const Camera& cam, int w, int h);
  /// Fills still.changed with the materials whose state (revision, pictures) differs from last
  /// frame's and remembers the new states.
  void NoteMaterialStates();
  /// Draws the scene of the one camera `cam` over the still picture (made first when missing or
  /// out of date) into the frame target. False when the scene moved since last frame or no picture
  /// can be kept: the caller then draws the whole scene.
  /// Sets `damage` to the part that changed (the live meshes and sprites, `uiChanged`), unless
  /// the whole frame must be drawn (`uiWhole`, or the last frame was not drawn this way).
  bool DrawOverStillScene(const Camera& cam, int w, int h, const PixelBox& uiChanged, bool uiWhole);
  uint64_t stillDrawnFrame = 0;  ///< the last frame drawn over the still picture
  PixelBox liveBox;              ///< where the live layer lay in it

  GLuint Texture(const PicturePtr& p);
  /// The mesh program of a variant, linked now if it was not yet; null (and logged once) when
  /// it does not link.
  gl::Program* MeshProgram(MeshVariant v, bool pointLights, std::string* error = nullptr);
  const MeshEntry* MeshBuffers(const Mesh& m, size_t copiesWanted);
  uint32_t GroupFor(const Mesh& mesh, const Material& mat, int sub);
  void UploadAtlas();
  void DrawCamera(const Camera& cam, int w, int h, ViewPart part = ViewPart::Whole);
  /// The camera's view into the pixel rectangle (vx, vy, vw, vh) of a w x h target.
  void DrawView(const Camera& cam, int vx, int vy, int vw, int vh, int w, int h, ViewPart part = ViewPart::Whole);
  void SyncRenderers(RenderWorld& world);
  void ResetBatches();
  void AddRecord(MeshRenderer* r);
  void RemoveRecord(uint32_t id);
  void RefreshInstance(uint32_t id);
  void InsertIntoCell(uint32_t batchId, uint32_t id, const gl::Instance& inst);
  void RemoveFromCell(uint32_t id);
  void PrepareBatch(Batch& b);
  void UploadBatch(Batch& b);
  /// The mesh pass of a camera: gather and cull, upload, order, then bind and draw (MeshDrawer).
  /// `beforeTransparent` runs between the opaque and the transparent meshes.
  void DrawMeshes(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world,
                  const std::function<void()>& beforeTransparent);

  // ---- the mesh pass's steps ----
  /// An opaque item of the mesh pass: a per-frame group, or visible ranges of a batch's instances.
  struct MeshItem {
    int queue;
    float distance;  // nearest point: opaque items go out front to back
    uint32_t index;  // group, or batch
    bool batch, low;
    uint32_t rangeBegin, rangeEnd;
  };
  /// A transparent instance: its group, its place there and its distance.
  struct FarInstance {
    float depth;
    uint32_t group;
    uint32_t index;
  };
  std::vector<MeshItem> opaqueItems;
  std::vector<FarInstance> transparentItems;
  std::vector<Range> lowRanges;  // low-detail ranges of the batch being culled
  std::vector<GLsizei> drawCounts;
  std::vector<const void*> drawOffsets;
  /// Empties last frame's groups (dropping them all when many have gone unused).
  void BeginFrameGroups();
  void AddToGroup(uint32_t gi, const Mesh* m, const Material* mat, const gl::Instance& inst, float dist);
  /// Loose renderers: culled, given their detail level and put in groups per material.
  void GatherLoose(const gl::Frustum& frustum, const Vec3& eye);
  /// Batches: culled and given a detail level as a whole where they lie wholly on one side, else
  /// per cell; instanced opaque ones become opaque items, the others join the per-frame groups.
  void CullBatches(const gl::Frustum& frustum, const Vec3& eye);
  void GatherBatchMembers(const Batch& b, bool inside, const gl::Frustum& frustum, const Vec3& eye);
  void CullInstancedBatch(uint32_t bi, bool inside, const gl::Frustum& frustum, const Vec3& eye);
  /// One upload of the frame's per-frame instances; the number uploaded.
  size_t UploadFrameInstances();
  /// Opaque items by queue (front to back within one), transparent instances back to front.
  void OrderMeshItems();
  /// The sprite pass: with `underlay` only the lines drawn under see-through surfaces
  /// (LineRenderer::underSeeThrough), otherwise labels, the other lines and particles.
  void DrawSprites(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world, bool underlay);
  /// The two halves of DrawSprites: gathering the vertices, and drawing what was gathered.
  void CollectSprites(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world, bool underlay);
  void DrawCollectedSprites(const Mat4& viewProj);
  void CollectLabels(const gl::Frustum& frustum, RenderWorld& world);
  void CollectLines(const Camera& cam, const Vec3& eye, RenderWorld& world, bool underlay);
  void CollectParticles(const Camera& cam, const gl::Frustum& frustum, RenderWorld& world);
  void AddSpriteQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud,
                     const Color& ca, const Color& cb, const Color& cc, const Color& cd);
  /// Makes the sprite vertices from `first` on a batch, joined to the last one when it continues it.
  void AddSpriteBatch(size_t first, int mode, GLuint tex);
  /// Draws `items` from `first` on (those before it are hidden under a cover).
  void DrawUi(const std::vector<UiDrawItem>& items, size_t first, int w, int h);
  /// Makes the target's plain copy from what was drawn: resolves the samples, or draws the
  /// smoothing pass (leaving the plain copy bound, for the interface to go on top).
  void Finish(const gl::RenderTarget& t);
  void Evict();
};

}  // namespace engine
