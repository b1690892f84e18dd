/*
 * Asks the kernel, through the /proc/self/exe link, which file is running and drops the filename.
 */
#include "engine/storage/program_folder.h"

#include <system_error>

namespace engine {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace engine
