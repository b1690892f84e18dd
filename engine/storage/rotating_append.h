#pragma once
// Appending lines to a file that is kept to a size: when a line would take the file past its
// limit, the file becomes "<name>.1.<ext>" (replacing the one kept before) and a new one starts,
// as the log does. New files are readable by their owner only.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace engine {

/// Appends `text` to `path`, first moving the file aside when `text` would take it past
/// `maxBytes`. False when the file cannot be written.
bool AppendRotating(const std::filesystem::path& path, std::string_view text, size_t maxBytes);

/// The name the file takes when it is moved aside: "a/analytics.jsonl" -> "a/analytics.1.jsonl".
std::filesystem::path RotatedName(const std::filesystem::path& path);

}  // namespace engine
