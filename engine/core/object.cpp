#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a default ObjectId is never alive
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
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  id_ = ObjectId{index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  ++slot.generation;
  t.freeSlots.push_back(id_.index);
  --t.live;
}

bool Object::IsAlive(ObjectId id) {
  const ObjectTable& t = Table();
  return id.index != 0 && id.index < t.slots.size() && t.slots[id.index].generation == id.generation &&
         t.slots[id.index].object != nullptr;
}

Object* Object::Find(ObjectId id) { return IsAlive(id) ? Table().slots[id.index].object : nullptr; }

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
