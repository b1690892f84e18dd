#pragma once
// The "My works" section of the gallery: a card for every finished painting, in the order they
// were finished (my_works), catalogue levels and own pictures alike. A tap on a card (or its View
// pill) opens the finished painting's view, with share and time-lapse; a picture being painted
// again shows the finished painting kept for it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"

namespace facet {

class DiamondMyWorks : public engine::Component {
 public:
  static constexpr const char* kTitle = TrNoop("My works");

  engine::Template prefab_GallerySection;
  engine::Template prefab_LevelButton;
  /// Shown instead of cards while nothing is finished.
  engine::Ref<engine::GameObject> object_Empty;

  void Start() override;
  /// Rebuilds the cards from the kept works and the saved progress.
  void Build();
  /// The ids shown, in order.
  const std::vector<std::string>& shownIDs() const { return shownIDs_; }

 private:
  engine::Ref<engine::GameObject> section_;
  std::vector<std::string> shownIDs_;
};

}  // namespace facet
