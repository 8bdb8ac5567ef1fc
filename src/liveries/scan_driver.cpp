/*
 * Runs the liveries scan from start to end. gf_scanLiveries picks the folders: either the AI
 * packages the finders find in the Community folder, or the lfolder settings. lf_scanLiveryFolders
 * then walks each folder with a folder priority, gathering into the shared ScannedLiveries. The
 * walked list may be thinned to the best folder per airline and type; it is then sorted,
 * deduplicated, written to the scanned liveries file and cleared, and the scan reports are
 * written. The LiveryScanEnd result decides whether SCAN_LIVERIES is switched off or stays on, so
 * the next start scans again.
 */
#include "liveries/scan_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/exit_reasons.h"
#include "app/main_window.h"
#include "app/shell_helpers.h"
#include "app/status_line.h"
#include "foundation/constants.h"
#include "foundation/log.h"
#include "foundation/settings_catalogue.h"
#include "foundation/strings.h"
#include "foundation/user_error.h"
#include "foundation/utilities.h"
#include "liveries/dont_use_titles.h"
#include "liveries/folder_walk.h"
#include "liveries/liveries_processed.h"
#include "liveries/livery_data.h"
#include "liveries/livery_scan.h"
#include "liveries/scan_reports.h"
#include "liveries/scanned_liveries_file.h"
#include "platform/ui/controls.h"
#include "sceneryscan/file_status.h"
#include "sceneryscan/install_detection.h"
#include "sceneryscan/unfinished_walks.h"

namespace cvl {
namespace {

namespace fs = std::filesystem;

using PackageFinder = void (*)(const fs::path& community, LiveryFolders& folders);

// Priorities run from 1 for the first existing folder up to this cap; a lower number is a higher
// priority.
constexpr std::uint32_t lowestFolderPriority = 10;
constexpr std::size_t expectedFolders = 10;
// No finder ever chooses a package with this mark in its name.
constexpr std::string_view convertedPackageMark{"_CVT_"};
constexpr int textOnlyError = 99;  // a user error shown as its text alone

void lf_findPackage(const fs::path& community, LiveryFolders& folders, std::initializer_list<std::string_view> markers,
                    std::string_view finderName) {
  // Of several matching packages the first by name, so that the choice does not depend on the file system's order.
  std::optional<fs::path> chosen;
  std::error_code failure;
  fs::directory_iterator entries{community, failure};
  // increment with an error_code ends the loop on a failure instead of throwing, and the failure
  // is thrown after the loop.
  for (; !failure && entries != fs::directory_iterator{}; entries.increment(failure)) {
    const auto name = entries->path().filename().string();
    const bool marked = std::any_of(markers.begin(), markers.end(),
                                    [&](std::string_view marker) { return name.find(marker) != std::string::npos; });
    if (marked && name.find(convertedPackageMark) == std::string::npos &&
        (!chosen || entries->path().filename() < chosen->filename())) {
      chosen = entries->path();
    }
  }
  if (failure) {
    throw fs::filesystem_error("directory_iterator::directory_iterator", community, failure);
  }
  if (chosen) {
    gf_logAndFlush(fmt::format("Automatic {} scan found folder: '{}'", finderName, gf_pathShown(*chosen)));
    folders.push_back(*chosen);
  }
}

// The finders of each choice of AI_PACKAGE_SELECTOR, in the order of its choice list.
const std::vector<std::vector<PackageFinder>>& lf_packageOrders() {
  // Built once, on first use. A choice naming a finder not in this map makes at() throw
  // out_of_range. Example: a choice such as "AIG,FSLTL" gives the order lf_scanAIG, then
  // lf_scanFSLTL.
  static const auto orders = [] {
    const std::map<std::string, PackageFinder, std::less<>> finders{
        {"AIG", lf_scanAIG}, {"FSLTL", lf_scanFSLTL}, {"JF", lf_scanJF}, {"MTL", lf_scanIVAO_MTL}};
    std::vector<std::vector<PackageFinder>> table;
    table.reserve(aiPackageSelectorChoices.size());
    for (const auto& choice : aiPackageSelectorChoices) {
      auto& order = table.emplace_back();
      for (const auto& name : gf_split(choice, ',')) {
        order.push_back(finders.at(name));
      }
    }
    return table;
  }();
  return orders;
}

bool lf_isFolder(const fs::path& path) {
  std::error_code failure;
  // Any error reading the status counts as no folder.
  return fs::is_directory(path, failure);
}

// Each airline and type keeps only the liveries of the highest-priority folder that has it.
void lf_keepHighestPriorityFolders() {
  std::map<std::pair<std::string, std::string>, std::uint32_t> bestFolder;
  for (const auto& livery : ScannedLiveries) {
    // try_emplace keeps the first folder seen, and the min lowers it to the smallest. Example: an
    // airline and type found in folders 1 and 3 keeps 1, and the liveries from folder 3 are
    // removed.
    const auto [entry, added] = bestFolder.try_emplace({livery.airl, livery.type}, livery.folder);
    entry->second = std::min(entry->second, livery.folder);
  }
  ScannedLiveries.remove_if([&](const LiveryData& livery) {
    // at() finds every key, since every livery was entered above.
    return livery.folder > bestFolder.at({livery.airl, livery.type});
  });
}

void lf_noteUnfinishedWalk(std::vector<UnfinishedWalk>& unfinished, const fs::path& folder, std::string failure) {
  unfinished.push_back({folder, std::move(failure)});
  // Each note also turns a scan that would have been saved into LiveryScanEnd::incomplete.
  gf_reportUnfinishedWalk("Liveries", unfinished.back(), "it runs again at the next start");
}

// Scans one existing folder; the number of liveries it gave.
std::size_t lf_scanFolder(std::uint32_t folderPriority, const fs::path& folder,
                          std::vector<UnfinishedWalk>& unfinished) {
  const auto before = ScannedLiveries.size();
  // The walk appends to ScannedLiveries, so the count is how much the list grew; a failure keeps
  // what was found before it.
  auto failure = lf_searchLiveriesinFolder(folderPriority, folder);
  if (gf_stopping()) {
    return 0;  // the count of a part of the folder would mislead
  }
  const auto found = ScannedLiveries.size() - before;
  const auto where = fmt::format("found in {}", gf_pathShown(folder));
  if (found < 1) {
    gf_log("No liveries " + where);
  } else {
    gf_log(fmt::format("{} liverie{} {}", found, gf_pluralSSize(found), where));
  }
  // A walk that ended early is noted after its count is logged, so its liveries still count.
  if (failure) {
    lf_noteUnfinishedWalk(unfinished, folder, std::move(*failure));
  }
  return found;
}

// Without an earlier file to build the livery tables from, the error line says why there is none.
void lf_requireEarlierLiveries(const std::string& why) {
  // Returns quietly when the earlier file exists, and the caller goes on with it; otherwise it
  // throws.
  if (!fs::is_regular_file(gf_pathStatus(scannedLiveriesPath))) {
    throw UserErrorException(textOnlyError, why);
  }
}

void lf_reportUnsavedLiveries(const std::string& why) {
  const auto text =
      fmt::format("{} could not be saved ({}), the liveries scan stays due", scannedLiveriesPath.string(), why);
  gf_logFlagged(text);
  gf_setStatusLine(text, false);
  // Throws only when there is no earlier file to fall back on.
  lf_requireEarlierLiveries(text);
}

void lf_finishScan() {
  // Unchecking SCAN_LIVERIES marks the scan as done, so the next start does not scan again.
  gf_setCheckBox(SCAN_LIVERIES, false);
  gf_invalidateBand(rcControls);
  gf_enableControl(AI_PACKAGE_SELECTOR);
  gf_invalidateBand(rcHeader);
  gf_logAndFlush("\n++++++++++++++++++++++++ liveries scan ends ++++++++++++++++++++++++++++++++\n");
}

}  // namespace

void lf_scanAIG(const fs::path& community, LiveryFolders& folders) {
  lf_findPackage(community, folders, {"aig-aitraffic-oci"}, "AIG");
}

void lf_scanFSLTL(const fs::path& community, LiveryFolders& folders) {
  lf_findPackage(community, folders, {"fsltl-traffic-base"}, "FSLTL");
}

void lf_scanJF(const fs::path& community, LiveryFolders& folders) {
  lf_findPackage(community, folders, {"justflight-aircraft-traffic-fleet", "justflight-fstraffic-module"}, "JF");
}

void lf_scanIVAO_MTL(const fs::path& community, LiveryFolders& folders) {
  lf_findPackage(community, folders, {"IVAO_MTL"}, "IVAO_MTL");
}

void lf_scanUserAITraffic(const fs::path& community, LiveryFolders& folders) {
  lf_findPackage(community, folders, {"user-aitraffic"}, "user-aitraffic");
}

void lf_checkLfolders(LiveryFolders& folders) {
  for (const StringParameter* setting :
       {&lfolder0, &lfolder1, &lfolder2, &lfolder3, &lfolder4, &lfolder5, &lfolder6, &lfolder7, &lfolder8, &lfolder9}) {
    // The ten settings are taken in order and empty ones skipped, so setting numbers decide folder
    // priority. exists with an error_code gives false on a status failure, which is reported as a
    // missing path; a file in place of a folder passes here and is skipped later.
    const auto value = setting->getValue();
    if (value.empty()) {
      continue;
    }
    std::error_code failure;
    if (!fs::exists(value, failure)) {
      gf_logFlagged(fmt::format("{}: '{}' does not exist", setting->key, gf_escaped(value)));
      throw UserErrorException(
          243, fmt::format("the path pointed to by parameter '{}' does not exist, see Log.txt!", setting->key));
    }
    folders.emplace_back(value);
  }
}

void lf_autoScanAIPackages(const fs::path& community, LiveryFolders& folders) {
  const auto choice = AI_PACKAGE_SELECTOR.indexOfValue();
  // A setting that holds none of its choices gives no index, and this throws a plain
  // runtime_error, not a UserErrorException.
  if (!choice) {
    throw std::runtime_error(fmt::format("{} not set", AI_PACKAGE_SELECTOR.key));
  }
  for (const auto finder : lf_packageOrders().at(*choice)) {
    finder(community, folders);
  }
  // Looked for after every selected package, so user-aitraffic gets the lowest priority of the
  // automatic folders.
  lf_scanUserAITraffic(community, folders);
}

LiveryScanEnd lf_scanLiveryFolders(const LiveryFolders& folders) {
  // Cleared first so that nothing from an earlier run mixes in.
  ScannedLiveries.clear();
  // What an interrupted or fruitless scan left in the lists must not reach this scan's reports.
  lf_clearScanReports();
  lf_removeScanReports();
  lf_readDontUseTitles();
  std::uint32_t folderPriority = 0;
  std::size_t total = 0;
  std::vector<UnfinishedWalk> unfinished;
  for (const auto& folder : folders) {
    if (folder.empty()) {
      continue;
    }
    fs::file_status status;
    try {
      status = gf_pathStatus(folder);
    } catch (const fs::filesystem_error& failure) {
      lf_noteUnfinishedWalk(unfinished, folder, failure.code().message());
      continue;
    }
    if (!fs::exists(status)) {
      gf_log(gf_pathShown(folder) + " does not exist, skipped!");
    } else if (!fs::is_directory(status)) {
      gf_log(gf_pathShown(folder) + " is not a folder name, skipped!");
    } else {
      // Only existing folders raise the priority, up to the cap. Example: a missing first entry
      // followed by two folders gives priorities 1 and 2; an eleventh existing folder shares 10
      // with the tenth.
      folderPriority = std::min(folderPriority + 1, lowestFolderPriority);
      // After a stop the remaining entries are only checked, not walked.
      if (!gf_stopping()) {
        total += lf_scanFolder(folderPriority, folder, unfinished);
      }
    }
  }
  if (gf_stopping()) {
    // Nothing of a stopped scan is written.
    ScannedLiveries.clear();
    gf_logAndFlush("Liveries scan stopped, it runs again at the next start");
    return LiveryScanEnd::stopped;
  }
  if (ScannedLiveries.empty() && !unfinished.empty()) {
    // What a failure kept the scan from finding is no sign that there are no liveries.
    lf_requireEarlierLiveries(gf_unfinishedWalkNotice("Liveries", unfinished.back()));
    return LiveryScanEnd::incomplete;
  }
  if (ScannedLiveries.empty()) {
    // A complete scan that found nothing sets the header's count to zero.
    mainWindow.liveryCount = 0;
    gf_invalidateBand(rcHeader);
    return LiveryScanEnd::nothingFound;
  }
  // Counts listed entries, so the total is logged even when some of them were skipped.
  if (folders.size() > 1) {
    gf_log(fmt::format("{} in total", total));
  }
  lf_logCodeConversions();
  if (LIG_PRIORITIZE.value) {
    lf_keepHighestPriorityFolders();
  }
  // unique removes only neighbouring equal keys, so the sort must come first.
  ScannedLiveries.sort();
  ScannedLiveries.unique(lf_liveryKeyEquals);
  const auto unsaved = lf_writeScannedLiveries();
  // Cleared whether or not the save succeeded, before the reports are written.
  ScannedLiveries.clear();
  lf_writeScanReports();
  lf_clearScanReports();
  gf_clearStatusLine();
  if (unsaved) {
    lf_reportUnsavedLiveries(*unsaved);
    return LiveryScanEnd::notSaved;
  }
  liveriesProcessed = false;  // the tables are built from the new file, in a restarted cycle too
  return unfinished.empty() ? LiveryScanEnd::saved : LiveryScanEnd::incomplete;
}

void gf_scanLiveries() {
  if (gf_stopping()) {
    return;
  }
  // The selector stays disabled during the scan; the automatic error paths below enable it again
  // before throwing, since their messages ask for a different selection.
  ui::enable(AI_PACKAGE_SELECTOR.hwnd, false);
  gf_setStatusLine(fmt::format("Scanning {}for liveries ...", LIG_PRIORITIZE.value ? "prioritized " : ""), false);
  const bool automatic = LIG_AUTOMATIC.value;
  gf_logAndFlush(fmt::format("\n++++++++++++++++++++++++ liveries scan {} starts ++++++++++++++++++++++++++++++++",
                             automatic ? "automatic" : "manual"));
  LiveryFolders folders;
  folders.reserve(expectedFolders);
  if (automatic) {
    // A missing Community folder holds no AI packages.
    if (const auto community = gf_packagePath(communityFolderName); lf_isFolder(community)) {
      lf_autoScanAIPackages(community, folders);
    }
  } else {
    lf_checkLfolders(folders);
  }
  if (folders.empty()) {
    if (automatic) {
      gf_enableControl(AI_PACKAGE_SELECTOR);
      throw UserErrorException(43,
                               "Automatic scan has not found any AI packages, choose a different selection (or go to "
                               "Manual mode, see Manual 5.2)");
    }
    // With no lfolder set in manual mode, the manual and the parameters folder are opened before
    // the error is thrown.
    gf_openManual();
    gf_openParametersFolder();
    throw UserErrorException(
        48, fmt::format("Exit {} first!   Then set one or more lfolder parameters to your liveries, see Manual 5.2",
                        programName));
  }
  const LiveryScanEnd end = lf_scanLiveryFolders(folders);
  // nothingFound comes only from a complete walk, with no stop, that found no liveries.
  if (end == LiveryScanEnd::nothingFound) {
    if (!automatic) {
      throw UserErrorException(53, "no liveries found");
    }
    gf_enableControl(AI_PACKAGE_SELECTOR);
    throw UserErrorException(143,
                             "Automatic scan has not found any liveries, choose a different selection, or switch off "
                             "automatic and set lfolder parameter(-s)");
  }
  if (end != LiveryScanEnd::saved || gf_stopping()) {
    // An interrupted or incomplete scan, or one whose file could not be saved: SCAN_LIVERIES stays on, so the next
    // start-up scans again.
    gf_enableControl(AI_PACKAGE_SELECTOR);
    return;
  }
  // Reached only by a saved, complete scan with no stop under way.
  lf_finishScan();
}

}  // namespace cvl
