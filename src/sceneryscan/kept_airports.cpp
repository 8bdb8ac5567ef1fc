#include "sceneryscan/kept_airports.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

#include "foundation/log.h"
#include "sceneryscan/airport_sources_file.h"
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

// The BGL files that gave the airports their files in the last scan, as it recorded them; those of them that this
// scan's walk has not met (yet); and the earlier files that came back after a walk ended early. Worker thread.
AirportSources earlierSources;
std::set<std::string> earlierSourcesNotReached;
AirportSources sourcesTakenBack;
// The airports whose file this scan could not write, with the package it could not write it for: their earlier files
// are as good as any, and a better stand-in than the file of a package loaded before.
std::map<std::string, KeptFile> unwrittenFiles;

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

// Whether the BGL file is still there in a folder whose walk a failure ended early, in a part the walk did not reach.
// A file whose status cannot be read counts as there: the failure may be why the walk ended.
bool lf_awaitsTheWalk(const std::filesystem::path& bglPath, const std::vector<UnfinishedWalk>& unfinished) {
  std::error_code unreadable;
  return std::filesystem::status(bglPath, unreadable).type() != std::filesystem::file_type::not_found &&
         earlierSourcesNotReached.contains(bglPath.native()) &&
         std::ranges::any_of(unfinished, [&](const UnfinishedWalk& walk) { return lf_isBelow(bglPath, walk.folder); });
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
  earlierSources = lf_readAirportSources();
  earlierSourcesNotReached.clear();
  for (const auto& [code, bglPath] : earlierSources) {
    earlierSourcesNotReached.insert(bglPath.native());
  }
  sourcesTakenBack.clear();
  unwrittenFiles.clear();
}

KeptAirportFile lf_writeKeptAirportFile(const std::string& code, const std::filesystem::path& bglPath,
                                        const std::filesystem::path& file, const std::function<bool()>& write) {
  const std::lock_guard lock{keptMutex};
  KeptFile candidate{lf_loadOrder(bglPath), bglPath, file};
  // The earlier scan's file stands in for the one a package loaded later could not be given.
  const auto unwritten = unwrittenFiles.find(code);
  if (unwritten != unwrittenFiles.end() && candidate.order < unwritten->second.order) {
    lf_logKept(code, unwritten->second.bglPath, bglPath);
    return KeptAirportFile::anotherKept;
  }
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
    unwrittenFiles.insert_or_assign(code, std::move(candidate));
    return KeptAirportFile::writeFailed;
  }
  unwrittenFiles.erase(code);
  keptFiles.emplace(code, std::move(candidate));
  return KeptAirportFile::written;
}

void lf_noteBglFileReached(const std::filesystem::path& bglPath) {
  earlierSourcesNotReached.erase(bglPath.native());
}

bool lf_takeEarlierAirportBack(const std::string& code, const std::vector<UnfinishedWalk>& unfinished) {
  const std::lock_guard lock{keptMutex};
  const auto kept = keptFiles.find(code);
  const auto earlier = earlierSources.find(code);
  if (earlier == earlierSources.end()) {
    return kept == keptFiles.end();
  }
  const auto& bglPath = earlier->second;
  if (!unwrittenFiles.contains(code) && !lf_awaitsTheWalk(bglPath, unfinished)) {
    return false;
  }
  if (kept != keptFiles.end()) {
    if (lf_loadOrder(bglPath) < kept->second.order) {
      return false;
    }
    std::error_code ignored;  // a file already gone is as good
    std::filesystem::remove(kept->second.file, ignored);
    keptFiles.erase(kept);
  }
  sourcesTakenBack.insert_or_assign(code, bglPath);
  return true;
}

void lf_recordAirportSources() {
  AirportSources sources = sourcesTakenBack;
  {
    const std::lock_guard lock{keptMutex};
    for (const auto& [code, kept] : keptFiles) {
      sources.try_emplace(code, kept.bglPath);
    }
  }
  lf_writeAirportSources(sources);
}

}  // namespace cvl
