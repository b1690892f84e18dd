/*
 * Checks a material's properties, its draw queue and the shading of masked pictures, all without a
 * renderer. Setters raise a revision number, clones get their own property values but share
 * textures, and the queue follows the shader unless it is overridden. ShadePicture is called
 * directly with single colours, so the expected blends can be worked out by hand. The last test
 * covers accessors that let tweens change a material without keeping it alive.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

TEST(Material, CloneIsIndependent) {
  auto base = Material::Create(ShaderKind::Lit, "diamond");
  auto picture = std::make_shared<Picture>(2, 2);
  base->SetColor(Color(1, 0, 0));
  base->SetColor("_EmissionColor", Color(0.2f, 0, 0, 0.2f));
  base->SetFloat("_Glossiness", 0.8f);
  base->SetMainTexture(picture);
  base->SetMainTextureScale(Vec2(2, 1));

  MaterialPtr copy = base->Clone();
  EXPECT_NE(copy->id(), base->id());
  EXPECT_EQ(copy->color(), Color(1, 0, 0));
  EXPECT_EQ(copy->GetColor("_EmissionColor"), Color(0.2f, 0, 0, 0.2f));
  EXPECT_EQ(copy->GetFloat("_Glossiness"), 0.8f);
  EXPECT_EQ(copy->mainTexture(), picture);  // pictures are shared assets

  // The copy is changed only after the values above were compared, so a property still shared with
  // the base would show up in the checks on the base below.
  copy->SetColor(Color(0, 0, 1));
  copy->SetColor("_EmissionColor", Color(0, 0, 0.2f, 0.2f));
  copy->SetFloat("_Glossiness", 0.1f);
  copy->SetMainTextureScale(Vec2(0.5f, 0.5f));
  copy->SetEnableInstancing(true);
  EXPECT_EQ(base->color(), Color(1, 0, 0));
  EXPECT_EQ(base->GetColor("_EmissionColor"), Color(0.2f, 0, 0, 0.2f));
  EXPECT_EQ(base->GetFloat("_Glossiness"), 0.8f);
  EXPECT_EQ(base->mainTextureScale(), Vec2(2, 1));
  EXPECT_FALSE(base->enableInstancing());
}

TEST(Material, NamedPropertiesAndRevisions) {
  Material m;
  EXPECT_FALSE(m.HasColor("_EmissionColor"));
  EXPECT_EQ(m.GetColor("_EmissionColor", Color::Clear()), Color::Clear());
  EXPECT_EQ(m.GetFloat("_Cutoff", 0.5f), 0.5f);
  EXPECT_TRUE(m.HasColor("_Color"));

  // "_Color" is the main colour, both ways.
  m.SetColor("_Color", Color(0, 1, 0));
  EXPECT_EQ(m.color(), Color(0, 1, 0));
  // Only the alpha changes; the green set through "_Color" stays.
  m.SetAlpha(0.25f);
  EXPECT_EQ(m.GetColor("_Color"), Color(0, 1, 0, 0.25f));

  // Every setter tells the renderer to refresh.
  const std::function<void()> edits[] = {
      [&] { m.SetColor(Color::White()); },         [&] { m.SetAlpha(0.5f); },
      [&] { m.SetColor("_EmissionColor", {}); },   [&] { m.SetFloat("_Glossiness", 1); },
      [&] { m.SetMainTextureOffset(Vec2(1)); },    [&] { m.SetReceiveShadows(false); },
      [&] { m.SetShader(ShaderKind::Unlit); },     [&] { m.SetMaskTexture(nullptr); }};
  // The edits run in order on one material, and each must raise the revision above the value read
  // just before it. Clearing a mask that was never set counts too, so the revision tracks calls
  // and not real differences.
  for (const auto& edit : edits) {
    const uint64_t before = m.revision();
    edit();
    EXPECT_GT(m.revision(), before);
  }
}

TEST(Material, QueueAndTransparencyFollowTheShader) {
  struct Case {
    ShaderKind kind;
    int queue;
    bool transparent;
  } cases[] = {{ShaderKind::Lit, kQueueGeometry, false},
               {ShaderKind::Unlit, kQueueGeometry, false},
               {ShaderKind::TransparentLit, kQueueTransparent, true},
               {ShaderKind::TransparentUnlit, kQueueTransparent, true},
               {ShaderKind::UiImage, kQueueTransparent, true},
               {ShaderKind::PictureGreyscale, kQueueGeometry, false}};
  for (const Case& c : cases) {
    Material m(c.kind);
    EXPECT_EQ(m.renderQueue(), c.queue) << static_cast<int>(c.kind);
    EXPECT_EQ(m.IsTransparent(), c.transparent) << static_cast<int>(c.kind);
  }
  Material lit(ShaderKind::Lit);
  // An explicit queue wins over the shader's, and transparency follows it: a Lit material counts
  // as transparent here although its shader is opaque.
  lit.SetRenderQueue(3100);
  EXPECT_TRUE(lit.IsTransparent());
  // -1 drops the override and brings back the shader's own queue.
  lit.SetRenderQueue(-1);
  EXPECT_EQ(lit.renderQueue(), kQueueGeometry);
  Material masked(ShaderKind::PictureColor);
  EXPECT_FALSE(masked.IsTransparent());
  // A mask alone makes this shader transparent, because the mask decides the output alpha, as the
  // shading test below shows.
  masked.SetMaskTexture(std::make_shared<Picture>(1, 1));
  EXPECT_TRUE(masked.IsTransparent());
}

TEST(Material, PictureShadingShowsColourWhereTheMaskIsClear) {
  const Color texel(1.0f, 0.5f, 0.0f, 1.0f);
  const float g = texel.Grayscale();
  const Color clear(0, 0, 0, 0), opaque(0, 0, 0, 1), half(0, 0, 0, 0.5f);
  const Color white = Color::White();
  // Alpha is compared as well, since for PictureColor the mask acts through it.
  auto near = [](const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
           std::abs(a.a - b.a) < 1e-6f;
  };
  // For the greyscale shader, having no mask is the same as having an opaque one: the picture is
  // fully grey. A clear mask gives the texel back unchanged.
  EXPECT_TRUE(near(ShadePicture(ShaderKind::PictureGreyscale, texel, nullptr, white), Color(g, g, g, 1)));
  EXPECT_TRUE(near(ShadePicture(ShaderKind::PictureGreyscale, texel, &opaque, white), Color(g, g, g, 1)));
  EXPECT_TRUE(near(ShadePicture(ShaderKind::PictureGreyscale, texel, &clear, white), texel));
  // The mask's alpha is the weight of the grey. At 0.5 each channel is the mean of texel and grey,
  // so red is (1 + g) / 2, and the output stays opaque.
  EXPECT_TRUE(near(ShadePicture(ShaderKind::PictureGreyscale, texel, &half, white),
                   Color((1 + g) / 2, (0.5f + g) / 2, g / 2, 1)));
  // Here a missing mask shows the full colour, unlike an opaque mask, which hides it. Output alpha
  // runs against the mask's alpha: 1 gives 0 and 0 gives 1.
  EXPECT_TRUE(near(ShadePicture(ShaderKind::PictureColor, texel, nullptr, white), texel));
  EXPECT_EQ(ShadePicture(ShaderKind::PictureColor, texel, &opaque, white).a, 0.0f);
  EXPECT_EQ(ShadePicture(ShaderKind::PictureColor, texel, &clear, white).a, 1.0f);
  // Unlit ignores the mask and multiplies texel by tint: 1 x 0.5, 0.5 x 1 and 0 x 1.
  EXPECT_TRUE(near(ShadePicture(ShaderKind::Unlit, texel, &opaque, Color(0.5f, 1, 1, 1)), Color(0.5f, 0.5f, 0, 1)));
}

TEST(Material, TweenAccessHoldsTheMaterialWeakly) {
  auto m = Material::Create();
  ColorAccess emission = MaterialColorAccess(m, "_EmissionColor");
  FloatAccess alpha = MaterialAlphaAccess(m);
  ColorAccess main = MaterialColorAccess(m);
  emission.set(Color(0.1f, 0.2f, 0.3f, 0.4f));
  alpha.set(0.5f);
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  // Reads go to the live material, so this accessor sees the alpha written through the other one,
  // on top of the default white.
  EXPECT_EQ(main.get(), Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(alpha.alive());

  // This was the only owning reference, so the material dies here although three accessors still
  // refer to it.
  m.reset();
  EXPECT_FALSE(alpha.alive());
  EXPECT_FALSE(emission.alive());
  alpha.set(1.0f);  // nothing to change, no crash
  // A dead accessor reads as 0, not as the 0.5 last stored or the 1 just passed in.
  EXPECT_EQ(alpha.get(), 0.0f);
}

}  // namespace
