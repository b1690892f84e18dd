#pragma once
// The sound device on OpenAL Soft.
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

/// Opens the default OpenAL device. Without one, logs one warning and returns null (silence).
std::unique_ptr<AudioDevice> CreateOpenAlDevice();

}  // namespace engine
