#pragma once
// Procedural models of the props scene: the fingernail's target shapes (one grid of vertices,
// three outlines), the finger it sits on, and rounded limbs for the posed figure.
#include <vector>

#include "engine/render/mesh.h"

namespace facet::prop_meshes {

/// The nail's shapes in morphing order, all with the same `columns` x `rows` grid of vertices and
/// the same triangles: a short plain nail, a longer filed one with a soft square tip and a long
/// shaped almond. Nail space: length along +z from the cuticle at z = 0, arched over +y to hug a
/// finger of `FingerRadius()`. Vertex colours lighten towards the free edge.
std::vector<engine::MeshPtr> NailShapes(int columns = 40, int rows = 50);

/// Radius of the finger the nail sits on.
float FingerRadius();
/// How far the finger's top lies above its axis (the finger is a little flattened).
float FingerTop();
/// A finger along +z: a rounded tube from z = -`length` to a round tip ending at z = 1.1.
engine::MeshPtr Finger(float length = 4.0f);

/// A capsule along +y from 0 to `length` of `radius` (limbs of the posed figure).
engine::MeshPtr Limb(float length, float radius);
/// A sphere of `radius` centred on the origin.
engine::MeshPtr Ball(float radius);

}  // namespace facet::prop_meshes
