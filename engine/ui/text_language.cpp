/*
 * Holds one process-wide language tag, normalized before it is stored, and requests a new layout
 * when it changes.
 */
#include "engine/ui/text_language.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
std::string& Language() {
  static std::string language;
  return language;
}
}  // namespace

void TextLanguage::Set(std::string language) {
  // Locale names ("pt_BR.UTF-8") become language tags ("pt-BR").
  language = language.substr(0, language.find_first_of(".@"));
  std::replace(language.begin(), language.end(), '_', '-');
  // Compared after normalizing, so "pt_BR" following "pt-BR" changes nothing. Without a Runtime
  // the tag is still stored.
  if (language == Language()) return;
  Language() = std::move(language);
  NoteVisibleChange();
  if (Runtime::Current()) Ui().SetLayoutDirty();
}

const std::string& TextLanguage::Get() { return Language(); }

}  // namespace engine
