/*
 * Answers from the override when one is set, otherwise from the system's interface list, stopping
 * at the first match. A true result does not prove that a remote host can be reached.
 */
#include "game/services/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace facet {
namespace {
std::optional<bool> g_override;
}

void SetNetworkReachableOverride(std::optional<bool> reachable) { g_override = reachable; }

bool NetworkReachable() {
  if (g_override) return *g_override;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    // getifaddrs may list an interface without an address; such entries do not count.
    if (!a->ifa_addr) continue;
    const unsigned flags = a->ifa_flags;
    reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace facet
