/*
 * Works out which publisher made the package that holds a BGL file, along with the manifest's
 * manufacturer and creator when those were read. Paths of the simulator maker's own airport
 * packages map straight to simaddonPublisher. Otherwise the path text is matched against the known
 * publishers first, and only then is the manifest consulted, manufacturer before creator. Each
 * step writes its finding to the scan log.
 */
#include "sceneryscan/publisher_search.h"

#include <fmt/format.h>

#include "foundation/log.h"
#include "refdata/dbase_queries.h"
#include "sceneryscan/manifests.h"
#include "sceneryscan/scan_log.h"

namespace cvl {
namespace {

bool lf_isSimulatorMakersPackage(const std::string& pathText) {
  // The match ignores case, so a folder name in upper case matches as well.
  return gf_containsNoCase(pathText, "microsoft-airport") || gf_containsNoCase(pathText, "asobo-airport");
}

// The publisher named in one manifest field, with the line that tells it (field: "manufacturer" or "creator").
PublisherResult lf_publisherFromManifestField(PublisherResult result, const std::string& value,
                                              std::string_view field) {
  // A name that is not a known publisher leaves publisher empty, while manufacturer and creator
  // stay filled in from the manifest.
  result.publisher = gf_findPublisher(value).value_or(std::string{});
  lf_scanLog(fmt::format("from manifest.json: {} '{}' => publisher '{}'", field, value, result.publisher));
  return result;
}

}  // namespace

PublisherResult gf_searchPublisher(const std::filesystem::path& bglPath) {
  const auto pathText = gf_pathShown(bglPath);
  lf_scanLog(fmt::format("\nTry to find publisher in: {}", pathText));
  if (lf_isSimulatorMakersPackage(pathText)) {
    lf_scanLog(fmt::format("from filename => publisher {}", simaddonPublisher));
    return {simaddonPublisher, {}, {}};
  }
  if (auto publisher = gf_findPublisher(pathText)) {
    lf_scanLog(fmt::format("publisher '{}' found", *publisher));
    return {std::move(*publisher), {}, {}};
  }
  const auto manifest = gf_searchManifest(bglPath);
  if (!manifest) {
    lf_scanLog(fmt::format("{}No publisher found", "===> "));
    return {};
  }
  const PublisherResult fromManifest{{}, manifest->manufacturer, manifest->creator};
  // When manufacturer is set, creator is never looked at, even if manufacturer names no known
  // publisher.
  if (!manifest->manufacturer.empty()) {
    return lf_publisherFromManifestField(fromManifest, manifest->manufacturer, "manufacturer");
  }
  if (!manifest->creator.empty()) {
    return lf_publisherFromManifestField(fromManifest, manifest->creator, "creator");
  }
  lf_scanLog(fmt::format("no valid info found in manifest about publisher, manufacturer:'{}', creator:'{}' {}",
                         manifest->manufacturer, manifest->creator, pathText));
  // When neither field is set, the result holds an empty publisher and two empty fields, equal to
  // the no-manifest result, but with its own log line.
  return fromManifest;
}

}  // namespace cvl
