/*
 * Wraps std::filesystem calls that report failure through std::error_code and turns each real
 * failure into a thrown filesystem_error, named after the operation. A missing path is returned as
 * an answer: false from exists, or not_found from status.
 */
#include "sceneryscan/file_status.h"

#include <system_error>

#include "foundation/write_rights.h"

namespace cvl {

bool gf_pathExists(const std::filesystem::path& path) {
  std::error_code failure;
  const bool found = std::filesystem::exists(path, failure);
  if (failure) {
    throw std::filesystem::filesystem_error("exists", path, failure);
  }
  return found;
}

std::filesystem::file_status gf_pathStatus(const std::filesystem::path& path) {
  std::error_code failure;
  const auto status = std::filesystem::status(path, failure);
  // A failure whose returned status still reads not_found counts as an answer, not an error.
  if (failure && status.type() != std::filesystem::file_type::not_found) {
    throw std::filesystem::filesystem_error("status", path, failure);
  }
  return status;
}

void gf_createFolder(const std::filesystem::path& folder) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    throw std::filesystem::filesystem_error("create_directory", folder, failure);
  }
}

void gf_requireWritableFolder(const std::filesystem::path& folder) {
  // gf_folderWriteRefusal returns an error code that is false when writing is allowed.
  if (const auto refusal = gf_folderWriteRefusal(folder)) {
    throw std::filesystem::filesystem_error("write", folder, refusal);
  }
}

}  // namespace cvl
