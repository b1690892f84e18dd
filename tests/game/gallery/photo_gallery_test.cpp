// "My pictures" in the gallery: a card per picture of the photo library below the catalogue's
// groups, the photo picker and the import card with its crop, the import card a dropped file
// opens, removing a picture with its saved state, and a
// tap that starts the picture without touching the catalogue's next level.
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <set>
#include <tuple>

#include "engine/storage/data_folder.h"
#include "engine/storage/pictures_folder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/gallery/crop_inset.h"
#include "game/gallery/crop_pad.h"
#include "game/gallery/photo_picker.h"
#include "game/gallery/diamond_photo_gallery.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/photo_levels.h"
#include "game/services/diamond_banner_manager.h"
#include "gallery_fixture.h"

namespace facet::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a throwaway folder as the data folder, with "Pictures" inside it as the photo
// library the picker lists. The folders are set in the constructor, before a test body calls Open,
// so the gallery reads its pictures and state from there.
class PhotoGalleryTest : public GalleryTest {
 protected:
  PhotoGalleryTest() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
    // dir_ can take it only after the call.
    std::string pattern = (fs::temp_directory_path() / "facet_photo_gallery_XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::SetDataFolder(dir_);
    engine::SetPicturesFolder(dir_ / "Pictures");
    // The pending picture is reached through free functions and so outlives a fixture; clearing it
    // here and in the destructor keeps one test's tapped picture out of the next.
    photo_levels::ClearPending();
  }
  // Undoes the folder settings before deleting the folder they point to. The error_code overload
  // of remove_all reports a failure through ec instead of throwing out of a destructor.
  ~PhotoGalleryTest() override {
    engine::SetPicturesFolder({});
    photo_levels::ClearPending();
    engine::SetDataFolder({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// A 120 x 90 photo-like picture file.
  fs::path PhotoFile(const std::string& name) {
    engine::Picture p(120, 90);
    // Red rises with x and green with y, while blue steps through 0, 1/3, 2/3 and 1: at (9, 7) the
    // sum 9/9 + 7/7 is 2, so blue is 2/3. That gives far more than 8 colours, so a reduction to 8
    // has real work to do.
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x)
        p.SetPixel(x, y, engine::Color(x / 120.0f, y / 90.0f, ((x / 9 + y / 7) % 4) / 3.0f, 1.0f));
    EXPECT_TRUE(p.SavePng(dir_ / name));
    return dir_ / name;
  }
  // Puts a picture straight into the library, past the import card, and returns its ID, which is
  // the stored file's name without extension. Tests call it twice with the same pixels and rely on
  // getting two separate IDs.
  std::string Stored(int size = 32) {
    engine::Picture p(size, size);
    // Four steps of red times three of green at constant blue: 12 colours at the default size.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) p.SetPixel(x, y, engine::Color((x % 4) / 3.0f, (y % 3) / 2.0f, 0.5f, 1.0f));
    return fs::path(DiamondColorUtility::SaveTexture(p)).stem().string();
  }
  // Searches the scene again on each call, so call it after Open has built the gallery.
  DiamondPhotoGallery* Photos() { return engine::FindFirstObjectOfType<DiamondPhotoGallery>(); }
  // Runs one frame after queuing the drop, so the gallery has dealt with the file by the time this
  // returns and a test can check the panels at once.
  void Drop(const fs::path& file) {
    rt_.input().InjectFileDrop(file.string());
    rt_.Step();
  }
  // Root of the test's files. The fixture names "Pictures" below it but does not create it; tests
  // that use the picker's grid do that themselves.
  fs::path dir_;
};

TEST_F(PhotoGalleryTest, ListsTheLibraryBelowTheGroupsWithAnAddCard) {
  // Stored before Open, so the library already holds both when the gallery is built.
  const std::string a = Stored(), b = Stored();
  Open(Catalogue(12));
  rt_.Step();
  DiamondPhotoGallery* photos = Photos();
  ASSERT_NE(photos, nullptr);
  EXPECT_EQ(photos->shownIDs().size(), 2u);
  // The pictures' block is not one of the sections: twelve catalogue levels still make two groups,
  // whatever the library holds.
  EXPECT_EQ(ui_->sections().size(), 2u) << "the catalogue's groups are as before";
  engine::Transform* host = ui_->transform_GalleryHost.Get();
  ASSERT_GT(host->childCount(), 0);
  // The block has to be the host's last child to stand below the groups.
  engine::Transform* last = host->GetChild(host->childCount() - 1);
  EXPECT_EQ(last->gameObject().name, "MyPictures");
  EXPECT_NE(last->Find("Buttons"), nullptr);
  EXPECT_NE(last->gameObject().GetComponentInChildren<DiamondLevelSelectButton>(), nullptr);
  EXPECT_TRUE(log_.Contains("My pictures: 2 pictures"));
  // Each card is a level button for its picture, never locked.
  for (auto* button : last->gameObject().GetComponentsInChildren<DiamondLevelSelectButton>()) {
    EXPECT_TRUE(button->photoID == a || button->photoID == b);
    EXPECT_FALSE(Shown(button->image_GroupLock.Get()));
    EXPECT_FALSE(Shown(button->image_LockIcon.Get()));
  }
}

TEST_F(PhotoGalleryTest, TappingAPictureStartsItAndLeavesTheCataloguesNextLevel) {
  const std::string id = Stored();
  // 5 is a marker: the tap must start the picture through photo_levels alone, so the same 5 has to
  // come back at the end.
  DiamondData::SetNextLevelIndex(5);
  Open(Catalogue(12));
  rt_.Step();
  // The card is picked by its photoID, not by its position in the block.
  DiamondLevelSelectButton* card = nullptr;
  for (auto* b : Photos()->gameObject().GetComponentsInChildren<DiamondLevelSelectButton>())
    if (b->photoID == id) card = b;
  ASSERT_NE(card, nullptr);
  card->HandleClick();
  // The scene changes only once the fade has run, so the test steps through the whole fade and 0.2
  // s more before it looks.
  StepSeconds(DiamondLevelSelectUI::FADE_DURATION + 0.2f);
  EXPECT_EQ(ActiveScene(), 2);
  EXPECT_EQ(photo_levels::Pending(), id);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 5);
}

TEST_F(PhotoGalleryTest, ADroppedPictureOpensTheImportCardAndAddsTheChosenReduction) {
  Open(Catalogue(6));
  rt_.Step();
  DiamondPhotoGallery* photos = Photos();
  Drop(PhotoFile("dropped.png"));
  ASSERT_TRUE(IsOpen(photos->panel_Import));
  EXPECT_NE(photos->image_ImportPreview->sprite().picture, nullptr);
  // Asks for 64 drills a side and at most 8 colours; the checks below read both numbers back from
  // the stored texture.
  photos->SetChoice(64, 8);
  const std::string id = photos->ConfirmImport();
  ASSERT_FALSE(id.empty());
  EXPECT_FALSE(IsOpen(photos->panel_Import));
  ASSERT_EQ(photos->shownIDs().size(), 1u);
  EXPECT_EQ(photos->shownIDs()[0], id);
  const DiamondLevel level = photo_levels::Find(id);
  ASSERT_TRUE(level.Available());
  EXPECT_EQ(level.texture->Width(), 64);
  // Colours are compared as byte triples, so the set's size is the number of distinct colours. The
  // check is an upper bound because a reduction may end with fewer than it was allowed.
  std::set<std::tuple<int, int, int>> colours;
  for (const engine::Color& c : level.texture->GetPixels()) colours.insert({c.R8(), c.G8(), c.B8()});
  EXPECT_LE(colours.size(), 8u);
}

/// A 128 x 128 picture of four plain quadrants: blue top left, yellow top right, red bottom left,
/// green bottom right.
void WriteQuadrants(const fs::path& file) {
  engine::Picture p(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Row 0 is the bottom one, so the upper half is y >= 64: pixel (10, 100) is top and left,
      // hence blue.
      const bool top = y >= 64, right = x >= 64;
      p.SetPixel(x, y, top ? (right ? engine::Color::FromBytes(250, 220, 0) : engine::Color::FromBytes(0, 0, 255))
                           : (right ? engine::Color::FromBytes(0, 200, 0) : engine::Color::FromBytes(230, 0, 0)));
    }
  // ASSERT_ macros return from the function they stand in, which is why this helper is void. A
  // failure here ends the helper, not the test that called it.
  ASSERT_TRUE(p.SavePng(file));
}

TEST_F(PhotoGalleryTest, APhotoChosenInThePickerAndCroppedLandsInMyPicturesWithTheCropsContent) {
  const fs::path pictures = dir_ / "Pictures";
  fs::create_directories(pictures / "Trip" / "Deeper");
  // PhotoFile writes to the data folder's root, so the file is moved into the photo folder
  // afterwards.
  PhotoFile("old.png");
  fs::rename(dir_ / "old.png", pictures / "old.png");
  // The upper-case extension is deliberate: the picker has to list this file too. The next three
  // files are the ones it must leave out: one folder too deep, hidden, and not a picture.
  WriteQuadrants(pictures / "Trip" / "Quadrants.PNG");
  WriteQuadrants(pictures / "Trip" / "Deeper" / "too_deep.png");
  WriteQuadrants(pictures / ".hidden.png");
  std::ofstream(pictures / "notes.txt") << "not a photo";
  // The times are set by hand, 48 hours and 1 hour back, because files written within moments of
  // each other could carry equal times and leave the newest-first order open.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(pictures / "old.png", now - std::chrono::hours(48));
  fs::last_write_time(pictures / "Trip" / "Quadrants.PNG", now - std::chrono::hours(1));

  Open(Catalogue(6));
  StepSeconds(0.1f);
  DiamondPhotoGallery* photos = Photos();
  // The "+" card opens the picker.
  engine::Button* add = nullptr;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
    if (b->gameObject().name == "AddPicture") add = b;
  ASSERT_NE(add, nullptr);
  add->onClick.Invoke();
  PhotoPicker* picker = photos->picker.Get();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->IsOpen());
  ASSERT_EQ(picker->photos().size(), 2u) << "one level of subfolders, no hidden file, no other file";
  EXPECT_EQ(picker->photos()[0].path.filename(), "Quadrants.PNG") << "newest first";
  EXPECT_EQ(picker->photos()[1].path.filename(), "old.png");

  // The thumbnails arrive from the worker while frames go on.
  for (int i = 0; i < 300 && picker->ThumbnailsShown() < 2; ++i) {
    rt_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(picker->ThumbnailsShown(), 2u);
  const engine::PicturePtr thumb = picker->CellImage(0)->sprite().picture;
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->Width(), PhotoPicker::kThumbnailPixels);
  // Ten pixels in from the left and ten rows below the top, as y counts upwards. A thumbnail
  // turned upside down would show the red quadrant here and fail both checks.
  const engine::Color topLeft = thumb->GetPixel(10, thumb->Height() - 10);
  EXPECT_EQ(topLeft.B8(), 255) << "upright: blue at the top left";
  EXPECT_EQ(topLeft.R8(), 0);

  // The index follows the order of photos(), so 0 is the newest file, the quadrants.
  picker->Choose(0);
  EXPECT_FALSE(picker->IsOpen());
  ASSERT_TRUE(IsOpen(photos->panel_Import));
  // Half the side, dragged as far as it goes to the top left: the blue quadrant alone.
  CropPad* pad = photos->pad_Crop.Get();
  ASSERT_NE(pad, nullptr);
  // With side 0.5 the crop's centre can lie between 0.25 and 0.75 on both axes. The drag of 5000
  // goes far beyond that and is held at the limit. It moves the photo under the crop, so right and
  // down leads to the photo's top left: centre (0.25, 0.75).
  pad->Zoom(0.5f);
  pad->Pan(engine::Vec2(5000.0f, -5000.0f), 400.0f);
  EXPECT_FLOAT_EQ(photos->choice().crop.side, 0.5f);
  EXPECT_FLOAT_EQ(photos->choice().crop.centreX, 0.25f);
  EXPECT_FLOAT_EQ(photos->choice().crop.centreY, 0.75f);
  // The whole photo beside the preview marks the same square: its top-left quarter.
  engine::RectTransform* square = photos->inset_Crop->rect_Square.Get();
  // The anchors are the crop's centre minus and plus half its side: 0.25 - 0.25 = 0 to 0.25 + 0.25
  // = 0.5 across, and 0.75 - 0.25 = 0.5 to 0.75 + 0.25 = 1 upwards.
  EXPECT_EQ(square->anchorMin(), engine::Vec2(0.0f, 0.5f));
  EXPECT_EQ(square->anchorMax(), engine::Vec2(0.5f, 1.0f));
  const std::string id = photos->ConfirmImport();
  ASSERT_FALSE(id.empty());
  const DiamondLevel level = photo_levels::Find(id);
  ASSERT_TRUE(level.Available());
  // No SetChoice call came before, so 48 is the width the card starts with.
  ASSERT_EQ(level.texture->Width(), 48);
  // The other quadrants have a red or green of at least 200, so a single drill taken from outside
  // the crop breaks these limits. The slack of 2 allows for rounding.
  for (const engine::Color& c : level.texture->GetPixels()) {
    ASSERT_LE(c.R8(), 2);
    ASSERT_LE(c.G8(), 2);
    ASSERT_GE(c.B8(), 253);
  }
  EXPECT_EQ(photos->shownIDs(), std::vector<std::string>{id});
}

/// The colour of each drill of the import card's preview (the middle of its table), rows from the bottom.
std::vector<engine::Color> PreviewDrills(const DiamondPhotoGallery& photos, int size) {
  const engine::PicturePtr preview = photos.image_ImportPreview->sprite().picture;
  std::vector<engine::Color> drills;
  // Without a preview the list is empty, and a loop over it would check nothing; comparing its
  // size with 48 * 48 first catches that.
  if (!preview) return drills;
  const int cell = preview->Width() / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) drills.push_back(preview->GetPixel(x * cell + cell / 2, y * cell + cell / 2));
  return drills;
}

TEST_F(PhotoGalleryTest, TheCardAndAMovedCropShowAtOnceThenTheirOwnReductionWhichIsWhatIsAdded) {
  WriteQuadrants(dir_ / "quadrants.png");
  Open(Catalogue(6));
  StepSeconds(0.1f);
  DiamondPhotoGallery* photos = Photos();
  photos->Offer((dir_ / "quadrants.png").string());
  ASSERT_TRUE(IsOpen(photos->panel_Import));
  // The card opens with the tiles as they are, the colour count to come from the worker.
  ASSERT_EQ(PreviewDrills(*photos, 48).size(), 48u * 48u);
  // The info text lacks the word "colour" until the worker has delivered its reduction, so the
  // loop below can use that word as its signal.
  EXPECT_EQ(photos->text_ImportInfo->text().find("colour"), std::string::npos) << photos->text_ImportInfo->text();
  for (int i = 0; i < 500 && photos->text_ImportInfo->text().find("colour") == std::string::npos; ++i) {
    rt_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string whole = photos->text_ImportInfo->text();
  ASSERT_NE(whole.find(", 4 colours"), std::string::npos) << whole;
  // The top-left quarter (blue): the preview shows it the same frame, in the whole photo's colours.
  CropPad* pad = photos->pad_Crop.Get();
  pad->Zoom(0.5f);
  pad->Pan(engine::Vec2(5000.0f, -5000.0f), 400.0f);
  // No Step lies between the drag and this read, so the preview must have been redrawn by the drag
  // itself and not by a later frame or the worker.
  const std::vector<engine::Color> quick = PreviewDrills(*photos, 48);
  ASSERT_EQ(quick.size(), 48u * 48u);
  // The limits are loose here because the quick preview borrows the whole photo's colours. After
  // the worker's own reduction of the square they tighten to 253 and 2.
  for (const engine::Color& c : quick) {
    ASSERT_GE(c.B8(), 200);
    ASSERT_LE(std::max(c.R8(), c.G8()), 60);
  }
  EXPECT_EQ(photos->text_ImportInfo->text(), whole) << "the count waits for the square's own reduction";
  // The worker's reduction of the square arrives while frames go on: one colour, pure blue.
  for (int i = 0; i < 500 && photos->text_ImportInfo->text() == whole; ++i) {
    rt_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The comma in front rules out a count such as 21, and the space behind rules out the plural
  // "colours".
  EXPECT_NE(photos->text_ImportInfo->text().find(", 1 colour "), std::string::npos) << photos->text_ImportInfo->text();
  for (const engine::Color& c : PreviewDrills(*photos, 48)) {
    ASSERT_GE(c.B8(), 253);
    ASSERT_LE(std::max(c.R8(), c.G8()), 2);
  }
  // Add stores what the preview shows.
  const std::string id = photos->ConfirmImport();
  ASSERT_FALSE(id.empty());
  const DiamondLevel level = photo_levels::Find(id);
  ASSERT_TRUE(level.Available());
  for (const engine::Color& c : level.texture->GetPixels()) {
    ASSERT_GE(c.B8(), 253);
    ASSERT_LE(std::max(c.R8(), c.G8()), 2);
  }
}

TEST_F(PhotoGalleryTest, ThePickersGapsAreTheSameAcrossAndDownItsCellsFillTheWidthAndItsButtonsClearTheBanner) {
  fs::create_directories(dir_ / "Pictures");
  // Twenty photos, so that even the widest grid below has more than two rows. Only the names
  // differ; the pixels are the same.
  for (int i = 0; i < 20; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    PhotoFile(name);
    fs::rename(dir_ / name, dir_ / "Pictures" / name);
  }
  Open(Catalogue(6));
  StepSeconds(0.1f);
  DiamondPhotoGallery* photos = Photos();
  photos->OpenPicker();
  PhotoPicker* picker = photos->picker.Get();
  ASSERT_TRUE(picker->IsOpen());
  ASSERT_EQ(picker->photos().size(), 20u);
  // Under the game's usual banner (90 pixels), whose strip the picker's buttons stay above.
  const auto managers = engine::FindObjectsOfType<DiamondBannerManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  managers[0]->HandleBannerSizeChange(90);
  // Looks the cell up on each call, so the rectangle is the current one after every change of
  // screen size.
  const auto cell = [&](size_t i) { return picker->CellImage(i)->gameObject().GetComponent<engine::RectTransform>()->screenRect(); };
  for (const engine::Vec2 screen : {engine::Vec2(540, 960), engine::Vec2(1280, 720), engine::Vec2(1024, 768), engine::Vec2(700, 960)}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    rt_.input().SetScreenSize(screen);
    // The new size has to pass through the frames and a forced layout before the rectangles are
    // read, or they would still belong to the previous screen.
    rt_.Step();
    rt_.Step();
    engine::Ui().ForceUpdateCanvases();
    const engine::Rect first = cell(0);
    // Counts the cells whose bottom edge is level with the first one's, within half a pixel: if
    // cells 0 to 3 share a line and cell 4 lies lower, the result is 4.
    size_t columns = 1;
    while (columns < 20 && std::abs(cell(columns).y - first.y) < 0.5f) ++columns;
    ASSERT_GE(columns, 2u);
    // Guarantees that a second full row exists, so cell(columns) below is the cell right under the
    // first.
    ASSERT_LT(2 * columns, 20u);
    const engine::Rect next = cell(1), below = cell(columns), last = cell(columns - 1);
    EXPECT_NEAR(first.width, first.height, 0.5f) << "square cells";
    // Screen y grows upwards and a rectangle's y is its bottom edge. With the first cell at 500
    // and the one below at 390, 100 high, the gap down is 500 - (390 + 100) = 10.
    const float across = next.x - (first.x + first.width), down = first.y - (below.y + below.height);
    EXPECT_GT(across, 0.0f);
    EXPECT_NEAR(across, down, 1.0f);
    // The row spans the grid, edge to edge.
    const engine::Rect grid = picker->rect_Grid->screenRect();
    EXPECT_NEAR(first.x, grid.x, 1.0f);
    EXPECT_NEAR(last.x + last.width, grid.x + grid.width, 1.0f);
    for (engine::Button* b : {picker->button_Browse.Get(), picker->button_Camera.Get()})
      EXPECT_GE(b->gameObject().GetComponent<engine::RectTransform>()->screenRect().y, 90.0f) << b->gameObject().name;
  }
}

TEST_F(PhotoGalleryTest, BrowseWithoutADesktopFileChooserLeavesTheGridAndGoesAway) {
  fs::create_directories(dir_ / "Pictures");
  PhotoFile("a.png");
  fs::rename(dir_ / "a.png", dir_ / "Pictures" / "a.png");
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The value is copied because the setenv below may invalidate the pointer from getenv. After
  // that, the pointer only tells whether the variable was set at all.
  const std::string saved = before ? before : "";
  // No socket exists at this path, so the connection to the session bus fails whatever desktop the
  // test runs on. It is set before the gallery opens.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/facet-bus", 1);
  Open(Catalogue(6));
  StepSeconds(0.1f);
  DiamondPhotoGallery* photos = Photos();
  photos->OpenPicker();
  rt_.Step();
  PhotoPicker* picker = photos->picker.Get();
  ASSERT_TRUE(picker->IsOpen());
  engine::Button* browse = picker->button_Browse.Get();
  ASSERT_NE(browse, nullptr);
  EXPECT_TRUE(browse->gameObject().activeSelf());
  browse->onClick.Invoke();
  // The button is still offered before the press; only the failed attempt shows that there is no
  // chooser. The answer may take some frames, so the loop allows up to 200 of them.
  for (int i = 0; i < 200 && PhotoPicker::BrowseAvailable(); ++i) {
    rt_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(PhotoPicker::BrowseAvailable());
  EXPECT_FALSE(browse->gameObject().activeSelf());
  EXPECT_TRUE(picker->IsOpen());
  EXPECT_EQ(picker->photos().size(), 1u);
  EXPECT_FALSE(IsOpen(photos->panel_ImportError));
  EXPECT_TRUE(log_.ContainsFragment("Photo picker: no desktop file chooser ("));
  // A variable that was not set is removed again rather than set to an empty string, which other
  // code could tell apart.
  if (before)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(PhotoGalleryTest, ADroppedFileThatIsNoPictureSaysWhyAndStoresNothing) {
  Open(Catalogue(6));
  rt_.Step();
  // The name ends in .png, so only the content can show that this is no picture.
  std::ofstream(dir_ / "notes.png") << "not a picture";
  Drop(dir_ / "notes.png");
  DiamondPhotoGallery* photos = Photos();
  EXPECT_TRUE(IsOpen(photos->panel_ImportError));
  EXPECT_FALSE(IsOpen(photos->panel_Import));
  EXPECT_NE(photos->text_ImportError->text().find("notes.png"), std::string::npos);
  // True means that a panel was open and has been closed, here the error card.
  EXPECT_TRUE(photos->CloseOpenPanel());
  EXPECT_FALSE(IsOpen(photos->panel_ImportError));
  EXPECT_TRUE(DiamondColorUtility::GetAllSavedTexturePaths().empty());
}

TEST_F(PhotoGalleryTest, RemovingAPictureAsksFirstAndTakesItsStateWithIt) {
  const std::string keep = Stored(), gone = Stored();
  DiamondSaveData save;
  // One state each for the picture to be removed, a picture that stays and a catalogue level, so
  // the check at the end shows that only the first is taken.
  save.GetStateFor(gone).AddPixelToOrder({0});
  save.GetStateFor(keep).AddPixelToOrder({1});
  save.GetStateFor("lvl0").AddPixelToOrder({2});
  DiamondData::SaveLevelData(save);
  Open(Catalogue(6));
  rt_.Step();
  DiamondPhotoGallery* photos = Photos();
  photos->AskRemove(gone, nullptr);
  EXPECT_TRUE(IsOpen(photos->panel_Remove));
  EXPECT_EQ(photos->shownIDs().size(), 2u) << "nothing goes before the player confirms";
  photos->ConfirmRemove();
  ASSERT_EQ(photos->shownIDs().size(), 1u);
  EXPECT_EQ(photos->shownIDs()[0], keep);
  // Read back from storage, since the local save object still holds all three states.
  DiamondSaveData after = DiamondData::LoadLevelData();
  std::set<std::string> ids;
  for (const DiamondLevelState& s : after.levelStates) ids.insert(s.levelID);
  EXPECT_EQ(ids, (std::set<std::string>{keep, "lvl0"}));
}

TEST_F(PhotoGalleryTest, APictureRemovedByHandLeavesItsStateAndTheGalleryWhole) {
  const std::string id = Stored();
  DiamondSaveData save;
  save.GetStateFor(id).AddPixelToOrder({0});
  DiamondData::SaveLevelData(save);
  // Deletes the file behind the gallery's back, without ConfirmRemove and before Open, so the
  // gallery meets a state whose picture is gone.
  fs::remove(fs::path(DiamondColorUtility::Folder()) / (id + ".png"));
  Open(Catalogue(6));
  rt_.Step();
  EXPECT_TRUE(Photos()->shownIDs().empty());
  EXPECT_EQ(DiamondData::LoadLevelData().levelStates.size(), 1u) << "the orphaned state is kept";
}

}  // namespace
}  // namespace facet::testing
