#include "sceneryscan/kept_airports.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "foundation/log.h"
#include "sceneryscan/scan_log.h"

namespace cvl {
namespace {

// Where the simulator loads a BGL file: its folder's place in the scan, then its path below that folder, package
// name first.
struct LoadOrder {
  std::size_t folder = 0;
  std::filesystem::path below;

  bool operator<(const LoadOrder& other) const { return std::tie(folder, below) < std::tie(other.folder, other.below); }
};

struct KeptFile {
  LoadOrder order;
  std::filesystem::path bglPath;
  std::filesystem::path file;
};

std::mutex keptMutex;
std::vector<std::filesystem::path> scannedFolders;
std::map<std::string, KeptFile> keptFiles;

bool lf_isBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

LoadOrder lf_loadOrder(const std::filesystem::path& bglPath) {
  for (std::size_t index = 0; index < scannedFolders.size(); ++index) {
    if (lf_isBelow(bglPath, scannedFolders[index])) {
      return {index, bglPath.lexically_relative(scannedFolders[index])};
    }
  }
  return {0, bglPath};
}

void lf_logKept(const std::string& code, const std::filesystem::path& kept, const std::filesystem::path& passedOver) {
  lf_scanLog(
      fmt::format("{}: kept the one of {}, loaded after {}", code, gf_pathShown(kept), gf_pathShown(passedOver)));
}

}  // namespace

void lf_beginKeptAirports(const std::vector<std::filesystem::path>& folders) {
  const std::lock_guard lock{keptMutex};
  scannedFolders = folders;
  keptFiles.clear();
}

KeptAirportFile lf_writeKeptAirportFile(const std::string& code, const std::filesystem::path& bglPath,
                                        const std::filesystem::path& file, const std::function<bool()>& write) {
  const std::lock_guard lock{keptMutex};
  KeptFile candidate{lf_loadOrder(bglPath), bglPath, file};
  const auto earlier = keptFiles.find(code);
  if (earlier != keptFiles.end()) {
    if (candidate.order < earlier->second.order) {
      lf_logKept(code, earlier->second.bglPath, bglPath);
      return KeptAirportFile::anotherKept;
    }
    if (earlier->second.bglPath != bglPath) {
      lf_logKept(code, bglPath, earlier->second.bglPath);
    }
    if (earlier->second.file != file) {
      std::error_code ignored;  // a file already gone is as good
      std::filesystem::remove(earlier->second.file, ignored);
    }
    keptFiles.erase(earlier);
  }
  if (!write()) {
    return KeptAirportFile::writeFailed;
  }
  keptFiles.emplace(code, std::move(candidate));
  return KeptAirportFile::written;
}

}  // namespace cvl
