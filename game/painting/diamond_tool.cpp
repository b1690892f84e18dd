/*
 * Turns pointer, key and pinch input into strokes that lay diamonds on tiles, and runs the bomb
 * and rainbow modes. Update moves the hold point over the canvas and, on a paintable tile, starts
 * a chain of tweens: BeginStroke glides the tool, PressStroke lowers its visual and HandOver gives
 * the diamonds to the tiles, after which the rising visual loads new ones. The chain shares
 * punchTweener_, which holds back further input, and strokeTiles_ and strokeDiamonds_, which keep
 * a stroke independent of later mode changes. SetToolMode must run before painting, because it
 * sizes the footprint and fills the diamond slots.
 */
#include "game/painting/diamond_tool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/ui/ui_system.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_rainbow_effect.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/quillo_remote_config.h"

namespace facet {
namespace {

// The index alone would confuse an object with a later one in the same slot; the generation in the
// lower half keeps them apart. Index 3 with generation 2 gives 0x300000002.
uint64_t Key(const engine::Object& o) {
  const engine::ObjectId id = o.Id();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

bool Contains(const engine::Bounds& box, const engine::Vec3& p) {
  const engine::Vec3 lo = box.Min();
  const engine::Vec3 hi = box.Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxStep) {
  const engine::Vec3 d = to - from;
  const float len = glm::length(d);
  // A target within one step is returned exactly, so the motion ends there and does not overshoot:
  // from 0 towards 10 with a step of 3 gives 3, and from 9 gives 10. A zero length also leaves
  // here, before the division.
  if (len <= maxStep || len == 0.0f) return to;
  return from + d / len * maxStep;
}

bool IsPowerUp(DiamondToolMode m) { return m == DiamondToolMode::RV_Bomb || m == DiamondToolMode::RV_Rainbow; }

// This length is the size of selectedTiles_ and so decides how many tiles must all be free for a
// stroke to happen.
size_t FootprintLength(DiamondToolMode m) {
  switch (m) {
    case DiamondToolMode::Vertical:
    case DiamondToolMode::Horizontal: return 4;
    case DiamondToolMode::Tri_Vertical:
    case DiamondToolMode::Tri_Horizontal: return 3;
    default: return 1;
  }
}

}  // namespace

void DiamondTool::PlayEffect(DiamondEffectType type) const {
  if (DiamondEffectManager* effects = context.effects.Get()) effects->PlayEffect(type);
}

engine::Transform* ToolModeMapping::CachedTransform() {
  if (!cachedTransform_)
    if (engine::GameObject* o = mode_Object.Get()) cachedTransform_ = &o->transform();
  return cachedTransform_.Get();
}

// --- frame step ------------------------------------------------------------------------------------

void DiamondTool::Update() {
  const bool painting = context.PaintingAllowed();
  // A finished section sends the camera back to the whole canvas while the state is still
  // Paint_Section: the cursor goes with the section framing.
  const DiamondCamera* gameCamera = camera.Get();
  SetCursorShown(painting && (!gameCamera || gameCamera->sectionFocus));
  if (!painting) {
    // A lit highlight is put out as soon as painting is no longer allowed, since nothing below
    // runs to do it.
    StopWaitForHighlight();
    return;
  }

  UpdatePinch();
  // While a pinch lasts its fingers only zoom; none of them moves the cursor or paints.
  if (isPinching_) return;

  engine::Input& input = engine::GetInput();
  // Positions are tracked before the early returns below, so when a stroke ends the next
  // difference covers one frame and not the whole stroke.
  if (input.GetPointer()) {
    previousPos_ = currentPos_;
    currentPos_ = input.pointerPosition();
  }

  // A running stroke ends the frame here, presses included. A finished handle is emptied so that
  // it no longer counts as a stroke.
  if (!punchTweener_.IsEmpty()) {
    if (punchTweener_.IsComplete()) {
      punchTweener_.Reset();
    } else if (punchTweener_.IsPlaying()) {
      return;
    }
  }
  // While the tool is sliding in or out of view it takes no input.
  if (!visTween_.IsEmpty() && visTween_.IsPlaying()) return;

  // The pull back into the section would work against a key cursor, which sits on a tile already,
  // and against a framing move that is still carrying the tool.
  if (!keyCursor_ && (moveTween_.IsEmpty() || !moveTween_.IsPlaying())) UpdateBounds();

  if (input.GetPointerDown() && !engine::Ui().IsPointerOverUi(input.pointerPosition())) {
    keyCursor_ = false;
    const engine::Vec2 pointer = input.pointerPosition();
    // With "Paint where I touch" the cursor sits under the finger; otherwise it starts on the
    // hold point, wherever the finger touches, and moves like a trackpad cursor.
    paintAtTouch_ = DiamondData::PaintAtTouch();
    // The cursor is later computed as pointer minus offset, so this choice puts it exactly on the
    // hold point. With the finger at (300, 200) and the hold point at (500, 900) the offset is
    // (-200, -700), and the cursor starts at (500, 900).
    inputOffset_ = paintAtTouch_ ? engine::Vec2(0.0f) : pointer - HoldScreenPoint();
    firstInput = false;
    previousPos_ = pointer;
    currentPos_ = pointer;
    if (ToolEvents* events = context.Listener()) events->OnPaintPress();
    isFingerDown_ = true;
  }

  if (keyCursor_) {
    KeyCursorStep();
    return;
  }
  // After a section framing the tool rests until a press or a key takes it over.
  if (firstInput) return;

  if (input.GetPointer() && isFingerDown_) {
    // While the applicator picks up fresh diamonds the cursor waits on the tile its next stroke
    // will take: the finger's movement meanwhile is not carried over, as during a stroke, so the
    // cursor never runs ahead over tiles that get nothing.
    // The first frame the applicator is ready again takes the stroke there too.
    const bool wait =
        !paintAtTouch_ && (cursorWaiting_ || IsCurrentDiamondNull()) && NextStrokeLandsOn(waitingTile_.Get());
    // The flag stays up for one evaluation after the slots are filled, which is what lets that
    // first ready frame still count as waiting.
    cursorWaiting_ = wait && IsCurrentDiamondNull();
    if (wait) {
      // Rebasing the offset each frame makes the cursor come out on the hold point however far the
      // finger has gone. When diamonds are ready the code goes on from there and strokes the
      // waiting tile.
      inputOffset_ = currentPos_ - HoldScreenPoint();
      if (cursorWaiting_) return;
    } else if (!paintAtTouch_) {
      // The offset moves against the finger, on top of the finger's own movement. With a modifier
      // of 1.06, a drag of 10 pixels shifts the cursor by 10 + 10.6 = 20.6 pixels.
      inputOffset_ -= (currentPos_ - previousPos_) * InputModifier();
    }
    const engine::Vec2 cursor = currentPos_ - inputOffset_;
    engine::Camera* rays = RaycastCamera();
    if (!rays) return;
    const auto hit = engine::Physics().Raycast(rays->ScreenPointToRay(cursor));
    if (!hit) return;
    if (engine::Transform* hold = transform_Hold.Get()) hold->SetPosition(hit->point);
    DiamondTile* tile = GetTileFromCollider(hit->collider);
    // The tile is remembered even when no diamond is ready or nothing was hit that is a tile,
    // because the next frame's wait test asks about the latest position.
    waitingTile_ = tile;
    if (!tile || IsCurrentDiamondNull()) return;
    if (IsStrokeTile(tile)) BeginStroke(tile);
  } else if (input.GetPointerUp()) {
    isFingerDown_ = false;
  }
}

// --- keys ----------------------------------------------------------------------------------------

DiamondTile* DiamondTool::KeyCursorTile() const {
  const DiamondTexture* canvas = context.canvas.Get();
  DiamondTile* tile = canvas ? canvas->GetTile(keyTile_.x, keyTile_.y) : nullptr;
  // A tile of another section counts as none, so a cursor left over from an earlier section cannot
  // reach into its neighbours.
  return tile && tile->Section() == keySection_.Get() ? tile : nullptr;
}

void DiamondTool::KeyStep(glm::ivec2 step) {
  DiamondSection* section = CurrentSection();
  // A finished section hands the canvas to the next one while it is still covered: nothing to
  // paint there until it is chosen and peeled.
  if (!section || section->tiles.empty() || section->IsCovered()) return;
  if (!keyCursor_ || keySection_.Get() != section) {
    // Take over on the section's tile under the applicator, where the player sees the tool.
    const engine::Vec3 at = transform().position();
    DiamondTile* nearest = nullptr;
    float best = 0.0f;
    for (DiamondTile* t : section->tiles) {
      if (!t) continue;
      // Only x and z count, because the applicator hovers above the board and its height says
      // nothing about which tile is nearest. On equal distances the earlier tile in the list
      // stays.
      const engine::Vec3 d = t->transform().position() - at;
      const float d2 = d.x * d.x + d.z * d.z;
      if (!nearest || d2 < best) {
        nearest = t;
        best = d2;
      }
    }
    if (!nearest) return;
    keyTile_ = glm::ivec2(nearest->x(), nearest->y());
    keySection_ = section;
    keyCursor_ = true;
    // The keys take over from the pointer: the tool counts as touched, and a finger that is still
    // down no longer drags the cursor.
    firstInput = false;
    isFingerDown_ = false;
  }
  // A zero step only performs the takeover above; SetKeyHold uses it to get a cursor without
  // moving it.
  if (step == glm::ivec2(0)) return;
  if (keyHeld_) {
    const bool strokeRunning = !punchTweener_.IsEmpty() && !punchTweener_.IsComplete();
    DiamondTile* here = KeyCursorTile();
    // With the paint key held, the cursor leaves a tile only after its stroke is over and no
    // further one would land there. Steps that come in sooner are dropped, so holding both keys
    // leaves no gaps.
    if (strokeRunning || NextStrokeLandsOn(here)) return;
  }
  // Up the picture is towards its top row.
  const glm::ivec2 next = keyTile_ + glm::ivec2(step.x, -step.y);
  const DiamondTexture* canvas = context.canvas.Get();
  DiamondTile* tile = canvas ? canvas->GetTile(next.x, next.y) : nullptr;
  if (!tile || tile->Section() != section) return;  // the section's edge stops the cursor
  keyTile_ = next;
}

void DiamondTool::SetKeyHold(bool held) {
  if (held == keyHeld_) return;
  if (held) {
    // The takeover comes first because it can fail, for instance on a covered section. The hold is
    // then not recorded, and a later call with true tries again.
    KeyStep(glm::ivec2(0));
    if (!keyCursor_) return;
    if (ToolEvents* events = context.Listener()) events->OnPaintPress();
  }
  keyHeld_ = held;
}

void DiamondTool::KeyCursorStep() {
  DiamondTile* tile = KeyCursorTile();
  if (!tile || tile->Section()->IsCovered()) {
    keyCursor_ = false;  // the section changed under it: the next key starts again
    return;
  }
  // The hold point sits on the tile itself, so a pointer press after key use starts its cursor
  // from the tile the player was on.
  if (engine::Transform* hold = transform_Hold.Get()) hold->SetPosition(tile->transform().position());
  waitingTile_ = tile;
  if (!keyHeld_ || IsCurrentDiamondNull()) return;
  if (IsStrokeTile(tile)) BeginStroke(tile);
}

bool DiamondTool::IsStrokeTile(DiamondTile* tile) const {
  // This is only the quick test for colour or power-up. Finished tiles and footprints that do not
  // fit are turned away later, by GetImpactedTiles.
  return tile && ((context.currentColor && tile->color == context.CurrentColor()) || IsPowerUp(currentMode_));
}

bool DiamondTool::NextStrokeLandsOn(DiamondTile* tile) {
  if (!IsStrokeTile(tile)) return false;
  // This refills the shared selectedTiles_ buffer, so a footprint obtained earlier by reference is
  // overwritten by this question.
  const std::vector<DiamondTile*>& footprint = GetImpactedTiles(tile);
  return !footprint.empty() && std::none_of(footprint.begin(), footprint.end(), [](DiamondTile* t) { return !t; });
}

void DiamondTool::SetCursorShown(bool shown) {
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  // The children are switched and not the hold transform itself, whose position goes on serving as
  // the cursor's place while it is hidden.
  if (engine::Transform* hold = transform_Hold.Get())
    for (engine::Transform* part : hold->children()) part->gameObject().SetActive(shown);
}

void DiamondTool::UpdateBounds() {
  if (firstInput) return;
  DiamondSection* section = context.CurrentSection();
  engine::Transform* hold = transform_Hold.Get();
  if (!section || !hold) return;
  const engine::Bounds box = section->GetDimensions(section->tileScale);
  const engine::Vec3 p = hold->position();
  // The box centre's height stands in for the point's own, so the test is about x and z alone. A
  // hold point above the board still counts as inside.
  if (Contains(box, engine::Vec3(p.x, box.center.y, p.z))) return;
  const engine::Vec3 q = glm::clamp(p, box.Min(), box.Max());
  // The nearest point of the box is approached at a speed independent of the frame rate, with the
  // height kept. For a box from x = 0 to 10 and a hold point at 12, the goal is x = 10.
  hold->SetPosition(MoveTowards(p, engine::Vec3(q.x, p.y, q.z), engine::GetTime().deltaTime * kContainSpeed));
}

// --- pinch -----------------------------------------------------------------------------------------

void DiamondTool::UpdatePinch() {
  const engine::Input& input = engine::GetInput();
  const int count = input.touchCount();
  if (count == 0) {
    EndPinch();
    return;
  }
  // One remaining finger leaves the pinch state as it is. After a pinch, painting therefore
  // resumes only when all fingers are up, so the last one lifted draws no stray stroke.
  if (count == 1) return;
  const engine::Vec2 a = input.GetTouch(0).position;
  const engine::Vec2 b = input.GetTouch(1).position;
  engine::UiSystem& ui = engine::Ui();
  if (ui.IsPointerOverUi(a) || ui.IsPointerOverUi(b)) {
    EndPinch();
    return;
  }
  // The first frame only records the starting positions; zooming begins with the next, when there
  // is a distance to compare with.
  if (!isPinching_) {
    StartPinch();
    return;
  }
  const float width = std::max(1.0f, static_cast<float>(input.screenWidth()));
  // The change is a share of the screen's width, which makes a gesture count the same at any
  // resolution. Fingers going from 200 to 300 pixels apart on a width of 1000 give 0.1.
  const float change = (glm::distance(a, b) - glm::distance(pos_PinchA_, pos_PinchB_)) / width;
  if (DiamondCamera* gameCamera = camera.Get()) gameCamera->HandleZoom(change, pos_PinchRoot_);
  // The stored positions move along each frame, so every call passes on only the change since the
  // last one and the steps add up to the whole gesture.
  pos_PinchA_ = a;
  pos_PinchB_ = b;
}

void DiamondTool::StartPinch() {
  const engine::Input& input = engine::GetInput();
  if (input.touchCount() < 2) return;
  // The pinch counts only if the ray between the two fingers hits something; otherwise the flag is
  // taken back below, and the next frame with two touches tries again.
  isPinching_ = true;
  pos_PinchA_ = input.GetTouch(0).position;
  pos_PinchB_ = input.GetTouch(1).position;
  engine::Camera* main = engine::Camera::main();
  const auto hit = main ? engine::Physics().Raycast(main->ScreenPointToRay((pos_PinchA_ + pos_PinchB_) * 0.5f))
                        : std::optional<engine::RaycastHit>();
  if (hit) {
    pos_PinchRoot_ = hit->point;
  } else {
    isPinching_ = false;
  }
}

// --- tiles -----------------------------------------------------------------------------------------

DiamondTile* DiamondTool::GetTileFromCollider(engine::Collider* collider) {
  if (!collider) return nullptr;
  const uint64_t key = Key(*collider);
  // Colliders that turned out to have no tile are remembered, so the component search runs once
  // for each of them. A tile added to such an object later would not be noticed.
  if (emptyColliders_.count(key)) return nullptr;
  auto it = tileMap_.find(key);
  if (it == tileMap_.end()) {
    DiamondTile* tile = collider->gameObject().GetComponent<DiamondTile>();
    if (!tile) {
      emptyColliders_.insert(key);
      return nullptr;
    }
    // A tile has a collision shape only while its section is uncovered and it is empty, so the
    // entries of earlier sections are dead: the cache starts afresh instead of growing with the
    // whole canvas.
    if (tileMap_.size() >= kMaxCachedTiles) tileMap_.clear();
    it = tileMap_.emplace(key, tile).first;
  }
  return it->second.Get();
}

bool DiamondTool::IsTileValid(DiamondTile* tile) {
  if (!tile) return false;
  // Modes differ in what they accept: the rainbow takes an unfinished tile of any colour, the bomb
  // even a finished one, and the others only unfinished tiles of the current colour. In all modes
  // the tile must belong to the canvas's current section.
  switch (currentMode_) {
    case DiamondToolMode::RV_Rainbow:
      if (tile->finalized()) return false;
      break;
    case DiamondToolMode::RV_Bomb:
      break;
    default: {
      if (tile->finalized()) return false;
      if (!context.currentColor || !(tile->color == context.CurrentColor())) return false;
    }
  }
  const DiamondTexture* canvas = context.canvas.Get();
  return canvas && tile->Section() && tile->Section() == canvas->GetCurrentSection();
}

const std::vector<DiamondTile*>& DiamondTool::GetImpactedTiles(DiamondTile* tile) {
  // The returned vector is a member that the next call overwrites. Its length is that of the
  // mode's footprint, and a null entry means the footprint does not fit, so callers must check
  // every entry.
  std::fill(selectedTiles_.begin(), selectedTiles_.end(), nullptr);
  if (selectedTiles_.empty() || !tile || !IsTileValid(tile)) return selectedTiles_;
  const DiamondTexture* canvas = context.canvas.Get();
  if (!canvas) return selectedTiles_;
  const int W = canvas->GetWidth();
  const int H = canvas->GetHeight();
  const int x = static_cast<int>(tile->coordinate.x);
  const int y = static_cast<int>(tile->coordinate.y);
  const int n = static_cast<int>(selectedTiles_.size());

  // One window of n tiles along a column or a row from `first`; true when every check held.
  // Entries are written up to the first failed check.
  const auto window = [&](bool columns, int first) {
    for (int k = 0; k < n; ++k) {
      const int i = first + k;
      if (i < 0 || i >= (columns ? W : H)) return false;
      DiamondTile* t = columns ? canvas->GetTile(i, y) : canvas->GetTile(x, i);
      if (!t || !IsTileValid(t)) return false;
      selectedTiles_[k] = t;
    }
    return true;
  };

  switch (currentMode_) {
    case DiamondToolMode::Single:
    case DiamondToolMode::RV_Bomb:
    case DiamondToolMode::RV_Rainbow:
      selectedTiles_[0] = tile;
      break;
    case DiamondToolMode::Horizontal:
    case DiamondToolMode::Vertical: {
      const bool columns = currentMode_ == DiamondToolMode::Horizontal;
      const int at = columns ? x : y;
      // The four-tile modes try the window starting one before the tile, then the one starting two
      // before. At x = 5 that is 4 to 7, then 3 to 6, so the chosen tile is part of both. If the
      // second fails too, the null entries it leaves tell the caller to give up.
      if (!window(columns, at - 1)) {
        // The abandoned first window wrote nothing that counts: the second starts afresh.
        std::fill(selectedTiles_.begin(), selectedTiles_.end(), nullptr);
        window(columns, at - 2);
      }
      break;
    }
    case DiamondToolMode::Tri_Horizontal:
    case DiamondToolMode::Tri_Vertical: {
      const bool columns = currentMode_ == DiamondToolMode::Tri_Horizontal;
      // Three tiles are centred on the chosen one, 4 to 6 for x = 5, with no second attempt.
      window(columns, (columns ? x : y) - 1);
      break;
    }
  }
  return selectedTiles_;
}

// --- the stroke ------------------------------------------------------------------------------------

void DiamondTool::BeginStroke(DiamondTile* tile) {
  // The listener hears of the attempt before the footprint is worked out, so it is also told of
  // strokes that end at the checks below.
  if (ToolEvents* events = context.Listener()) events->OnStrokeStarting();

  const std::vector<DiamondTile*>& footprint = GetImpactedTiles(tile);
  if (footprint.empty() || std::any_of(footprint.begin(), footprint.end(), [](DiamondTile* t) { return !t; }))
    return;
  ToolModeMapping* mapping = GetModeMapping(currentMode_);
  engine::Transform* v = mapping ? mapping->CachedTransform() : nullptr;
  // Without a visual there is nothing to press down, and the stroke ends before any diamond has
  // left its slot.
  if (!v) return;
  // Diamonds of an earlier stroke that never reached its hand-over are destroyed here, before
  // their handles are overwritten.
  DropStroke();
  strokeMode_ = currentMode_;
  // The tiles are copied as handles, because the footprint buffer is reused and a tile may be gone
  // by the time the tool arrives.
  strokeTiles_.assign(footprint.begin(), footprint.end());
  // The stroke takes its diamonds off the slots now: they ride down on their anchors and go to
  // these tiles whatever mode the tool is in by the hand-over. The rainbow diamond stays put.
  if (strokeMode_ != DiamondToolMode::RV_Rainbow && strokeMode_ != DiamondToolMode::RV_Bomb) {
    strokeDiamonds_.assign(footprint.size(), engine::Ref<engine::GameObject>());
    for (size_t i = 0; i < footprint.size() && i < mapping->currentDiamonds.size(); ++i) {
      strokeDiamonds_[i] = mapping->currentDiamonds[i];
      // Emptied slots make IsCurrentDiamondNull true, which holds back the next stroke until the
      // rising visual has loaded new diamonds.
      mapping->currentDiamonds[i].Reset();
    }
  }

  // The tool aims at the midpoint of the first and last tile. Four tiles at x = 4 to 7 give 5.5,
  // the middle of the footprint.
  const engine::Vec3 centre =
      (footprint.front()->transform().position() + footprint.back()->transform().position()) * 0.5f;
  // The visual may still be rising from the stroke before, and that tween would pull against the
  // coming press.
  engine::Tweens().KillTweensOf(v);
  const bool single = currentMode_ == DiamondToolMode::Single || currentMode_ == DiamondToolMode::RV_Rainbow;
  const float t = single ? SingleAnimSpeed() : TriAnimSpeed();
  // The glide keeps the tool's height; the way down belongs to the visual alone, in PressStroke.
  const engine::Vec3 target(centre.x, transform().position().y, centre.z);
  engine::Ref<engine::Transform> visual(v);
  punchTweener_ = engine::Tweens()
                      .Move(&transform(), target, kGlideSeconds)
                      .SetEase(engine::EaseType::InOutQuad)
                      .OnComplete([this, visual, t] {
                        if (engine::Transform* node = visual.Get()) PressStroke(node, t);
                      });
}

void DiamondTool::PressStroke(engine::Transform* v, float t) {
  const engine::Vec3 lower = transform_animLower ? transform_animLower->localPosition() : engine::Vec3(0.0f);
  engine::Ref<engine::Transform> visual(v);
  // The press takes over punchTweener_, so Update sees one unbroken stroke from the glide to the
  // hand-over. Without a lower pose in the scene the visual goes to its local origin.
  punchTweener_ = engine::Tweens().MoveLocal(v, lower, t).OnComplete([this, visual, t] {
    if (engine::Transform* node = visual.Get()) HandOver(node, t);
  });
}

void DiamondTool::HandOver(engine::Transform* v, float t) {
  // The finger has moved on during the stroke. Taking the offset afresh lets the cursor continue
  // from the hold point and not jump by that distance.
  if (!paintAtTouch_) inputOffset_ = engine::GetInput().pointerPosition() - HoldScreenPoint();

  const engine::Vec3 upper = transform_animUpper ? transform_animUpper->localPosition() : engine::Vec3(0.0f);
  // New diamonds are loaded at the end of the rise, so they appear at the top and not over the
  // tiles just painted. Until then the slots are empty and the cursor waits.
  engine::Tweens().MoveLocal(v, upper, t).OnComplete([this] {
    if (context.currentColor) SetColor(context.CurrentColor());
  });

  // The stroke is taken out first: the rainbow's end below changes the tool's mode, and tiles can
  // finish colours and sections while they take their diamonds.
  const DiamondToolMode mode = strokeMode_;
  const std::vector<engine::Ref<DiamondTile>> footprint = std::move(strokeTiles_);
  const std::vector<engine::Ref<engine::GameObject>> carried = std::move(strokeDiamonds_);
  // A moved-from vector has no guaranteed content, so both are cleared to show that no stroke is
  // pending.
  strokeTiles_.clear();
  strokeDiamonds_.clear();

  ++tileCount_;
  // The count goes up by one for each stroke, whatever its number of tiles, so the interval effect
  // plays on strokes 5, 10, 15 and so on.
  if (tileCount_ % 5 == 0) PlayEffect(DiamondEffectType::Tile_Interval);

  ++rainbowCount_;
  if (ToolEvents* events = context.Listener()) events->OnStrokeDone(rainbowCount_);

  if (mode != DiamondToolMode::RV_Bomb && !footprint.empty()) {
    PlayEffect(DiamondEffectType::Tile_Placed);
    // Exactly the tiles that receive a diamond are recorded, so the save replays what the canvas
    // shows.
    std::vector<DiamondTile*> receiving;
    std::vector<engine::GameObject*> diamonds;
    for (size_t i = 0; i < footprint.size(); ++i) {
      DiamondTile* tile = footprint[i].Get();
      engine::GameObject* d = i < carried.size() ? carried[i].Get() : nullptr;
      // A tile may have been finished or removed while the tool was on its way. Its diamond has no
      // place to go and is destroyed, while the other tiles of the stroke still get theirs.
      if (!tile || tile->finalized()) {
        if (d) engine::GameObject::Destroy(d);
        continue;
      }
      // The rainbow's diamonds are made only now, each in the colour its own tile needs; the one
      // on the tool is just for show.
      if (mode == DiamondToolMode::RV_Rainbow) d = MakeDiamond(context.DiamondFor(tile->color));
      if (!d) continue;
      receiving.push_back(tile);
      diamonds.push_back(d);
    }
    // The record is written before the tiles take their diamonds, since taking the last one can
    // finish the section.
    if (!receiving.empty()) context.RecordPlacement(receiving.front()->Section(), receiving);
    StopWaitForHighlight();
    WaitForHighlight();
    for (size_t i = 0; i < receiving.size(); ++i) receiving[i]->AddDiamond(diamonds[i], false);
  }
  // Emptying the handle lets Update accept input from the next frame on, while the visual is still
  // rising.
  punchTweener_.Reset();
}

void DiamondTool::DropStroke() {
  for (const engine::Ref<engine::GameObject>& d : strokeDiamonds_)
    if (engine::GameObject* o = d.Get()) engine::GameObject::Destroy(o);
  strokeDiamonds_.clear();
  strokeTiles_.clear();
}

DiamondSection* DiamondTool::CurrentSection() const { return context.CurrentSection(); }

// --- bomb ------------------------------------------------------------------------------------------

void DiamondTool::BeginBombProcess() {
  // Switching the mode comes first: it destroys the diamonds on the slots and shows the bomb's
  // visual, which the later press needs.
  SetToolMode(DiamondToolMode::RV_Bomb);
  if (engine::Transform* bomb = transform_Bomb.Get()) {
    bomb->gameObject().SetActive(true);
    for (engine::ParticleBurst* effect : bomb->gameObject().GetComponentsInChildren<engine::ParticleBurst>(true))
      effect->Play(false);
  }
  DiamondSection* section = CurrentSection();
  bombTile_ = section ? section->GetCenterTile() : nullptr;
  // This also ends the move the camera's framing has just begun, and the glide of a stroke that
  // was under way when the video ended (that stroke never reaches its tiles).
  engine::Tweens().KillTweensOf(&transform());
  // An old handle left here could make Update treat the tool as still being carried by the camera.
  moveTween_.Reset();
  // A stroke in its press phase animates the visual and not the tool's transform, so it has to be
  // ended through its own handle. Its diamonds were already off the slots and are destroyed with
  // it.
  if (!punchTweener_.IsEmpty() && !punchTweener_.IsComplete()) {
    punchTweener_.Kill();
    punchTweener_.Reset();
    DropStroke();
  }
  DiamondTile* centre = bombTile_.Get();
  if (!centre) {
    engine::log::Warning("The bomb has no section to fly over");
    // Reporting the bomb as done lets a waiting listener go on although no blast takes place.
    if (ToolEvents* events = context.Listener()) events->OnBombDone();
    return;
  }
  const engine::Vec3 c = centre->transform().position();
  bombFlight_ = engine::Tweens()
                    .Move(&transform(), engine::Vec3(c.x, transform().position().y, c.z), kBombFlightSeconds)
                    .SetEase(engine::EaseType::InOutQuad)
                    .OnComplete([this] {
                      if (ToolEvents* events = context.Listener()) events->OnBombReady();
                    });
}

void DiamondTool::TriggerBombEffect() {
  DiamondSection* section = CurrentSection();
  std::vector<DiamondTile*> tiles;
  // The tiles are chosen when the bomb is triggered, not when the blast begins. Without a section
  // or centre the list is empty, and the blast then just reports that it is done.
  if (section && bombTile_) tiles = section->GetTilesInRadius(bombTile_.Get(), BOMB_RADIUS);
  std::vector<engine::Ref<DiamondTile>> refs(tiles.begin(), tiles.end());
  // The tiles travel as handles until the blast begins.
  const auto blast = [this, refs] {
    PlayEffect(DiamondEffectType::RV_Bomb_Place);
    std::vector<DiamondTile*> alive;
    alive.reserve(refs.size());
    for (const engine::Ref<DiamondTile>& r : refs)
      if (DiamondTile* t = r.Get()) alive.push_back(t);
    StartRoutine(HandleBombEffect(std::move(alive)));
  };
  ToolModeMapping* mapping = GetModeMapping(DiamondToolMode::RV_Bomb);
  engine::Transform* v = mapping ? mapping->CachedTransform() : nullptr;
  // Without a visual to animate, the blast starts at once and the game flow does not depend on the
  // press.
  if (!v) {
    blast();
    return;
  }
  // A press: down to the lower pose and back up, the blast starting as the bomb comes back up.
  const engine::Vec3 lower = transform_animLower ? transform_animLower->localPosition() : engine::Vec3(0.0f);
  // Two loops of half the time each make one press of kBombPressSeconds in all: the first goes
  // down, the second comes back.
  engine::Tweens().KillTweensOf(v);
  bombPress_ = engine::Tweens()
                   .MoveLocal(v, lower, kBombPressSeconds * 0.5f)
                   .SetEase(engine::EaseType::OutQuad)
                   .SetLoops(2, engine::LoopType::Yoyo)
                   .OnComplete(blast);
}

engine::Routine DiamondTool::HandleBombEffect(std::vector<DiamondTile*> tiles) {
  // Handles first: the routine outlives this call.
  std::vector<engine::Ref<DiamondTile>> list;
  list.reserve(tiles.size());
  for (DiamondTile* t : tiles)
    if (t && !t->diamond) list.emplace_back(t);
  // The raw pointers are dropped, so that after a wait only handles are used, which can be tested
  // for a tile that is gone.
  tiles.clear();

  PlayEffect(DiamondEffectType::RV_Bomb);
  if (engine::ParticleBurst* blast = particle_Bomb.Get()) {
    if (DiamondTile* centre = bombTile_.Get()) blast->transform().SetPosition(centre->transform().position());
    blast->Play(true);
  }
  if (engine::Transform* bomb = transform_Bomb.Get()) bomb->gameObject().SetActive(false);

  engine::log::Info("Bomb blast over " + std::to_string(list.size()) + " tiles");
  // When every tile in reach already has a diamond, the process ends at once, with the centre
  // released and the listener told.
  if (list.empty()) {
    bombTile_.Reset();
    if (ToolEvents* events = context.Listener()) events->OnBombDone();
    co_return;
  }
  {
    // The whole blast is recorded before the first wait, as one placement. No wait has happened
    // since the list was built, so its handles can be used here without a test.
    std::vector<DiamondTile*> stroke;
    stroke.reserve(list.size());
    for (const engine::Ref<DiamondTile>& r : list) stroke.push_back(r.Get());
    context.RecordPlacement(stroke.front()->Section(), stroke);
  }

  for (size_t i = 0; i < list.size(); ++i) {
    DiamondTile* tile = list[i].Get();
    // Each turn follows a wait in which the tile may have gone or received a diamond by another
    // way, so both are checked again.
    if (tile && !tile->diamond && context.canvas) {
      if (engine::GameObject* d = context.DiamondFor(tile->color).Instantiate()) {
        // The tile takes the diamond as it takes a painted one (its material included). A tile's
        // own frame is turned to face up, so the yaw and the hop are about and along the world's
        // vertical: the drill stands upright on the tile like a painted one, never on its side.
        tile->AddDiamond(d, false);
        engine::Transform& t = d->transform();
        t.SetRotation(engine::QuatFromEulerDegrees(
            engine::Vec3(0.0f, engine::Rand().Range(-diamond_RotationMod, diamond_RotationMod), 0.0f)));
        // The final size is read after AddDiamond and before the scale is set to zero. Read any
        // later it would be zero, and the pop would grow to nothing.
        const engine::Vec3 s =
            t.localScale() * engine::Rand().Range(1.0f - diamond_ScaleMod, 1.0f + diamond_ScaleMod);
        t.SetLocalScale(engine::Vec3(0.0f));
        engine::Tweens().Scale(&t, s, kBombPopSeconds).SetEase(engine::EaseType::OutBounce, kBombPopAmplitude);
        // Two yo-yo loops raise the diamond by bombHopHeight and bring it back to the height the
        // tile gave it.
        engine::Tweens()
            .Move(&t, t.position() + engine::Vec3(0.0f, bombHopHeight, 0.0f), kBombHopSeconds)
            .SetEase(engine::EaseType::OutQuad)
            .SetLoops(2, engine::LoopType::Yoyo);
      }
      PlayEffect(DiamondEffectType::RV_Bomb);
    }
    // The pause hands control back between tiles, so the blast spreads and does not fill all of
    // them in one go. None follows the last tile: 20 tiles make 19 pauses.
    if (i + 1 < list.size()) co_await engine::WaitForSeconds(0.0001f);
  }
  bombTile_.Reset();
  if (ToolEvents* events = context.Listener()) events->OnBombDone();
}

engine::GameObject* DiamondTool::MakeDiamond(const engine::Template& model) {
  if (!model) return nullptr;
  engine::GameObject* d = model.Instantiate();
  engine::Transform& t = d->transform();
  // The random factor multiplies the model's own scale, so models of different sizes vary in
  // proportion. A diamond_ScaleMod of 0.1 gives factors from 0.9 to 1.1.
  t.SetLocalScale(t.localScale() * engine::Rand().Range(1.0f - diamond_ScaleMod, 1.0f + diamond_ScaleMod));
  t.SetLocalRotation(engine::QuatFromEulerDegrees(
      engine::Vec3(0.0f, engine::Rand().Range(-diamond_RotationMod, diamond_RotationMod), 0.0f)));
  return d;
}

// --- modes and carried diamonds --------------------------------------------------------------------

ToolModeMapping* DiamondTool::GetModeMapping(DiamondToolMode mode) {
  // The pointer leads into the toolModes list, so it must not be kept across a change of that
  // list. If a mode is listed twice, the first entry counts.
  for (ToolModeMapping& m : toolModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

void DiamondTool::SetToolMode(DiamondToolMode mode) {
  rainbowCount_ = 0;
  // This must come before the mode changes, because it empties the slots of whatever mode is
  // current; afterwards the old mode's diamonds would stay on its visual.
  ClearCurrentDiamond();
  currentMode_ = mode;
  // The rainbow's colour cycle lives on the rainbow visual; it is found there even while the
  // hidden tool's visual is switched off.
  if (mode != DiamondToolMode::RV_Rainbow)
    if (auto* effect = gameObject().GetComponentInChildren<DiamondRainbowEffect>(true)) effect->StopRainbowEffect();
  for (ToolModeMapping& m : toolModes)
    if (engine::GameObject* o = m.mode_Object.Get()) o->SetActive(m.mode == mode);
  if (mode == DiamondToolMode::RV_Rainbow)
    if (auto* effect = gameObject().GetComponentInChildren<DiamondRainbowEffect>(true)) effect->StartRainbowEffect();
  // The buffer's length has to match the new mode before the next footprint is asked for, since
  // GetImpactedTiles takes the number of tiles from it.
  selectedTiles_.assign(FootprintLength(mode), nullptr);
  if (!GetModeMapping(mode)) engine::log::Warning("The tool has no visual for mode " + std::to_string(static_cast<int>(mode)));
  // Loading comes last, when mode, visual and footprint all agree. Without a current colour the
  // slots stay as they are until SetColor is called.
  if (context.currentColor) SetColor(context.CurrentColor());
}

void DiamondTool::SetColor(const engine::Color& color) {
  // The pair restarts the idle countdown: the first call puts out a lit highlight, the second
  // winds the waiting time back to zero.
  StopWaitForHighlight();
  WaitForHighlight();
  if (material_ColorIndicator) material_ColorIndicator->SetColor(color);
  SetCurrentDiamond(color);
}

void DiamondTool::SetCurrentDiamond(const engine::Color& color) {
  ToolModeMapping* m = GetModeMapping(currentMode_);
  if (!m) return;
  // The rainbow diamond survives colour changes and hand-overs, so a new one is made only when
  // none of its slots holds one.
  if (currentMode_ == DiamondToolMode::RV_Rainbow &&
      std::any_of(m->currentDiamonds.begin(), m->currentDiamonds.end(), [](const auto& d) { return bool(d); }))
    return;
  for (auto& d : m->currentDiamonds)
    if (engine::GameObject* o = d.Get()) engine::GameObject::Destroy(o);
  m->currentDiamonds.clear();
  // The bomb carries nothing. Its empty list counts as ready in IsCurrentDiamondNull, unlike a
  // list with empty slots.
  if (currentMode_ == DiamondToolMode::RV_Bomb) return;

  // Slots and anchors share their index, which BeginStroke relies on when it hands slot i to tile
  // i. A missing anchor or model leaves its slot empty, and the tool then counts as not ready.
  m->currentDiamonds.assign(m->bind_Diamond.size(), engine::Ref<engine::GameObject>());
  for (size_t i = 0; i < m->bind_Diamond.size(); ++i) {
    engine::Transform* anchor = m->bind_Diamond[i].Get();
    if (!anchor) continue;
    engine::GameObject* d = nullptr;
    if (currentMode_ == DiamondToolMode::RV_Rainbow) {
      engine::log::Info("INSTANTIATE DIAMOND!");
      if (prefab_RainbowDiamond) d = prefab_RainbowDiamond.Instantiate();
    } else if (context.canvas) {
      const engine::Template& model = context.DiamondFor(context.CurrentColor());
      if (model) d = model.Instantiate();
    }
    if (!d) continue;
    engine::Transform& t = d->transform();
    t.SetParent(anchor, true);
    // The diamond is attached to its anchor first and then given its local pose, so that it sits
    // on the anchor and rides down with the visual.
    t.SetLocalPosition(engine::Vec3(0.0f));
    t.SetLocalScale(t.localScale() * engine::Rand().Range(1.0f - diamond_ScaleMod, 1.0f + diamond_ScaleMod));
    t.SetLocalRotation(engine::QuatFromEulerDegrees(
        engine::Vec3(0.0f, engine::Rand().Range(-diamond_RotationMod, diamond_RotationMod), 0.0f)));
    if (auto* renderer = d->GetComponentInChildren<engine::MeshRenderer>(true)) {
      renderer->SetMaterial(DiamondTile::GetMaterialForColor(color, renderer->material()));
      renderer->receiveShadows = false;
    }
    m->currentDiamonds[i] = d;
  }
}

void DiamondTool::ClearCurrentDiamond() {
  ToolModeMapping* m = GetModeMapping(currentMode_);
  if (!m) return;
  for (auto& d : m->currentDiamonds) {
    if (engine::GameObject* o = d.Get()) engine::GameObject::Destroy(o);
    // The slots are emptied but not removed, so the mode reads as unloaded until SetCurrentDiamond
    // fills them again.
    d.Reset();
  }
}

bool DiamondTool::IsCurrentDiamondNull() {
  ToolModeMapping* m = GetModeMapping(currentMode_);
  // A mode without a mapping counts as never ready, so no stroke starts in it. Otherwise one empty
  // slot is enough to hold the tool back, which keeps a wide stroke from leaving gaps.
  if (!m) return true;
  return std::any_of(m->currentDiamonds.begin(), m->currentDiamonds.end(), [](const auto& d) { return !d; });
}

// --- show, hide, move ------------------------------------------------------------------------------

void DiamondTool::HideTool(bool instantly) {
  // A show that is still running is ended first, or two tweens would move the visual in opposite
  // directions.
  if (!visTween_.IsEmpty()) {
    visTween_.Kill();
    visTween_.Reset();
  }
  // With the alternate camera the whole tool shrinks to nothing and the visual stays in place;
  // ShowTool undoes either way of hiding.
  if (DiamondData::UseAlternateCamera()) {
    scaleTween_.Kill();
    scaleTween_ = engine::Tweens().Scale(&transform(), 0.0f, kVisSeconds).SetEase(engine::EaseType::OutQuad);
    return;
  }
  engine::Transform* viz = bind_Viz.Get();
  if (!viz) return;
  // Once up in its hidden pose the visual is switched off: a camera pulled far back over a large
  // picture (the celebration, the finished view) would otherwise see it hanging above the board.
  if (instantly) {
    viz->SetLocalPosition(kHiddenPose);
    viz->gameObject().SetActive(false);
    return;
  }
  // The completion handler holds a handle and not a pointer, because the visual may be destroyed
  // before the slide is over.
  engine::Ref<engine::Transform> vizRef(viz);
  visTween_ = engine::Tweens()
                  .MoveLocal(viz, kHiddenPose, kVisSeconds)
                  .SetEase(engine::EaseType::InQuad)
                  .OnComplete([this, vizRef] {
                    visTween_.Reset();
                    if (engine::Transform* v = vizRef.Get()) v->gameObject().SetActive(false);
                  });
}

void DiamondTool::ShowTool(bool instantly) {
  if (!visTween_.IsEmpty()) {
    visTween_.Kill();
    visTween_.Reset();
  }
  // With the alternate camera a hide shrinks the tool: it grows back with the show.
  if (!scaleTween_.IsEmpty() || transform().localScale() != engine::Vec3(1.0f)) {
    scaleTween_.Kill();
    if (instantly) {
      transform().SetLocalScale(engine::Vec3(1.0f));
      scaleTween_.Reset();
    } else {
      scaleTween_ = engine::Tweens()
                        .Scale(&transform(), engine::Vec3(1.0f), kVisSeconds)
                        .SetEase(engine::EaseType::OutQuad)
                        .OnComplete([this] { scaleTween_.Reset(); });
    }
  }
  engine::Transform* viz = bind_Viz.Get();
  if (!viz) return;
  // The visual is switched on before it moves, since a finished hide has left it inactive.
  viz->gameObject().SetActive(true);
  if (instantly) {
    viz->SetLocalPosition(engine::Vec3(0.0f));
    return;
  }
  visTween_ = engine::Tweens()
                  .MoveLocal(viz, engine::Vec3(0.0f), kVisSeconds)
                  .SetEase(engine::EaseType::OutQuad)
                  .OnComplete([this] {
                    visTween_.Reset();
                    WaitForHighlight();
                  });
}

void DiamondTool::MoveTo(const engine::Vec3& position) {
  // While this tween plays, Update leaves the hold point alone; its completion empties the handle,
  // and the pull into the section works again.
  moveTween_ = engine::Tweens()
                   .Move(&transform(), position, kMoveSeconds)
                   .SetEase(engine::EaseType::InOutQuad)
                   .OnComplete([this] { moveTween_.Reset(); });
}

void DiamondTool::ResetPosition() {
  const engine::Vec2 pointer = engine::GetInput().pointerPosition();
  // Equal positions mean no movement in the next frame, and the new offset puts the cursor on the
  // hold point, just as a fresh press does in trackpad style.
  previousPos_ = pointer;
  currentPos_ = pointer;
  inputOffset_ = pointer - HoldScreenPoint();
}

engine::Camera* DiamondTool::RaycastCamera() const {
  if (DiamondCamera* gameCamera = camera.Get())
    if (engine::Camera* raycast = gameCamera->camera_Raycast.Get()) return raycast;
  return engine::Camera::main();
}

engine::Vec2 DiamondTool::HoldScreenPoint() const {
  engine::Camera* camera = RaycastCamera();
  const engine::Transform* hold = transform_Hold.Get();
  // Falling back to the pointer makes every offset computed from this zero, so the cursor is then
  // simply where the finger is.
  if (!camera || !hold) return engine::GetInput().pointerPosition();
  const engine::Vec3 p = camera->WorldToScreenPoint(hold->position());
  return engine::Vec2(p.x, p.y);
}

// --- idle highlight --------------------------------------------------------------------------------

void DiamondTool::WaitForHighlight() {
  if (!QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::WAIT_FOR_HIGHLIGHT, false)) return;
  // A countdown already running is wound back through this shared value, so each sign of activity
  // delays the highlight without starting a second routine.
  waitTime_ = 0.0f;
  // A wait that ended without lighting anything (power-up mode) no longer blocks a new one.
  if (function_Highlight_ && !isHighlighting_ && !engine::Runtime::Current()->routines().IsRunning(function_Highlight_))
    function_Highlight_ = {};
  // The handle stays set while a highlight is lit, so no new countdown begins until
  // StopWaitForHighlight has cleared it.
  if (!function_Highlight_ && isActiveAndEnabled()) function_Highlight_ = StartRoutine(WaitForHighlightRoutine());
}

engine::Routine DiamondTool::WaitForHighlightRoutine() {
  while (waitTime_ <= kHighlightDelay) {
    waitTime_ += engine::GetTime().deltaTime;
    co_await engine::NextFrame();
  }
  // A power-up can paint tiles of any colour, so lighting one colour would mislead. The routine
  // ends unlit, and the next WaitForHighlight clears its handle.
  if (IsPowerUp(currentMode_)) co_return;
  isHighlighting_ = true;
  if (DiamondSection* section = context.CurrentSection())
    if (context.currentColor) section->SetHighlight(context.CurrentColor());
}

void DiamondTool::StopWaitForHighlight() {
  if (!QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::WAIT_FOR_HIGHLIGHT, false)) return;
  // Only a lit highlight is undone here. A countdown that has not finished goes on, and callers
  // that want it restarted call WaitForHighlight next.
  if (!isHighlighting_) return;
  if (function_Highlight_) StopRoutine(function_Highlight_);
  function_Highlight_ = {};
  isHighlighting_ = false;
  if (DiamondSection* section = context.CurrentSection()) section->StopTileHighlight();
}

// --- remote values ---------------------------------------------------------------------------------

float DiamondTool::SingleAnimSpeed() {
  // The remote value is read once, at the first stroke that needs it, and kept; a value that
  // arrives later has no effect on this tool.
  if (!singleAnimInitialized_) {
    // The time applies to each direction, so a fast single stroke takes 0.045 s down and 0.045 s
    // up, after the glide.
    singleAnimSpeed_ = QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_FAST_DIAMONDS, true) ? 0.045f : 0.07f;
    singleAnimInitialized_ = true;
  }
  return singleAnimSpeed_;
}

float DiamondTool::TriAnimSpeed() {
  if (!triAnimInitialized_) {
    // Strokes of several tiles use this slower pair of times, chosen by the same setting as the
    // single ones.
    triAnimSpeed_ = QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_FAST_DIAMONDS, true) ? 0.075f : 0.09f;
    triAnimInitialized_ = true;
  }
  return triAnimSpeed_;
}

float DiamondTool::InputModifier() {
  if (!inputInitialized_) {
    // The factor is added to the finger's own movement and does not replace it: 0.7 makes the
    // cursor travel 1.7 times as far as the finger, 1.06 makes it 2.06 times.
    inputModifier_ = QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_FAST_INPUT, true) ? 1.06f : 0.7f;
    inputInitialized_ = true;
  }
  return inputModifier_;
}

}  // namespace facet
