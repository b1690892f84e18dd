/*
 * Counts the tiles left per colour of a picture and gives colours their models, symbols and
 * materials. Build must run first: it fills the entries that the count methods read and the seed
 * that DiamondFor mixes with a colour. Models are picked on first request and remembered per
 * palette. Symbols and materials live in function-local statics instead, so they are shared
 * between palettes and last until ResetSymbols or ClearMaterials.
 */
#include "game/level/canvas_palette.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/log.h"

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

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Fnv(uint64_t h, uint8_t byte) { return (h ^ byte) * kFnvPrime; }

// Clamping first keeps the result within a byte: 0.5 becomes 128, and 1.2 becomes 255 rather than
// wrapping.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

uint64_t SeedOf(const std::string& levelId) {
  uint64_t h = kFnvOffset;
  for (const char ch : levelId) h = Fnv(h, static_cast<uint8_t>(ch));
  return h;
}

// Depends on nothing but its arguments, so the choice does not vary with the order in which
// colours are requested. Colours that round to the same three bytes share a model. The count must
// not be zero, because of the modulo; both callers check that first.
size_t PickModel(uint64_t seed, const engine::Color& c, size_t models) {
  uint64_t h = seed;
  for (const float v : {c.r, c.g, c.b}) h = Fnv(h, Channel(v));
  // The low bits of FNV-1a depend weakly on the last bytes: fold the high bits in.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<size_t>(h % models);
}

}  // namespace

size_t ModelIndexFor(const std::string& levelId, const engine::Color& c, size_t models) {
  return models == 0 ? 0 : PickModel(SeedOf(levelId), c, models);
}

void CanvasPalette::Build(const engine::Picture& picture) {
  shapeSeed_ = SeedOf(picture.name);
  modelOf_.clear();
  colors_.clear();
  entries_.clear();
  for (engine::Color c : picture.GetPixels()) {
    c.a = 1.0f;
    auto [it, added] = entries_.try_emplace(c);
    if (added) {
      // The size before the push is the position the colour is about to take. Pixels A, B, A give
      // A index 0 and count 2, B index 1 and count 1.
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

// The pointer leads to the live count, so later decrements show through it, and the next Build
// invalidates it.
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
  // What is remembered is an index into diamondModels as it stood at the first request; after
  // changing that list, call ForgetDiamondChoices or Build so that no old index is used.
  auto it = modelOf_.find(c);
  if (it == modelOf_.end())
    it = modelOf_.emplace(c, PickModel(shapeSeed_, c, diamondModels.size())).first;
  return diamondModels[it->second];
}

char CanvasPalette::SymbolOf(const engine::Color& c) {
  SymbolTable& t = Symbols();
  // Fills the table on first use and again once the 26 symbols are handed out, so the 27th colour
  // gets "1" like the first. Colours that already have a symbol keep it.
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
    // Works on a clone so that the colour set below does not reach the requester's base; without a
    // base, a plain lit material stands in.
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
