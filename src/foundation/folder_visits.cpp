/*
 * Resolves each folder to its canonical path and admits it only on its first insertion into the
 * set.
 */
#include "foundation/folder_visits.h"

#include <system_error>
#include <utility>

namespace cvl {

bool FolderVisits::enterFirstTime(const std::filesystem::path& folder) {
  std::error_code failure;
  auto real = std::filesystem::canonical(folder, failure);
  return !failure && entered_.insert(std::move(real)).second;
}

}  // namespace cvl
