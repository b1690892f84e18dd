#include "game/content/catalogue_preload.h"

#include <future>
#include <map>
#include <mutex>
#include <system_error>

namespace facet {
namespace {

struct Preloads {
  std::mutex mutex;
  std::map<std::filesystem::path, std::future<CatalogueLoadResult>> loading;
};

// Built at the first read ahead, so it goes before the log at exit; its futures wait for their
// threads, so a run that ends early never leaves one reading.
Preloads& State() {
  static Preloads state;
  return state;
}

}  // namespace

void PreloadCatalogue(const std::filesystem::path& folder) {
  Preloads& s = State();
  std::lock_guard lock(s.mutex);
  if (s.loading.count(folder)) return;
  try {
    s.loading.emplace(folder, std::async(std::launch::async, [folder] { return LoadCatalogue(folder); }));
  } catch (const std::system_error&) {
    // No thread to spare: the start-up scene reads the catalogue itself.
  }
}

CatalogueLoadResult TakeCatalogue(const std::filesystem::path& folder) {
  std::future<CatalogueLoadResult> ahead;
  {
    Preloads& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.loading.find(folder);
    if (it != s.loading.end()) {
      ahead = std::move(it->second);
      s.loading.erase(it);
    }
  }
  return ahead.valid() ? ahead.get() : LoadCatalogue(folder);
}

}  // namespace facet
