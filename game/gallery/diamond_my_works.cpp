/*
 * Fills one gallery section with a card for each finished painting. Start runs Build, which
 * destroys the section made before, creates a new one from its template and walks the ids from
 * my_works, looking each up among the catalogue levels first and the photo pictures second. An id
 * whose picture or finished state can't be found gets no card, so shownIDs_ names just the cards
 * that were made.
 */
#include "game/gallery/diamond_my_works.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/i18n/translate.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/my_works.h"
#include "game/photo/photo_levels.h"

namespace facet {

void DiamondMyWorks::Start() { Build(); }

void DiamondMyWorks::Build() {
  if (engine::GameObject* old = section_.Get()) engine::GameObject::Destroy(old);
  section_.Reset();
  shownIDs_.clear();
  DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance();
  if (!prefab_GallerySection || !ui) return;
  engine::GameObject* sectionObject = prefab_GallerySection.Instantiate(&transform());
  sectionObject->name = "MyWorksSection";
  section_ = sectionObject;
  auto* section = sectionObject->GetComponent<DiamondGallerySection>();
  if (!section) return;
  section->Initialize(TrMarked(kTitle), 0);
  section->SetLocked(false);
  engine::Transform* buttons = section->buttonHost.Get();

  const DiamondLevelDefinitions& levels = ui->levelData();
  DiamondSaveData save = DiamondData::LoadLevelData();
  for (const std::string& id : my_works::All()) {
    if (!buttons || !prefab_LevelButton) break;
    // A lookup result of 1 means array index 0. A result of 0 becomes -1, which sends the id to
    // the photo pictures below.
    const int index = levels.GetIndexForLevel(id) - 1;
    // Declared outside the branch because `level` may point at it until the card is initialized.
    DiamondLevel photo;
    const DiamondLevel* level = nullptr;
    if (index >= 0) {
      level = &levels.diamondLevels[static_cast<size_t>(index)];
    } else {
      photo = photo_levels::Find(id);
      if (photo.Available()) level = &photo;
    }
    if (!level || !level->Available()) continue;  // a picture since removed
    // A picture being painted again shows the finished painting kept for it.
    std::optional<DiamondLevelState> copy;
    const DiamondLevelState* state = &save.GetStateFor(id);
    if (!state->completed && (copy = my_works::KeptCopy(id))) state = &*copy;
    if (!state->completed) continue;  // painted again before copies were kept
    engine::GameObject* object = prefab_LevelButton.Instantiate(buttons);
    object->name = "Work_" + id;
    auto* button = object->GetComponent<DiamondLevelSelectButton>();
    if (!button) continue;
    if (index < 0) button->photoID = id;
    button->opensView = true;
    // A photo card has no catalogue index and takes the number of cards made before it: 2 for the
    // third card.
    button->Initialize(*state, *level, index >= 0 ? index : static_cast<int>(shownIDs_.size()));
    button->SetLocked(false);
    button->DisableHighlight();
    shownIDs_.push_back(id);
  }
  if (engine::GameObject* empty = object_Empty.Get()) empty->SetActive(shownIDs_.empty());
}

}  // namespace facet
