#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/driver.h"

namespace engine {

std::unique_ptr<AudioDevice> Driver::CreateAudioDevice() { return nullptr; }
std::unique_ptr<HapticDevice> Driver::CreateHapticDevice() { return nullptr; }

bool NullDriver::Open(Runtime&, std::string*) { return true; }

}  // namespace engine
