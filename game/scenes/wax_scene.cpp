/*
 * Builds the whole waxing mini-game in code: a character made of simple meshes, a face with stored
 * expressions, hair, wax, tools, camera viewpoints and the interface. The builders share the
 * measurements at the top, so hair, wax and swabs land on the same patches of the body.
 * BuildWaxObjects calls them in order, since the wax needs its hair holder and the swabs need
 * theirs, and finally gives everything to the WaxManager as a table of phases. Each step of that
 * table names the wax, the tool and the viewpoint it uses, and the removal phases reuse the wax
 * and swabs of the applying ones.
 */
#include "game/scenes/wax_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/i18n/translate.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/wax_autoplay.h"
#include "game/content/gallery_art.h"
#include "game/content/hud_icons.h"
#include "game/content/wax_look.h"
#include "game/content/wax_sound_clips.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/scenes/scene_ui.h"
#include "game/scenes/scenes.h"
#include "game/services/diamond_banner_manager.h"
#include "game/wax/face_animation.h"
#include "game/wax/face_manager.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"
#include "game/wax/tool.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_phase_hint.h"
#include "game/wax/wax_sounds.h"
#include "game/wax/wax_ui.h"

namespace facet {
namespace {

namespace art = gallery_art;

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

// ------------------------------------------------------------------------------------------------
// The designers' values. The character lies in the XY plane (head towards +Y) facing the camera,
// which looks along +Z; its skin faces -Z.

constexpr float kFieldOfView = 45.0f;
// The face is placed from this centre and radius too, so head and features move together when they
// change.
const Vec3 kHeadCentre{0.0f, 13.5f, 0.0f};
constexpr float kHeadRadius = 7.0f;
const Vec3 kTorsoCentre{0.0f, -8.0f, 0.0f};
const Vec3 kTorsoRadii{11.0f, 14.0f, 5.0f};
// With a half width of 3 the arm begins at x 11.6, just clear of the torso, which ends at 11.
constexpr float kArmX = 14.6f;
const Vec3 kArmRadii{3.0f, 12.5f, 3.0f};
constexpr float kArmCentreY = -9.0f;
constexpr float kArmCentreZ = 0.5f;
/// Strands and wax start this far in front of the body (z) and are laid onto it by rays.
constexpr float kInFront = -9.0f;

// One patch to wax, in world units on the XY plane. The same centre and radii lay out the hairs
// and size the wax, so the two stay matched.
struct HairyPatch {
  const char* name;
  Vec2 centre;
  Vec2 radii;
  int strands;
};
const HairyPatch kChest{"Chest", Vec2(0.0f, -0.5f), Vec2(4.6f, 2.6f), 40};
const HairyPatch kBelly{"Belly", Vec2(0.0f, -11.0f), Vec2(3.8f, 3.2f), 36};

/// The swab tracks run along the forearms, from the wrist (start) up towards the elbow (end).
constexpr float kTrackBottom = -19.0f;
// Both ends must lie within the arm's length, y -21.5 to 3.5, for ArmSurfaceZ to give a point on
// the arm.
constexpr float kTrackTop = -9.5f;
// Strands on each arm, so with both patches the scene holds 40 + 36 + 2 * 16 = 108 of them.
constexpr int kArmStrands = 16;

// The wax: a dollop of 64 × 64 vertices, its brush and rays.
constexpr int kDollopSide = 64;
constexpr float kDollopRadius = 2.0f;
constexpr float kDollopHeight = 0.35f;
/// The brush is a sphere round the finger's point on the skin, and the wax lies its depth (1.25 and
/// more) above the skin: the radius reaches past that depth to take the wax around the finger.
constexpr float kBrushRadius = 2.5f;
constexpr float kBrushPower = 0.5f;
constexpr float kRaycastOffset = 1.0f;
constexpr float kRaycastDistance = 3.0f;
constexpr float kPeelLiftRate = 2.5f;

const Quat kFacingCamera = glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));  // up -Z, forward +Y


// ------------------------------------------------------------------------------------------------

GameObject* Part(const std::string& name, Transform* parent, const engine::MeshPtr& mesh,
                 const engine::MaterialPtr& material, Vec3 position, bool collider) {
  // The position is local to the parent. The collider is made from the same mesh that is drawn,
  // and is asked for on the parts that rays should hit; small or decorative parts go without, so
  // that nothing is laid onto them.
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<engine::MeshRenderer>(mesh, material);
  if (collider) o->AddComponent<engine::MeshCollider>()->SetMesh(*mesh);
  return o;
}

float ArmSurfaceZ(float y) {
  const float dy = (y - kArmCentreY) / kArmRadii.y;
  // The clamp keeps the root real beyond the arm's ends, where the answer is simply the centre's
  // depth.
  return kArmCentreZ - kArmRadii.z * std::sqrt(std::max(0.0f, 1.0f - dy * dy));
}

// Sets up the character from overlapping ellipsoids, with the left side at negative x. The parts
// share one skin material, and the ears and the hair cap have no collider.
void BuildBody() {
  GameObject* body = GameObject::Create("Character");
  Transform* b = &body->transform();
  const auto skin = wax_look::Skin();
  Part("Torso", b, wax_look::Ellipsoid(kTorsoRadii, 26, 32), skin, kTorsoCentre, true);
  Part("Head", b, wax_look::Ellipsoid(Vec3(kHeadRadius), 22, 28), skin, kHeadCentre, true);
  Part("Neck", b, wax_look::Ellipsoid(Vec3(3.2f, 3.0f, 3.0f)), skin, Vec3(0, 6.0f, 0.8f), true);
  // Multiplying x by the side mirrors each limb, so one set of numbers serves both halves of the
  // body.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    const std::string tag = side < 0 ? "_L" : "_R";
    Part("Shoulder" + tag, b, wax_look::Ellipsoid(Vec3(4.6f, 3.6f, 3.6f)), skin, Vec3(s * 10.2f, 2.2f, 0.6f), true);
    Part("Arm" + tag, b, wax_look::Ellipsoid(kArmRadii, 20, 18), skin, Vec3(s * kArmX, kArmCentreY, kArmCentreZ), true);
    Part("Hand" + tag, b, wax_look::Ellipsoid(Vec3(2.6f, 3.0f, 2.0f)), skin, Vec3(s * kArmX, -22.5f, 0.4f), true);
    Part("Ear" + tag, b, wax_look::Ellipsoid(Vec3(1.2f, 1.9f, 0.9f)), skin, kHeadCentre + Vec3(s * 6.9f, 0.2f, 0.3f), false);
    Part("Leg" + tag, b, wax_look::Ellipsoid(Vec3(4.6f, 12.0f, 4.2f)), skin, Vec3(s * 5.6f, -33.0f, 0.6f), true);
  }
  Part("Shorts", b, wax_look::RoundedBox(Vec3(11.8f, 5.2f, 5.4f), 0.45f, 12, 18),
       wax_look::Lit(Color(0.2f, 0.45f, 0.85f, 1.0f), 0.35f, "shorts"), Vec3(0, -21.5f, 0.3f), true);
  Part("Hair Cap", b, wax_look::Ellipsoid(Vec3(7.4f, 4.4f, 6.8f)), wax_look::Lit(wax_look::kHair, 0.45f, "hair cap"),
       kHeadCentre + Vec3(0, 4.2f, 1.0f), false);
  // The towel the character lies on: the camera's clear colour, with stripes.
  for (int i = -3; i <= 3; ++i) {
    // The stripes have no parent and so stand apart from the character. They run from y -39 to 27
    // in steps of 11, and z 5.45 puts them just behind the torso's back at z 5.
    Part("Towel Stripe", nullptr, engine::Mesh::CreateQuad(Vec2(140.0f, 2.2f)),
         wax_look::Lit(Color(0.45f, 0.72f, 0.9f, 1.0f), 0.05f, "towel stripe"), Vec3(0, -6.0f + i * 11.0f, 5.45f), false);
  }
}

/// Sets every bone of the face to a pose, then stores it as a named expression.
struct Pose {
  float browTilt;     ///< degrees, inner ends up when positive
  float browLift;     ///< y scale of the brows' bones (raised brows read as surprise)
  float eyeOpen;      ///< y scale of the eyes
  float smile;        ///< degrees the mouth corners turn up
  float upperLip;     ///< y scale of the upper lip
  float lowerLip;     ///< y scale of the lower lip
  float mouthWidth;   ///< x scale of the corners
};

// Builds the features on a rig at the head's centre, then records the expressions: each one poses
// the shared bones, and a FaceAnimation saves what it finds there. The bones are therefore only a
// scratch pad until the base pose is put back at the end.
FaceManager* BuildFace() {
  GameObject* face = GameObject::Create("Face");
  face->transform().SetPosition(kHeadCentre);
  GameObject* rig = GameObject::Create("Face Root", &face->transform());
  Transform* root = &rig->transform();
  const auto white = wax_look::Lit(Color(1, 1, 1, 1), 0.6f, "eye white");
  const auto dark = wax_look::Lit(Color(0.12f, 0.08f, 0.1f, 1.0f), 0.8f, "pupil");
  const auto brow = wax_look::Lit(wax_look::kHair, 0.3f, "brow");
  // Drops a feature onto the front of the head sphere, relative to its centre. A positive lift
  // brings it towards the camera and a negative one sinks it in: the eye at (2.5, 1) with lift
  // -0.15 gets z = -6.46 + 0.15, about -6.31. The clamp covers offsets wider than the head.
  const auto surface = [](float dx, float dy, float lift) {
    return Vec3(dx, dy, -std::sqrt(std::max(0.0f, kHeadRadius * kHeadRadius - dx * dx - dy * dy)) - lift);
  };
  std::vector<Transform*> eyes, brows;
  // The left side comes first, so index 0 of eyes and brows is the left one; the poses below count
  // on that.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    const std::string tag = side < 0 ? "_L" : "_R";
    GameObject* eye = GameObject::Create("Eye" + tag, root);
    eye->transform().SetLocalPosition(surface(s * 2.5f, 1.0f, -0.15f));
    Part("White", &eye->transform(), wax_look::Ellipsoid(Vec3(1.3f, 1.55f, 0.6f)), white, Vec3(0), false);
    // Set towards the nose on both sides. Its front reaches z -0.72, past the white's -0.6, or the
    // white would hide it.
    Part("Pupil", &eye->transform(), wax_look::Ellipsoid(Vec3(0.62f, 0.72f, 0.3f), 8, 12), dark, Vec3(s * -0.15f, -0.2f, -0.42f), false);
    // Not mirrored, unlike the pupil: both eyes catch the light on the same side.
    Part("Gleam", &eye->transform(), wax_look::Ellipsoid(Vec3(0.2f, 0.2f, 0.1f), 8, 12), white, Vec3(0.2f, 0.12f, -0.72f), false);
    eyes.push_back(&eye->transform());
    GameObject* b = GameObject::Create("Brow" + tag, root);
    b->transform().SetLocalPosition(surface(s * 2.7f, 3.4f, 0.0f));
    Part("Brow Shape", &b->transform(), wax_look::RoundedBox(Vec3(1.45f, 0.34f, 0.32f), 0.5f), brow, Vec3(0), false);
    brows.push_back(&b->transform());
    // The blush is see-through, so it needs a transparent material of its own instead of the lit
    // ones used for the other features.
    Part("Cheek" + tag, root, wax_look::Ellipsoid(Vec3(1.2f, 0.75f, 0.2f), 8, 12),
         [] {
           auto m = engine::Material::Create(engine::ShaderKind::TransparentLit, "blush");
           m->SetColor(Color(1.0f, 0.45f, 0.5f, 0.45f));
           return m;
         }(),
         surface(s * 4.3f, -1.6f, 0.02f), false);
  }
  Part("Nose", root, wax_look::Ellipsoid(Vec3(0.95f, 0.85f, 0.8f)), wax_look::Skin(), surface(0.0f, -0.7f, -0.25f), false);

  // The mouth: a skinned lens on four bones at its centre.
  GameObject* mouth = GameObject::Create("Mouth", root);
  mouth->transform().SetLocalPosition(surface(0.0f, -3.0f, 0.1f));
  // The order matters: the poses address these bones by index, 0 and 1 for the corners, 2 for the
  // upper lip and 3 for the lower.
  std::vector<Transform*> bones;
  for (const char* name : {"Corner_L", "Corner_R", "Upper_Lip", "Lower_Lip"})
    bones.push_back(&GameObject::Create(name, &mouth->transform())->transform());
  auto* skinned = mouth->AddComponent<engine::SkinnedMeshRenderer>(
      wax_look::SkinnedMouth(2.3f, 1.0f),
      // Matte: seen from below (the swab views) a glossy mouth washed out to pink.
      wax_look::Lit(Color(0.55f, 0.1f, 0.16f, 1.0f), 0.08f, "mouth"));
  skinned->SetBones(bones);

  auto* manager = face->AddComponent<FaceManager>();
  // Poses the bones and saves them under a name. Each call adds another FaceAnimation to the same
  // face object and leaves the bones in the pose it stored.
  const auto store = [&](const char* name, const Pose& p) {
    for (int i = 0; i < 2; ++i) {
      const float s = i == 0 ? 1.0f : -1.0f;  // the left brow's inner end is towards +x
      brows[i]->SetLocalRotation(glm::angleAxis(glm::radians(s * p.browTilt), Vec3(0, 0, 1)));
      brows[i]->SetLocalScale(Vec3(1.0f, p.browLift, 1.0f));
      eyes[i]->SetLocalScale(Vec3(1.0f, p.eyeOpen, 1.0f));
    }
    // The corners turn in opposite directions because they lie on opposite sides of the centre: a
    // smile of 12 turns the left one by -12 and the right one by +12 degrees, and both go up.
    bones[0]->SetLocalRotation(glm::angleAxis(glm::radians(-p.smile), Vec3(0, 0, 1)));
    bones[1]->SetLocalRotation(glm::angleAxis(glm::radians(p.smile), Vec3(0, 0, 1)));
    bones[0]->SetLocalScale(Vec3(p.mouthWidth, 1, 1));
    bones[1]->SetLocalScale(Vec3(p.mouthWidth, 1, 1));
    bones[2]->SetLocalScale(Vec3(1, p.upperLip, 1));
    bones[3]->SetLocalScale(Vec3(1, p.lowerLip, 1));
    auto* animation = face->AddComponent<FaceAnimation>();
    animation->animationName = name;
    // Set before saving, as it tells the animation which bones to record.
    animation->rootBone = root;
    animation->SaveAnimation();
    return animation;
  };
  // The numbers follow the order of Pose's fields. In "Ouch", for example, the brows tilt inwards
  // and down by 14 degrees, the eyes close to 0.12 of their height and the lower lip stretches to
  // 2.4.
  FaceAnimation* base = store("Base", {0.0f, 1.0f, 1.0f, 12.0f, 0.25f, 0.45f, 1.0f});
  store("Worried", {16.0f, 1.0f, 1.1f, -14.0f, 0.2f, 0.35f, 0.85f});
  store("PendingOuch", {24.0f, 0.9f, 0.55f, -20.0f, 0.35f, 0.5f, 1.1f});
  store("Ouch", {-14.0f, 1.25f, 0.12f, -10.0f, 0.9f, 2.4f, 0.9f});
  store("Happy", {-6.0f, 1.1f, 0.75f, 24.0f, 0.35f, 1.5f, 1.1f});
  // The last store left the face in "Happy", so the resting pose has to be put back.
  base->SetToAnimation();
  manager->Awake();  // map the expressions (they were added after the manager)
  return manager;
}

// Makes one hair at a world position, even though it has a parent. The rotation points its up axis
// away from the skin, so offsets along local y rise off the body.
void AddStrand(const std::string& name, Transform* parent, Vec3 position) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetPosition(position);
  o->transform().SetRotation(kFacingCamera);
  auto* line = o->AddComponent<engine::LineRenderer>();
  // Under the wax: a strip spread over the hair tints it, as see-through wax would.
  line->underSeeThrough = true;
  line->startColor = wax_look::kHair;
  // Lighter and a little warmer than the start, so the strand fades along its length.
  line->endColor = Color(wax_look::kHair.r * 1.6f, wax_look::kHair.g * 1.5f, wax_look::kHair.b * 1.4f, 1.0f);
  auto* strand = o->AddComponent<HairStrand>();
  strand->line = line;
  // A recipe rather than an object: the lambda builds the puff under whatever root it is given.
  // The burst sits 0.6 up the strand, does not play by itself, and destroys itself when it stops.
  strand->particle_Snap = engine::Template("Hair Puff", [](GameObject& root) {
    GameObject* child = GameObject::Create("Puff", &root.transform());
    child->transform().SetLocalPosition(Vec3(0, 0.6f, 0));
    auto* p = child->AddComponent<engine::ParticleBurst>();
    p->playOnAwake = false;
    p->duration = 0.2f;
    p->burstCount = 7;
    p->startSpeed = engine::FloatRange(2.0f, 5.0f);
    p->startLifetime = engine::FloatRange(0.25f, 0.45f);
    p->startSize = engine::FloatRange(0.25f, 0.5f);
    p->startColor = Color(1.0f, 0.95f, 0.85f, 0.9f);
    p->colorOverLifetime = engine::ColorGradient::Between(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    p->sizeOverLifetime = engine::FloatCurve::Linear(1.0f, 0.3f);
    p->shapeRadius = 0.2f;
    p->stopAction = engine::ParticleStopAction::Destroy;
  });
}

/// A holder of `count` strands scattered over an ellipse on the body.
GameObject* BuildHairs(const std::string& name, Vec2 centre, Vec2 radii, int count) {
  // Everything starts at kInFront, ahead of the body. The holder is returned because the wax or
  // the swab of this patch needs it to reach its hairs.
  GameObject* holder = GameObject::Create("Hair " + name);
  holder->transform().SetPosition(Vec3(centre, kInFront));
  engine::Random& random = engine::Rand();
  for (int i = 0; i < count; ++i) {
    // Even cover: a sunflower spiral over the ellipse, nudged at random.
    const float k = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    // The step is the golden angle in radians, about 137.5 degrees, which keeps neighbouring
    // strands from lining up in spokes.
    const float angle = static_cast<float>(i) * 2.39996f;
    // The square root gives equal areas equal numbers of hairs; without it they would crowd in the
    // middle. Of 40 strands the first lies at r 0.11 and the last at 0.99.
    const float r = std::sqrt(k);
    // The random nudge comes after the scaling, so an outer hair can end up to 0.25 beyond the
    // ellipse on either axis.
    const Vec2 at = centre + Vec2(std::cos(angle) * radii.x, std::sin(angle) * radii.y) * r +
                    Vec2(random.Range(-0.25f, 0.25f), random.Range(-0.25f, 0.25f));
    AddStrand(name + " Hair " + std::to_string(i), &holder->transform(), Vec3(at, kInFront));
  }
  return holder;
}

// Makes the wax of one patch: a client object that holds the settings, and a child with the
// dollop's mesh and the SpreadCore. The hairs must be those of the same patch.
SpreadClient* BuildWax(const HairyPatch& patch, GameObject* hairs) {
  GameObject* o = GameObject::Create("Wax " + std::string(patch.name));
  o->transform().SetPosition(Vec3(patch.centre, kInFront));
  // Turns local y away from the skin, which is why the core's up axis is Y below.
  o->transform().SetRotation(kFacingCamera);
  auto* client = o->AddComponent<SpreadClient>();
  client->root_Hair = hairs;
  client->raycastOffset = kRaycastOffset;
  client->raycastDistance = kRaycastDistance;
  client->testRadius = kBrushRadius;
  client->testPower = kBrushPower;
  // Climbs to full strength at 0.62 and stays there, rather than peaking at a single point.
  client->testCurve = engine::FloatCurve({{0.0f, 0.0f}, {0.3f, 0.6f}, {0.62f, 1.0f}, {1.0f, 1.0f}});
  // 2.4 radii is 1.2 times the patch's full width, leaving a margin round the hairs: 11.04 by 6.24
  // for the chest.
  client->maxScale = Vec2(patch.radii.x * 2.4f, patch.radii.y * 2.4f);
  GameObject* meshObject = GameObject::Create("Wax Mesh", &o->transform());
  auto* renderer = meshObject->AddComponent<engine::MeshRenderer>(
      wax_look::WaxDollop(kDollopSide, kDollopRadius, kDollopHeight), wax_look::Wax());
  renderer->castShadows = false;
  auto* core = meshObject->AddComponent<SpreadCore>();
  // The core works on the mesh of this renderer, which is made on the same object just above.
  core->_meshFilter = renderer;
  core->upAxis = Axis::Y;
  return client;
}

// Builds the body shared by the spatula and the peeler. Its local z runs along the tool and its
// local y away from the skin, so the parts below are placed in those terms.
GameObject* Paddle(const std::string& name, Transform* parent, Color blade, Color handle) {
  GameObject* body = GameObject::Create(name, parent);
  // Up along the skin's normal, the handle towards the lower right of the screen.
  body->transform().SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0.75f, -0.66f, 0.0f)), Vec3(0, 0, -1)));
  Part("Blade", &body->transform(), wax_look::RoundedBox(Vec3(1.5f, 0.16f, 2.1f), 0.3f),
       wax_look::Lit(blade, 0.45f, "blade"), Vec3(0, 0.25f, 0.6f), false);
  GameObject* h = Part("Handle", &body->transform(), wax_look::RoundedBox(Vec3(0.42f, 0.42f, 4.6f), 0.6f),
                       wax_look::Lit(handle, 0.5f, "handle"), Vec3(0, 2.6f, 6.4f), false);
  // Tips the far end of the handle up, off the skin, so that it stays clear of the body while the
  // blade lies flat.
  h->transform().SetLocalRotation(glm::angleAxis(glm::radians(-32.0f), Vec3(1, 0, 0)));
  return body;
}

// Makes a tool that hovers at z -6 in front of the given point. The object itself is the hold, and
// the paddle is a child of it, so the body can move apart from the hold.
Tool* BuildWaxTool(const std::string& name, ToolType type, Color blade, Color handle, Vec2 at) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition(Vec3(at, -6.0f));
  auto* tool = o->AddComponent<Tool>();
  tool->toolType = type;
  tool->transform_Hold = &o->transform();
  tool->transform_Tool = &Paddle(name + " Body", &o->transform(), blade, handle)->transform();
  // Given to the spatula as well as the peeler; the tool type is what sets the two apart.
  tool->heightPerStep_Peel = kPeelLiftRate;
  return tool;
}

// Makes the swab for one arm, side -1 or 1, with its track and guide. It is nested as hold, body
// and spin, so that moving along the track and rolling about the stick are turns and shifts of
// different transforms.
Tool* BuildSwab(int side, GameObject* hairs) {
  const float s = static_cast<float>(side);
  const std::string tag = side < 0 ? "_L" : "_R";
  GameObject* o = GameObject::Create("Swab" + tag);
  // Both ends lie 0.55 in front of the arm's surface. The arm bulges towards its middle, so the
  // track leans with it, from z -1.85 at the wrist to about -3.05 at the top.
  const Vec3 start(s * kArmX, kTrackBottom, ArmSurfaceZ(kTrackBottom) - 0.55f);
  const Vec3 end(s * kArmX, kTrackTop, ArmSurfaceZ(kTrackTop) - 0.55f);
  o->transform().SetPosition(start);
  auto* tool = o->AddComponent<Tool>();
  tool->toolType = ToolType::QTip;
  tool->transform_Hold = &o->transform();
  GameObject* body = GameObject::Create("Swab" + tag + " Body", &o->transform());
  // The stick and cotton roll about the swab's length (x) as it moves up or down its track; the
  // stripes on the stick and the tufts on the cotton show the turn.
  GameObject* spin = GameObject::Create("Swab" + tag + " Spin", &body->transform());
  const auto cotton = wax_look::Lit(Color(1.0f, 1.0f, 1.0f, 1.0f), 0.1f, "cotton");
  Part("Stick", &spin->transform(), wax_look::RoundedBox(Vec3(3.4f, 0.2f, 0.2f), 0.8f),
       wax_look::Lit(Color(0.75f, 0.88f, 1.0f, 1.0f), 0.5f, "stick"), Vec3(0), false);
  const auto stripe = wax_look::Lit(Color(0.35f, 0.62f, 0.95f, 1.0f), 0.5f, "stick stripe");
  // Two stripes on opposite sides, so that one comes into view as the other turns away.
  for (float turn : {0.0f, 180.0f}) {
    GameObject* band = Part("Stripe", &spin->transform(), wax_look::RoundedBox(Vec3(2.6f, 0.07f, 0.07f), 0.8f), stripe,
                            Vec3(0), false);
    band->transform().SetLocalRotation(glm::angleAxis(glm::radians(turn), Vec3(1, 0, 0)));
    // Has to follow the rotation, which it reads back: the stripe goes 0.17 out in its own up
    // direction, to y 0.17 for the first and y -0.17 for the second.
    band->transform().SetLocalPosition(band->transform().localRotation() * Vec3(0, 0.17f, 0));
  }
  for (float x : {-3.6f, 3.6f}) {
    Part("Cotton", &spin->transform(), wax_look::Ellipsoid(Vec3(0.85f, 0.6f, 0.6f)), cotton, Vec3(x, 0, 0), false);
    // Three tufts evenly round each end. They sit 0.5 out with a radius of 0.28, so they stand
    // 0.18 proud of the 0.6 cotton; fully inside it they could not show the turn.
    for (float turn : {0.0f, 120.0f, 240.0f}) {
      const Quat around = glm::angleAxis(glm::radians(turn), Vec3(1, 0, 0));
      Part("Tuft", &spin->transform(), wax_look::Ellipsoid(Vec3(0.42f, 0.28f, 0.28f), 8, 10), cotton,
           Vec3(x + (x > 0 ? 0.15f : -0.15f), 0, 0) + around * Vec3(0, 0.5f, 0), false);
    }
  }
  tool->transform_Tool = &body->transform();
  tool->transform_Roll = &spin->transform();
  // The same as the cotton's radius across the stick. Change both together, or the turn no longer
  // fits the distance travelled.
  tool->rollRadius = 0.6f;
  GameObject* startObject = GameObject::Create("Track Start", &o->transform());
  // The position is set in world space after parenting, so the marker lands on the track whatever
  // the parent's place.
  startObject->transform().SetPosition(start);
  GameObject* endObject = GameObject::Create("Track End", &o->transform());
  endObject->transform().SetPosition(end);
  tool->transform_QTipStart = &startObject->transform();
  tool->transform_QTipEnd = &endObject->transform();
  // Ties the swab to the hairs of its own arm, so the holder passed in must belong to the same
  // side.
  tool->bind_QTip = hairs;
  // The track's guide, shown while the swab is in hand: a narrow glow that tapers to a point at
  // the end the swab goes to, faint at the start, so that it reads as a way to go rather than as
  // a strip stuck on the arm.
  GameObject* guide = GameObject::Create("Swab" + tag + " Track");
  auto* lane = guide->AddComponent<engine::LineRenderer>();
  // Drawn 0.4 nearer to the camera than the swab's path. The guide has no parent, so it does not
  // travel with the swab.
  lane->SetPoints({start + Vec3(0, 0, -0.4f), end + Vec3(0, 0, -0.4f)});
  lane->startWidth = 1.3f;
  lane->endWidth = 0.2f;
  lane->colorGradient = engine::ColorGradient({{0.0f, Color(1, 1, 1, 0.0f)}, {0.35f, Color(1, 1, 1, 0.22f)},
                                               {1.0f, Color(0.5f, 0.95f, 0.65f, 0.5f)}});
  // Starts hidden, and the tool gets it to show and hide.
  guide->SetActive(false);
  tool->hideWhenInactive = guide;
  return tool;
}

// An empty object that only marks where the camera stands and which way it looks; the phase table
// refers to it by its transform.
Transform* Viewpoint(const std::string& name, Vec3 position, Vec3 lookAt) {
  GameObject* o = GameObject::Create("View " + name);
  o->transform().SetPosition(position);
  o->transform().LookAt(lookAt);
  return &o->transform();
}

// The burst for a finished step, as a recipe like the hair puff. It starts 1.8 towards the camera
// so that the body does not swallow it, and it destroys itself when it stops.
engine::Template SparkleTemplate() {
  return engine::Template("Sparkle", [](GameObject& root) {
    GameObject* child = GameObject::Create("Sparkle Burst", &root.transform());
    child->transform().SetLocalPosition(Vec3(0, 0, -1.8f));
    auto* p = child->AddComponent<engine::ParticleBurst>();
    p->playOnAwake = false;
    p->duration = 0.3f;
    p->burstCount = 9;
    p->startSpeed = engine::FloatRange(3.0f, 7.0f);
    p->startLifetime = engine::FloatRange(0.5f, 0.9f);
    p->startSize = engine::FloatRange(0.6f, 1.3f);
    p->startRotation = engine::FloatRange(0.0f, 360.0f);
    p->startColor = Color(1.0f, 0.86f, 0.35f, 1.0f);
    p->colorOverLifetime = engine::ColorGradient({{0.0f, Color(1, 1, 1, 1)}, {0.6f, Color(1.0f, 0.75f, 0.9f, 1)},
                                                  {1.0f, Color(1, 1, 1, 0)}});
    // Pops up to full size in the first fifth of its life, then shrinks away to nothing.
    p->sizeOverLifetime = engine::FloatCurve({{0.0f, 0.4f}, {0.2f, 1.0f}, {1.0f, 0.0f}});
    p->gravityModifier = 0.4f;
    p->shapeRadius = 0.4f;
    p->stopAction = engine::ParticleStopAction::Destroy;
  });
}

// --- interface --------------------------------------------------------------------------------

using namespace scene_ui;

/// The round restart button at the top right.
engine::Button* RoundIconButton(const std::string& name, Transform* parent, Vec2 pos, const engine::PicturePtr& icon) {
  // The position is that of the button's centre, measured from the parent's top right corner: at x
  // -100 a button 124 wide ends 38 units inside the edge.
  engine::RectTransform* rect = Placed(name, parent, Vec2(1.0f, 1.0f), Vec2(0.5f), pos, Vec2(124.0f));
  // Moving both offsets down by 6 shifts the shadow without resizing it. It is made first so that
  // the face covers it.
  AddImage(Box("Shadow", &rect->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(0.0f, -6.0f), Vec2(0.0f, -6.0f)),
           art::Disc(), HudLook::kShadow);
  // The only part that takes touches, and so the one the button tints as its target graphic.
  engine::Image* disc = AddImage(Box("Face", &rect->transform(), Vec2(0.0f), Vec2(1.0f)), art::Disc(), HudLook::kPanel, true);
  AddImage(Placed("Icon", &rect->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(72.0f)),
           engine::Sprite::FromPicture(icon), kInk);
  auto* button = rect->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = disc;
  return button;
}

/// The hint card under the header, and the coverage bar.
void BuildHint(engine::Canvas* canvas, Transform* safe) {
  engine::RectTransform* card = Placed("Hint", safe, Vec2(0.5f, 1.0f), Vec2(0.5f), Vec2(0.0f, -250.0f), Vec2(900.0f, 110.0f));
  AddImage(card, art::Pill(), HudLook::kCardFace);
  // Left empty here, as the words come from the list of hints below.
  engine::Text* text = AddText(Box("Label", &card->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(40.0f, 0.0f), Vec2(-40.0f, 0.0f)),
                               "", 44.0f, kInk, engine::TextAnchor::MiddleCenter, true);
  text->wrap = true;
  // Just above Next, where the player's eye goes when deciding whether enough is spread.
  engine::RectTransform* bar = Placed("Cover", safe, Vec2(0.5f, 0.0f), Vec2(0.5f), Vec2(0.0f, 262.0f), Vec2(560.0f, 40.0f));
  AddImage(bar, art::Pill(), Color(1.0f, 1.0f, 1.0f, 0.85f));
  engine::Image* fill = AddImage(Box("Fill", &bar->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(8.0f), Vec2(-8.0f)),
                                 art::Pill(), HudLook::kGood);
  // Filled mode shows a share of the picture from one side, so progress is set by one number
  // instead of by resizing the bar.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0.0f);
  // Hidden at first; the hint component holds the object so that it can bring the bar up.
  bar->gameObject().SetActive(false);

  auto* hint = canvas->gameObject().AddComponent<WaxPhaseHint>();
  hint->text_Hint = text;
  hint->transform_Card = &card->transform();
  hint->rect_Card = card;
  hint->object_Cover = &bar->gameObject();
  hint->image_CoverFill = fill;
  // After the empty first entry the texts stand in the order of the phases in BuildWaxObjects,
  // from Intro to Celebrate. A new phase needs its words at the matching place.
  hint->hints = {"",
                 Tr("Time for a wax!"),
                 Tr("Spread the wax over all the hair"),
                 Tr("Roll the cotton swabs up the arms"),
                 Tr("Peel the wax off!"),
                 Tr("Pull the swabs off!"),
                 Tr("Silky smooth!")};
}

/// The card that ends the game: how it went, Again and Done.
void BuildEndCard(Transform* safe, WaxUI* ui) {
  // Stands at the bottom, from 50 to 550 units up, over the Next button and the coverage bar.
  engine::RectTransform* card = Placed("End", safe, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), Vec2(940.0f, 500.0f));
  // The card takes touches itself, so that a tap between its buttons does not reach what lies
  // behind.
  AddImage(card, art::RoundedCard(), Color::White(), true);
  ui->text_EndTitle = AddText(Box("Title", &card->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(40.0f, -150.0f),
                                  Vec2(-40.0f, -30.0f)),
                              "", 72.0f, kInk, engine::TextAnchor::MiddleCenter, true);
  ui->text_EndBody = AddText(Box("Body", &card->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(60.0f, -300.0f),
                                 Vec2(-60.0f, -150.0f)),
                             "", 40.0f, kSubtle, engine::TextAnchor::MiddleCenter, false);
  ui->text_EndBody->wrap = true;
  // The two pills are 430 apart and 380 wide, which leaves a gap of 50 between them.
  ui->button_Again = PillButton("Again", &card->transform(), Vec2(0.5f, 0.0f), Vec2(-215.0f, 100.0f), Vec2(380.0f, 120.0f),
                                kAccent, Tr("Again"));
  ui->button_Done = PillButton("Done", &card->transform(), Vec2(0.5f, 0.0f), Vec2(215.0f, 100.0f), Vec2(380.0f, 120.0f),
                               HudLook::kGood, Tr("Done"));
  ui->panel_End = &card->gameObject();
  card->gameObject().SetActive(false);
}

// Creates the canvas and its one content box, then fills it. The WaxUI component is added first
// because the builders below store their buttons and texts in it.
void BuildInterface() {
  engine::CanvasOptions options;
  options.referenceResolution = Vec2(HudLook::kReferenceWidth, HudLook::kReferenceHeight);
  options.sortOrder = 10;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("Wax HUD", options);
  Transform* safeArea = canvas->transform().Find("SafeArea");
  // Falls back to the whole canvas, so the interface still has a parent if there is no safe area
  // object.
  if (!safeArea) safeArea = &canvas->transform();
  // Everything stands in one box whose bottom edge rises above the banner.
  engine::RectTransform* content = Box("Content", safeArea, Vec2(0.0f), Vec2(1.0f));
  // Handing over the content box is what lets the banner push the interface up; anything placed
  // outside this box would stay where it is.
  canvas->gameObject().AddComponent<DiamondBannerManager>()->canvas_Panels.emplace_back(content);
  Transform* safe = &content->transform();
  auto* ui = canvas->gameObject().AddComponent<WaxUI>();

  ui->button_Back = PillButton("Back", safe, Vec2(0.0f, 1.0f), Vec2(150.0f, -110.0f), Vec2(220.0f, 100.0f), kSubtle, Tr("Back"));
  ui->button_Restart = RoundIconButton("Restart", safe, Vec2(-100.0f, -110.0f), HudIcons::Restart());
  BuildHint(canvas, safe);

  // Next: a big green pill at the bottom.
  ui->button_Next = PillButton("Next", safe, Vec2(0.5f, 0.0f), Vec2(0.0f, 150.0f), Vec2(470.0f, 140.0f), HudLook::kGood, Tr("Next  >"));
  // Inactive from the start, so that no step can be skipped before the game offers it.
  ui->button_Next->gameObject().SetActive(false);
  // Built last, so that the card is drawn over everything else in the content box.
  BuildEndCard(safe, ui);
}

}  // namespace

// Assembles the scene and returns its manager, so that a caller can get at the running game. The
// order matters: hairs before the wax and swabs that refer to them, and the manager after
// everything it points to.
WaxManager* BuildWaxObjects() {
  // Changes the settings shared by all scenes. The registration in scenes.cpp resets them before
  // each build, so they do not carry over to the next scene.
  engine::Render().settings.ambientColor = Color(0.42f, 0.41f, 0.47f, 1.0f);

  GameObject* rig = GameObject::Create("Camera Rig");
  GameObject* cameraObject = GameObject::Create("Main Camera", &rig->transform());
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = kFieldOfView;
  camera->farClipPlane = 400.0f;
  camera->backgroundColor = wax_look::kTowel;

  GameObject* lightObject = GameObject::Create("Sun");
  auto* light = lightObject->AddComponent<engine::Light>(engine::LightType::Directional);
  light->intensity = 0.85f;
  light->color = Color(1.0f, 0.95f, 0.88f, 1.0f);
  // The light stands at the origin, so this point is also its direction: to the right, down and
  // into the scene, onto the side of the body that faces the camera.
  lightObject->transform().LookAt(Vec3(0.35f, -0.5f, 1.0f));

  GameObject* soundObject = GameObject::Create("Wax Sounds");
  auto* sounds = soundObject->AddComponent<WaxSounds>();
  sounds->audioSource = soundObject->AddComponent<engine::AudioSource>();
  sounds->clips = {wax_sound_clips::Spread(), wax_sound_clips::Peel(), wax_sound_clips::Snap()};

  BuildBody();
  FaceManager* face = BuildFace();
  GameObject* chestHair = BuildHairs(kChest.name, kChest.centre, kChest.radii, kChest.strands);
  GameObject* bellyHair = BuildHairs(kBelly.name, kBelly.centre, kBelly.radii, kBelly.strands);
  SpreadClient* chestWax = BuildWax(kChest, chestHair);
  SpreadClient* bellyWax = BuildWax(kBelly, bellyHair);
  std::vector<Tool*> swabs;
  // Left first, so swabs[0] is the left arm's and swabs[1] the right arm's in the phase table.
  for (int side : {-1, 1}) {
    // Centres the hairs on the track at y -14.25, reaching 3.99 each way. That is y -18.24 to
    // -10.26, so even with the nudge they stay between the track's ends.
    GameObject* tuft = BuildHairs(side < 0 ? "Arm_L" : "Arm_R",
                                  Vec2(static_cast<float>(side) * kArmX, (kTrackBottom + kTrackTop) * 0.5f),
                                  Vec2(1.6f, (kTrackTop - kTrackBottom) * 0.42f), kArmStrands);
    swabs.push_back(BuildSwab(side, tuft));
  }
  // One spatula and one peeler serve both patches. They start over the chest because that is the
  // first step of their phases.
  Tool* spatula = BuildWaxTool("Spatula", ToolType::Wax_Spread, Color(0.96f, 0.86f, 0.68f, 1.0f),
                               Color(0.8f, 0.55f, 0.34f, 1.0f), kChest.centre);
  Tool* peeler = BuildWaxTool("Peeler", ToolType::Wax_Peel, Color(0.62f, 0.78f, 0.92f, 1.0f),
                              Color(0.95f, 0.42f, 0.55f, 1.0f), kChest.centre);

  // The farthest of the viewpoints, so that the whole character is introduced before the camera
  // moves in.
  Transform* intro = Viewpoint("Intro", Vec3(0, -5.0f, -76.0f), Vec3(0, -3.0f, 0));
  Transform* chest = Viewpoint("Chest", Vec3(0, -1.0f, -48.0f), Vec3(0, 2.5f, 0));
  // The belly patch (y -11) sits a little above the middle of the view, clear of the Next button
  // and the banner on a wide window too.
  Transform* belly = Viewpoint("Belly", Vec3(0, -15.0f, -50.0f), Vec3(0, -14.0f, 0));
  // The peels are seen from below the body, so that the strip and the hairs rising off the skin
  // show side on, and from far enough that the face reacting to the pull shows above them.
  Transform* chestPeel = Viewpoint("Chest Peel", Vec3(6.0f, -22.0f, -38.0f), Vec3(0, 5.0f, -3.0f));
  Transform* bellyPeel = Viewpoint("Belly Peel", Vec3(6.0f, -33.0f, -40.0f), Vec3(0, 0.5f, -4.0f));
  // The swabs go on seen close, the whole swab across its arm; they come off seen from farther,
  // with the face above.
  Transform* armL = Viewpoint("Arm_L", Vec3(-12.5f, -12.0f, -46.0f), Vec3(-12.5f, -9.5f, 0));
  Transform* armR = Viewpoint("Arm_R", Vec3(12.5f, -12.0f, -46.0f), Vec3(12.5f, -9.5f, 0));
  Transform* pullL = Viewpoint("Arm_L Pull", Vec3(-9.0f, -17.0f, -64.0f), Vec3(-7.0f, -3.0f, 0));
  Transform* pullR = Viewpoint("Arm_R Pull", Vec3(9.0f, -17.0f, -64.0f), Vec3(7.0f, -3.0f, 0));
  Transform* party = Viewpoint("Celebrate", Vec3(0, 0.0f, -60.0f), Vec3(0, 1.0f, 0));
  // Starts the camera at the first view, so that the opening does not begin with a jump.
  rig->transform().SetPositionAndRotation(intro->position(), intro->rotation());

  BuildInterface();

  // Last, so that everything above has started (wax fitted, hairs laid) when the game begins.
  auto* manager = GameObject::Create("Wax Manager")->AddComponent<WaxManager>();
  manager->faceManager = face;
  // The rig is what gets moved between viewpoints, not the camera, which keeps its own local place
  // beneath it.
  manager->transform_Camera = &rig->transform();
  manager->particle_Sparkle = SparkleTemplate();
  // Names the three parts of a step in order. The client is null where no wax is involved, and the
  // tool as well where there is nothing to do but watch.
  const auto step = [](SpreadClient* client, Tool* tool, Transform* view) {
    return GameSubPhaseMapping{client, tool, view};
  };
  // Phases in playing order, each with its steps in order. The Remove rows name the same wax and
  // swab objects as the Apply rows, so that what was put on is what comes off; only the tool for
  // the wax and the viewpoints differ.
  manager->phaseMappings = {
      {GamePhase::Intro, {step(nullptr, nullptr, intro)}},
      {GamePhase::Apply_Wax, {step(chestWax, spatula, chest), step(bellyWax, spatula, belly)}},
      {GamePhase::Apply_QTips, {step(nullptr, swabs[0], armL), step(nullptr, swabs[1], armR)}},
      {GamePhase::Remove_Wax, {step(chestWax, peeler, chestPeel), step(bellyWax, peeler, bellyPeel)}},
      {GamePhase::Remove_QTips, {step(nullptr, swabs[0], pullL), step(nullptr, swabs[1], pullR)}},
      {GamePhase::Celebrate, {step(nullptr, nullptr, party)}},
  };
  return manager;
}

void BuildWaxScene(engine::Scene&) {
  // Set up only when the launch options ask for the game to play itself.
  if (CurrentLaunchOptions().autoplay) WaxAutoplay::Ensure();
  BuildWaxObjects();
}

}  // namespace facet
