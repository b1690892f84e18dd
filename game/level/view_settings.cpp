/*
 * Stores two display switches and hands both to the engine after each write. Reading a switch
 * changes nothing in the engine; only Apply does.
 */
#include "game/level/view_settings.h"

#include "engine/storage/preference_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text_scale.h"

namespace facet::view_settings {
namespace {

bool Read(std::string_view key) { return engine::Prefs().GetInt(key, 0) == 1; }

void Write(std::string_view key, bool on) {
  engine::Prefs().SetInt(key, on ? 1 : 0);
  engine::Prefs().Flush();
  // Comes after SetInt because Apply reads the switches back from the preferences.
  Apply();
}

}  // namespace

bool LargeText() { return Read(kLargeTextKey); }
void SetLargeText(bool on) { Write(kLargeTextKey, on); }
bool ReduceMotion() { return Read(kReduceMotionKey); }
void SetReduceMotion(bool on) { Write(kReduceMotionKey, on); }

void Apply() {
  engine::TextScale::Set(LargeText() ? kLargeTextScale : 1.0f);
  // Without a current runtime only the text scale is set.
  if (engine::Runtime::Current()) engine::Tweens().SetReduceMotion(ReduceMotion());
}

}  // namespace facet::view_settings
