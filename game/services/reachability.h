#pragma once
// Whether the machine has any network reachability: a network interface other than loopback that
// is up and running with an address.
#include <optional>

namespace facet {

bool NetworkReachable();
/// Replaces the answer (tests, the debug controls); nullopt goes back to asking the system.
void SetNetworkReachableOverride(std::optional<bool> reachable);

}  // namespace facet
