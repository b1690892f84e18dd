#pragma once
// Materials: shared assets (std::shared_ptr<Material>) that say how a surface is shaded. Many
// renderers share one material; Clone() makes an independent copy for per-object changes.
//
// Every setter bumps revision() so the renderer refreshes its uniforms; id() is unique in the
// process and is the batching key (objects with the same mesh and the same material id and
// instancing enabled are drawn in one instanced call).
//
// Property names: the main colour is also reachable as the colour property "_Color"; other named
// colours ("_EmissionColor") and floats
// ("_Glossiness", "_Cutoff", ...) are free-form maps that the shaders read by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/image/picture.h"

namespace engine {

/// The shading program. The renderer implements each kind:
enum class ShaderKind {
  /// Directional light + ambient, specular highlight ("_Glossiness" 0..1 matt to polished, above 1
  /// up to 2 a narrowing mirror-like glint; "_SpecularStrength"), plus emission ("_EmissionColor", added unlit). main colour × main texture × vertex colour.
  Lit,
  /// main colour × main texture × vertex colour, no lighting.
  Unlit,
  /// As Lit, alpha-blended (src alpha, one minus src alpha), drawn after opaque geometry.
  TransparentLit,
  /// As Unlit, alpha-blended, drawn after opaque geometry.
  TransparentUnlit,
  /// Interface images: main colour × main texture, alpha-blended, no depth test.
  UiImage,
  /// A picture in grey: the main texture's luminance (Color::Grayscale) × main colour; with a
  /// mask texture, the picture shows in colour where the mask is transparent (see ShadePicture).
  PictureGreyscale,
  /// A picture in colour: main texture × main colour; with a mask texture, the picture shows only
  /// where the mask is transparent (its alpha is multiplied by 1 − mask alpha; alpha-blended).
  PictureColor,
};

/// Render queue values: lower draws first. Queues >= kQueueTransparent are sorted back to front.
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueOverlay = 4000;

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "material");
  static MaterialPtr Create(ShaderKind shader = ShaderKind::Lit, std::string name = "material") {
    return std::make_shared<Material>(shader, std::move(name));
  }

  std::string name;

  ShaderKind shader() const { return shader_; }
  /// Changes the shading program; the render queue follows (transparent kinds and UiImage go to
  /// kQueueTransparent, others to kQueueGeometry) unless a queue was set explicitly.
  void SetShader(ShaderKind s);
  /// Alpha-blended: a transparent kind, UiImage, PictureColor with a mask, or a queue at or above
  /// kQueueTransparent.
  bool IsTransparent() const;
  int renderQueue() const;
  /// Overrides the queue derived from the shader; a negative value returns to the derived one.
  void SetRenderQueue(int queue);

  // --- main colour and texture ----------------------------------------------------------------
  const Color& color() const { return color_; }
  void SetColor(const Color& c);
  float alpha() const { return color_.a; }
  /// Changes only the alpha of the main colour.
  void SetAlpha(float a);

  const PicturePtr& mainTexture() const { return mainTexture_; }
  void SetMainTexture(PicturePtr p);
  /// uv' = uv × scale + offset.
  Vec2 mainTextureScale() const { return textureScale_; }
  Vec2 mainTextureOffset() const { return textureOffset_; }
  void SetMainTextureScale(Vec2 s);
  void SetMainTextureOffset(Vec2 o);

  /// Optional mask for the picture kinds (see ShaderKind); uses the main texture's uvs.
  const PicturePtr& maskTexture() const { return maskTexture_; }
  void SetMaskTexture(PicturePtr p);

  // --- named properties -----------------------------------------------------------------------
  /// Named colour; "_Color" is the main colour. Missing names give `fallback` (black).
  Color GetColor(std::string_view property, const Color& fallback = Color::Black()) const;
  void SetColor(std::string_view property, const Color& c);
  bool HasColor(std::string_view property) const;
  const std::map<std::string, Color, std::less<>>& colorProperties() const { return colors_; }

  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  void SetFloat(std::string_view property, float v);
  bool HasFloat(std::string_view property) const;
  const std::map<std::string, float, std::less<>>& floatProperties() const { return floats_; }

  // --- flags ----------------------------------------------------------------------------------
  /// Objects sharing a mesh and this material may be drawn in one instanced call.
  bool enableInstancing() const { return instancing_; }
  void SetEnableInstancing(bool on);
  /// Surfaces with this material show shadows cast on them (when their renderer allows it too).
  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on);
  /// Draw both faces (no back-face culling).
  bool doubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool on);

  uint64_t revision() const { return revision_; }
  uint64_t id() const { return id_; }

  /// An independent copy: same shader, colours, textures (the pictures themselves are shared),
  /// properties and flags; a new id. Changing the copy never changes the original.
  MaterialPtr Clone() const;

 private:
  void Touch() { ++revision_; }

  ShaderKind shader_;
  int queueOverride_ = -1;
  Color color_ = Color::White();
  PicturePtr mainTexture_;
  PicturePtr maskTexture_;
  Vec2 textureScale_{1.0f};
  Vec2 textureOffset_{0.0f};
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  bool instancing_ = false;
  bool receiveShadows_ = true;
  bool doubleSided_ = false;
  uint64_t revision_ = 1;
  uint64_t id_;
};

/// The picture kinds' per-pixel rule, for the renderer's shaders to mirror and for tests:
/// `texel` is the main texture sample, `mask` the mask sample (null without a mask texture),
/// `tint` the main colour. PictureGreyscale: lerp(texel, grey(texel), mask alpha) × tint (all grey
/// without a mask); PictureColor: texel × tint with alpha × (1 − mask alpha). Other kinds give
/// texel × tint.
Color ShadePicture(ShaderKind kind, const Color& texel, const Color* mask, const Color& tint);

/// Getter/setter pairs for generic tweens. They hold the material weakly: once it is gone,
/// `alive()` is false, the getter gives the default and the setter does nothing.
struct ColorAccess {
  std::function<bool()> alive;
  std::function<Color()> get;
  std::function<void(const Color&)> set;
};
struct FloatAccess {
  std::function<bool()> alive;
  std::function<float()> get;
  std::function<void(float)> set;
};
/// The main colour.
ColorAccess MaterialColorAccess(const MaterialPtr& material);
/// A named colour property ("_EmissionColor"); "_Color" is the main colour.
ColorAccess MaterialColorAccess(const MaterialPtr& material, std::string property);
/// The alpha of the main colour.
FloatAccess MaterialAlphaAccess(const MaterialPtr& material);
/// A named float property.
FloatAccess MaterialFloatAccess(const MaterialPtr& material, std::string property);

}  // namespace engine
