#pragma once
// The rendering data model in one include: meshes, materials, renderers, 3D text, lines,
// particle effects, animators, lights and the render world that lists them for the renderer.
#include "engine/render/animator.h"
#include "engine/render/curves.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_world.h"
#include "engine/render/text_label.h"
