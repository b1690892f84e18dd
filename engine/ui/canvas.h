#pragma once
// Canvas roots and the components that act on a whole subtree: safe area, canvas groups (opacity,
// interactivity, raycast blocking) and rectangular clipping.
//
// A Canvas is a screen-space overlay: put it on a ROOT object with a RectTransform. The layout
// pass makes its rect the whole screen divided by scaleFactor, places it at the screen centre and
// sets its Transform's local scale to scaleFactor, so that one canvas unit is scaleFactor pixels
// and world x/y under the canvas are screen pixels. Canvases draw in ascending sortOrder (ties in
// the order they were enabled); a higher sortOrder is on top and gets hit first.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout_input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component, public LayoutInput {
 public:
  enum class ScaleMode {
    ConstantPixelSize,  ///< scaleFactor as set
    ScaleWithScreenSize ///< scaleFactor from the reference resolution and matchWidthOrHeight
  };

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  /// Reference screen in canvas units (the layout is designed for this size).
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0: scale follows the width, 1: the height; between: geometric blend of both.
  float matchWidthOrHeight = 0.5f;
  /// Draw order among canvases; higher draws on top.
  int sortOrder = 0;

  /// Pixels per canvas unit (computed each layout pass in ScaleWithScreenSize mode).
  float scaleFactor() const { return scaleFactor_; }
  /// Sets the factor used in ConstantPixelSize mode.
  void SetScaleFactor(float f);
  /// The factor for a screen size under the current settings.
  float ComputeScaleFactor(Vec2 screenSize) const;

  void OnEnable() override;
  void OnDisable() override;
  uint64_t LayoutKey() const override;

 private:
  friend class UiSystem;
  float scaleFactor_ = 1.0f;
  uint64_t enableOrder_ = 0;
};

/// Fits its RectTransform to the screen's safe area (engine::GetInput().safeArea()) at every
/// layout pass by setting its anchors; offsets become 0. Its parent should be the canvas root.
class SafeArea : public Component {};

/// Multiplies opacity down the tree and controls interaction below it.
class CanvasGroup : public Component, public LayoutInput {
 public:
  /// Its switches decide what a pointer step finds, so a change of one makes the next step look
  /// again (engine/ui/ui_system.h).
  uint64_t LayoutKey() const override;
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  /// Buttons, toggles and scroll views below react only while every group above allows it.
  bool interactable = true;
  /// False lets hit tests pass through every graphic below.
  bool blocksRaycasts = true;
  /// Stops the groups above this one from applying below it.
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1.0f;
};

/// Clips the graphics below it (not itself) to its screen rect, for drawing and hit tests.
/// Use it on a scroll view's viewport.
class RectMask2D : public Component {};

/// Opacity of an object from the enabled CanvasGroups on it and above it.
float GroupAlpha(const GameObject& object);
/// Whether the enabled CanvasGroups on and above an object allow interaction / raycasts.
bool GroupsAllowInteraction(const GameObject& object);
bool GroupsBlockRaycasts(const GameObject& object);
/// Intersection of the screen rects of the enabled RectMask2D strictly above `object`; false
/// when none clips it.
bool ClipRectFor(const GameObject& object, Rect* clip);

}  // namespace engine
