#pragma once
// The once-per-scene object pattern: `T::Instance()` finds the first active T among the loaded
// scenes on first read and caches it; the cache is cleared whenever a T is enabled or disabled,
// so the next read looks again. `Persistent` keeps the cache for the whole run once found.
//
//   class DiamondCamera : public engine::SceneSingleton<DiamondCamera> { ... };
//   DiamondCamera::Instance()->Focus(...);
#include "engine/core/component.h"
#include "engine/core/template.h"

namespace engine {

template <class T, bool Persistent = false>
class SceneSingleton : public Component {
 public:
  static T* Instance() {
    T* cached = cache_.Get();
    if (!cached) {
      cached = FindFirstObjectOfType<T>(false);
      cache_ = cached;
    }
    return cached;
  }
  /// Reads the cache without looking anything up.
  static T* CachedInstance() { return cache_.Get(); }
  static void ClearInstance() { cache_.Reset(); }

 protected:
  void OnActiveStateChanging() override {
    if constexpr (!Persistent) cache_.Reset();
  }

 private:
  static inline Ref<T> cache_;
};

}  // namespace engine
