/*
 * Reads a package's manifest.json to learn the title, manufacturer and creator for a BGL file.
 * When the path has a Community component, gf_searchManifest looks only in the package folder
 * right below it. Otherwise it climbs from the BGL file's folder towards the root and uses the
 * first manifest that parses. Each manifest found is written to the scan log, and an exception
 * during the search ends it with no result.
 */
#include "sceneryscan/manifests.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "foundation/constants.h"
#include "foundation/log.h"
#include "foundation/text_files.h"
#include "sceneryscan/file_status.h"
#include "sceneryscan/scan_log.h"

namespace cvl {
namespace {

const std::filesystem::path manifestName{"manifest.json"};

// Paths this short cannot hold a package below a Community folder.
constexpr std::size_t shortestCommunityPath = 8;

// Missing keys and non-string values both read as empty, so a manifest with a numeric title still
// yields a ManifestInfo.
std::string lf_jsonText(const nlohmann::json& object, const char* key) {
  const auto value = object.find(key);
  return value != object.end() && value->is_string() ? value->get<std::string>() : std::string{};
}

std::optional<ManifestInfo> lf_readFoundManifest(const std::filesystem::path& manifest) {
  lf_scanLog(fmt::format("{} found", gf_pathShown(manifest)));
  return lf_readManifest(manifest);
}

// The package folder right below the path's first component named "Community"; nothing when there is none.
std::optional<std::filesystem::path> lf_communityPackageFolder(const std::filesystem::path& bglPath) {
  // The flag is set only after a component is appended, so the component that follows Community is
  // returned. For C:/x/Community/pkg/a.bgl this gives C:/x/Community/pkg. A path that ends at
  // Community gives nothing.
  std::filesystem::path prefix;
  bool belowCommunity = false;
  for (const auto& component : bglPath) {
    prefix /= component;
    if (belowCommunity) {
      return prefix;
    }
    belowCommunity = component == communityFolderName;
  }
  return std::nullopt;
}

// A manifest that exists but fails to parse does not stop the climb; the search goes on to the
// parent folder.
std::optional<ManifestInfo> lf_searchUpwards(const std::filesystem::path& bglPath) {
  auto folder = bglPath.parent_path();
  while (!folder.empty()) {
    if (const auto manifest = lf_scanManifests(folder); !manifest.empty()) {
      if (auto info = lf_readFoundManifest(manifest)) {
        return info;
      }
    }
    auto parent = folder.parent_path();
    if (parent == folder) {
      break;  // the root is its own parent
    }
    folder = std::move(parent);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path lf_scanManifests(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(gf_pathStatus(folder))) {
    return {};
  }
  auto manifest = folder / manifestName;
  return std::filesystem::is_regular_file(gf_pathStatus(manifest)) ? manifest : std::filesystem::path{};
}

std::optional<ManifestInfo> lf_manifestFromJson(std::string_view json) {
  // With exceptions disabled, malformed text parses to a discarded value, which is_object rejects.
  // Bad JSON therefore returns nothing instead of throwing.
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) {
    return std::nullopt;
  }
  return ManifestInfo{lf_jsonText(document, "title"), lf_jsonText(document, "manufacturer"),
                      lf_jsonText(document, "creator")};
}

std::optional<ManifestInfo> lf_readManifest(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  gf_readTextFile(gf_detectCharset(path), path, lines);
  std::string json;
  for (const auto& line : lines) {
    json += line;
  }
  return lf_manifestFromJson(json);
}

std::optional<ManifestInfo> gf_searchManifest(const std::filesystem::path& bglPath) {
  try {
    const auto& pathText = bglPath.native();
    // The cheap text checks skip the component walk for short paths and for paths without
    // Community anywhere. The walk compares whole component names, so a folder whose name merely
    // contains the word falls through to the upward search.
    const auto package = pathText.size() > shortestCommunityPath && pathText.find("Community") != std::string::npos
                             ? lf_communityPackageFolder(bglPath)
                             : std::nullopt;
    if (!package) {
      return lf_searchUpwards(bglPath);
    }
    // Once a package folder is found, only that folder is checked. When it holds no manifest,
    // there is no fallback to the upward search.
    const auto manifest = lf_scanManifests(*package);
    return manifest.empty() ? std::nullopt : lf_readFoundManifest(manifest);
  } catch (const std::exception& failure) {
    lf_scanLog(fmt::format("exception in gf_searchManifest: {}", gf_escaped(failure.what())));
    return std::nullopt;
  }
}

}  // namespace cvl
