/*
 * Gives a code to a BGL airport the scan did not recognise, then links it. The first try is the
 * file stem, when it has four characters and names a known airport. Next come the manifest's title
 * and then the BGL path, both looked at only when a manifest is found. Each outcome goes to the
 * scan log.
 */
#include "sceneryscan/non_complying_airports.h"

#include <fmt/format.h>

#include "foundation/log.h"
#include "foundation/strings.h"
#include "parking/apf_data.h"
#include "refdata/airports_database.h"
#include "sceneryscan/airport_linking.h"
#include "sceneryscan/manifests.h"
#include "sceneryscan/scan_log.h"

namespace cvl {
namespace {

constexpr std::size_t icaoLength = 4;

}  // namespace

std::string lf_findNonComplyingIcao(const std::filesystem::path& bglPath) {
  const auto pathText = gf_pathShown(bglPath);
  // Upper-casing first lets a stem such as eddf match EDDF in the airport lookup.
  const auto stem = gf_asciiUpper(bglPath.stem().native());
  if (stem.size() == icaoLength && gf_findAirportByCode(stem) != nullptr) {
    lf_scanLog(fmt::format("Non complyingairport has ICAO code '{}' as BGL stem", stem));
    return stem;
  }
  if (const auto manifest = gf_searchManifest(bglPath)) {
    if (auto code = gf_asciiUpper(gf_findAirportByPrefix(manifest->title)); !code.empty()) {
      lf_scanLog(fmt::format("Non complying airport has ICAO '{}' in title '{}' of manifest", code, manifest->title));
      return code;
    }
    if (auto code = gf_asciiUpper(gf_findAirportByPath(bglPath)); !code.empty()) {
      lf_scanLog(fmt::format("Non complying airport has ICAO '{}' in BGL path '{}'", code, pathText));
      return code;
    }
  }
  lf_scanLog(fmt::format("==================> Non complying airport lost ... '{}'", pathText));
  return {};
}

void lf_finishBglAirport(const std::filesystem::path& bglPath) {
  lf_scanLog(fmt::format("\n==> Not recognised airport {}", gf_pathShown(bglPath)));
  const auto code = lf_findNonComplyingIcao(bglPath);
  // Only a four-character code is linked. The empty string of a lost airport, or a code of any
  // other length, ends here.
  if (code.size() != icaoLength) {
    return;
  }
  ApfData apf;
  apf.code = code;
  lf_linkAirport(apf, bglPath);
}

}  // namespace cvl
