/*
 * Assembles the props scene in code: a stage of 3D objects with its own camera, and an interface
 * panel, for each of four tabs. BuildPropsScene adds a PropsShowcase to the canvas, and the
 * builders then fill its fields with objects, buttons and texts. It also receives the factories
 * makeNail, makeInk and makePicture, which are handed over here and not called, so they hold no
 * reference to anything local to the build. Names and order tie the parts together: animation
 * tracks find the figure's joints by path, and the tab arrays share one index.
 */
#include "game/scenes/props_scene.h"

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/i18n/translate.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/props_autoplay.h"
#include "game/content/catalogue_loader.h"
#include "game/content/effect_sounds.h"
#include "game/content/gallery_art.h"
#include "game/content/prop_meshes.h"
#include "game/level/level_title.h"
#include "game/photo/diamond_color_utility.h"
#include "game/scenes/scene_ui.h"
#include "game/scenes/scenes.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/wax/props/ink.h"
#include "game/wax/props/picture_frame.h"
#include "game/wax/props/props_showcase.h"
#include "game/wax/props/shapes_morpher.h"

namespace facet {
namespace {

namespace art = gallery_art;
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace scene_ui;

// ---- designer values ----
const Color kBackdrop{0.99f, 0.93f, 0.91f, 1.0f};
const Color kSkin{0.96f, 0.76f, 0.64f, 1.0f};
const Color kPolish{0.93f, 0.33f, 0.48f, 1.0f};
const Color kWood{0.55f, 0.35f, 0.22f, 1.0f};
const Color kMat{0.98f, 0.96f, 0.91f, 1.0f};
const Color kTrack{0.90f, 0.86f, 0.93f, 1.0f};
const Color kFigure{0.58f, 0.62f, 0.86f, 1.0f};
const Color kFigureHead{0.98f, 0.82f, 0.70f, 1.0f};

// The nail.
constexpr float kNailStrength = 1.0f;
constexpr float kNailFalloffRadius = 0.42f;
constexpr float kNailHorizontalStrength = 0.05f;
constexpr float kNailVerticalStrength = 0.05f;
constexpr float kNailHorizontalFlow = 0.00012f;
constexpr float kNailVerticalFlow = 0.00012f;
constexpr float kNailCuticleZ = -0.3f;  // where the nail starts on the finger

// The frame: its size (the long side first), the share of the width left as mat, the glide.
const Vec2 kFrameSize{2.0f, 1.6f};
// Thickness of the wooden bars. It is taken off inside the outer size, so the opening between the
// bars is 2.0 - 0.26 = 1.74 wide and 1.6 - 0.26 = 1.34 high.
constexpr float kFrameBorder = 0.13f;
constexpr float kFrameMargin = 0.35f;
constexpr float kInsertSeconds = 0.9f;

constexpr int kInkSize = 256;

// The figure's head: its size and its height over the body's pivot (the body is 0.95 long).
constexpr float kHeadRadius = 0.26f;
// The ball's lowest point is at 1.12 - 0.26 = 0.86, which is 0.09 below the body's end at 0.95.
// Change the radius and this height together, or a gap opens at the neck.
constexpr float kHeadHeight = 1.12f;
constexpr float kInkPanel = 2.1f;

// Makes a new material on each call. Parts that should share one, such as the four frame bars, are
// given the same pointer instead of calling this again.
engine::MaterialPtr Lit(const Color& c, const std::string& name, float gloss = 0.3f) {
  engine::MaterialPtr m = engine::Material::Create(engine::ShaderKind::Lit, name);
  m->SetColor(c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// The object is returned so the caller can place it; until then it sits at its parent's origin.
engine::GameObject* MeshObject(const std::string& name, engine::Transform* parent, engine::MeshPtr mesh,
                               engine::MaterialPtr material) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

/// A stage: the 3D props of one tab with the camera that looks at them.
engine::GameObject* Stage(const std::string& name, const Vec3& cameraAt, const Vec3& lookAt) {
  // The camera is a child of the stage, so the view belongs to the stage and goes with it. Each
  // stage built here marks its camera as main, which matters when deciding which stages are active
  // together.
  engine::GameObject* stage = engine::GameObject::Create(name);
  engine::GameObject* cameraObject = engine::GameObject::Create(name + " Camera", &stage->transform());
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = 40.0f;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 100.0f;
  camera->backgroundColor = kBackdrop;
  // Position comes before LookAt, because the direction is worked out from where the camera stands
  // at that moment.
  cameraObject->transform().SetPosition(cameraAt);
  cameraObject->transform().LookAt(lookAt);
  return stage;
}

// ---- nail ----

ShapesMorpher* MakeNail(engine::Transform* stage) {
  // Built on the first call and kept, so later nails reuse the same shapes. They are shared
  // between nails and must not be changed.
  static const std::vector<engine::MeshPtr> shapes = prop_meshes::NailShapes();
  // The renderer gets a copy of the first shape. Reshaping that mesh then leaves the shared list
  // as it was, and the next nail starts fresh.
  engine::GameObject* nail = MeshObject("Nail", stage, shapes.front()->Clone(), Lit(kPolish, "nail_polish", 0.85f));
  nail->transform().SetLocalPosition(Vec3(0.0f, 0.0f, kNailCuticleZ));
  // Both sides are drawn, so the nail does not disappear where its inner side faces the camera.
  nail->GetComponent<engine::MeshRenderer>()->material()->SetDoubleSided(true);
  nail->GetComponent<engine::MeshRenderer>()->material()->SetFloat("_SpecularStrength", 0.8f);
  // The collider starts from the same first shape as the visible mesh, so at the start a ray hits
  // the nail where it is seen.
  nail->AddComponent<engine::MeshCollider>()->SetMesh(*shapes.front());
  engine::GameObject* point = engine::GameObject::Create("Tool Raycast Point", stage);
  point->transform().SetParent(&nail->transform(), false);
  auto* morpher = nail->AddComponent<ShapesMorpher>();
  morpher->_interpolatedMeshes = shapes;
  morpher->_strength = kNailStrength;
  // The curve reaches 0 at its end, so the pull fades out towards the edge and leaves no step in
  // the surface.
  morpher->_falloffCurve = engine::FloatCurve({{0.0f, 1.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}});
  morpher->_falloffRadius = kNailFalloffRadius;
  morpher->_toolRaycastPoint = &point->transform();
  morpher->_horizontalStrength = kNailHorizontalStrength;
  morpher->_verticalStrength = kNailVerticalStrength;
  morpher->_horizontalFlow = kNailHorizontalFlow;
  morpher->_verticalFlow = kNailVerticalFlow;
  morpher->_retractionForceToDistance = engine::FloatCurve::Linear(1.0f, 0.3f);
  return morpher;
}

// Sets up the finger and the sparkles but no nail. The nail comes from makeNail, which takes the
// stage to put it under, so the screen can ask for a new one without rebuilding the rest.
void BuildNailStage(engine::GameObject* stage, PropsShowcase* screen) {
  engine::GameObject* finger = MeshObject("Finger", &stage->transform(), prop_meshes::Finger(), Lit(kSkin, "skin", 0.15f));
  finger->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.0f));
  engine::GameObject* burstObject = engine::GameObject::Create("Cheer Sparkles", &stage->transform());
  // The height is taken from the finger mesh, so the sparkles stay 0.1 above its top if the
  // finger's shape changes.
  burstObject->transform().SetLocalPosition(Vec3(0.0f, prop_meshes::FingerTop() + 0.1f, 0.1f));
  auto* burst = burstObject->AddComponent<engine::ParticleBurst>();
  // Without this the sparkles would go off as the scene opens; they wait to be started through
  // particles_Cheer.
  burst->playOnAwake = false;
  burst->duration = 0.6f;
  burst->burstCount = 70;
  burst->shape = engine::ParticleShape::Sphere;
  burst->shapeRadius = 0.25f;
  burst->startSpeed = engine::FloatRange(1.2f, 2.6f);
  burst->startLifetime = engine::FloatRange(0.6f, 1.2f);
  burst->startSize = engine::FloatRange(0.06f, 0.14f);
  burst->gravityModifier = 0.25f;
  burst->startColor = Color(1.0f, 0.85f, 0.4f, 1.0f);
  // The last key has alpha 0, so the particles fade away and do not vanish abruptly at the end of
  // their life.
  burst->colorOverLifetime = engine::ColorGradient({{0.0f, Color::White()}, {0.5f, Color(1.0f, 0.6f, 0.8f, 1.0f)},
                                                   {1.0f, Color(1.0f, 0.6f, 0.9f, 0.0f)}});
  screen->particles_Cheer = burst;
  screen->makeNail = MakeNail;
}

// ---- frame ----

void BuildFrameStage(engine::GameObject* stage, PropsShowcase* screen) {
  engine::GameObject* frameObject = engine::GameObject::Create("Frame", &stage->transform());
  // The frame's body sits 0.02 behind this object's origin, which cancels the -0.02 here and puts
  // the body at depth 0 of the stage.
  frameObject->transform().SetLocalPosition(Vec3(0.0f, 0.2f, -0.02f));
  auto* frame = frameObject->AddComponent<PictureFrame>();
  engine::GameObject* body = engine::GameObject::Create("Frame Body", &frameObject->transform());
  body->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.02f));
  const float w = kFrameSize.x, h = kFrameSize.y, b = kFrameBorder;
  engine::MaterialPtr wood = Lit(kWood, "frame_wood", 0.6f);
  // The top and bottom bars run the full width and the side bars fit between them, so no two
  // overlap at the corners. With w = 2.0, h = 1.6 and b = 0.13, the long bars are centred at y =
  // 0.735 and -0.735. The side bars are centred at x = 0.935 and -0.935 and are 1.34 high.
  const struct {
    Vec3 at, size;
  } bars[] = {{{0.0f, (h - b) / 2, -0.04f}, {w, b, 0.1f}},
              {{0.0f, -(h - b) / 2, -0.04f}, {w, b, 0.1f}},
              {{(w - b) / 2, 0.0f, -0.04f}, {b, h - 2 * b, 0.1f}},
              {{-(w - b) / 2, 0.0f, -0.04f}, {b, h - 2 * b, 0.1f}}};
  for (const auto& bar : bars)
    MeshObject("Bar", &body->transform(), engine::Mesh::CreateCube(bar.size), wood)->transform().SetLocalPosition(bar.at);
  // The mat measures 1.87 by 1.47, so it reaches half a bar's width under the wood on each side
  // and no gap shows at the inner edge. Its front lies at depth 0, while the bars come forward to
  // -0.09 and stand out as a raised rim.
  MeshObject("Mat", &body->transform(), engine::Mesh::CreateCube(Vec3(w - b, h - b, 0.02f)), Lit(kMat, "frame_mat", 0.05f))
      ->transform()
      .SetLocalPosition(Vec3(0.0f, 0.0f, 0.01f));
  // The target is a child of the stage and not of the frame, so moving the frame object does not
  // carry it along.
  engine::GameObject* target = engine::GameObject::Create("Frame Target", &stage->transform());
  frame->targetTransform = &target->transform();
  frame->frame = &body->transform();
  frame->margin = kFrameMargin;
  frame->frameSize = kFrameSize;
  frame->duration = kInsertSeconds;
  // The curve passes 1, reaching 1.03 at 0.85, and then settles back, which gives the glide a
  // slight overshoot. It has to end on exactly 1 for the picture to finish at its target.
  frame->animationCurve = engine::FloatCurve({{0.0f, 0.0f}, {0.6f, 0.92f}, {0.85f, 1.03f}, {1.0f, 1.0f}});
  screen->pictureFrame = frame;
  // Captures nothing, so it can still be called after this function has returned. The caller
  // chooses the parent and gets the new picture's transform back.
  screen->makePicture = [](const engine::PicturePtr& picture, engine::Transform* parent) {
    engine::MaterialPtr material = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "framed_picture");
    material->SetMainTexture(picture);
    engine::GameObject* o = MeshObject("Picture " + picture->name, parent, engine::Mesh::CreateQuad(Vec2(1.0f)), material);
    // A side of 0 counts as 1, which keeps the division below from dividing by zero.
    const float pw = static_cast<float>(std::max(picture->Width(), 1)), ph = static_cast<float>(std::max(picture->Height(), 1));
    // The quad is one unit square, so the scale alone gives the picture its proportions, with the
    // longer side at 1. A picture of 64 by 48 gets 64/64 = 1 by 48/64 = 0.75.
    o->transform().SetLocalScale(Vec3(pw / std::max(pw, ph), ph / std::max(pw, ph), 1.0f));
    return &o->transform();
  };
}

/// The photo library's pictures ("My picture"); the level pictures, by their titles, when the
/// library is empty.
void OfferFramePictures(PropsShowcase* screen) {
  // Fills two parallel lists, where pictureNames[i] is the caption of pictures[i]. Photos and
  // level pictures are never mixed: one saved photo is enough to leave the levels out.
  std::vector<engine::PicturePtr> photos = DiamondColorUtility::GetAllSavedTextures();
  if (!photos.empty()) {
    // Point filtering keeps the pixels of these small pictures as crisp squares when they are
    // enlarged; smoothing would blur them.
    for (const engine::PicturePtr& photo : photos) photo->filterMode = engine::FilterMode::Point;
    engine::log::Info("Props: the frame shows " + std::to_string(photos.size()) + " photos of the library");
    // The names are counted before the photos are moved out on the next line, because the
    // moved-from list can no longer be relied on for its size.
    screen->pictureNames.assign(photos.size(), Tr("My picture"));
    screen->pictures = std::move(photos);
    return;
  }
  // Static, so the catalogue is loaded the first time the library is found empty and reused on
  // later visits to the scene.
  static const CatalogueLoadResult catalogue = LoadCatalogueNamed(kQuickCatalogue);
  for (const DiamondLevel& level : catalogue.definitions.diamondLevels) {
    // A level without a picture is left out of both lists, which keeps their indices in step.
    if (!level.texture) continue;
    level.texture->filterMode = engine::FilterMode::Point;
    screen->pictures.push_back(level.texture);
    screen->pictureNames.push_back(PictureTitle(level.LevelID()));
  }
}

// ---- ink ----

/// The palettes the marbled sheets are painted in, in turn: deep inks on the white sheet.
const std::vector<std::vector<Color>> kInkPalettes = {
    {{0.10f, 0.32f, 0.62f, 1.0f}, {0.18f, 0.58f, 0.78f, 1.0f}, {0.93f, 0.38f, 0.60f, 1.0f}, {0.98f, 0.78f, 0.30f, 1.0f}},
    {{0.55f, 0.20f, 0.55f, 1.0f}, {0.93f, 0.45f, 0.30f, 1.0f}, {0.99f, 0.70f, 0.45f, 1.0f}, {0.25f, 0.20f, 0.45f, 1.0f}},
    {{0.10f, 0.45f, 0.40f, 1.0f}, {0.45f, 0.72f, 0.35f, 1.0f}, {0.95f, 0.85f, 0.40f, 1.0f}, {0.20f, 0.30f, 0.55f, 1.0f}},
    {{0.80f, 0.15f, 0.25f, 1.0f}, {0.98f, 0.55f, 0.20f, 1.0f}, {0.35f, 0.15f, 0.40f, 1.0f}, {0.95f, 0.80f, 0.75f, 1.0f}},
};

// Adds one sheet with its card under the stage, painted from the given palette. A call leaves
// panels already there alone, so replacing a sheet means removing the old one elsewhere.
void MakeInk(engine::Transform* stage, const std::vector<Color>& palette) {
  engine::GameObject* panel = engine::GameObject::Create("Ink Panel", stage);
  // The sheet first: the ink shows on the first renderer under its object.
  MeshObject("Sheet", &panel->transform(), engine::Mesh::CreateQuad(Vec2(kInkPanel)),
             engine::Material::Create(engine::ShaderKind::Unlit, "ink_sheet"));
  // The card is 0.12 larger than the sheet, which leaves a border of 0.06 on each side. Centred at
  // depth 0.03 and 0.04 thick, its front lies at 0.01, just behind the sheet at 0, so the two do
  // not flicker through each other.
  MeshObject("Card", &panel->transform(), engine::Mesh::CreateCube(Vec3(kInkPanel + 0.12f, kInkPanel + 0.12f, 0.04f)),
             Lit(Color::White(), "ink_card", 0.1f))
      ->transform()
      .SetLocalPosition(Vec3(0.0f, 0.0f, 0.03f));
  auto* ink = panel->AddComponent<Ink>();
  // Palette and size are set after the component is added, so Ink has to read them later than the
  // moment of its creation.
  ink->palette = palette;
  ink->width = kInkSize;
  ink->height = kInkSize;
}

// ---- figure ----

struct PoseAngles {
  float armL, armR, legL, legR, lean;  // degrees about the view axis; arms 0 hang down
};

/// Poses 1..12: arms and legs about the view axis.
const PoseAngles kPoses[12] = {
    {20, -20, 4, -4, 0},     {160, -160, 6, -6, 0},  {90, -90, 8, -8, 0},    {160, -30, 4, -4, -6},
    {30, -160, 4, -4, 6},    {120, -60, 20, -4, -4}, {60, -120, 4, -20, 4},  {135, -135, 25, -25, 0},
    {45, -45, 0, 0, 10},     {170, -10, 10, -30, 8}, {10, -170, 30, -10, -8}, {100, -100, 35, -35, 0},
};

// Turns one set of angles into a looping clip in which the joints sway gently around the pose. It
// animates rotations and no positions, so the joints stay where BuildFigure put them.
engine::AnimationClipPtr PoseClip(int number, const PoseAngles& a) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "pose_" + std::to_string(number);
  clip->length = 1.6f;
  clip->loop = true;
  auto sway = [](float degrees) {
    // The joint turns 8 degrees further by the middle key and comes back. The first and last keys
    // are equal, so the loop restarts without a jump: an arm at 20 goes 20, 28, 20.
    return std::vector<engine::QuatKey>{{0.0f, engine::QuatFromEulerDegrees(Vec3(0, 0, degrees))},
                                        {0.5f, engine::QuatFromEulerDegrees(Vec3(0, 0, degrees + 8.0f))},
                                        {1.0f, engine::QuatFromEulerDegrees(Vec3(0, 0, degrees))}};
  };
  // Track paths start below the object that carries the animator and must match the names given in
  // BuildFigure. The arms are children of Torso, so its lean carries them and the head along,
  // while the legs stay out of it.
  clip->tracks.push_back({"Torso/ArmL", {}, sway(a.armL), {}});
  clip->tracks.push_back({"Torso/ArmR", {}, sway(a.armR), {}});
  // Legs take 0.8 of the table's angle, but the sway is added afterwards at full size. Pose 8
  // lists 25 for the left leg, which becomes 20 at rest and 28 at mid-sway.
  clip->tracks.push_back({"LegL", {}, sway(a.legL * 0.8f), {}});
  clip->tracks.push_back({"LegR", {}, sway(a.legR * 0.8f), {}});
  clip->tracks.push_back({"Torso", {}, sway(a.lean), {}});
  return clip;
}

// Builds the figure from empty joint objects with the meshes hung below them, so turning a joint
// swings its limb about the shoulder or hip. The joints are also listed in figureLimbs with the
// end point and radius of their limb.
void BuildFigure(engine::GameObject* stage, PropsShowcase* screen) {
  engine::GameObject* figure = engine::GameObject::Create("Figure", &stage->transform());
  engine::MaterialPtr suit = Lit(kFigure, "figure_suit", 0.4f);
  engine::MaterialPtr skin = Lit(kFigureHead, "figure_skin", 0.2f);
  engine::GameObject* torso = engine::GameObject::Create("Torso", &figure->transform());
  torso->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
  MeshObject("Body", &torso->transform(), prop_meshes::Limb(0.95f, 0.24f), suit);
  // The head sits down into the top of the body, so the two read as one.
  MeshObject("Head", &torso->transform(), prop_meshes::Ball(kHeadRadius), skin)
      ->transform()
      .SetLocalPosition(Vec3(0, kHeadHeight, 0));
  // The torso is pushed first and so has index 0, the number the arms and legs give in the field
  // where the torso gives -1. Check that field before changing the order of these pushes.
  screen->figureLimbs.push_back({&torso->transform(), Vec3(0, kHeadHeight, 0), -1, kHeadRadius});
  for (const auto& [name, x] : {std::pair{"ArmL", -0.3f}, std::pair{"ArmR", 0.3f}}) {
    engine::GameObject* arm = engine::GameObject::Create(name, &torso->transform());
    arm->transform().SetLocalPosition(Vec3(x, 0.85f, 0.0f));
    engine::GameObject* limb = MeshObject("Limb", &arm->transform(), prop_meshes::Limb(0.8f, 0.09f), suit);
    // The limb mesh extends upwards from its pivot, so half a turn makes it hang from the
    // shoulder. The hand at +0.8 inside the turned limb is therefore at -0.8 as seen from the arm
    // joint, the offset listed in figureLimbs.
    limb->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 180.0f));
    MeshObject("Hand", &limb->transform(), prop_meshes::Ball(0.11f), skin)->transform().SetLocalPosition(Vec3(0, 0.8f, 0));
    screen->figureLimbs.push_back({&arm->transform(), Vec3(0, -0.8f, 0), 0, 0.11f});
  }
  for (const auto& [name, x] : {std::pair{"LegL", -0.13f}, std::pair{"LegR", 0.13f}}) {
    engine::GameObject* leg = engine::GameObject::Create(name, &figure->transform());
    // The hip's height equals the leg's length of 1.05, so a straight leg ends at height 0, on the
    // floor.
    leg->transform().SetLocalPosition(Vec3(x, 1.05f, 0.0f));
    MeshObject("Limb", &leg->transform(), prop_meshes::Limb(1.05f, 0.11f), suit)
        ->transform()
        .SetLocalEulerAngles(Vec3(0.0f, 0.0f, 180.0f));
    // The foot's round end: its centre, one radius up from the sole.
    screen->figureLimbs.push_back({&leg->transform(), Vec3(0, -(1.05f - 0.11f), 0), 0, 0.11f});
  }
  screen->floorY = 0.0f;  // the floor's top
  // The slab is 0.06 thick and centred at -0.03, which puts its top at 0. That has to agree with
  // floorY above, so move both together.
  MeshObject("Floor", &stage->transform(), engine::Mesh::CreateCube(Vec3(4.4f, 0.06f, 2.0f)), Lit(kTrack, "floor", 0.1f))
      ->transform()
      .SetLocalPosition(Vec3(0.0f, -0.03f, 0.3f));

  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddInt("pose", 0);
  // Idle goes with the parameter's starting value 0. No transition below tests for 0, so setting
  // it back to 0 does not lead back to Idle.
  controller->AddState("Idle", PoseClip(0, PoseAngles{8, -8, 2, -2, 0}));
  // State names and parameter values count from 1 while the table counts from 0: n = 3 makes Pose3
  // from kPoses[2] and is entered when the parameter equals 3.
  for (int n = 1; n <= 12; ++n) {
    const std::string state = "Pose" + std::to_string(n);
    controller->AddState(state, PoseClip(n, kPoses[n - 1]));
    controller->AddTransition("*", state, {{"pose", engine::AnimatorConditionMode::Equals, static_cast<float>(n)}});
  }
  // The animator belongs on the figure's root, because the clip paths such as Torso/ArmL are
  // written from there.
  figure->AddComponent<engine::Animator>(controller);
  screen->figure = figure;
}

// ---- interface ----

engine::Text* Caption(engine::Transform* parent, const std::string& name, const std::string& text, float y, float size,
                      const Color& color, bool bold, engine::Vec2 anchor = Vec2(0.5f, 0.0f)) {
  return AddText(Placed(name, parent, anchor, Vec2(0.5f), Vec2(0.0f, y), Vec2(960.0f, 120.0f)), text, size, color,
                 engine::TextAnchor::MiddleCenter, bold);
}

/// A caption on a soft card, readable over the props, `y` from the bottom (or from the top with a
/// top anchor).
engine::Text* CardCaption(engine::Transform* parent, const std::string& name, const std::string& text, float y,
                          Vec2 anchor = Vec2(0.5f, 0.0f)) {
  // Returns the text and not the card. A caller that wants to show or hide the whole card has to
  // go through the text's parent.
  engine::RectTransform* card = Placed(name, parent, anchor, Vec2(0.5f), Vec2(0.0f, y), Vec2(900.0f, 96.0f));
  AddImage(card, art::Pill(), Color(1.0f, 1.0f, 1.0f, 0.82f));
  return AddText(Box("Text", &card->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(30.0f, 0.0f), Vec2(-30.0f, 0.0f)), text,
                 40.0f, kInk, engine::TextAnchor::MiddleCenter, false);
}

engine::GameObject* Panel(const std::string& name, engine::Transform* parent) {
  return &Box(name, parent, Vec2(0.0f), Vec2(1.0f))->gameObject();
}

/// Where a tab's hint stands: under the title.
const Vec2 kTop{0.5f, 1.0f};
// The card is 96 high, so centred at -215 it covers -167 to -263 from the top, just below the Back
// button, which ends at -160.
constexpr float kHintY = -215.0f;

// The progress ring is three stacked discs: a track, a coloured fill, and a white disc inset by 26
// that leaves a ring of that width showing. They are made from back to front, since later children
// are drawn over earlier ones.
void BuildNailPanel(engine::Transform* panel, PropsShowcase* screen) {
  engine::RectTransform* ring = Placed("ProgressRing", panel, Vec2(0.5f, 1.0f), Vec2(0.5f), Vec2(0.0f, -360.0f), Vec2(230.0f));
  AddImage(ring, art::Disc(), kTrack);
  engine::Image* fill = AddImage(Box("Fill", &ring->transform(), Vec2(0.0f), Vec2(1.0f)), art::Disc(), kAccent);
  // Set after AddImage, which chooses the type itself and would otherwise overwrite this. The fill
  // starts empty to agree with the 0% text.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  fill->fillOrigin = static_cast<int>(engine::Image::RadialOrigin::Top);
  fill->SetFillAmount(0.0f);
  AddImage(Box("Inner", &ring->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(26.0f), Vec2(-26.0f)), art::Disc(), Color::White());
  screen->image_Progress = fill;
  screen->text_Progress = AddText(Box("Percent", &ring->transform(), Vec2(0.0f), Vec2(1.0f)), "0%", 58.0f, kInk,
                                  engine::TextAnchor::MiddleCenter, true);
  screen->text_Cheer = Caption(panel, "Cheer", Tr("Perfect nails!"), 450.0f, 96.0f, kAccent, true);
  // Keeps the card object, reached as the parent of the returned text, so hiding the hint takes
  // its background away too.
  screen->object_NailHint =
      &CardCaption(panel, "Hint", Tr("Drag slowly along the nail to shape it"), 300.0f)->transform().parent()->gameObject();
  // Stands at the same spot as the hint, 300 above the bottom, so the two are not meant to be seen
  // together.
  screen->button_Again = PillButton("Again", panel, Vec2(0.5f, 0.0f), Vec2(0.0f, 300.0f), Vec2(380.0f, 120.0f), kAccent, Tr("Again"));
}

}  // namespace

// Creates the sound and light objects first, then the canvas with its screen component, then the
// stages, and last the panels and tabs that are wired to them.
void BuildPropsScene(engine::Scene&) {
  engine::GameObject* effectsObject = engine::GameObject::Create("Effects");
  auto* effectSource = effectsObject->AddComponent<engine::AudioSource>();
  effectSource->volume = 0.8f;
  auto* effects = effectsObject->AddComponent<DiamondEffectManager>();
  effects->audioSource = effectSource;
  effects->effectMappings = EffectMappings();

  engine::GameObject* lightObject = engine::GameObject::Create("Directional Light");
  auto* light = lightObject->AddComponent<engine::Light>(engine::LightType::Directional);
  light->intensity = 1.1f;
  light->color = Color(1.0f, 0.97f, 0.93f, 1.0f);
  // The light stands at the origin, so the point it looks at is also its direction: down and away
  // from the cameras.
  lightObject->transform().LookAt(Vec3(0.25f, -0.55f, 0.8f));

  engine::CanvasOptions options;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("PropsCanvas", options);
  engine::Transform* safeArea = canvas->transform().Find("SafeArea");
  // A canvas without a SafeArea child is used whole, so the rest of the build always has a parent.
  if (!safeArea) safeArea = &canvas->transform();
  // Everything stands in one box whose bottom edge rises above the banner.
  engine::RectTransform* content = Box("Content", safeArea, Vec2(0.0f), Vec2(1.0f));
  engine::Transform* safe = &content->transform();
  canvas->gameObject().AddComponent<DiamondBannerManager>()->canvas_Panels.emplace_back(content);
  // Its fields are filled in throughout the rest of this function, so the component must not
  // depend on them at the moment it is added.
  auto* screen = canvas->gameObject().AddComponent<PropsShowcase>();
  screen->tabOnColor = kAccent;
  screen->tabOffColor = kSubtle;

  // Stages.
  const float top = prop_meshes::FingerTop();
  // The camera looks down steeply: it stands 3.3 above the fingertip's height and 2.17 away in
  // depth, about 57 degrees below the horizontal. Both points follow the finger mesh's height.
  engine::GameObject* nailStage = Stage("Nail Stage", Vec3(0.0f, top + 3.3f, -1.75f), Vec3(0.0f, top, 0.42f));
  BuildNailStage(nailStage, screen);
  // Aiming at -0.35, below the frame at 0.2, lifts the frame above the middle of the screen and
  // leaves the lower part to the buttons. The ink stage does the same with -0.45.
  engine::GameObject* frameStage = Stage("Frame Stage", Vec3(0.0f, 0.0f, -5.6f), Vec3(0.0f, -0.35f, 0.0f));
  BuildFrameStage(frameStage, screen);
  OfferFramePictures(screen);
  engine::GameObject* inkStage = Stage("Ink Stage", Vec3(0.0f, 0.0f, -6.4f), Vec3(0.0f, -0.45f, 0.0f));
  screen->makeInk = MakeInk;
  screen->inkPalettes = kInkPalettes;
  engine::GameObject* poseStage = Stage("Pose Stage", Vec3(0.0f, 1.6f, -7.4f), Vec3(0.0f, 1.05f, 0.0f));
  BuildFigure(poseStage, screen);

  // Header: back and the tab's title.
  screen->button_Back = PillButton("Back", safe, Vec2(0.0f, 1.0f), Vec2(150.0f, -110.0f), Vec2(220.0f, 100.0f), kSubtle, Tr("Back"));
  screen->text_Title = AddText(Placed("Title", safe, Vec2(0.5f, 1.0f), Vec2(0.5f), Vec2(80.0f, -110.0f), Vec2(760.0f, 120.0f)),
                              "", 66.0f, kInk, engine::TextAnchor::MiddleCenter, true);

  // One panel per tab.
  engine::GameObject* nailPanel = Panel("NailPanel", safe);
  BuildNailPanel(&nailPanel->transform(), screen);
  engine::GameObject* framePanel = Panel("FramePanel", safe);
  // The pair of buttons is 360 wide and centred at -200 and 200, which leaves a gap of 40 between
  // them. The pose panel uses the same layout.
  screen->button_Insert = PillButton("Insert", &framePanel->transform(), Vec2(0.5f, 0.0f), Vec2(-200.0f, 300.0f),
                                     Vec2(360.0f, 120.0f), kAccent, Tr("Insert"));
  screen->button_Snap = PillButton("Snap", &framePanel->transform(), Vec2(0.5f, 0.0f), Vec2(200.0f, 300.0f),
                                   Vec2(360.0f, 120.0f), kVideo, Tr("Snap"));
  CardCaption(&framePanel->transform(), "Hint", Tr("Tap Insert to glide a picture in, or Snap to place it"), kHintY, kTop);
  screen->text_Picture = CardCaption(&framePanel->transform(), "PictureName", Tr("Which picture will it be?"), 440.0f);
  engine::GameObject* inkPanel = Panel("InkPanel", safe);
  screen->button_NewInk = PillButton("NewInk", &inkPanel->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 300.0f),
                                     Vec2(380.0f, 120.0f), kAccent, Tr("New ink"));
  CardCaption(&inkPanel->transform(), "InkHint", Tr("Tap New ink to marble a fresh sheet in new colours"), 440.0f);
  engine::GameObject* posePanel = Panel("PosePanel", safe);
  screen->button_NewPose = PillButton("NewPose", &posePanel->transform(), Vec2(0.5f, 0.0f), Vec2(-200.0f, 300.0f),
                                      Vec2(360.0f, 120.0f), kAccent, Tr("New pose"));
  screen->button_RagDoll = PillButton("RagDoll", &posePanel->transform(), Vec2(0.5f, 0.0f), Vec2(200.0f, 300.0f),
                                      Vec2(360.0f, 120.0f), kVideo, Tr("Rag doll"));
  // Above the figure, clear of its fall.
  CardCaption(&posePanel->transform(), "Hint", Tr("Tap Rag doll and watch the figure flop down"), kHintY, kTop);
  // Placed 110 below the hint, so the two 96-high cards are 14 apart. It starts empty, and the
  // screen holds the text so that it can fill it in.
  screen->text_Pose = CardCaption(&posePanel->transform(), "PoseName", "", kHintY - 110.0f, kTop);

  // Tabs along the bottom.
  const char* tabNames[PropsShowcase::kTabCount] = {"Nail", "Frame", "Ink", "Pose"};
  // These labels, the titles, stages and panels share one index with tabNames, so a new or moved
  // tab has to change in the same place in each array. The object names stay untranslated, while
  // the labels carry a context that lets a short word like Frame be translated separately here.
  const std::string labels[PropsShowcase::kTabCount] = {TrC("props tab", "Nail"), TrC("props tab", "Frame"),
                                                        TrC("props tab", "Ink"), TrC("props tab", "Pose")};
  const std::string titles[PropsShowcase::kTabCount] = {Tr("Nail studio"), Tr("Picture frame"), Tr("Marbled ink"),
                                                        Tr("Posing")};
  engine::GameObject* stages[PropsShowcase::kTabCount] = {nailStage, frameStage, inkStage, poseStage};
  engine::GameObject* panels[PropsShowcase::kTabCount] = {nailPanel, framePanel, inkPanel, posePanel};
  // Tabs are 240 wide and 260 apart, which leaves gaps of 20. The first four are centred at -390,
  // -130, 130 and 390.
  for (int i = 0; i < PropsShowcase::kTabCount; ++i) {
    engine::Button* tab = PillButton(std::string("Tab") + tabNames[i], safe, Vec2(0.5f, 0.0f),
                                     Vec2(-390.0f + 260.0f * static_cast<float>(i), 120.0f), Vec2(240.0f, 110.0f),
                                     kSubtle, labels[i]);
    PropsShowcase::TabParts& parts = screen->tabs[i];
    parts.stage = stages[i];
    parts.panel = panels[i];
    parts.button = tab;
    // This is the pill's own background, the image PillButton adds to the button object. It is
    // created in kSubtle, the same colour as tabOffColor, so the tabs start out looking
    // unselected.
    parts.buttonImage = tab->gameObject().GetComponent<engine::Image>();
    parts.title = titles[i];
  }

  // Added last, when the screen's buttons and stages are in place for it to work with.
  if (CurrentLaunchOptions().autoplay) engine::GameObject::Create("PropsAutoplay")->AddComponent<PropsAutoplay>();
}

}  // namespace facet
