/*
 * Builds the photo capture screen in code: a small 3D row (the live square and the drill board) in
 * front of the camera, and a canvas over it with the large live picture, the strip, the buttons
 * and the messages. The builder makes the objects and hands them to components that run the
 * screen: DiamondCapture gets the board to fill, CaptureLayout the pieces to arrange,
 * CaptureScreen the controls. The 3D row therefore comes first, then the canvas, then the
 * components that refer to both.
 */
#include "game/scenes/capture_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/i18n/translate.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/capture_autoplay.h"
#include "game/content/capture_look.h"
#include "game/content/gallery_art.h"
#include "game/gallery/photo_picker_request.h"
#include "game/photo/capture_layout.h"
#include "game/photo/capture_screen.h"
#include "game/photo/diamond_capture.h"
#include "game/scenes/scene_ui.h"
#include "game/scenes/scenes.h"
#include "game/services/diamond_banner_manager.h"

namespace facet {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace scene_ui;
namespace art = gallery_art;

// ---- designer values ----
/// Side of the reduced picture (and the camera size asked for).
constexpr int kCaptureSize = 48;
const Color kBackdrop{0.13f, 0.10f, 0.17f, 1.0f};
const Color kPanel{1.0f, 1.0f, 1.0f, 0.08f};
const Color kLabel{0.93f, 0.90f, 0.96f, 1.0f};
constexpr float kFieldOfView = 40.0f;
/// The 3D row under the live picture: the live square on the left, the drill board on the right,
/// at this distance in front of the camera and this height below its axis.
constexpr float kBoardDistance = 10.0f;
constexpr float kRowHeight = -0.8f;
constexpr float kLiveSide = 1.25f;
constexpr float kBoardSide = 2.45f;
constexpr float kRowGap = 0.22f;

// A square mesh of the given side under `parent`; the position is relative to that parent, so the
// row moves as one with the capture object.
engine::GameObject* Quad(const std::string& name, engine::Transform* parent, Vec3 position, float side,
                         engine::MaterialPtr material) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(Vec2(side)), std::move(material));
  return o;
}

// A centred label in the kLabel colour between two anchors. With the same height in `min` and
// `max` the box has no height of its own, and the caller gives it one through the offsets, as the
// title and the strip's count do.
engine::Text* Caption(engine::Transform* parent, const std::string& name, const std::string& text, Vec2 min, Vec2 max,
                      float size, bool bold) {
  return AddText(Box(name, parent, min, max), text, size, kLabel, engine::TextAnchor::MiddleCenter, bold);
}

}  // namespace

void BuildCaptureScene(engine::Scene&) {
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = kFieldOfView;
  camera->backgroundColor = kBackdrop;
  engine::GameObject* lightObject = engine::GameObject::Create("Directional Light");
  auto* light = lightObject->AddComponent<engine::Light>(engine::LightType::Directional);
  light->intensity = 1.05f;
  // Aims the light to the right, down and away from the camera, so that it falls on the faces the
  // camera sees.
  lightObject->transform().LookAt(Vec3(0.45f, -0.55f, 1.0f));

  // The capture: the live square is the first mesh under it, the drill board its target.
  const float rowWidth = kLiveSide + kRowGap + kBoardSide;
  // The row is centred on the capture object: 1.25 + 0.22 + 2.45 = 3.92 wide, which puts the live
  // square's centre at -1.96 + 0.625 = -1.335 and the board's at 1.96 - 1.225 = 0.735. Between
  // their edges, -0.71 and -0.49, lies the gap of 0.22.
  const float liveX = -rowWidth * 0.5f + kLiveSide * 0.5f;
  const float boardX = rowWidth * 0.5f - kBoardSide * 0.5f;
  engine::GameObject* captureObject = engine::GameObject::Create("Capture");
  captureObject->transform().SetPosition(Vec3(0.0f, kRowHeight, kBoardDistance));
  // Top-aligned with the board, under its caption.
  engine::GameObject* liveQuad = Quad("Live Picture", &captureObject->transform(), Vec3(liveX, (kBoardSide - kLiveSide) * 0.5f, 0.0f), kLiveSide,
       capture_look::LiveMaterial());
  engine::GameObject* board = engine::GameObject::Create("Drill Board", &captureObject->transform());
  board->transform().SetLocalPosition(Vec3(boardX, 0.0f, 0.0f));
  // The plate lies 0.02 behind the drills so that the two do not share a plane, and is 5% larger,
  // 2.5725 against 2.45, which leaves a rim of about 0.06 around them.
  Quad("Plate", &board->transform(), Vec3(0.0f, 0.0f, 0.02f), kBoardSide * 1.05f, capture_look::BoardMaterial());
  auto* drills = board->AddComponent<engine::MeshRenderer>(capture_look::DrillBoard(kCaptureSize, kBoardSide),
                                                           capture_look::DrillMaterial());
  auto* capture = captureObject->AddComponent<DiamondCapture>();
  // The same constant made the drill board above, so the picture's pixels and the board's drills
  // agree in number; change both together.
  capture->size = kCaptureSize;
  capture->target = drills;

  engine::CanvasOptions options;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("CaptureCanvas", options);
  engine::Transform* safeArea = canvas->transform().Find("SafeArea");
  // Without a safe area the canvas itself is the parent, so the code below can rely on a parent
  // being there.
  if (!safeArea) safeArea = &canvas->transform();
  // Everything but the flash sits in one panel that the banner manager keeps clear of the banner.
  engine::RectTransform* content = Box("Content", safeArea, Vec2(0.0f), Vec2(1.0f));
  engine::Transform* safe = &content->transform();

  // Header: back button and title.
  engine::Button* back = PillButton("Back", safe, Vec2(0.0f, 1.0f), Vec2(150.0f, -110.0f), Vec2(220.0f, 100.0f),
                                    kSubtle, Tr("Back"));
  // The title's box is the height of its words' line, level with the button.
  engine::RectTransform* title =
      Caption(safe, "Title", Tr("Photo to painting"), Vec2(0.25f, 1.0f), Vec2(0.95f, 1.0f), 64.0f, true)->gameObject().GetComponent<engine::RectTransform>();
  // Both anchors lie on the top edge, so the offsets alone give the height: from 30 to 170 units
  // below it, 140 in all.
  title->SetOffsetMin(Vec2(0.0f, -170.0f));
  title->SetOffsetMax(Vec2(0.0f, -30.0f));

  // The live picture, as large as fits in its frame.
  engine::RectTransform* liveFrame = Box("LiveFrame", safe, Vec2(0.06f, 0.58f), Vec2(0.94f, 0.89f));
  AddImage(liveFrame, art::RoundedCard(), kPanel);
  engine::RectTransform* live = Box("LiveImage", &liveFrame->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(18.0f), Vec2(-18.0f));
  engine::Image* liveImage = AddImage(live, engine::Sprite{}, Color::White());
  auto* fitter = live->gameObject().AddComponent<engine::AspectRatioFitter>();
  fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
  // The shape to start with; the picture is fitted whole into the frame less its margin of 18
  // units.
  fitter->aspectRatio = 4.0f / 3.0f;
  capture->image_UI = liveImage;

  engine::RectTransform* noCamera = Box("NoCamera", &liveFrame->transform(), Vec2(0.0f), Vec2(1.0f));
  AddImage(noCamera, art::RoundedCard(), Color(0.0f, 0.0f, 0.0f, 0.45f));
  // Starts empty and is handed to CaptureScreen below. Its box ends 190 units above the panel's
  // foot, which leaves room for the button.
  engine::Text* noCameraText = AddText(Box("Message", &noCamera->transform(), Vec2(0.06f, 0.0f), Vec2(0.94f, 1.0f), Vec2(0.0f, 190.0f), Vec2(0.0f, -20.0f)), "",
                                       40.0f, kLabel, engine::TextAnchor::MiddleCenter, true);
  engine::Button* photos = PillButton("ChoosePhoto", &noCamera->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 100.0f),
                                      Vec2(460.0f, 110.0f), kAccent, Tr("Choose a photo"));
  // The request is set before the scene change is asked for, so the gallery can find it when it
  // starts. The listener captures nothing and looks the runtime up at the click, so it cannot hold
  // on to an object of this scene.
  photos->onClick.AddListener([] {
    photo_picker_request::Set();
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(CaptureScreen::kGalleryScene);
  });

  // Labels of the 3D row: what the camera sees and the painting it makes.
  engine::Text* liveLabel = Caption(safe, "LiveLabel", Tr("Camera"), Vec2(0.04f, 0.515f), Vec2(0.36f, 0.56f), 38.0f, false);
  engine::Text* boardLabel = Caption(safe, "BoardLabel", Tr("Your painting, in up to 32 colours"), Vec2(0.33f, 0.515f), Vec2(1.0f, 0.56f), 38.0f, false);

  // The strip of stored photos.
  engine::RectTransform* strip = Box("Strip", safe, Vec2(0.04f, 0.155f), Vec2(0.96f, 0.265f));
  AddImage(strip, art::RoundedCard(), kPanel);
  engine::Text* stripText = Caption(&strip->transform(), "Count", "", Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), 34.0f, false);
  // The box is anchored to the strip's top edge, so raising its upper offset by 48 makes a line of
  // text 48 units high standing above the strip.
  stripText->gameObject().GetComponent<engine::RectTransform>()->SetOffsetMax(Vec2(0.0f, 48.0f));
  engine::RectTransform* row = Box("Row", &strip->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(16.0f, 12.0f), Vec2(-16.0f, -12.0f));
  // Cuts off the thumbnails that run past the row's ends, however many are added.
  row->gameObject().AddComponent<engine::RectMask2D>();
  auto* layout = row->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 14.0f;
  // With both sizes left uncontrolled the layout places the children but keeps their own width and
  // height.
  layout->childControlWidth = false;
  layout->childControlHeight = false;
  layout->childAlignment = engine::TextAnchor::MiddleLeft;

  // Bottom bar: the photo library and the shutter.
  const engine::Sprite gem = art::GemIcon();
  engine::Button* library = PillButton("Library", safe, Vec2(0.0f, 0.0f), Vec2(215.0f, 150.0f), Vec2(360.0f, 120.0f),
                                       kVideo, Tr("Photos"), &gem);
  engine::RectTransform* shutterRect = Placed("Shutter", safe, Vec2(0.5f, 0.0f), Vec2(0.5f), Vec2(0.0f, 150.0f), Vec2(190.0f));
  engine::Image* ring = AddImage(shutterRect, art::Disc(), Color::White(), true);
  engine::Image* shutterFace =
      AddImage(Placed("Face", &shutterRect->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(150.0f)), art::Disc(), kAccent);
  auto* shutter = shutterRect->gameObject().AddComponent<engine::Button>();
  // The button tints the outer ring; the coloured face is a separate image that CaptureScreen
  // receives below.
  shutter->targetGraphic = ring;

  // Flash and note over everything.
  engine::Image* flash = AddImage(Box("Flash", &canvas->transform(), Vec2(0.0f), Vec2(1.0f)), engine::Sprite{},
                                  Color(1.0f, 1.0f, 1.0f, 0.0f));
  engine::Text* toast = Caption(safe, "Toast", "", Vec2(0.1f, 0.275f), Vec2(0.9f, 0.33f), 44.0f, true);

  // Laid out for the window's shape: in landscape the row moves right of the live picture.
  auto* shape = canvas->gameObject().AddComponent<CaptureLayout>();
  shape->camera = camera;
  shape->row = &captureObject->transform();
  // Half the plate's side, 2.45 x 1.05 / 2 = 1.28625. The plate is the tallest thing in the row,
  // so it gives the row's half height as well as the board's.
  const float plateHalf = kBoardSide * 1.05f * 0.5f;
  shape->rowHalfSize = Vec2(rowWidth * 0.5f, plateHalf);
  // Local positions, measured from the capture object that the layout receives as `row`; they stay
  // true when the row is moved.
  shape->liveCentre = liveQuad->transform().localPosition();
  shape->liveHalfSide = kLiveSide * 0.5f;
  shape->boardCentre = board->transform().localPosition();
  shape->boardHalfSide = plateHalf;
  shape->liveFrame = liveFrame;
  shape->strip = strip;
  shape->header = {back->gameObject().GetComponent<engine::RectTransform>(), title};
  shape->footer = {shutterRect, library->gameObject().GetComponent<engine::RectTransform>()};
  shape->liveLabel = liveLabel->gameObject().GetComponent<engine::RectTransform>();
  shape->boardLabel = boardLabel->gameObject().GetComponent<engine::RectTransform>();
  // Called once here, after the fields above are filled, so the scene is arranged for the window
  // from the start. A field added to CaptureLayout has to be set before this call.
  shape->Apply();

  auto* screen = canvas->gameObject().AddComponent<CaptureScreen>();
  screen->capture = capture;
  screen->button_Shutter = shutter;
  screen->button_Library = library;
  screen->button_Back = back;
  screen->panel_NoCamera = &noCamera->gameObject();
  screen->text_NoCamera = noCameraText;
  screen->button_Photos = photos;
  screen->image_Live = liveImage;
  screen->object_LivePicture = liveQuad;
  // The board and the two captions go together as one group; the live square is handed over
  // separately, one line up.
  screen->objects_WithPicture = {board, &liveLabel->gameObject(), &boardLabel->gameObject()};
  screen->image_ShutterFace = shutterFace;
  screen->panel_Strip = &strip->gameObject();
  // The inner row, not the strip's panel: children put here are placed by the layout group and cut
  // off by the mask.
  screen->transform_Strip = &row->transform();
  screen->text_Strip = stripText;
  // Hangs from the canvas and not from the safe area, so it covers the window to its edges; it
  // starts with alpha 0 and is invisible until that is raised.
  screen->image_Flash = flash;
  screen->text_Toast = toast;

  canvas->gameObject().AddComponent<DiamondBannerManager>()->canvas_Panels.emplace_back(content);

  if (CurrentLaunchOptions().autoplay) engine::GameObject::Create("CaptureAutoplay")->AddComponent<CaptureAutoplay>();
}

}  // namespace facet
