/*
 * lf_upgradeParameters compares the program version stored in the settings with the running one
 * and stores the running version whenever they differ. On an update from a version at least as new
 * as oldestConvertible, it removes the keys, files and folders older versions left behind; from an
 * older one, it asks its caller to rewrite the settings with defaults. lf_removeParameter edits
 * the settings file under the shared recursive file mutex, so it may be called while the caller
 * already holds that mutex. gf_setRange and gf_syncMaxFitFl keep derived values and combo
 * selections in step with a setting.
 */
#include "foundation/settings_upgrade.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "app/exit_reasons.h"
#include "foundation/constants.h"
#include "foundation/log.h"
#include "foundation/settings_catalogue.h"
#include "foundation/settings_file.h"
#include "foundation/version.h"
#include "foundation/xml.h"
#include "parking/fit_levels.h"
#include "platform/ui/controls.h"
#include "refdata/version_check.h"

namespace cvl {
namespace {

// Settings of older versions: only their keys are left, in the settings file.
const Parameter CALLSIGN_OBJECTIDS{"CALLSIGN_OBJECTIDS"};
const Parameter PARK_FAKE{"PARK_FAKE"};
const Parameter SUPPRESS_STUB{"SUPPRESS_STUB"};
const Parameter LOG{"LOG"};
const Parameter LEARN_SOFT{"LEARN_SOFT"};
const Parameter PROGRAM_INSTALL_PATH{"PROGRAM_INSTALL_PATH"};
const Parameter LATERAL_RANGE{"LATERAL_RANGE"};
const Parameter CUSTOM_MAX_PARK{"CUSTOM_MAX_PARK"};
const Parameter MAX_LIVE{"MAX_LIVE"};
const Parameter AIRPORT_RANGE{"AIRPORT_RANGE"};
const Parameter AUTO_RANGE_ABOVE_HEIGHT{"AUTO_RANGE_ABOVE_HEIGHT"};
const Parameter AIRPORT_HEIGHT{"AIRPORT_HEIGHT"};
const Parameter MSFS_2020{"MSFS_2020"};
const Parameter AI_PACKAGE_ORDER{"AI_PACKAGE_ORDER"};

// Files and folders of older versions in the program's folder.
const std::filesystem::path oldCallsignFile{"Callsign2ObjectId.txt"};
const std::filesystem::path oldLearningFolder{"TO_BE_LEARNED_OFFLINE"};

// The oldest version whose settings can be converted.
constexpr VersionData oldestConvertible{11, 0, 2};

// setValue saves the entry to the file at once.
void lf_storeRunningVersion() {
  PROGRAM_VERSION.setValue(programVersion.toString());
}

// These are the throwing overloads: a failure to test or remove a path raises
// std::filesystem::filesystem_error to the caller.
void lf_removeFileIfPresent(const std::filesystem::path& path) {
  if (std::filesystem::exists(path)) {
    std::filesystem::remove(path);
  }
}

// remove_all deletes the folder together with everything inside it.
void lf_removeFolderIfPresent(const std::filesystem::path& path) {
  if (std::filesystem::exists(path)) {
    std::filesystem::remove_all(path);
  }
}

// Counts every byte that is not a continuation byte (10xxxxxx); "EDDF" gives 4, and a four-letter
// name with one two-byte letter has 5 bytes but also gives 4.
std::size_t lf_characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
}

// Older versions kept their airport files in the program's folder, named after the four-letter code. A failure here
// only ends this clean-up.
void lf_removeOldAirportFiles() {
  try {
    const auto folder = std::filesystem::current_path();
    gf_log(gf_pathShown(folder));
    // Paths are collected first and removed after the walk, so no file is deleted while the
    // directory is being iterated.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const auto& path = entry.path();
      // "KJFK.xml" matches; "parameters.xml" does not, since its stem has ten characters.
      if (entry.is_regular_file() && path.extension() == ".xml" && lf_characterCount(path.stem().string()) == 4) {
        doomed.push_back(path);
      }
    }
    for (const auto& path : doomed) {
      std::filesystem::remove(path);
    }
  } catch (const std::exception& failure) {
    gf_log(fmt::format("Clean-up of old airport files stopped: {}", failure.what()));
  }
}

// Each lf_removeParameter call loads and saves the file on its own and removes only the first
// entry with that name.
void lf_removeLeftovers() {
  for (const Parameter* old : {&CALLSIGN_OBJECTIDS, &PARK_FAKE, &SUPPRESS_STUB, &LOG, &LEARN_SOFT}) {
    lf_removeParameter(*old);
  }
  lf_removeFileIfPresent(oldCallsignFile);
  for (const Parameter* old : {&PROGRAM_INSTALL_PATH, &LATERAL_RANGE, &CUSTOM_MAX_PARK, &MAX_LIVE, &AIRPORT_RANGE,
                               &AUTO_RANGE_ABOVE_HEIGHT, &AIRPORT_HEIGHT, &MSFS_2020, &AI_PACKAGE_ORDER}) {
    lf_removeParameter(*old);
  }
  lf_removeFolderIfPresent(oldLearningFolder);
  lf_removeFileIfPresent(versionsJsonPath);
  lf_removeOldAirportFiles();
  lf_removeFileIfPresent(oldAirportsMsfsPath);
  lf_removeFileIfPresent(oldAirportsMsfsNamesPath);
  lf_removeFolderIfPresent(newVersionFolder);
}

}  // namespace

// A stored value equal to the default counts as no recorded version: the running one is stored and
// there is no upgrade. For example, a stored 11.0.1 returns true, while a stored version between
// 11.0.2 and the running one removes the leftovers and returns false.
bool lf_upgradeParameters() {
  if (PROGRAM_VERSION.value == PROGRAM_VERSION.defaultValue.get()) {
    lf_storeRunningVersion();
    return false;
  }
  const VersionData stored{PROGRAM_VERSION.getValue()};
  // The running version is stored before the comparison, so a start of an older program also
  // records itself.
  if (!(stored == programVersion)) {
    lf_storeRunningVersion();
  }
  // An equal or newer stored version ends here, with nothing removed.
  if (!(programVersion > stored)) {
    return false;
  }
  gf_log(fmt::format("This is a version update from {} -> {}", stored.toString(), programVersion.toString()));
  // A true result makes gf_initParameters write the whole file with defaults; leftovers are not
  // removed in that case.
  if (oldestConvertible > stored) {
    return true;
  }
  lf_removeLeftovers();
  return false;
}

// Returns 1 when an entry was removed, and 0 when the file does not load or holds no entry of that
// name.
int lf_removeParameter(const Parameter& parameter) {
  const std::lock_guard lock{gf_parametersFileMutex()};
  pugi::xml_document document;
  if (!document.load_file(parametersPath().c_str())) {
    return 0;
  }
  auto parameters = gf_rootOrDocChild(document, parametersElement.c_str());
  const auto entry = parameters.find_child([&parameter](pugi::xml_node node) {
    return std::string_view{node.name()} == "parameter" &&
           parameter.key == node.attribute(nameAttribute.c_str()).as_string();
  });
  if (!entry) {
    return 0;
  }
  parameters.remove_child(entry);
  // Only the log line is skipped during a stop; the file is still saved.
  if (!gf_stopping()) {
    gf_log(fmt::format("Parameter '{}' removed", parameter.key));
  }
  gf_saveXmlFile(document, parametersPath());
  return 1;
}

// The clamped value chooses the combo entry, while rangeNm and the metre figure are taken from the
// argument as passed.
std::int32_t gf_setRange(std::int32_t range) {
  RANGE.value = RANGE.clampToRange(range);
  if (const auto index = RANGE.indexOf(RANGE.value)) {
    ui::comboSelectIndex(RANGE.hwnd, static_cast<int>(*index));
  }
  constexpr std::int64_t metresPerNm = 1852;
  // Multiplying by a 64-bit constant widens range first, so 100 nm gives 185200 m, and 2,000,000
  // nm is capped at the int32 maximum.
  const auto metres = std::clamp<std::int64_t>(range * metresPerNm, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
  rangeNm = range;
  rangeMetres = static_cast<std::int32_t>(metres);
  return rangeMetres;
}

// MAX_FIT_FL takes the value derived from MAX_FIT even when that value is not among its choices;
// in that case the combo keeps its current selection. Nothing is saved to the file here.
void gf_syncMaxFitFl() {
  MAX_FIT_FL.value = gf_fitLevelToHours(MAX_FIT.value);
  const auto& choices = MAX_FIT_FL.choices;
  const auto found = std::find(choices.begin(), choices.end(), MAX_FIT_FL.value.load());
  if (found != choices.end()) {
    ui::comboSelectIndex(MAX_FIT_FL.hwnd, static_cast<int>(found - choices.begin()));
  }
}

}  // namespace cvl
