#pragma once
// DiamondTool: the placement tool of the game scene, the applicator that floats over the canvas
// and carries one, three or four diamonds of the selected colour.
//
// A drag anywhere on the screen moves a virtual cursor over the canvas like a trackpad (relative
// and amplified by the drag factor); the hold point follows the cursor on the canvas. Whenever the
// cursor is over a tile the current mode accepts and the mode's whole footprint fits, the tool
// glides there, presses down, hands its diamonds to the tiles, rises and refills. Two fingers
// pinch the camera's zoom. After 3 s without a stroke the tiles of the selected colour light up
// (remote switch "delay_Highlight"). The tool only reacts while its context allows painting
// (Paint_Section, outside bomb mode, in the game scene).
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "game/painting/diamond_tool_mode.h"
#include "game/painting/painting_context.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class ParticleBurst;
}  // namespace engine

namespace facet {

class DiamondCamera;
class DiamondSection;
class DiamondTile;
enum class DiamondEffectType : int;

/// The visual and the carried diamonds of one tool mode (set up in the scene).
struct ToolModeMapping {
  DiamondToolMode mode = DiamondToolMode::Single;
  /// The tool's visual in this mode; only the current mode's visual is active.
  engine::Ref<engine::GameObject> mode_Object;
  /// Anchor nodes on the visual, one per carried diamond, in footprint order.
  std::vector<engine::Ref<engine::Transform>> bind_Diamond;
  /// The diamonds carried, parallel to bind_Diamond; an empty slot has been handed over.
  std::vector<engine::Ref<engine::GameObject>> currentDiamonds;

  /// The node of mode_Object, looked up once and kept (null without a visual).
  engine::Transform* CachedTransform();

 private:
  engine::Ref<engine::Transform> cachedTransform_;
};

class DiamondTool : public engine::Component {
 public:
  /// Strokes a rainbow mode lasts.
  static constexpr int MAX_RAINBOW_COUNT = 125;
  /// World radius of the bomb's blast.
  static constexpr float BOMB_RADIUS = 15.0f;
  /// Seconds without a stroke before the tiles of the selected colour light up.
  static constexpr float kHighlightDelay = 3.0f;
  /// Seconds of the glide to a footprint.
  static constexpr float kGlideSeconds = 0.03f;
  /// Seconds of the show, hide and move animations.
  static constexpr float kVisSeconds = 1.0f;
  static constexpr float kMoveSeconds = 1.5f;
  /// Local position of bind_Viz while the tool is hidden: far off to the right of the screen at
  /// its own height, so that it slides in and out sideways at its own size (a hide straight up
  /// passed the camera and drew the applicator huge on its way back) and never stays in view.
  static constexpr engine::Vec3 kHiddenPose{-12.0f, 0.0f, 0.0f};
  /// World units per second at which the hold point slides back into the section.
  static constexpr float kContainSpeed = 20.0f;
  /// Seconds of the bomb's flight to the centre tile, of its press before the blast (down and up),
  /// and of each blasted diamond's scale pop and of half its hop.
  static constexpr float kBombFlightSeconds = 1.0f;
  static constexpr float kBombPressSeconds = 0.2f;
  static constexpr float kBombPopSeconds = 0.33f;
  static constexpr float kBombPopAmplitude = 3.0f;
  static constexpr float kBombHopSeconds = 0.5f;

  // --- scene set-up ----------------------------------------------------------------------------
  /// The canvas, the colour and the permission to paint, the effects and the listener (HUD).
  PaintingContext context;
  /// The game camera: its raycast camera sees the tool's rays, its framing shows the cursor, and
  /// the pinch zooms it.
  engine::Ref<DiamondCamera> camera;
  /// Where the virtual cursor meets the canvas.
  engine::Ref<engine::Transform> transform_Hold;
  /// Local positions of a mode visual at rest and pressed down.
  engine::Ref<engine::Transform> transform_animUpper;
  engine::Ref<engine::Transform> transform_animLower;
  /// Tinted with the selected colour.
  engine::MaterialPtr material_ColorIndicator;
  /// Random scale factor in [1 - mod, 1 + mod] and yaw in [-mod, +mod] degrees per diamond.
  float diamond_ScaleMod = 0.1f;
  float diamond_RotationMod = 20.0f;
  /// The node holding the whole visual; moved to show and hide the tool.
  engine::Ref<engine::Transform> bind_Viz;
  engine::Template prefab_RainbowDiamond;
  /// The bomb object with its particle effects: shown for the approach, gone when it blasts.
  engine::Ref<engine::Transform> transform_Bomb;
  /// The blast, played over the centre tile.
  engine::Ref<engine::ParticleBurst> particle_Bomb;
  /// How high each blasted diamond hops above its tile before it lands, in world units.
  float bombHopHeight = 2.5f;
  std::vector<ToolModeMapping> toolModes;
  /// Present on the component; no behaviour reads them.
  engine::Ref<engine::Transform> transform_Raycast;
  engine::Ref<engine::Transform> transform_Tool;
  engine::Vec3 lastPos{0.0f};

  // --- run-time state read or written by others -------------------------------------------------
  /// True until the first press after a section was framed (the camera sets it).
  bool firstInput = true;

  /// The tool's own node.
  engine::Transform* CachedTransform() { return &transform(); }
  DiamondToolMode CurrentMode() const { return currentMode_; }
  bool IsPinching() const { return isPinching_; }
  bool isFingerDown() const { return isFingerDown_; }
  bool isHighlighting() const { return isHighlighting_; }
  /// The cursor marker at the hold point shows (only while a section is being painted).
  bool cursorShown() const { return cursorShown_; }
  int tileCount() const { return tileCount_; }
  int rainbowCount() const { return rainbowCount_; }
  engine::Vec2 inputOffset() const { return inputOffset_; }
  const std::vector<DiamondTile*>& selectedTiles() const { return selectedTiles_; }
  /// The running stroke, show/hide and move tweens (empty when none runs).
  const engine::TweenHandle& punchTweener() const { return punchTweener_; }
  const engine::TweenHandle& visTween() const { return visTween_; }
  const engine::TweenHandle& moveTween() const { return moveTween_; }
  /// The centre tile of the bomb's blast (null outside bomb mode's approach).
  DiamondTile* bombTile() const { return bombTile_.Get(); }
  /// The bomb's flight to the centre tile and its press before the blast (empty when none ran).
  const engine::TweenHandle& bombFlight() const { return bombFlight_; }
  const engine::TweenHandle& bombPress() const { return bombPress_; }

  // --- modes and colour ------------------------------------------------------------------------
  void SetToolMode(DiamondToolMode mode);
  /// The first mapping of `mode` in toolModes, or null.
  ToolModeMapping* GetModeMapping(DiamondToolMode mode);
  /// Restarts the idle highlight wait, tints the indicator and refills the carried diamonds.
  void SetColor(const engine::Color& color);
  void SetCurrentDiamond(const engine::Color& color);
  void ClearCurrentDiamond();
  /// True when a slot of the current mode's carried diamonds is empty (or the mode has no visual).
  bool IsCurrentDiamondNull();

  // --- tiles -----------------------------------------------------------------------------------
  bool IsTileValid(DiamondTile* tile);
  /// The footprint of a stroke on `tile` in the current mode (entries are null where it fails).
  const std::vector<DiamondTile*>& GetImpactedTiles(DiamondTile* tile);
  /// The tile of a collider, through the collider cache; null for non-tile colliders.
  DiamondTile* GetTileFromCollider(engine::Collider* collider);

  // --- show, hide, move ------------------------------------------------------------------------
  void ShowTool(bool instantly);
  void HideTool(bool instantly);
  void MoveTo(const engine::Vec3& position);
  /// Re-anchors the cursor on the hold point at the current pointer position.
  void ResetPosition();
  void ResetInput() { firstInput = true; }
  void PlayCompletionEffect() { HideTool(false); }

  // --- keys ------------------------------------------------------------------------------------
  /// Moves the key cursor by `step` whole tiles (x to the right, y up the picture) within the
  /// current section; the cursor takes over from the pointer on the tile under the applicator.
  /// While the paint key is held a step waits for the stroke on the tile under the cursor: steps
  /// made while a stroke runs, or while the cursor stands on a tile its next stroke will take,
  /// are dropped (as a finger's movement during a stroke is).
  void KeyStep(glm::ivec2 step);
  /// The paint key is held or let go: while it is held, strokes follow one another on the key
  /// cursor's tile exactly as under a held finger (the same rhythm and footprints).
  void SetKeyHold(bool held);
  bool keyCursorActive() const { return keyCursor_; }
  bool keyHeld() const { return keyHeld_; }
  /// The key cursor's tile: column, and row from the picture's top.
  glm::ivec2 keyTile() const { return keyTile_; }

  // --- bomb ------------------------------------------------------------------------------------
  /// Bomb mode began (HUD): the bomb shows and flies over the current section's centre tile; when
  /// it arrives the tool's listener hears OnBombReady (the HUD shows the detonate button).
  void BeginBombProcess();
  /// The detonate button was tapped: the empty tiles within BOMB_RADIUS of the centre tile are
  /// taken now; the bomb presses down and up and the blast starts 0.2 s after the tap.
  void TriggerBombEffect();
  /// The blast: one tile per frame, nearest first, each receiving a diamond of its own colour that
  /// pops and hops into place; recorded as one stroke; bomb mode ends when it is through.
  engine::Routine HandleBombEffect(std::vector<DiamondTile*> tiles);

  // --- pinch -----------------------------------------------------------------------------------
  void StartPinch();
  void UpdatePinch();
  void EndPinch() { isPinching_ = false; }

  // --- idle highlight --------------------------------------------------------------------------
  void WaitForHighlight();
  void StopWaitForHighlight();

  // --- remote values, looked up once -----------------------------------------------------------
  /// Press and rise seconds of Single and RV_Rainbow strokes ("diamond_Fast": 0.045 / 0.07).
  float SingleAnimSpeed();
  /// Press and rise seconds of the other modes ("diamond_Fast": 0.075 / 0.09).
  float TriAnimSpeed();
  /// Cursor amplification beyond the finger's own movement ("input_Fast": 1.06 / 0.7).
  float InputModifier();

  void Update() override;

 private:
  void UpdateBounds();
  /// The key cursor's frame: the hold point on its tile, and a stroke there while the key is held.
  void KeyCursorStep();
  DiamondTile* KeyCursorTile() const;
  void PlayEffect(DiamondEffectType type) const;
  /// Shows the cursor marker while there is something to paint, hides it otherwise.
  void SetCursorShown(bool shown);
  /// A tile a stroke starts on when the cursor comes to it: of the colour being painted (any
  /// tile in a power-up mode).
  bool IsStrokeTile(DiamondTile* tile) const;
  /// Whether a stroke started with the cursor on `tile` would place its whole footprint.
  bool NextStrokeLandsOn(DiamondTile* tile);
  void BeginStroke(DiamondTile* tile);
  void PressStroke(engine::Transform* v, float t);
  void HandOver(engine::Transform* v, float t);
  /// Forgets a stroke that will never reach its hand-over (its glide was killed): the diamonds it
  /// had taken from the tool are destroyed, nothing was placed or recorded.
  void DropStroke();
  DiamondSection* CurrentSection() const;
  /// The camera of every tool ray and projection: the game camera's raycast camera, else main.
  engine::Camera* RaycastCamera() const;
  engine::Vec2 HoldScreenPoint() const;
  engine::GameObject* MakeDiamond(const engine::Template& model);
  engine::Routine WaitForHighlightRoutine();

  DiamondToolMode currentMode_ = DiamondToolMode::Single;
  std::vector<DiamondTile*> selectedTiles_;
  /// The running stroke: its mode, its footprint (copied from selectedTiles_ when it starts) and
  /// the diamonds it took from the tool's slots for those tiles (none in the power-up modes). A
  /// mode change during the stroke therefore neither destroys nor re-counts what it places.
  DiamondToolMode strokeMode_ = DiamondToolMode::Single;
  std::vector<engine::Ref<DiamondTile>> strokeTiles_;
  std::vector<engine::Ref<engine::GameObject>> strokeDiamonds_;
  engine::Vec2 inputOffset_{0.0f};
  engine::Vec2 previousPos_{0.0f};
  engine::Vec2 currentPos_{0.0f};
  bool isFingerDown_ = false;
  /// The tile under the cursor when it last moved: the next stroke's, if its colour is the one
  /// being painted.
  engine::Ref<DiamondTile> waitingTile_;
  /// The cursor waited on waitingTile_ for the applicator in the last frame.
  bool cursorWaiting_ = false;
  /// The press in progress paints under the finger (the player's setting, read at each press).
  bool paintAtTouch_ = false;
  bool cursorShown_ = true;
  /// The keys drive the cursor (until the next pointer press), from tile keyTile_ of keySection_.
  bool keyCursor_ = false;
  bool keyHeld_ = false;
  glm::ivec2 keyTile_{0};
  engine::Ref<DiamondSection> keySection_;
  bool isPinching_ = false;
  engine::Vec2 pos_PinchA_{0.0f};
  engine::Vec2 pos_PinchB_{0.0f};
  engine::Vec3 pos_PinchRoot_{0.0f};
  engine::TweenHandle punchTweener_;
  engine::TweenHandle visTween_;
  engine::TweenHandle moveTween_;
  /// The alternate camera's shrink on a hide and the growth back on a show.
  engine::TweenHandle scaleTween_;
  int tileCount_ = 0;
  int rainbowCount_ = 0;
  /// Collider -> tile cache (by object id) and colliders known to carry no tile.
  static constexpr size_t kMaxCachedTiles = 1024;
  std::unordered_map<uint64_t, engine::Ref<DiamondTile>> tileMap_;
  std::unordered_set<uint64_t> emptyColliders_;
  float singleAnimSpeed_ = 0.0f;
  float triAnimSpeed_ = 0.0f;
  float inputModifier_ = 0.0f;
  bool singleAnimInitialized_ = false;
  bool triAnimInitialized_ = false;
  bool inputInitialized_ = false;
  engine::RoutineHandle function_Highlight_;
  float waitTime_ = 0.0f;
  bool isHighlighting_ = false;
  engine::Ref<DiamondTile> bombTile_;
  engine::TweenHandle bombFlight_;
  engine::TweenHandle bombPress_;
};

}  // namespace facet
