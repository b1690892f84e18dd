#pragma once
// Where a line of text may break. Words of scripts that space their words never break inside;
// Japanese and Chinese text may break between any two characters, except that a line never starts
// with closing punctuation, a small kana or a prolonged sound mark, and never ends with an opening
// bracket. Closing punctuation also stays on the line of the word before it in every script.
#include <cstdint>
#include <vector>

namespace engine {

/// For each code point of a paragraph, whether a line may begin at it (the first is always false).
/// Spaces stay at the end of the line before the break.
std::vector<bool> LineBreakOpportunities(const std::vector<uint32_t>& codepoints);

/// Spaces that a line may end with and that take no width there.
bool IsBreakingSpace(uint32_t codepoint);

}  // namespace engine
