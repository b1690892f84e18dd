#include "engine/ui/layout_input.h"

namespace engine {
namespace {
std::vector<LayoutInput*>& Live() {
  // Never freed: inputs owned by objects that outlive static destruction still unlist themselves.
  static auto* live = new std::vector<LayoutInput*>;
  return *live;
}
}  // namespace

LayoutInput::LayoutInput() {
  index_ = Live().size();
  Live().push_back(this);
}

LayoutInput::~LayoutInput() {
  std::vector<LayoutInput*>& live = Live();
  // Swap-remove: the last input takes this one's place.
  live[index_] = live.back();
  live[index_]->index_ = index_;
  live.pop_back();
}

uint64_t LayoutInput::FoldedKeys() {
  uint64_t key = 0xcbf29ce484222325ull;
  for (const LayoutInput* input : Live()) key = Mix(key, input->LayoutKey());
  return key;
}

}  // namespace engine
