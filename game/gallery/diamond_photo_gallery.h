#pragma once
// DiamondPhotoGallery: "My pictures" in the gallery, below the catalogue's groups. One card per
// picture of the photo library, with its progress as the catalogue's cards show it and a remove
// control (asked first), and an "add" card that opens the photo picker. A photo chosen there, or a
// picture file dropped onto the window, opens the import card: its preview as a diamond painting, the choice of detail (32,
// 48 or 64 tiles a side) and colours (8, 16 or 32), and Add, which stores the reduced picture.
// The card opens at once with the photo's tiles as they are. While the player moves the crop (or
// taps another choice) the preview follows every frame: the new tiles take the colours of the last
// reduction at once. Each reduction is made on a worker (the newest choice wins) and shown when it
// is ready; Add stores that same reduction.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/latest_job.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/i18n/translate.h"
#include "engine/image/picture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/rect_transform.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"
#include "game/photo/photo_import.h"

namespace facet {

class CropInset;
class CropPad;
class DiamondGallerySection;
class PhotoPicker;

class DiamondPhotoGallery : public engine::Component {
 public:
  /// The title of the section.
  static constexpr const char* kTitle = TrNoop("My pictures");

  engine::Template prefab_GallerySection;
  engine::Template prefab_LevelButton;
  /// A card with a "+" that opens the photo picker.
  engine::Template prefab_AddCard;
  engine::Ref<engine::Transform> transform_GalleryHost;
  /// "Add a picture": the photo picker (its camera button goes to the capture scene).
  engine::Ref<PhotoPicker> picker;
  /// "Remove this picture?" and its confirming button.
  engine::Ref<engine::GameObject> panel_Remove;
  engine::Ref<engine::Image> image_RemovePicture;
  engine::Ref<engine::Button> button_Remove;
  /// The import card.
  engine::Ref<engine::GameObject> panel_Import;
  engine::Ref<engine::Image> image_ImportPreview;
  /// On the preview: drag and pinch or wheel choose the square of the photo.
  engine::Ref<CropPad> pad_Crop;
  /// Beside it: the whole photo with the chosen square.
  engine::Ref<CropInset> inset_Crop;
  engine::Ref<engine::Text> text_ImportInfo;
  std::vector<engine::Ref<engine::Button>> buttons_Size;     ///< 32, 48, 64
  std::vector<engine::Ref<engine::Button>> buttons_Colours;  ///< 8, 16, 32
  engine::Ref<engine::Button> button_ImportAdd;
  /// Says why a dropped file cannot be added.
  engine::Ref<engine::GameObject> panel_ImportError;
  engine::Ref<engine::Text> text_ImportError;

  void Start() override;
  void Update() override;

  /// Rebuilds the section from the photo library and the saved progress.
  void Build();
  /// The photo picker ("Add a picture").
  void OpenPicker();
  /// A picture file offered to the game (dropped onto the window): the import card, or the reason
  /// it cannot be added.
  void Offer(const std::string& path);
  void SetChoice(int size, int colours);
  /// The square of the photo that becomes the painting.
  void SetCrop(const PhotoCrop& crop);
  /// Stores the reduced picture; its id, or "" when it could not be stored (the reason is shown).
  std::string ConfirmImport();
  void AskRemove(const std::string& id, const engine::PicturePtr& picture);
  void ConfirmRemove();
  /// Closes the first open panel of this section; false when none was open (the back key).
  bool CloseOpenPanel();

  const PhotoImportChoice& choice() const { return choice_; }
  /// The pictures shown, in order.
  const std::vector<std::string>& shownIDs() const { return shownIDs_; }

 private:
  engine::Routine BuildBelowTheGroups();
  void ShowError(const std::string& message);
  void MarkChoiceButtons();

  /// The preview of the choice at once in the last reduction's colours, and its own reduction
  /// asked of the worker.
  void PreviewAndReduceInTheBackground();
  /// Shows `reduced_` on the card (or why there is none: `error`).
  void ShowReduced(const std::string& error);
  /// Takes the worker's reduction when it is the one of the photo and choice on the card now.
  void TakeBackgroundReduction();

  /// A reduction the worker makes while the crop moves: the photo and choice in, the picture out.
  struct Reduction {
    engine::PicturePtr photo;
    PhotoImportChoice choice;
    engine::PicturePtr reduced;
  };

  engine::Ref<DiamondGallerySection> section_;
  std::vector<std::string> shownIDs_;
  /// The saved progress the cards are built from.
  DiamondSaveData save_;
  /// Makes the card of the picture at `position` in its slot.
  engine::GameObject* BuildCard(const DiamondLevel& level, int position, engine::RectTransform& slot);
  engine::PicturePtr photo_;
  /// The reduction of `photo_` for `choice_`; null while the worker still makes it.
  engine::PicturePtr reduced_;
  /// The colours of the last reduction shown: the quick preview of a moving crop takes them.
  std::vector<engine::Color> palette_;
  std::unique_ptr<engine::LatestJob<Reduction, Reduction>> reducer_;
  PhotoImportChoice choice_;
  std::string removeID_;
};

}  // namespace facet
