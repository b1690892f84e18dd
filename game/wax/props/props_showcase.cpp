/*
 * Drives a screen of four tabs whose buttons, stages and props are handed in from outside, the
 * nail, pictures and ink sheets through factory functions. Start wires the buttons, records how
 * the figure stands, makes the first nail and pose and opens the nail tab; after that, clicks and
 * the events of ShapesMorpher do the work, and Update handles Escape and the pose label. Each prop
 * is replaced rather than reused: the old object or component is destroyed before its successor is
 * made. Objects are held through Refs and tested before use, so a part that was not set is
 * skipped.
 */
#include "game/wax/props/props_showcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "game/flow/return_scene.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/wax/props/picture_frame.h"
#include "game/wax/props/poses.h"
#include "game/wax/props/rag_doll.h"
#include "game/wax/props/shapes_morpher.h"

namespace facet {

namespace {

constexpr float kCheerPopSeconds = 0.45f;
constexpr float kPictureWaitDrop = 2.6f;  // how far below the frame a picture waits to be inserted

void Click() {
  if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
}

// Wires a button to a member function, with the click effect played first. The listener holds a
// Ref instead of a bare pointer, so a click that comes after the showcase is gone does nothing.
template <class F>
void OnClick(const engine::Ref<engine::Button>& button, PropsShowcase* self, F action) {
  if (engine::Button* b = button.Get()) {
    engine::Ref<PropsShowcase> ref(self);
    b->onClick.AddListener([ref, action] {
      if (PropsShowcase* s = ref.Get()) {
        Click();
        (s->*action)();
      }
    });
  }
}

}  // namespace

// Both events belong to the class, not to one nail, and the listeners capture a bare this. The ids
// are kept so that OnDisable can take them off again.
void PropsShowcase::OnEnable() {
  progressListener_ = ShapesMorpher::ProgressChanged.AddListener([this](float p) { OnProgress(p); });
  finishedListener_ = ShapesMorpher::Finished.AddListener([this](ShapesMorpher& m) { OnFinished(m); });
}

void PropsShowcase::OnDisable() {
  ShapesMorpher::ProgressChanged.RemoveListener(progressListener_);
  ShapesMorpher::Finished.RemoveListener(finishedListener_);
}

void PropsShowcase::Start() {
  for (int i = 0; i < kTabCount; ++i) {
    if (engine::Button* b = tabs[i].button.Get()) {
      engine::Ref<PropsShowcase> ref(this);
      const Tab tab = static_cast<Tab>(i);
      b->onClick.AddListener([ref, tab] {
        if (PropsShowcase* s = ref.Get()) {
          if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Tab_Selected);
          s->ShowTab(tab);
        }
      });
    }
  }
  OnClick(button_Back, this, &PropsShowcase::Back);
  OnClick(button_Again, this, &PropsShowcase::ResetNail);
  OnClick(button_Insert, this, &PropsShowcase::InsertNext);
  OnClick(button_Snap, this, &PropsShowcase::SnapNext);
  OnClick(button_NewInk, this, &PropsShowcase::NewInk);
  OnClick(button_NewPose, this, &PropsShowcase::NewPose);
  OnClick(button_RagDoll, this, &PropsShowcase::StartRagDoll);
  // Recorded before NewPose below, which already puts the bones back to these values. Local
  // placements do not depend on the order in which parents and children are restored.
  for (const RagDoll::Limb& limb : figureLimbs) {
    if (engine::Transform* bone = limb.bone.Get()) figureRest_.push_back({bone, bone->localPosition(), bone->localRotation()});
  }
  ResetNail();
  NewPose();
  ShowTab(Tab::Nail);
}

void PropsShowcase::Update() {
  if (engine::GetInput().GetKeyDown(engine::Key::Escape)) Back();
  if (current_ == Tab::Pose) {
    engine::GameObject* body = figure.Get();
    engine::Text* label = text_Pose.Get();
    if (body && label) {
      const auto* pose = body->GetComponent<poses>();
      const auto* doll = body->GetComponent<RagDoll>();
      std::string text =
          pose ? engine::i18n::Fill(Tr("Pose {number}: tap Rag doll to let it fall"), {{"number", std::to_string(pose->pose)}})
               : "";
      // A rag doll's state takes precedence over the pose number: first the wait before it goes
      // limp, then the fall, then rest.
      if (doll) text = !doll->stopped() ? Tr("Going limp...") : doll->resting() ? Tr("Flat out! Tap New pose") : Tr("Falling!");
      label->SetText(text);
    }
  }
}

void PropsShowcase::ShowTab(Tab tab) {
  current_ = tab;
  for (int i = 0; i < kTabCount; ++i) {
    const bool on = i == static_cast<int>(tab);
    if (engine::GameObject* stage = tabs[i].stage.Get()) stage->SetActive(on);
    if (engine::GameObject* panel = tabs[i].panel.Get()) panel->SetActive(on);
    if (engine::Image* image = tabs[i].buttonImage.Get()) image->SetColor(on ? tabOnColor : tabOffColor);
  }
  if (engine::Text* title = text_Title.Get()) title->SetText(tabs[static_cast<int>(tab)].title);
  // Runs after the loop above has switched the ink stage on, and moves on to the next palette at
  // each visit.
  if (tab == Tab::Ink) NewInk();
  engine::log::Info("Props: showing " + tabs[static_cast<int>(tab)].title);
}

// Also used by Start for the first nail. The progress is set to 0 here directly, so the ring and
// label are right before the new nail reports anything; without a stage or factory nail_ stays
// null.
void PropsShowcase::ResetNail() {
  if (ShapesMorpher* old = nail_.Get()) engine::GameObject::Destroy(&old->gameObject());
  engine::GameObject* stage = tabs[static_cast<int>(Tab::Nail)].stage.Get();
  nail_ = stage && makeNail ? makeNail(&stage->transform()) : nullptr;
  OnProgress(0.0f);
  if (engine::Text* cheer = text_Cheer.Get()) cheer->gameObject().SetActive(false);
  if (engine::GameObject* hint = object_NailHint.Get()) hint->SetActive(true);
  if (engine::Button* again = button_Again.Get()) again->gameObject().SetActive(false);
}

void PropsShowcase::OnProgress(float progress) {
  if (engine::Image* ring = image_Progress.Get()) ring->SetFillAmount(progress);
  // Rounds down, so 0.999 still reads 99%. The small addition makes up for float error: a product
  // of 28.99995 reads 29%, not 28%.
  if (engine::Text* label = text_Progress.Get())
    label->SetText(std::to_string(static_cast<int>(std::floor(progress * 100.0f + 1e-4f))) + "%");
}

void PropsShowcase::OnFinished(ShapesMorpher& morpher) {
  // Another morpher can raise the same event; only the nail on this screen earns the cheer.
  if (&morpher != nail_.Get()) return;
  engine::log::Info("Props: the nail is finished");
  if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Celebration);
  if (engine::ParticleBurst* burst = particles_Cheer.Get()) burst->Play();
  if (engine::GameObject* hint = object_NailHint.Get()) hint->SetActive(false);
  if (engine::Button* again = button_Again.Get()) again->gameObject().SetActive(true);
  if (engine::Text* cheer = text_Cheer.Get()) {
    cheer->gameObject().SetActive(true);
    engine::Transform* t = &cheer->transform();
    t->SetLocalScale(engine::Vec3(0.2f));
    // A nail finished soon after the last one could find the earlier tween still running, and two
    // tweens would then drive one scale.
    cheerTween_.Kill();
    cheerTween_ = engine::Tweens().Scale(t, 1.0f, kCheerPopSeconds).SetEase(engine::EaseType::OutBounce);
  }
}

// Puts the next picture on the stage in place of the last, starting over after the final one: with
// three pictures the calls show 0, 1, 2, 0. `size` is written only when a picture is returned;
// 1600 by 1200 pixels gives (1, 0.75).
engine::Transform* PropsShowcase::NextPicture(engine::Vec2* size) {
  if (pictures.empty() || !makePicture) return nullptr;
  engine::GameObject* stage = tabs[static_cast<int>(Tab::Frame)].stage.Get();
  if (!stage) return nullptr;
  const engine::PicturePtr& picture = pictures[nextPicture_ % pictures.size()];
  ++nextPicture_;
  if (engine::GameObject* old = shownPicture_.Get()) engine::GameObject::Destroy(old);
  engine::Transform* placed = makePicture(picture, &stage->transform());
  shownPicture_ = &placed->gameObject();
  // Sizes in the picture's proportions, its longer side 1: the picture object's own scale.
  const float w = static_cast<float>(std::max(picture->Width(), 1)), h = static_cast<float>(std::max(picture->Height(), 1));
  *size = engine::Vec2(w, h) / std::max(w, h);
  // The counter has already moved on, so the picture just placed is one behind it.
  const size_t index = static_cast<size_t>(nextPicture_ - 1) % pictures.size();
  const bool named = index < pictureNames.size() && !pictureNames[index].empty();
  if (engine::Text* label = text_Picture.Get()) label->SetText(named ? pictureNames[index] : Tr("My picture"));
  // The frame stands upright again for each new picture; the fit turns it for a tall one.
  if (PictureFrame* f = pictureFrame.Get()) {
    if (engine::Transform* body = f->frame.Get()) body->SetLocalRotation(engine::QuatIdentity());
  }
  ++picturesShown_;
  return placed;
}

void PropsShowcase::InsertNext() {
  PictureFrame* f = pictureFrame.Get();
  engine::Vec2 size;
  engine::Transform* picture = f ? NextPicture(&size) : nullptr;
  if (!picture) return;
  // The glide starts from wherever the picture is, so this placement and tilt must be set before
  // InsertPicture.
  picture->SetPosition(f->transform().position() + engine::Vec3(0.0f, -kPictureWaitDrop, -0.4f));
  picture->SetRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.0f, 0.0f, -18.0f)));
  engine::log::Info("Props: inserting " + picture->gameObject().name);
  f->InsertPicture(size, picture);
}

// Needs no waiting place, because SnapPicture sets position and rotation outright.
void PropsShowcase::SnapNext() {
  PictureFrame* f = pictureFrame.Get();
  engine::Vec2 size;
  engine::Transform* picture = f ? NextPicture(&size) : nullptr;
  if (!picture) return;
  engine::log::Info("Props: snapping " + picture->gameObject().name);
  f->SnapPicture(size, picture);
}

void PropsShowcase::NewInk() {
  if (engine::GameObject* old = ink_.Get()) engine::GameObject::Destroy(old);
  engine::GameObject* stage = tabs[static_cast<int>(Tab::Ink)].stage.Get();
  if (!stage || !makeInk) return;
  // makeInk returns nothing, so the new sheet is recognised as the last child once the count has
  // grown. Counting after the old sheet is destroyed keeps its removal from hiding the newcomer.
  const size_t before = stage->transform().children().size();
  static const std::vector<engine::Color> kNoPalette;
  const std::vector<engine::Color>& palette =
      inkPalettes.empty() ? kNoPalette : inkPalettes[nextPalette_++ % inkPalettes.size()];
  makeInk(&stage->transform(), palette);
  const auto& children = stage->transform().children();
  if (children.size() > before) ink_ = &children.back()->gameObject();
}

void PropsShowcase::StandFigureUp() {
  for (const RestPose& rest : figureRest_) {
    if (engine::Transform* bone = rest.bone.Get()) {
      bone->SetLocalPosition(rest.position);
      bone->SetLocalRotation(rest.rotation);
    }
  }
}

void PropsShowcase::NewPose() {
  engine::GameObject* body = figure.Get();
  if (!body) return;
  if (auto* doll = body->GetComponent<RagDoll>()) {
    // Switched off before the figure is stood up, so that its Update cannot move the bones again
    // afterwards.
    doll->SetEnabled(false);
    engine::GameObject::Destroy(doll);
  }
  StandFigureUp();
  if (auto* pose = body->GetComponent<poses>()) engine::GameObject::Destroy(pose);
  if (auto* animator = body->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  // A pose is picked when the component starts, so a new pose takes a new component. Its number is
  // left at 0, which means a random one, and the animator that receives it has been switched on
  // above.
  body->AddComponent<poses>();
}

void PropsShowcase::StartRagDoll() {
  engine::GameObject* body = figure.Get();
  if (!body) return;
  if (auto* doll = body->GetComponent<RagDoll>()) {
    // A figure lying on the floor stands up again before it falls anew.
    doll->SetEnabled(false);
    // A doll that has not gone limp yet has not moved the bones, so there is nothing to put back.
    if (doll->stopped()) StandFigureUp();
    engine::GameObject::Destroy(doll);
  }
  // Going limp switches the animator off; the figure needs it again while the new doll waits to
  // fall.
  if (auto* animator = body->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  auto* doll = body->AddComponent<RagDoll>();
  // Setting these after the component is added is early enough, since the doll reads them only
  // when it goes limp, after its delay.
  doll->limbs = figureLimbs;
  doll->floorY = floorY;
}

void PropsShowcase::Back() {
  // Escape and the button can both arrive before the scene changes; the flag lets only the first
  // one load.
  if (leaving_) return;
  leaving_ = true;
  engine::log::Info("Props: back to scene " + std::to_string(ReturnScene()));
  LoadReturnScene();
}

}  // namespace facet
