// Shared GL resources: shader programs, GPU copies of pictures and meshes (a mesh copied several
// times over for piecewise instancing), the glyph atlas, and freeing what has gone unused.
#include "engine/platform/desktop/gl_render_state.h"

#include <bit>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/desktop/shader_sources.h"

namespace engine {

using namespace gl;

namespace {

// Turns shader text, pictures, meshes and glyph pixels into GL objects on demand and keeps them
// for later frames. A stored revision number decides whether a picture, mesh or atlas goes up
// again. Texture and MeshBuffers also stamp their entry with the current frame, and Evict deletes
// entries whose stamp has grown older than kEvictFrames, so callers ask again each frame instead
// of keeping the result. MeshProgram builds a variant through LinkProgram and CompileShader at its
// first request and remembers a failure. The calls need a current GL context and change its
// texture and buffer bindings.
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

}  // namespace

// The fragment shader is compiled only once the vertex shader has succeeded, so `error` holds the
// first failure. After a failed link p.id still names the program, and the caller must delete it,
// as MeshProgram does.
bool gl::LinkProgram(Program& p, const char* vs, const char* fs, const char* name, std::string* error) {
  const GLuint v = CompileShader(GL_VERTEX_SHADER, vs, name, error);
  const GLuint f = v ? CompileShader(GL_FRAGMENT_SHADER, fs, name, error) : 0;
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // GL keeps an attached shader alive until its program is deleted, so from here on the program
  // alone holds both.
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

gl::Program* GlRenderer::State::MeshProgram(MeshVariant v, bool pointLights, std::string* error) {
  // Other variants ignore point lights, so both requests share one slot and one link.
  pointLights = pointLights && (v == kLitPlain || v == kLitTextured);
  Program& p = meshPrograms[v][pointLights];
  if (p.id) return &p;
  // A failed variant is not tried again: the log gets one message instead of one per frame, and
  // later calls return null without filling `error`.
  if (meshLinkTried[v][pointLights]) return nullptr;
  meshLinkTried[v][pointLights] = true;
  // Indexed by MeshVariant, so the order must follow the values of that enum.
  static const char* const kDefines[kMeshVariants] = {"SHADE_LIT_PLAIN", "SHADE_LIT_TEXTURED", "SHADE_UNLIT", "SHADE_PICTURE"};
  // The sources start with their version line; the variant's define goes right after it.
  auto variant = [&](const char* source) {
    std::string text(source);
    const size_t eol = text.find('\n');
    text.insert(eol == std::string::npos ? text.size() : eol + 1,
                std::string("#define ") + kDefines[v] + " 1\n" + (pointLights ? "#define POINT_LIGHTS 1\n" : ""));
    return text;
  };
  const std::string vs = variant(shaders::mesh_vert), fs = variant(shaders::mesh_frag);
  std::string why;
  if (!LinkProgram(p, vs.c_str(), fs.c_str(), kDefines[v], &why)) {
    // A failed link leaves a program id behind. Without the reset the next call would take it for
    // a finished program and return it.
    if (p.id) glDeleteProgram(p.id);
    p = Program{};
    log::Error("Meshes of one kind are not drawn: " + why);
    if (error) *error = why;
    return nullptr;
  }
  return &p;
}

// A missing or empty picture gives the white texture, so callers can draw without a special case.
// Otherwise the texture is left bound on whichever unit is active.
GLuint GlRenderer::State::Texture(const PicturePtr& p) {
  if (!p || p->Empty()) return whiteTex;
  TexEntry& t = textures[p->Id()];
  t.lastFrame = frame;
  if (!t.tex) glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_2D, t.tex);
  if (t.revision != p->Revision()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (const uint32_t* words = p->Bytes()) {
      // An 8-bit picture (a camera frame) goes up as it is: on a little-endian machine its words
      // are the texture's bytes in order.
      static_assert(std::endian::native == std::endian::little);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->Width(), p->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, words);
    } else {
      const auto& px = p->GetPixels();
      std::vector<uint8_t> bytes(px.size() * 4);
      // Four bytes per pixel: pixel 3 fills bytes 12 to 15.
      for (size_t i = 0; i < px.size(); ++i) PackColor(px[i], &bytes[i * 4]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->Width(), p->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }
    t.revision = p->Revision();
    // Stores a filter that differs from the wanted one, so the test below must succeed after an
    // upload. A new texture needs this: GL's default minifying filter expects mipmaps, and only
    // level 0 is uploaded.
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

// Returns null for a mesh that cannot be drawn. The entry may hold fewer copies than wanted,
// because maxCopies limits them, so the caller must go by e.copies and split larger groups.
const GlRenderer::State::MeshEntry* GlRenderer::State::MeshBuffers(const Mesh& m, size_t copiesWanted) {
  MeshEntry& e = meshes[m.id()];
  e.lastFrame = frame;
  const bool stale = !e.vao || e.revision != m.revision();
  if (stale) {
    e.revision = m.revision();
    e.valid = m.IsValid() && !m.indices().empty();
    // An edited mesh starts again from no copies and grows only to what this call wants.
    e.copies = 0;
    // With a budget of 1000 vertices, a mesh of 300 would get at most 3 copies. The inner max
    // avoids dividing by zero, the outer one leaves a mesh larger than the budget its single copy.
    e.maxCopies = std::max<size_t>(1, kCopyVertexBudget / std::max<size_t>(1, m.vertexCount()));
    e.indexCount = m.indices().size();
  }
  if (!e.valid) return nullptr;
  copiesWanted = std::clamp<size_t>(copiesWanted, 1, e.maxCopies);
  if (!stale && e.copies >= copiesWanted) return &e;
  // Grow by powers of two so that a growing group rebuilds the buffers only a few times.
  size_t copies = std::max<size_t>(e.copies, 1);
  while (copies < copiesWanted) copies *= 2;
  // For 5 wanted copies the doubling goes 1, 2, 4, 8; a limit of 6 cuts that to 6. The result
  // still covers the request, which was clamped to the same limit.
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
    // Meshes without normals, uvs or colours get an upward normal, a zero uv and white, so one
    // vertex layout serves all of them.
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
      // The copy number is the only difference between the copies, and it is what a shader can
      // tell them apart by.
      verts[c * n + i].copy = static_cast<float>(c);
    }
    // Moves the indices to this copy's own vertices: with 24 vertices, index 5 becomes 53 in copy
    // 2. The copies lie end to end, so drawing the first k * indexCount indices draws k of them.
    const uint32_t base = static_cast<uint32_t>(c * n);
    for (size_t i = 0; i < src.size(); ++i) idx[c * src.size() + i] = src[i] + base;
  }
  e.copies = copies;
  const GLenum usage = m.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Bound before the buffers because the vertex array records the index buffer binding and the
  // attribute pointers.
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
  // Normalized: a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, copy)));
  // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
  glBindVertexArray(0);
  return &e;
}

// Call it after the glyph lookups of a pass, since those may add to the atlas. The whole atlas is
// sent, but only when its revision has moved.
void GlRenderer::State::UploadAtlas() {
  if (!fonts.ready() || atlasRevision == fonts.atlasRevision()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                  fonts.atlasPixels().data());
  atlasRevision = fonts.atlasRevision();
}

void GlRenderer::State::Evict() {
  for (auto it = textures.begin(); it != textures.end();) {
    // An entry used in this frame has a difference of 0 and stays.
    if (frame - it->second.lastFrame > kEvictFrames) {
      glDeleteTextures(1, &it->second.tex);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastFrame > kEvictFrames) {
      // Entries of invalid meshes may still have zero names here, which GL ignores when deleting.
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
