#pragma once
// The command-line converter: reduces a picture file as the capture reduces a camera frame
// (the largest centred square, point-sampled to N x N, at most 32 colours) and writes the result
// as an 8-bit RGBA PNG file.
#include <ostream>
#include <string>

namespace facet {

/// Reduces the PNG file `input` to `size` x `size` pixels into the PNG file `output`. Returns the
/// exit status: 0 when written; 2, with a message on `err` and nothing written, when the input is
/// missing, not a picture or smaller than `size` on its shorter side, or `size` is not 1 to 256;
/// 1 when the output cannot be written. A line on `out` tells what was written.
int RunReduce(const std::string& input, int size, const std::string& output, std::ostream& out, std::ostream& err);

}  // namespace facet
