/*
 * Builds the playing grid in a fixed order: the palette from the picture, then the tiles with both
 * lookup maps, then the sections cut from those tiles. LoadState relies on all three and so has to
 * follow Initialize. From then on `sections` holds the sections still to paint and shrinks as they
 * finish, while `totalSections` keeps the original number for progress. `currentSection` is an
 * index into that shrinking list, so its meaning depends on what has been erased. News and
 * questions for the game go out through Raise, which combines the listeners' answers where one is
 * needed.
 */
#include "game/level/diamond_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_tile.h"
#include "game/services/ground/debug_controls.h"

namespace facet {

// --- tile maps -----------------------------------------------------------------------------------

template <class Key>
void TileMap<Key>::Reset(int width, int height) {
  // Negative sizes become 0, which gives an empty map in which every lookup misses.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  tiles_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), nullptr);
  count_ = 0;
}

template <class Key>
void TileMap<Key>::Set(const Key& key, DiamondTile* tile) {
  // The count changes by the difference between new and old occupancy: filling an empty slot adds
  // 1, replacing one tile by another adds 0, and storing null over a tile takes 1 away.
  const long i = Index(key);
  if (i < 0) return;
  DiamondTile*& slot = tiles_[static_cast<size_t>(i)];
  count_ += (tile != nullptr) - (slot != nullptr);
  slot = tile;
}

// Row-major index of a grid point, or -1 for a key with a fraction or outside the grid. With a
// width of 10, (3, 2) gives 3 + 2 * 10 = 23, while (3.5, 2) gives -1. A NaN coordinate also ends
// at -1, because it compares unequal to its own floor.
template <>
long TileMap<engine::Vec2>::Index(const engine::Vec2& key) const {
  const float fx = std::floor(key.x), fy = std::floor(key.y);
  if (fx != key.x || fy != key.y || fx < 0.0f || fy < 0.0f || fx >= width_ || fy >= height_) return -1;
  return static_cast<long>(fx) + static_cast<long>(fy) * width_;
}

// The key is already the pixel index, so a range check against the array is enough.
template <>
long TileMap<int>::Index(const int& key) const {
  return key < 0 || static_cast<long>(key) >= static_cast<long>(tiles_.size()) ? -1 : key;
}

// Reset, Set and Index are defined in this source file, so other sources link against these two
// instantiations. A further key type needs its own Index specialization and a line here.
template class TileMap<engine::Vec2>;
template class TileMap<int>;

// --- construction --------------------------------------------------------------------------------

void DiamondTexture::Initialize(const engine::PicturePtr& picture) {
  // Without a usable picture nothing is touched: `texture_Input` stays as it was, and the width
  // and height queries keep answering from it.
  if (!picture || picture->Empty()) {
    engine::log::Error("The canvas was given no picture to build from");
    return;
  }
  texture_Input = picture;
  // Crisp pixels: the background shows one flat square per tile.
  picture->filterMode = engine::FilterMode::Point;
  picture->wrapMode = engine::WrapMode::Clamp;
  if (material_Color) material_Color->SetMainTexture(picture);
  if (material_Greyscale) material_Greyscale->SetMainTexture(picture);
  if (!materials_Texture.empty() && materials_Texture[0]) materials_Texture[0]->SetMainTexture(picture);

  // The object is scaled by a tenth per pixel: a picture of 40 x 30 gives 4 x 3 on x and z.
  transform().SetLocalScale(engine::Vec3(picture->Width() * 0.1f, 1.0f, picture->Height() * 0.1f));
  PopulateTiles();
  ToggleBackgroundTexture(DiamondData::UseTexture());
  SetGreyscale(DiamondData::UseGreyscale());
}

void DiamondTexture::PopulateTiles() {
  const engine::Picture& picture = *texture_Input;
  const int W = picture.Width();
  const int H = picture.Height();
  const float s = tileScale;

  palette.Build(picture);
  // Listeners hear this before the first tile is made, so a handler can use the palette but finds
  // no tiles or sections yet.
  Raise([this](CanvasEvents& l) { l.OnPaletteReady(*this); });

  // Position of the first tile centre, half a tile inside the edge. For W = 4 and s = 0.1, ox =
  // 0.05 - 0.2 = -0.15, and the four centres lie at -0.15, -0.05, 0.05 and 0.15, symmetric about
  // 0.
  const float ox = s / 2.0f - s * W / 2.0f;
  const float oz = s / 2.0f - s * H / 2.0f;
  tiles.reserve(static_cast<size_t>(W) * H);
  tileDict.Reset(W, H);
  replayDict.Reset(W, H);
  engine::Transform* parent = tilesParent.Get();
  for (int x = 0; x < W; ++x) {
    for (int i = 0; i < H; ++i) {
      // The loops run over world columns and picture rows from the bottom, and both are mirrored
      // into grid coordinates. In a 4 x 3 picture, x = 0 and i = 0 give tile (3, 2), which takes
      // its colour from pixel (3, 0).
      const int X = W - 1 - x;
      const int Y = H - 1 - i;
      engine::GameObject* o = prefab_Tile ? prefab_Tile.Instantiate(parent) : nullptr;
      DiamondTile* tile = o ? o->GetComponent<DiamondTile>() : nullptr;
      if (!tile) {
        engine::log::Error("The tile template makes no DiamondTile; the canvas stays empty");
        // Leaving here skips CreateSections, so no section is made over a partial grid.
        return;
      }
      o->transform().SetPosition(engine::Vec3(x * s + ox, tilesYPosition, Y * s + oz));
      tile->SetColor(picture.GetPixel(X, i), X, Y);
      tile->HideText();
      tiles.push_back(tile);
      SetTile(X, Y, tile);
    }
  }
  // Sections collect their tiles through GetTile, so the whole grid has to be registered first.
  CreateSections();
}

// Registers the tile under both keys, which must stay in step: GetTile reads the coordinate map,
// the replay reads the index map. In a picture 4 wide, tile (3, 2) has index 3 + 2 * 4 = 11.
void DiamondTexture::SetTile(int x, int y, DiamondTile* tile) {
  tile->gameObject().name = std::to_string(x) + "," + std::to_string(y);
  const engine::Vec2 coord(static_cast<float>(x), static_cast<float>(y));
  tileDict.Set(coord, tile);
  replayDict.Set(x + y * GetWidth(), tile);
  tile->SetCoordinate(coord);
}

// The recommended size wins when it fits, even if it is below the minimum. For size 20 with 8
// recommended and a minimum of 4, 20 / 8 = 2.5 fails and the search returns 4. Size 13 has no
// divisor from 4 to 12, so one section spans all 13.
int DiamondTexture::GetNearestDivisor(int minimum, int recommended, int size) {
  const auto divides = [size](int m) {
    if (m <= 0) return false;
    const float q = static_cast<float>(size) / static_cast<float>(m);
    return q == std::floor(q);
  };
  if (divides(recommended)) return recommended;
  if (minimum >= size) return size;
  for (int m = std::max(minimum, 1); m < size; ++m)
    if (divides(m)) return m;
  return size;
}

void DiamondTexture::CreateSections() {
  const int W = GetWidth();
  const int H = GetHeight();
  // The chosen sizes replace the configured ones, because CreateSection and the loops below step
  // by these fields. A 16 x 20 picture with the default sizes gets sections 8 wide and 4 high, so
  // 2 columns of 5.
  sectionWidth = GetNearestDivisor(minimumSectionWidth, sectionWidth, W);
  sectionHeight = GetNearestDivisor(minimumSectionHeight, sectionHeight, H);

  bool kept = false;
  const std::string id = GetLevelID();
  // `|=` does not short-circuit, so one listener that keeps the layout does not stop the others
  // from hearing it.
  Raise([&](CanvasEvents& l) { kept |= l.OnLayoutChosen(id, W / sectionWidth, H / sectionHeight, sectionWidth, sectionHeight); });
  if (!kept) engine::log::Warning("No game controller: the canvas layout of " + id + " is not saved");

  for (int sx = 0; sx < W; sx += sectionWidth)
    for (int sy = 0; sy < H; sy += sectionHeight) CreateSection(sx, sy);
  // Taken once while the list is complete; the number of finished sections is this total minus the
  // sections left.
  totalSections = static_cast<int>(sections.size());
}

void DiamondTexture::CreateSection(int sx, int sy) {
  engine::GameObject* o = prefab_Section ? prefab_Section.Instantiate(sectionsParent.Get()) : nullptr;
  DiamondSection* section = o ? o->GetComponent<DiamondSection>() : nullptr;
  if (!section) {
    engine::log::Error("The section template makes no DiamondSection");
    return;
  }
  // A section size always divides the picture (or spans it), so every tile exists; the bounds
  // keep a damaged layout inside the grid all the same.
  const int W = GetWidth();
  const int H = GetHeight();
  for (int i = sx; i < std::min(sx + sectionWidth, W); ++i)
    for (int j = sy; j < std::min(sy + sectionHeight, H); ++j)
      if (DiamondTile* tile = GetTile(i, j)) section->AddTile(tile);
  section->canvas = this;
  // The section's ID is the pixel index of its corner tile (sx, sy), which makes it unique within
  // the picture: with W = 16, the section at (8, 4) gets 8 + 4 * 16 = 72. Saved progress names
  // sections by this number, so a different formula or section size would no longer match it.
  section->Initialize(tileScale, tilesYPosition + 0.05f, sx + sy * W);
  o->name = std::to_string(sx) + "_" + std::to_string(sy) + "_" + std::to_string(sections.size());
  sections.push_back(section);
}

// --- saved progress ------------------------------------------------------------------------------

DiamondSection* DiamondTexture::LoadState(DiamondLevelState& levelState) {
  // Finished sections are filled first and leave the list. GetSectionForID searches the sections
  // left, so an ID that occurs twice is found once and then logged as missing.
  for (int id : levelState.sectionsCompleted) {
    DiamondSection* section = GetSectionForID(id);
    if (!section) {
      engine::log::Warning("No section found for id: " + std::to_string(id));
      continue;
    }
    section->FillSection();
    std::erase(sections, section);
  }

  DiamondSection* result = nullptr;
  const int count = GetWidth() * GetHeight();
  for (int p : levelState.GetAllPixels()) {
    if (p < 0 || p >= count) {
      engine::log::Warning("Skipping pixel " + std::to_string(p) + " outside the picture of " + GetLevelID());
      continue;
    }
    DiamondTile* tile = GetTileForID(p);
    // Tiles that already carry a diamond, such as those of the sections filled above or a repeated
    // pixel, are passed over. The result is therefore the section of the last saved pixel that
    // still needed a diamond, and null when there was none.
    if (!tile || tile->diamond) continue;
    result = tile->Section();
    const engine::Template& model = DiamondFor(tile->color);
    if (!model) {
      engine::log::Error("No diamond model to restore the tiles of " + GetLevelID());
      break;
    }
    tile->SetGameObject(model.Instantiate(), true, true);
  }
  return result;
}

// --- lookups -------------------------------------------------------------------------------------

DiamondTile* DiamondTexture::GetTile(int x, int y) const {
  return tileDict.Find(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

DiamondTile* DiamondTexture::GetTileForID(int id) const {
  const int W = GetWidth();
  // The width is checked before the division below, so a canvas without a picture answers null
  // instead of dividing by zero. The split reverses x + y * W: for W = 16, ID 72 is column 72 % 16
  // = 8 and row 72 / 16 = 4.
  if (W <= 0 || id < 0 || id >= W * GetHeight()) return nullptr;
  return GetTile(id % W, id / W);
}

DiamondSection* DiamondTexture::GetSectionForID(int id) const {
  for (DiamondSection* s : sections)
    if (s->sectionID == id) return s;
  return nullptr;
}

DiamondSection* DiamondTexture::GetCurrentSection() const {
  // The index can be -1 or past the end, since sections get erased and the debug key steps it on,
  // hence the check on both sides.
  if (currentSection >= 0 && currentSection < static_cast<int>(sections.size())) return sections[currentSection];
  return nullptr;
}

// A section that is no longer in the list, or null, sets the index to -1, which GetCurrentSection
// reports as null.
void DiamondTexture::SetCurrentSection(DiamondSection* section) {
  auto it = std::find(sections.begin(), sections.end(), section);
  currentSection = it == sections.end() ? -1 : static_cast<int>(it - sections.begin());
}

DiamondSection* DiamondTexture::GetFirstSection() const {
  if (sections.empty()) {
    engine::log::Error("The canvas has no section left");
    return nullptr;
  }
  return sections.front();
}

// The index itself stays put, so afterwards it refers to the section that followed, or to none if
// the last one was erased.
void DiamondTexture::CompleteCurrentSection() {
  if (currentSection >= 0 && currentSection < static_cast<int>(sections.size()))
    sections.erase(sections.begin() + currentSection);
}

// The picture's name serves as the level's ID. Before Initialize the ID is empty and both sizes
// are 0.
std::string DiamondTexture::GetLevelID() const { return texture_Input ? texture_Input->name : std::string(); }
int DiamondTexture::GetWidth() const { return texture_Input ? texture_Input->Width() : 0; }
int DiamondTexture::GetHeight() const { return texture_Input ? texture_Input->Height() : 0; }

// --- counts --------------------------------------------------------------------------------------

int DiamondTexture::DecrementColorCount(DiamondTile* tile) {
  // Keeps the two counts in step, the section's and the whole canvas's, and returns the canvas's.
  // A colour unknown to the palette returns 0, the same value as a colour that is used up. No
  // listener is told here; that is the job of RaiseColorCountChanged.
  if (DiamondSection* section = tile->Section()) section->DecrementColorCount(tile->color);
  const int* left = palette.Decrement(tile->color);
  if (!left) {
    engine::log::Warning("The canvas has no count for the colour of tile " + tile->gameObject().name);
    return 0;
  }
  return *left;
}

int DiamondTexture::GetColorCount(const engine::Color& color) const { return palette.Count(color); }

float DiamondTexture::GetCompletion() const {
  const int total = GetWidth() * GetHeight();
  if (total <= 0) return 0.0f;
  // Share of tiles no longer waiting for a diamond: with 30 of 120 remaining, 1 - 30 / 120 = 0.75.
  return 1.0f - static_cast<float>(palette.Remaining()) / static_cast<float>(total);
}

// --- listeners -----------------------------------------------------------------------------------

void DiamondTexture::AddListener(CanvasEvents* listener, const engine::Component* owner) {
  if (!listener) return;
  // Removing first keeps one entry per listener. Adding it again replaces its owner and moves it
  // to the end of the calling order.
  RemoveListener(listener);
  // `owned` is stored apart from the reference so that Raise can tell a listener registered
  // without an owner, which it calls, from one whose owner has gone, which it skips.
  listeners_.push_back({listener, engine::Ref<engine::Component>(const_cast<engine::Component*>(owner)), owner != nullptr});
}

void DiamondTexture::RemoveListener(CanvasEvents* listener) {
  std::erase_if(listeners_, [listener](const Listener& l) { return l.events == listener; });
}

template <class Fn>
void DiamondTexture::Raise(Fn&& fn) const {
  // A copy: a handler may add or remove listeners. An owned listener hears only while its object
  // is alive and active in the scene.
  const std::vector<Listener> now = listeners_;
  // The owner is tested right before its own call, so an object that an earlier handler
  // deactivated is skipped in the same round. A listener removed during the round is still in the
  // copy and is still called, so it has to outlive the round.
  for (const Listener& l : now) {
    if (l.owned) {
      const engine::Component* owner = l.owner.Get();
      if (!owner || owner->gameObject().IsDestroying() || !owner->gameObject().activeInHierarchy()) continue;
    }
    fn(*l.events);
  }
}

// True as soon as one listener says so, though every eligible listener is asked. With no listeners
// the answer is false.
bool DiamondTexture::SectionChoiceOpen() const {
  bool open = false;
  Raise([&open](CanvasEvents& l) { open |= l.SectionChoiceOpen(); });
  return open;
}

bool DiamondTexture::PaintingOpen() const {
  bool open = false;
  Raise([&open](CanvasEvents& l) { open |= l.PaintingOpen(); });
  return open;
}

void DiamondTexture::RaiseSectionChosen(DiamondSection* section) {
  Raise([section](CanvasEvents& l) { l.OnSectionChosen(section); });
}

void DiamondTexture::RaiseSectionStarted(DiamondSection* section) {
  Raise([section](CanvasEvents& l) { l.OnSectionStarted(section); });
}

void DiamondTexture::RecordPlacement(DiamondSection* section, const std::vector<DiamondTile*>& tiles) {
  Raise([&](CanvasEvents& l) { l.OnDiamondsPlaced(section, tiles); });
}

void DiamondTexture::RaiseColorCountChanged(const engine::Color& c, int remaining, DiamondTile* tile) {
  Raise([&](CanvasEvents& l) { l.OnColorCountChanged(c, remaining, tile); });
  // Only the tile that took its colour's last count in the section can complete it.
  DiamondSection* section = tile ? tile->Section() : nullptr;
  // Cheap tests come first: the colour's count in the section, then the whole section, then the
  // question to the listeners. When painting is not open the section stays in the list and no
  // completion is raised.
  if (!section || section->GetColorCount(c) != 0 || !section->IsCompleted() || !PaintingOpen()) return;
  const auto left = std::find(sections.begin(), sections.end(), section);
  // A section that has already left the list ends here, so its completion is not raised a second
  // time.
  if (left == sections.end()) return;
  // Erased before the news goes out, so handlers already see the new completed count, and
  // IsCompleted is true during the last section's event.
  sections.erase(left);
  Raise([section](CanvasEvents& l) { l.OnSectionCompleted(section); });
  if (sections.empty()) Raise([](CanvasEvents& l) { l.OnCanvasCompleted(); });
}

// --- background ----------------------------------------------------------------------------------

void DiamondTexture::SetGreyscale(bool enabled) {
  // Changes the first slot of the textured set; the call below then hands the set to the renderer,
  // or the untextured one if the texture is switched off in the settings.
  if (!materials_Texture.empty()) materials_Texture[0] = enabled ? material_Greyscale : material_Color;
  ToggleBackgroundTexture(DiamondData::UseTexture());
}

void DiamondTexture::ToggleBackgroundTexture(bool enabled) {
  if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>())
    renderer->SetMaterials(enabled ? materials_Texture : materials_NoTexture);
}

// --- geometry ------------------------------------------------------------------------------------

engine::Bounds DiamondTexture::GetDimensions(float scale) const {
  engine::Bounds box;
  if (tiles.empty()) {
    engine::log::Error("The canvas has no tiles to measure");
    return box;
  }
  // The box starts from a real tile position rather than from zero, so a canvas away from the
  // origin is measured correctly. Positions are tile centres, so half a tile is added on x and z:
  // centres from -0.15 to 0.15 with scale 0.1 give edges at -0.2 and 0.2. Each call walks all
  // tiles.
  engine::Vec3 lo = tiles.front()->transform().position();
  engine::Vec3 hi = lo;
  for (DiamondTile* tile : tiles) {
    const engine::Vec3 p = tile->transform().position();
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const engine::Vec3 pad(scale / 2.0f, 0.0f, scale / 2.0f);
  lo -= pad;
  hi += pad;
  box.center = (lo + hi) * 0.5f;
  box.extents = (hi - lo) * 0.5f;
  return box;
}

void DiamondTexture::GetCameraBinds(engine::Vec3& left, engine::Vec3& right, engine::Vec3& center) const {
  const engine::Bounds b = GetDimensions(tileScale);
  const float s = tileScale;
  // The picture's left side lies towards +x, so `left` is built from the maximum and `right` from
  // the minimum, each two tiles outside. With edges at -0.2 and 0.2 and s = 0.1, they are x = 0.4
  // and x = -0.4. The centre moves a fifth of the half-depth towards +z, the picture's bottom.
  center = b.center + engine::Vec3(0.0f, 0.0f, 0.2f * b.extents.z);
  left = engine::Vec3(b.Max().x + 2.0f * s, b.Min().y, b.Max().z);
  right = engine::Vec3(b.Min().x - 2.0f * s, b.Min().y, b.Max().z);
}

// --- replay --------------------------------------------------------------------------------------

void DiamondTexture::DoReplay(std::vector<PixelOrderEntry> order, engine::Transform* mover, ReplayComplete callback) {
  // The routine outlives this call, so it takes the order and the callback by value and holds the
  // tool through a reference object instead of a bare pointer.
  StartRoutine(HandleReplay(std::move(order), engine::Ref<engine::Transform>(mover), std::move(callback)));
}

engine::Routine DiamondTexture::HandleReplay(std::vector<PixelOrderEntry> order, engine::Ref<engine::Transform> mover,
                                             ReplayComplete callback) {
  co_await engine::WaitForSeconds(0.5f);
  for (DiamondTile* tile : tiles) tile->HideDiamond();
  co_await engine::WaitForSeconds(1.25f);

  // Time per stroke, as if 8 seconds were shared out with one tile per stroke: 1600 tiles give
  // 0.005 seconds. Strokes that cover several tiles make the replay shorter.
  const float interval = tiles.empty() ? 0.0f : 8.0f / static_cast<float>(tiles.size());
  const auto tileOf = [this](const PixelOrderEntry& e) -> DiamondTile* {
    return e.entries.empty() ? nullptr : replayDict.Find(e.entries.front());
  };
  const auto moveTool = [&](const PixelOrderEntry& e) {
    // The tool aims at the stroke's first tile. `mover` is tested at every move because it may
    // disappear during one of the waits.
    if (DiamondTile* target = tileOf(e); target && mover)
      engine::Tweens().Move(mover.Get(), target->transform().position(), interval);
  };
  // The tool sets off one interval ahead. Each later step shows stroke k and starts the glide to
  // stroke k + 1, which takes one interval, so the tool is due at a stroke when its diamonds
  // appear.
  if (!order.empty()) moveTool(order.front());
  co_await engine::WaitForSeconds(interval);
  for (size_t k = 0; k < order.size(); ++k) {
    for (int p : order[k].entries)
      if (DiamondTile* tile = replayDict.Find(p)) tile->ShowDiamond();
    if (k + 1 < order.size()) moveTool(order[k + 1]);
    co_await engine::WaitForSeconds(interval);
  }
  // Reached for an empty order too, so the caller gets its signal even if there was nothing to
  // replay.
  if (callback) callback();
}

// --- debug keys ----------------------------------------------------------------------------------

void DiamondTexture::Update() {
  if (!DebugControls::Enabled()) return;
  engine::Input& input = engine::GetInput();
  if (input.GetKeyDown(engine::Key::K)) {
    // The camera's focus on the section comes with the game camera; the index steps on as before.
    ++currentSection;
  }
  if (input.GetKeyDown(engine::Key::B)) {
    // The search covers the scene, not just `sections`, so sections that have left the list are
    // activated as well; SetCurrentSection turns those into -1.
    std::vector<DiamondSection*> all = engine::FindObjectsOfType<DiamondSection>();
    for (DiamondSection* s : all) s->Activate(false, true);
    for (DiamondSection* s : all) {
      SetCurrentSection(s);
      // Sections without a single diamond are filled; one that has some keeps its state.
      if (std::none_of(s->tiles.begin(), s->tiles.end(), [](DiamondTile* t) { return t->diamond; }))
        s->FillSection();
    }
    Raise([](CanvasEvents& l) { l.OnFilledAtOnce(); });
  }
}

}  // namespace facet
