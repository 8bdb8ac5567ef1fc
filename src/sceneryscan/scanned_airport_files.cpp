/*
 * Turns the stands decoded from one BGL file into that airport's file, placed in the maker's
 * folder or the third-party folder according to the publisher. The write goes through
 * lf_writeKeptAirportFile, so when several packages hold one airport only the package loaded last
 * keeps its file. A failed write is logged and handed to lf_noteUnwrittenAirportFile; a successful
 * one sets addonScanSucceeded.
 */
#include "sceneryscan/scanned_airport_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "app/sim_choice.h"
#include "foundation/constants.h"
#include "foundation/log.h"
#include "foundation/utilities.h"
#include "parking/airport_file_lookup.h"
#include "parking/airport_file_writer.h"
#include "sceneryscan/airport_linking.h"
#include "sceneryscan/file_status.h"
#include "sceneryscan/kept_airports.h"
#include "sceneryscan/publisher_search.h"
#include "sceneryscan/scan_log.h"
#include "sceneryscan/unwritten_airport_files.h"

namespace cvl {
namespace {

std::string lf_helipadPart(std::size_t helipads) {
  // For zero helipads this gives an empty text, so the log line ends at the position count.
  return helipads == 0 ? std::string{} : fmt::format(", of which {} helipad{}", helipads, gf_pluralSSize(helipads));
}

}  // namespace

void lf_generatePositionsFile(ApfData& apf, const std::filesystem::path& bglPath) {
  if (apf.positions.empty()) {
    return;
  }
  const auto& folder = apf.publisher == simaddonPublisher ? mySimAddonFolder : myThirdPartyFolder;
  const auto fileName = gf_xmlPathOf(apf.code);
  // Helipads are counted before sorting. The sort reorders apf.positions in place, so the caller's
  // data comes back sorted by id.
  const auto helipads = static_cast<std::size_t>(
      std::count_if(apf.positions.begin(), apf.positions.end(), [](const ParkPos& stand) { return stand.heli; }));
  std::sort(apf.positions.begin(), apf.positions.end(), [](const ParkPos& a, const ParkPos& b) { return a.id < b.id; });
  gf_createFolder(folder);
  const auto path = folder / fileName;
  std::error_code failure;
  // The lambda captures failure by reference, and the writer fills it. It is read below only when
  // the outcome is writeFailed.
  const auto written = lf_writeKeptAirportFile(
      apf.code, bglPath, path, [&] { return gf_writeApf(apf, path, ApfMode::full, currentSimType, failure); });
  // This returns without logging, because lf_writeKeptAirportFile has already logged which
  // package's file was kept.
  if (written == KeptAirportFile::anotherKept) {
    return;
  }
  // The Generated line is logged even when the write failed; the failure line follows it.
  lf_scanLog(fmt::format("Generated {}: {} position{}{}", gf_pathShown(fileName), apf.positions.size(),
                         gf_pluralSSize(apf.positions.size()), lf_helipadPart(helipads)));
  if (written == KeptAirportFile::writeFailed) {
    lf_scanLog(fmt::format("{}Generating {} did not succeed ({})", "===> ", gf_pathShown(path), failure.message()));
    lf_noteUnwrittenAirportFile(path, failure);
    return;
  }
  addonScanSucceeded = true;
}

}  // namespace cvl
