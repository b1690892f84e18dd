#pragma once
// The wax mini-game's looks, made in code: the character's body parts as smooth closed shapes,
// the face's skinned mouth, the patch of wax, the spatula and the cotton swab, and their
// materials (skin, warm glossy wax, wood, cotton).
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace facet::wax_look {

inline constexpr engine::Color kSkin{0.98f, 0.71f, 0.57f, 1.0f};
inline constexpr engine::Color kHair{0.22f, 0.13f, 0.08f, 1.0f};
inline constexpr engine::Color kWax{0.95f, 0.56f, 0.12f, 0.88f};
/// The towel under the character (the clear colour of the scene's camera).
inline constexpr engine::Color kTowel{0.95f, 0.96f, 0.99f, 1.0f};

/// An ellipsoid with radii `radii`, `rings` × `segments` facets, smooth normals, wound outwards.
engine::MeshPtr Ellipsoid(engine::Vec3 radii, int rings = 14, int segments = 18);
/// A rounded box (a superellipsoid): `radii` half sizes, `roundness` 0 boxy .. 1 round.
engine::MeshPtr RoundedBox(engine::Vec3 radii, float roundness = 0.35f, int rings = 10, int segments = 14);
/// A flat grid of `side` × `side` vertices in the XZ plane shaped as a disc of `radius`, with
/// `height` of dome along +Y at its centre: the fresh dollop of wax (4,096 vertices for side 64).
engine::MeshPtr WaxDollop(int side, float radius, float height);
/// The mouth: a lens `halfWidth` × `halfHeight` in the XY plane facing -Z, skinned to four bones
/// at its centre (0 left corner, 1 right corner, 2 upper lip, 3 lower lip) with identity bind poses.
engine::MeshPtr SkinnedMouth(float halfWidth, float halfHeight);

engine::MaterialPtr Skin();
engine::MaterialPtr Wax();
engine::MaterialPtr Lit(const engine::Color& color, float gloss = 0.3f, const char* name = "lit");

}  // namespace facet::wax_look
