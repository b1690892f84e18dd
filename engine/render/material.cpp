/*
 * Keeps the shading state of a material and derives its draw queue and transparency from the
 * shader kind, unless a queue was set by hand. Setters store a value and then call Touch, so a
 * changed revision tells a reader that its copy is stale. ShadePicture works out one pixel on the
 * CPU without touching any material. The access functions at the end wrap the getters and setters
 * in closures, through which a tween can drive a property without owning the material.
 */
#include "engine/render/material.h"

#include <atomic>

namespace engine {

namespace {
// Atomic, so materials created on different threads still get distinct ids.
std::atomic<uint64_t> g_nextMaterialId{1};
constexpr std::string_view kMainColor = "_Color";

bool TransparentKind(ShaderKind k) {
  return k == ShaderKind::TransparentLit || k == ShaderKind::TransparentUnlit || k == ShaderKind::UiImage;
}
}  // namespace

Material::Material(ShaderKind shader, std::string materialName)
    : name(std::move(materialName)), shader_(shader), id_(g_nextMaterialId++) {}

void Material::SetShader(ShaderKind s) {
  shader_ = s;
  Touch();
}

// A high queue makes any kind transparent, but a low one does not make a transparent kind opaque:
// Lit at 3000 counts as transparent, and so does TransparentLit at 2000.
bool Material::IsTransparent() const {
  return TransparentKind(shader_) || (shader_ == ShaderKind::PictureColor && maskTexture_) ||
         renderQueue() >= kQueueTransparent;
}

int Material::renderQueue() const {
  if (queueOverride_ >= 0) return queueOverride_;
  return TransparentKind(shader_) ? kQueueTransparent : kQueueGeometry;
}

void Material::SetRenderQueue(int queue) {
  // Negative values collapse to -1, the mark for a derived queue; 0 is a valid explicit queue.
  queueOverride_ = queue < 0 ? -1 : queue;
  Touch();
}

void Material::SetColor(const Color& c) {
  color_ = c;
  Touch();
}

void Material::SetAlpha(float a) {
  color_.a = a;
  Touch();
}

void Material::SetMainTexture(PicturePtr p) {
  mainTexture_ = std::move(p);
  Touch();
}
void Material::SetMainTextureScale(Vec2 s) {
  textureScale_ = s;
  Touch();
}
void Material::SetMainTextureOffset(Vec2 o) {
  textureOffset_ = o;
  Touch();
}
void Material::SetMaskTexture(PicturePtr p) {
  maskTexture_ = std::move(p);
  Touch();
}

Color Material::GetColor(std::string_view property, const Color& fallback) const {
  if (property == kMainColor) return color_;
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

// The main colour lives in color_ and is never put in the map, so colorProperties() does not list
// it. GetColor and HasColor must keep the same special case. Looking up first means a key string
// is built only for a new name.
void Material::SetColor(std::string_view property, const Color& c) {
  if (property == kMainColor) return SetColor(c);
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), c);
  else
    it->second = c;
  Touch();
}

bool Material::HasColor(std::string_view property) const {
  return property == kMainColor || colors_.find(property) != colors_.end();
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view property, float v) {
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), v);
  else
    it->second = v;
  Touch();
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void Material::SetEnableInstancing(bool on) {
  instancing_ = on;
  Touch();
}
void Material::SetReceiveShadows(bool on) {
  receiveShadows_ = on;
  Touch();
}
void Material::SetDoubleSided(bool on) {
  doubleSided_ = on;
  Touch();
}

MaterialPtr Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  // The copy constructor also duplicated the id; without a new one the copy would be batched with
  // the original.
  copy->id_ = g_nextMaterialId++;
  copy->revision_ = 1;
  return copy;
}

Color ShadePicture(ShaderKind kind, const Color& texel, const Color* mask, const Color& tint) {
  switch (kind) {
    case ShaderKind::PictureGreyscale: {
      const float g = texel.Grayscale();
      const Color grey(g, g, g, texel.a);
      // Mask alpha 0 keeps the picture's colour and 1 makes it fully grey. With red 1.0, grey 0.4
      // and mask alpha 0.5, red becomes 0.7 before the tint, which applies to coloured and grey
      // areas alike.
      return (mask ? Color::Lerp(texel, grey, mask->a) : grey) * tint;
    }
    case ShaderKind::PictureColor: {
      Color c = texel * tint;
      // Texel alpha 0.8, tint alpha 0.5 and mask alpha 0.25 give 0.4 × 0.75 = 0.3.
      if (mask) c.a *= 1.0f - mask->a;
      return c;
    }
    default:
      return texel * tint;
  }
}

ColorAccess MaterialColorAccess(const MaterialPtr& material) {
  // A null material gives an empty weak pointer, so alive() is false from the start. In the getter
  // and setter, lock() keeps the material alive for the length of the call.
  std::weak_ptr<Material> weak = material;
  return {[weak] { return !weak.expired(); },
          [weak] {
            auto m = weak.lock();
            return m ? m->color() : Color();
          },
          [weak](const Color& c) {
            if (auto m = weak.lock()) m->SetColor(c);
          }};
}

ColorAccess MaterialColorAccess(const MaterialPtr& material, std::string property) {
  std::weak_ptr<Material> weak = material;
  // The name is captured by value because the closures outlive this call's argument.
  return {[weak] { return !weak.expired(); },
          [weak, property] {
            auto m = weak.lock();
            return m ? m->GetColor(property) : Color();
          },
          [weak, property](const Color& c) {
            if (auto m = weak.lock()) m->SetColor(property, c);
          }};
}

FloatAccess MaterialAlphaAccess(const MaterialPtr& material) {
  std::weak_ptr<Material> weak = material;
  return {[weak] { return !weak.expired(); },
          [weak] {
            auto m = weak.lock();
            return m ? m->alpha() : 0.0f;
          },
          [weak](float a) {
            if (auto m = weak.lock()) m->SetAlpha(a);
          }};
}

FloatAccess MaterialFloatAccess(const MaterialPtr& material, std::string property) {
  std::weak_ptr<Material> weak = material;
  return {[weak] { return !weak.expired(); },
          [weak, property] {
            auto m = weak.lock();
            // A live material without this property also reads as 0, so only alive() tells the two
            // cases apart.
            return m ? m->GetFloat(property) : 0.0f;
          },
          [weak, property](float v) {
            if (auto m = weak.lock()) m->SetFloat(property, v);
          }};
}

}  // namespace engine
