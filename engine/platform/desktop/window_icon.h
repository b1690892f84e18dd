#pragma once
// The window's icon, from a PNG picture (the same artwork as the installed menu icon).
#include <filesystem>

struct SDL_Window;

namespace engine {

/// Sets the PNG at `path` as the icon of `window`. A picture that cannot be read leaves the
/// window without one and logs a warning; nothing else depends on it.
void SetWindowIconFromPng(SDL_Window* window, const std::filesystem::path& path);

}  // namespace engine
