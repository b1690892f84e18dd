// Remote values: the fetch that delivers the configured values after its delay (or never).
#include "game/services/vexa.h"

#include "engine/core/log.h"

namespace facet {

void VexaManager::AdvanceFetch(float dt) {
  // Cleared before raising, so the event fires once per request, and ahead of a fetch that
  // completes in this same call.
  if (providerReadyPending_) {
    providerReadyPending_ = false;
    onRemoteValueProviderReady.Raise(true);
  }
  // A negative delay keeps the timer from ever finishing the fetch; CompleteRemoteFetch still can.
  if (!fetchComplete_ && config_.fetchDelay >= 0.0f) {
    fetchTimer_ += dt;
    if (fetchTimer_ >= config_.fetchDelay) FinishFetch(fetchSucceeds_);
  }
}

// The first result is final. A failure leaves values_ as it was, and listeners are told last so
// they read the new values.
void VexaManager::FinishFetch(bool success) {
  if (fetchComplete_) return;
  fetchComplete_ = true;
  if (success) values_ = pendingValues_;
  engine::log::Info(std::string("Vexa: remote fetch ") + (success ? "completed" : "failed") + " with " +
                    std::to_string(values_.size()) + " values");
  onRemoteFetchCompleted.Raise(success);
}

void VexaManager::CompleteRemoteFetch(bool success) { FinishFetch(success); }

// A missing key and a key with an empty value look the same to the caller.
std::string VexaManager::GetStringValue(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace facet
