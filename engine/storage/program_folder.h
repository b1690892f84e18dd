#pragma once
// Where the running program's file lies, so that an installed game finds its files beside it.
#include <filesystem>

namespace engine {

/// The folder holding the running executable (read from /proc/self/exe, symbolic links resolved);
/// empty when it cannot be read.
std::filesystem::path ProgramFolder();

}  // namespace engine
