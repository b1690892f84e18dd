#pragma once
// The language texts are set in (a tag such as "de", "ja" or "pt-BR"; empty when unknown). It
// picks the faces and the shaping of every text; changing it marks the interface's layout dirty.
#include <string>

namespace engine {

class TextLanguage {
 public:
  static void Set(std::string language);
  static const std::string& Get();
};

}  // namespace engine
