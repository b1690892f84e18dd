/*
 * Shows a grid of photos and hands the chosen path to onChosen. Open lists the photos, builds one
 * cell for each and lays them out; while the panel is open, Update polls the file chooser, refits
 * the grid, fills cells with finished thumbnails, then asks for or drops thumbnails as rows come
 * near the view or leave it. A photo's index in photos_ is also its cell's index in cells_ and its
 * key in the loader, so ClearCells drops all three together. A tap and the file chooser both end
 * in Hand.
 */
#include "game/gallery/photo_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/i18n/translate.h"
#include "engine/storage/pictures_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/photo/diamond_color_utility.h"

namespace facet {
namespace {

const engine::Color kPlaceholder{0.86f, 0.82f, 0.90f, 1.0f};
/// Cleared for the rest of the run once the desktop portal is found missing.
bool browseAvailable = true;

// Acts only on a change, so calling it each frame for every cell costs a comparison where nothing
// moved; a null reference is ignored.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.Get(); g && g->activeSelf() != active) g->SetActive(active);
}

}  // namespace

void PhotoPicker::Start() {
  engine::Ref<PhotoPicker> self(this);
  if (engine::Button* b = button_Close.Get()) b->onClick.AddListener([self] {
    if (PhotoPicker* p = self.Get()) p->Close();
  });
  if (engine::Button* b = button_Browse.Get()) b->onClick.AddListener([self] {
    if (PhotoPicker* p = self.Get()) p->Browse();
  });
  if (!IsOpen()) SetActive(panel_Picker, false);
}

void PhotoPicker::OnDestroy() {
  loader_.reset();
  chooser_.reset();
}

bool PhotoPicker::BrowseAvailable() { return browseAvailable; }

void PhotoPicker::ShowBrowse() {
  engine::Button* browse = button_Browse.Get();
  if (!browse) return;
  browse->gameObject().SetActive(browseAvailable);
  // Alone, the camera button takes the middle of the footer.
  if (engine::Button* camera = button_Camera.Get()) {
    auto* rect = camera->gameObject().GetComponent<engine::RectTransform>();
    auto* browseRect = browse->gameObject().GetComponent<engine::RectTransform>();
    if (rect && browseRect) {
      // The camera button mirrors Browse about the centre: with Browse at x = 120 it goes to -120,
      // and with Browse gone to 0. Its height is kept.
      rect->SetAnchoredPosition(engine::Vec2(browseAvailable ? -browseRect->anchoredPosition().x : 0.0f, rect->anchoredPosition().y));
    }
  }
}

void PhotoPicker::Browse() {
  if (!browseAvailable) return;
  // The chooser stays alive between frames, because its answer comes later through PollChooser.
  if (!chooser_) chooser_ = std::make_unique<engine::PortalFileChooser>();
  if (chooser_->Open("Choose a photo")) engine::log::Info("Photo picker: asking the desktop's file chooser");
}

void PhotoPicker::PollChooser() {
  if (!chooser_) return;
  using State = engine::PortalFileChooser::State;
  switch (chooser_->Poll()) {
    case State::Chosen: {
      // The path is copied out before the chooser that holds it is destroyed.
      const std::string path = chooser_->path();
      chooser_.reset();
      engine::log::Info("Photo picker: the file chooser gave " + path);
      Hand(path);
      break;
    }
    case State::Cancelled:
      engine::log::Info("Photo picker: the file chooser closed: " + chooser_->why());
      chooser_.reset();
      break;
    case State::Unavailable:
      // No dialog to be had here: the grid and dropping a file remain.
      engine::log::Info("Photo picker: no desktop file chooser (" + chooser_->why() + ")");
      chooser_.reset();
      // The flag is shared by all pickers of the run, so one missing portal turns Browse off for
      // each of them.
      browseAvailable = false;
      ShowBrowse();
      break;
    case State::Idle:
    case State::Waiting:
      break;
  }
}

bool PhotoPicker::IsOpen() const {
  const engine::GameObject* o = panel_Picker.Get();
  return o && o->activeSelf();
}

void PhotoPicker::Open() {
  ClearCells();
  std::vector<std::filesystem::path> where = folders;
  // The first folder is also the one named in the empty text and in the log line.
  if (where.empty()) where = {engine::PicturesFolder(), DiamondColorUtility::Folder()};
  photos_ = ListPickerPhotos(where);
  // ClearCells has dropped the old loader, so no late result with an old key can land in a new
  // cell.
  if (!loader_) loader_ = std::make_unique<engine::ThumbnailLoader>(kThumbnailPixels, kThumbnailWorkers);
  engine::RectTransform* grid = rect_Grid.Get();
  engine::Ref<PhotoPicker> self(this);
  for (size_t i = 0; i < photos_.size() && grid; ++i) {
    engine::GameObject* o = engine::CreateUiObject("Photo" + std::to_string(i), &grid->transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    // Anchors and pivot at the top left let LayOut place cells with x growing rightwards and y
    // going negative downwards.
    rect->SetAnchors(engine::Vec2(0.0f, 1.0f), engine::Vec2(0.0f, 1.0f));
    rect->SetPivot(engine::Vec2(0.0f, 1.0f));
    rect->SetSizeDelta(engine::Vec2(kCellSize));
    auto* image = o->AddComponent<engine::Image>();
    image->SetColor(kPlaceholder);
    auto* button = o->AddComponent<engine::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener([self, i] {
      if (PhotoPicker* p = self.Get()) p->Choose(i);
    });
    // Cells start hidden; KeepThumbnailsNearTheView shows the ones in the rows it keeps.
    o->SetActive(false);
    cells_.push_back({o, image});
  }
  if (engine::Text* empty = text_Empty.Get()) {
    empty->SetText(photos_.empty() ? engine::i18n::Fill(Tr("No photos yet. Put some in {folder}, drop one onto this "
                                                           "window, or take one with a camera."),
                                                        {{"folder", where.front().string()}})
                                   : "");
  }
  ShowBrowse();
  SetActive(panel_Picker, true);
  // Forces LayOut to run: at the same width as last time it would return early and leave the new
  // cells unplaced.
  laidOutWidth_ = -1.0f;
  LayOut();
  if (engine::ScrollRect* scroll = scroll_Photos.Get()) {
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.0f);
  }
  engine::log::Info("Photo picker: " + std::to_string(photos_.size()) + " photos in " + where.front().string() +
                    " and the captures");
}

void PhotoPicker::Close() {
  SetActive(panel_Picker, false);
  ClearCells();
  chooser_.reset();
}

void PhotoPicker::Choose(size_t index) {
  if (index >= photos_.size()) return;
  // A copy is needed, since Hand closes the picker and that empties photos_.
  const std::string path = photos_[index].path.string();
  engine::log::Info("Photo picker: chose " + path);
  Hand(path);
}

void PhotoPicker::Hand(const std::string& path) {
  // Closing comes first, so a callback that opens the picker again is not undone. It also means
  // `path` must not refer into photos_ or chooser_, which Close clears.
  Close();
  if (onChosen) onChosen(path);
}

void PhotoPicker::ClearCells() {
  for (const Cell& c : cells_) {
    if (engine::GameObject* o = c.object.Get()) engine::GameObject::Destroy(o);
  }
  cells_.clear();
  photos_.clear();
  // Requests of cells that are gone are dropped with the loader's queue.
  loader_.reset();
}

// A shown cell is also a requested one, so this never exceeds CellsNearTheView; the two differ
// while thumbnails are on their way or after one failed.
size_t PhotoPicker::ThumbnailsShown() const {
  return static_cast<size_t>(std::count_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.shown; }));
}

size_t PhotoPicker::CellsNearTheView() const {
  return static_cast<size_t>(std::count_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.requested; }));
}

engine::Image* PhotoPicker::CellImage(size_t index) const { return index < cells_.size() ? cells_[index].image.Get() : nullptr; }

void PhotoPicker::LayOut() {
  engine::RectTransform* grid = rect_Grid.Get();
  if (!grid) return;
  const float width = grid->rect().width;
  // Update calls this each frame; a width change under half a unit is not worth moving every cell.
  if (std::abs(width - laidOutWidth_) < 0.5f) return;
  laidOutWidth_ = width;
  // Adding one gap to the width makes each column cost a cell plus a gap. At width 1000 that is
  // 1014 / 250, so 4 columns, and the side below becomes (1000 - 42) / 4 = 239.5.
  columns_ = std::max(1, static_cast<int>((width + kCellGap) / (kCellSize + kCellGap)));
  // The cells grow to fill the whole width, so that the gaps are the same across and down.
  cellSide_ = std::max(1.0f, (width - (columns_ - 1) * kCellGap) / columns_);
  const float pitch = cellSide_ + kCellGap;
  // Rounds up, so a part-filled last row counts: 10 cells in 4 columns give 13 / 4 = 3 rows.
  const int rows = (static_cast<int>(cells_.size()) + columns_ - 1) / columns_;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const int row = static_cast<int>(i) / columns_, column = static_cast<int>(i) % columns_;
    if (engine::GameObject* o = cells_[i].object.Get()) {
      auto* rect = o->GetComponent<engine::RectTransform>();
      rect->SetSizeDelta(engine::Vec2(cellSide_));
      rect->SetAnchoredPosition(engine::Vec2(column * pitch, -row * pitch));
    }
  }
  grid->SetSizeDelta(engine::Vec2(grid->sizeDelta().x, std::max(0, rows) * pitch));
}

void PhotoPicker::Update() {
  if (!IsOpen()) return;
  // This may hand on a path and close the picker, which is why the loader is checked again below.
  PollChooser();
  LayOut();
  if (loader_) {
    for (engine::ThumbnailLoader::Ready& ready : loader_->TakeReady()) {
      if (ready.key < 0 || static_cast<size_t>(ready.key) >= cells_.size()) continue;
      Cell& cell = cells_[static_cast<size_t>(ready.key)];
      // The cell left the kept rows while its picture was being decoded; filling it now would hold
      // a thumbnail that nothing drops.
      if (!cell.requested) continue;
      if (!ready.picture) {
        // The cell stays marked as requested, so a bad file is not tried again every frame, only
        // after it has left the kept rows and come back.
        engine::log::Warning("Photo picker: no thumbnail: " + ready.error);
        continue;
      }
      if (engine::Image* image = cell.image.Get()) {
        image->SetPicture(ready.picture);
        image->SetColor(engine::Color::White());
        cell.shown = true;
      }
    }
  }
  KeepThumbnailsNearTheView();
}

void PhotoPicker::KeepThumbnailsNearTheView() {
  engine::ScrollRect* scroll = scroll_Photos.Get();
  engine::RectTransform* grid = rect_Grid.Get();
  if (!scroll || !grid || cells_.empty()) return;
  // How far the grid's top has moved up past the view's top, and the view's height.
  const engine::Rect view = scroll->ViewBounds();
  const engine::Rect content = scroll->ContentBoundsInView();
  const float scrolled = (content.y + content.height) - (view.y + view.height);
  const float rowHeight = cellSide_ + kCellGap;
  // Floor, not a cast, so a grid pulled below its top gives row -1 and not 0. With rows 253.5
  // high, a view of 800 and 500 scrolled, rows 1 to 5 are in view and rows -2 to 8 are kept.
  const int firstRow = static_cast<int>(std::floor(scrolled / rowHeight));
  const int lastRow = static_cast<int>(std::floor((scrolled + view.height) / rowHeight));
  // Filled only when there is a loader, so the requests at the end need no check of their own.
  std::vector<int> wanted;
  for (size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    const int row = static_cast<int>(i) / columns_;
    const bool near = row >= firstRow - kRowsKept && row <= lastRow + kRowsKept;
    SetActive(cell.object, near);
    if (near && !cell.requested && loader_) {
      wanted.push_back(static_cast<int>(i));
      cell.requested = true;
    } else if (!near && cell.requested) {
      // Far from the view: the thumbnail goes, so memory stays that of a few screens.
      if (loader_) loader_->Forget(static_cast<int>(i));
      if (engine::Image* image = cell.image.Get()) {
        image->ClearSprite();
        image->SetColor(kPlaceholder);
      }
      cell.requested = false;
      cell.shown = false;
    }
  }
  // The loader serves the newest request first: ask from the bottom up, so the top comes first.
  for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) loader_->Request(*it, photos_[static_cast<size_t>(*it)].path);
}

}  // namespace facet
