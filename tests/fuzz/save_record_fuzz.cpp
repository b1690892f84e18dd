// Fuzzes the saved-progress reader with arbitrary text. Besides not crashing, every record it
// accepts must write back to a text that reads to the same record, and the rules that walk a
// stored state (ContainsPixel, ValidateLevelState) must cope with whatever values it holds.
//
//   save_record_fuzz -dict=tests/fuzz/save_record.dict tests/fuzz/corpus/save_record
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/image/picture.h"
#include "game/level/diamond_level_manager.h"
#include "game/level/diamond_save_data.h"

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "save_record_fuzz: %s\n", what);
  std::abort();
}

const facet::DiamondLevel& TestLevel() {
  static const facet::DiamondLevel level = [] {
    auto picture = std::make_shared<engine::Picture>(8, 6);
    picture->name = "fuzz";
    return facet::DiamondLevel{picture, false};
  }();
  return level;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<facet::DiamondSaveData> record = facet::DiamondSaveData::FromSaveString(text, &error);
  if (!record) {
    if (error.empty()) Die("refused a text without a reason");
    return 0;
  }
  const std::string written = record->ToSaveString();
  std::optional<facet::DiamondSaveData> again = facet::DiamondSaveData::FromSaveString(written, &error);
  if (!again) Die("refused its own output");
  if (again->ToSaveString() != written) Die("round trip changed the text");

  for (facet::DiamondLevelState& state : record->levelStates) {
    for (int p : state.GetAllPixels()) {
      if (!state.ContainsPixel(p)) Die("ContainsPixel missed a placed pixel");
    }
    facet::DiamondLevelManager::ValidateLevelState(state, TestLevel());
  }
  return 0;
}
