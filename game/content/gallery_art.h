#pragma once
// The gallery's artwork, drawn procedurally into pictures on first use and shared afterwards:
// rounded cards and pills (9-sliced), rings, badges (video, lock, completed), icons (gear, lock,
// play, check, close, gem) and the background gradient. White shapes take the image's colour.
#include "engine/ui/graphic.h"

namespace facet::gallery_art {

/// A white rounded rectangle, 9-sliced (corner radius 32 picture pixels).
engine::Sprite RoundedCard();
/// A white pill (fully round ends), 9-sliced.
engine::Sprite Pill();
/// The outline of a rounded rectangle, 9-sliced (for highlight frames).
engine::Sprite RoundedRing();
/// A white disc.
engine::Sprite Disc();
/// Top-to-bottom gradient of the screen background.
engine::Sprite BackgroundGradient();

/// White glyphs.
engine::Sprite GearIcon();
engine::Sprite LockIcon();
engine::Sprite PlayIcon();
engine::Sprite CheckIcon();
engine::Sprite CloseIcon();
/// A coloured faceted gem (drawn in its own colours).
engine::Sprite GemIcon();

/// Round badges in their own colours: a purple disc with a play glyph, a slate disc with a lock,
/// a green disc with a check mark.
engine::Sprite VideoBadge();
engine::Sprite LockBadge();
engine::Sprite CompletedBadge();

}  // namespace facet::gallery_art
