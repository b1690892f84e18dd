#include "game/level/canvas_palette.h"

#include <deque>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace facet {
namespace {

struct SymbolTable {
  std::deque<char> free;
  std::unordered_map<engine::Color, char> byColor;
};

SymbolTable& Symbols() {
  static SymbolTable table;
  return table;
}

std::unordered_map<engine::Color, engine::MaterialPtr>& Materials() {
  static std::unordered_map<engine::Color, engine::MaterialPtr> materials;
  return materials;
}

void RefillSymbols(SymbolTable& t) {
  t.free.clear();
  for (const char* c = CanvasPalette::kSymbols; *c; ++c) t.free.push_back(*c);
}

}  // namespace

void CanvasPalette::Build(const engine::Picture& picture) {
  colors_.clear();
  entries_.clear();
  for (engine::Color c : picture.GetPixels()) {
    c.a = 1.0f;
    auto [it, added] = entries_.try_emplace(c);
    if (added) {
      it->second.index = static_cast<int>(colors_.size());
      colors_.push_back(c);
    }
    ++it->second.count;
  }
}

int CanvasPalette::IndexOf(const engine::Color& c) const {
  auto it = entries_.find(c);
  return it == entries_.end() ? -1 : it->second.index;
}

int CanvasPalette::Count(const engine::Color& c) const {
  auto it = entries_.find(c);
  return it == entries_.end() ? 0 : it->second.count;
}

const int* CanvasPalette::Decrement(const engine::Color& c) {
  auto it = entries_.find(c);
  if (it == entries_.end()) return nullptr;
  --it->second.count;
  return &it->second.count;
}

long long CanvasPalette::Remaining() const {
  long long left = 0;
  for (const auto& [c, e] : entries_) left += e.count;
  return left;
}

const engine::Template& CanvasPalette::DiamondFor(const engine::Color& c) {
  static const engine::Template kNone;
  if (diamondModels.empty()) {
    engine::log::Error("The HUD has no diamond models");
    return kNone;
  }
  auto it = modelOf_.find(c);
  if (it == modelOf_.end())
    it = modelOf_.emplace(c, engine::Rand().Range(0, static_cast<int>(diamondModels.size()))).first;
  return diamondModels[it->second];
}

char CanvasPalette::SymbolOf(const engine::Color& c) {
  SymbolTable& t = Symbols();
  if (t.free.empty()) RefillSymbols(t);
  auto it = t.byColor.find(c);
  if (it == t.byColor.end()) {
    it = t.byColor.emplace(c, t.free.front()).first;
    t.free.pop_front();
  }
  return it->second;
}

void CanvasPalette::ResetSymbols() {
  SymbolTable& t = Symbols();
  t.byColor.clear();
  RefillSymbols(t);
}

engine::MaterialPtr CanvasPalette::MaterialFor(const engine::Color& c, const engine::MaterialPtr& base) {
  auto& cache = Materials();
  auto it = cache.find(c);
  if (it == cache.end()) {
    engine::MaterialPtr m = base ? base->Clone() : engine::Material::Create(engine::ShaderKind::Lit, "diamond");
    m->SetEnableInstancing(true);
    m->SetColor(c);
    m->SetColor("_EmissionColor", c * 0.2f);
    it = cache.emplace(c, std::move(m)).first;
  }
  return it->second;
}

void CanvasPalette::ClearMaterials() { Materials().clear(); }

size_t CanvasPalette::MaterialCount() { return Materials().size(); }

}  // namespace facet
