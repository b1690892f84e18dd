#include "game/flow/diamond_game_manager.h"

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_tool.h"

namespace facet {

std::string_view EnumName(DiamondGameState state) {
  switch (state) {
    case DiamondGameState::None: return "None";
    case DiamondGameState::Select_Section: return "Select_Section";
    case DiamondGameState::Peel_Section: return "Peel_Section";
    case DiamondGameState::Paint_Section: return "Paint_Section";
    case DiamondGameState::Celebration: return "Celebration";
  }
  return "Unknown";
}

DiamondGameManager::DiamondGameManager()
    : gameState_(std::make_unique<StateMachine<DiamondGameState>>(
          [this](DiamondGameState s) { HandleBeginState(s); }, [this](DiamondGameState s) { HandleEndState(s); },
          true)) {}

DiamondGameManager::~DiamondGameManager() = default;

DiamondTexture* DiamondGameManager::Texture() {
  if (!texture_) texture_ = engine::FindFirstObjectOfType<DiamondTexture>();
  return texture_.Get();
}

DiamondTool* DiamondGameManager::Tool() {
  if (!tool_) tool_ = engine::FindFirstObjectOfType<DiamondTool>(true);
  return tool_.Get();
}

DiamondGameState DiamondGameManager::GetGameState() const { return gameState_->GetState(); }

void DiamondGameManager::SetState(DiamondGameState state) { gameState_->SetState(state); }

void DiamondGameManager::SetCurrentSection(DiamondSection* section) {
  if (DiamondTexture* canvas = Texture()) canvas->SetCurrentSection(section);
}

void DiamondGameManager::SaveData() { DiamondData::SaveLevelData(saveData); }

void DiamondGameManager::OnEnable() {
  saveData = DiamondSaveData();
  if (engine::Runtime::Current()) engine::Tweens().KillAll();
  DiamondTile::InitSymbols();
}

void DiamondGameManager::OnDisable() {
  if (engine::Runtime::Current()) engine::Tweens().KillAll();
  DiamondTile::ClearMaterials();
}

void DiamondGameManager::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void DiamondGameManager::OnApplicationQuit() { SaveData(); }

void DiamondGameManager::HandleBeginState(DiamondGameState state) {
  engine::log::Info("Begin state: " + std::string(EnumName(state)));
  DiamondTexture* canvas = Texture();
  switch (state) {
    case DiamondGameState::Select_Section:
      HandleSelectSectionEvent();
      break;
    case DiamondGameState::Peel_Section:
      for (DiamondSection* s : engine::FindObjectsOfType<DiamondSection>()) s->StopHighlight();
      break;
    case DiamondGameState::Paint_Section:
      if (GetGameState() == DiamondGameState::Paint_Section && canvas)
        if (DiamondSection* current = canvas->GetCurrentSection())
          if (DiamondUI* hud = DiamondUI::Instance()) current->SetHighlight(hud->CurrentColor());
      break;
    case DiamondGameState::Celebration:
    case DiamondGameState::None:
      break;
  }
}

void DiamondGameManager::HandleEndState(DiamondGameState) {}

void DiamondGameManager::HandleSelectSectionEvent() {
  DiamondTexture* canvas = Texture();
  if (canvas && !canvas->IsCompleted())
    if (DiamondSection* first = canvas->GetFirstSection()) first->StartHighlight();
}

}  // namespace facet
