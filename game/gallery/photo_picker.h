#pragma once
// PhotoPicker: "Add a picture" in the gallery. A grid of the player's photos (the pictures folder
// with its subfolders one level deep, and the game's captures, newest first) whose thumbnails are
// decoded off the main thread at thumbnail size while the grid scrolls; only the rows near the
// view hold a thumbnail, so hundreds of photos cost the same as a screenful. A tap on a photo
// hands its path on (the gallery opens the import card). "Browse..." opens the desktop's own file
// chooser through the desktop portal and hands on what the player picks there; where no portal
// answers, the button goes away for the rest of the run and the grid stays. "Take a photo" goes to
// the camera.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/image/thumbnail_loader.h"
#include "engine/platform/portal_file_chooser.h"
#include "game/photo/picker_photos.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace facet {

class PhotoPicker : public engine::Component {
 public:
  /// Least side of a cell in canvas units (cells grow to fill the width), the gap between cells
  /// across and down, and the thumbnail's side in pixels.
  static constexpr float kCellSize = 236.0f;
  static constexpr float kCellGap = 14.0f;
  static constexpr int kThumbnailPixels = 224;
  /// Rows above and below the view that keep (and load) their thumbnails.
  static constexpr int kRowsKept = 3;
  /// Threads that decode thumbnails.
  static constexpr int kThumbnailWorkers = 3;

  /// The pop-up's root, shown while the picker is open.
  engine::Ref<engine::GameObject> panel_Picker;
  engine::Ref<engine::ScrollRect> scroll_Photos;
  engine::Ref<engine::RectTransform> rect_Grid;
  /// Shown instead of the grid when there is no photo.
  engine::Ref<engine::Text> text_Empty;
  engine::Ref<engine::Button> button_Camera;
  engine::Ref<engine::Button> button_Browse;
  engine::Ref<engine::Button> button_Close;
  /// Where photos are looked for; empty: the pictures folder and the photo library.
  std::vector<std::filesystem::path> folders;
  /// Receives the chosen photo's path.
  std::function<void(const std::string&)> onChosen;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Lists the photos and shows the grid.
  void Open();
  void Close();
  bool IsOpen() const;
  /// Hands on the photo at `index` of photos() and closes.
  void Choose(size_t index);
  /// Opens the desktop's file chooser (nothing when it is known to be missing).
  void Browse();
  /// Whether a desktop file chooser is still thought to be there.
  static bool BrowseAvailable();

  const std::vector<PickerPhoto>& photos() const { return photos_; }
  /// Cells whose thumbnail is shown now, and cells near the view (whose thumbnails are shown or
  /// on their way).
  size_t ThumbnailsShown() const;
  size_t CellsNearTheView() const;
  /// The image of the cell at `index` (null before Open).
  engine::Image* CellImage(size_t index) const;

 private:
  struct Cell {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Image> image;
    bool requested = false;
    bool shown = false;
  };
  void ClearCells();
  void Hand(const std::string& path);
  void PollChooser();
  void ShowBrowse();
  void LayOut();
  void KeepThumbnailsNearTheView();

  std::vector<PickerPhoto> photos_;
  std::vector<Cell> cells_;
  std::unique_ptr<engine::ThumbnailLoader> loader_;
  std::unique_ptr<engine::PortalFileChooser> chooser_;
  int columns_ = 1;
  float cellSide_ = kCellSize;
  float laidOutWidth_ = -1.0f;
};

}  // namespace facet
