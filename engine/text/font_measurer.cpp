/*
 * Installs a measuring callback over the given library, or clears it when that is null or not
 * ready; the language is read at each call.
 */
#include "engine/text/font_measurer.h"

#include "engine/i18n/translate.h"
#include "engine/text/font_library.h"
#include "engine/ui/graphic.h"

namespace engine {

void MeasureTextsWith(FontLibrary* fonts) {
  if (!fonts || !fonts->ready()) {
    SetTextMeasurer(nullptr);
    return;
  }
  SetTextMeasurer([fonts](std::string_view text, float size, bool bold, float wrap) {
    return fonts->Measure(text, size, bold, wrap, i18n::Language());
  });
}

}  // namespace engine
