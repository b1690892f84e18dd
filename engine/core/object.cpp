#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

// One generation per slot: even while the slot is free, odd while an object holds it. Slots are
// four bytes so that the table stays small next to thousands of tiles.
struct ObjectTable {
  std::vector<uint32_t> generations{0};  // slot 0 stays free so a default ObjectId is never alive
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.generations.size());
    t.generations.push_back(0);
  }
  const uint32_t generation = ++t.generations[index];  // now odd: alive
  id_ = ObjectId{index, generation};
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = Table();
  ++t.generations[id_.index];  // now even: free
  t.freeSlots.push_back(id_.index);
  --t.live;
}

bool Object::IsAlive(ObjectId id) {
  const ObjectTable& t = Table();
  return id.index != 0 && id.index < t.generations.size() && t.generations[id.index] == id.generation;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
