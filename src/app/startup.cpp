/*
 * Runs the program's start. It sets up the parameters, sets the main window's controls to their
 * starting states, makes the data folders, checks versions, reads the aircraft and airport data,
 * and settles the simulator install path. lf_startUp calls the rest in this order: msfs2020Mode is
 * set while the controls are enabled, before any install path is read, and the folders exist
 * before the data files are read. The start returns early while a version update or a stop is
 * under way, and in production mode it requests an exit instead of looking for RealTraffic.
 * Failures surface as exceptions: filesystem_error for folder work, runtime_error for unreadable
 * data, and UserErrorException when no install path is known.
 */
#include "app/startup.h"

#include <fmt/format.h>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/controls.h"
#include "app/entry_point.h"
#include "app/exit_reasons.h"
#include "app/main_window.h"
#include "app/other_users_files.h"
#include "app/run_loop.h"
#include "app/shell_helpers.h"
#include "app/sim_choice.h"
#include "app/status_line.h"
#include "foundation/constants.h"
#include "foundation/half_hours.h"
#include "foundation/log.h"
#include "foundation/settings_catalogue.h"
#include "foundation/settings_file.h"
#include "foundation/settings_upgrade.h"
#include "foundation/user_error.h"
#include "refdata/aircraft_database.h"
#include "refdata/airports_database.h"
#include "refdata/data_file_check.h"
#include "refdata/similar_models.h"
#include "refdata/update_leftovers.h"
#include "refdata/version_check.h"
#include "sceneryscan/folders_before_scan.h"
#include "sceneryscan/install_detection.h"

namespace cvl {

// Starts true and holds that until lf_detectRealTraffic looks for the jar. It is atomic, so other
// threads may read it.
std::atomic<bool> realTrafficDetected{true};
// Set only after gf_readDbase succeeds, so a failed read is attempted again by the next call of
// lf_readDataFilesOnce.
bool dataFilesLoaded = false;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view msfs2020Choice = "MSFS 2020";
// Must be one of parking_percentage's choices. Otherwise indexOf finds nothing and the combo is
// left with no selection (index -1).
constexpr std::int32_t startParkingPercentage = 30;

void lf_setEnabled(const OptionControl& control, bool enabled) {
  ui::enable(control.hwnd, enabled);
}

void lf_enableAll(std::initializer_list<const OptionControl*> controls) {
  for (const OptionControl* control : controls) {
    lf_setEnabled(*control, true);
  }
}

// The hours with one decimal; the entry equal to the value selected, then the value follows MAX_FIT.
void lf_fillMaxFitFlCombo() {
  const ui::Handle combo = MAX_FIT_FL.hwnd;
  ui::comboReset(combo);
  // Stays -1, which means no selection, when the stored value equals none of the choices. The
  // values are compared exactly, and when choices repeat, the first equal one wins.
  int selected = -1;
  for (std::size_t index = 0; index < MAX_FIT_FL.choices.size(); ++index) {
    ui::comboAdd(combo, fmt::format("{:.1f}", MAX_FIT_FL.choices[index]));
    if (selected < 0 && MAX_FIT_FL.choices[index] == MAX_FIT_FL.value) {
      selected = static_cast<int>(index);
    }
  }
  ui::comboSelectIndex(combo, selected);
  gf_syncMaxFitFl();
}

// The start value of the parking percentage until an airport file sets it; not saved.
void lf_showStartParkingPercentage() {
  parking_percentage.fillCombo();
  lf_setEnabled(parking_percentage, false);
  parking_percentage.value = startParkingPercentage;
  const auto index = parking_percentage.indexOf(startParkingPercentage);
  ui::comboSelectIndex(parking_percentage.hwnd, index ? static_cast<int>(*index) : -1);
}

// A missing path is not an error here. fs::status reports not_found through the error code, and
// that case is let through so the caller can test the type. Any other failure, such as a denied
// permission, throws with the operation's name.
fs::file_status lf_statusOf(const fs::path& path, const char* operation) {
  std::error_code failure;
  const auto status = fs::status(path, failure);
  if (failure && status.type() != fs::file_type::not_found) {
    throw fs::filesystem_error(operation, path, failure);
  }
  return status;
}

void lf_createFolderWhenMissing(const fs::path& folder) {
  // A path that exists but is not a directory is not skipped: it is handed to create_directories,
  // and any error that call reports is thrown.
  if (fs::is_directory(lf_statusOf(folder, "status"))) {
    return;
  }
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure) {
    throw fs::filesystem_error("create_directories", folder, failure);
  }
}

void lf_removeWhenPresent(const fs::path& path) {
  // Only existence is tested first. An absent path is silent, while a failure to remove a present
  // one throws.
  if (!fs::exists(lf_statusOf(path, "exists"))) {
    return;
  }
  std::error_code failure;
  fs::remove(path, failure);
  if (failure) {
    throw fs::filesystem_error("remove", path, failure);
  }
}

// A false result leaves the flag clear, so that the next cycle reads the files again instead of running without its
// aircraft database.
void lf_readDataFilesOnce() {
  if (dataFilesLoaded) {
    return;
  }
  gf_reserveSimilarModelResults();
  // Throws with the text naming dbaseEncPath; dataFilesLoaded stays false.
  if (!gf_readDbase()) {
    throw std::runtime_error(gf_unusableDataFileText(dbaseEncPath));
  }
  dataFilesLoaded = true;
}

StringParameter& lf_chosenInstallPath() {
  // msfs2020Mode is set from SIM_CHOICE in lf_enableControls, which lf_startUp runs before any
  // call here.
  return msfs2020Mode ? MSFS_INSTALL_PATH : MSFS_2024_INSTALL_PATH;
}

// The path edit field shows the chosen simulator's install path; without one stored, the path found on this computer
// is stored, and without that the user must type it.
void lf_settleInstallPath() {
  StringParameter& installPath = lf_chosenInstallPath();
  // ALL_INSTALL_PATH is the one edit field for both simulators. It takes the chosen parameter's
  // value each time.
  ALL_INSTALL_PATH.value = installPath.getValue();
  gf_enableControl(ALL_INSTALL_PATH);
  gf_setStringControlText(ALL_INSTALL_PATH);
  if (!ALL_INSTALL_PATH.value.empty()) {
    return;
  }
  const std::string found = gf_installPath().string();
  if (found.empty()) {
    // With neither a stored nor a detected path, the start stops here with code 150. The
    // production end and the RealTraffic check are not reached.
    throw UserErrorException(
        150, "No install path detected, type full path to your Community folder above, and press Enter");
  }
  installPath.setValue(found);
  ALL_INSTALL_PATH.value = found;
  gf_setStringControlText(ALL_INSTALL_PATH);
}

void lf_detectRealTraffic() {
  const auto jar = gf_appDataPath() / insideSystemsFolderName / "RealTraffic.jar";
  const auto type = lf_statusOf(jar, "exists").type();
  // Both none and not_found count as absent. A path of any other type, even a folder, counts as
  // detected.
  realTrafficDetected = type != fs::file_type::not_found && type != fs::file_type::none;
  gf_setStatusLine(fmt::format("RealTraffic {}detected at this PC", realTrafficDetected ? "" : "not "), true);
}

}  // namespace

void lf_startUp() {
  gf_initParameters();
  // The radius in use follows the stored RANGE from the start, not only after the user's next choice.
  gf_setRange(RANGE.value);
  gf_invalidateBand(rcHeader);
  gf_flushLog();
  lf_enableControls();
  lf_stripCommunitySuffix(lf_chosenInstallPath());
  lf_prepareFolders();
  // While a restart is pending, the version check is skipped and the start goes on.
  if (!restartPending && !gf_checkVersions()) {
    return;  // a new program version is being installed; the stop has been requested
  }
  if (gf_stopping()) {
    return;  // closed while the site was asked
  }
  weekTimeNow = gf_weekdayAndHalfHour().packed();
  lf_readDataFilesOnce();
  if (!gf_readAirports()) {
    throw std::runtime_error("reading airports failed!");
  }
  lf_settleInstallPath();
  gf_invalidateBand(rcControls);
  // In production mode the start ends with an exit request right after the data is read, so
  // RealTraffic is never looked for.
  if (productionMode) {
    lf_productionEnd();
    return;
  }
  lf_detectRealTraffic();
}

void lf_enableControls() {
  lf_enableAll({&ALWAYS_ON_TOP, &NAV_LIGHTS_WHILE_PARKED, &GUID_CHANGES, &SCAN_LIVERIES, &LIG_AUTOMATIC,
                &LIG_PRIORITIZE, &SCAN_AIRPORTS});
  lf_setEnabled(tbloButton, false);
  lf_setEnabled(MATCHING_DEPTH, true);
  MATCHING_DEPTH.fillCombo();
  lf_enableAll({&LIGHT_AIRCRAFT, &HELICOPTERS, &HIGH_PERF_AIRCRAFT});
  // RANGE can be edited only while AUTO_RANGE is off, and AR_ABOVE_HEIGHT only while it is on.
  lf_setEnabled(RANGE, !AUTO_RANGE.value);
  RANGE.fillCombo();
  lf_setEnabled(AUTO_RANGE, true);
  lf_setEnabled(AR_ABOVE_HEIGHT, AUTO_RANGE.value);
  AR_ABOVE_HEIGHT.fillCombo();
  lf_enableAll({&AIRBORNE_ONLY, &COLLISION_USER_GND, &COLLISION_USER_AIR, &COLLISION_LIVE_PARKED_GND});
  lf_setEnabled(blockButton, false);
  lf_setEnabled(BLOCK_CALLSIGN, true);
  lf_setEnabled(unblockButton, !BLOCK_CALLSIGN.value.empty());
  // nowButton is disabled only when INITIAL_LOAD_ONLY is off; otherwise its state is left alone.
  // nowButtonAllowed is set in either case.
  if (!INITIAL_LOAD_ONLY.value) {
    lf_setEnabled(nowButton, false);
  }
  nowButtonAllowed = true;
  for (IntChoiceParameter* selection : {&MAX_PARK_SEL, &MAX_LIVE_SEL}) {
    lf_setEnabled(*selection, true);
    selection->fillCombo();
  }
  lf_setEnabled(STRAIGHT_PBS_ONLY, true);
  lf_setEnabled(csOidButton, false);
  lf_setEnabled(CALLSIGN_2_OBJECTID, false);
  AI_PACKAGE_SELECTOR.fillCombo();
  lf_setEnabled(AI_PACKAGE_SELECTOR, LIG_AUTOMATIC.value);
  // Any SIM_CHOICE other than the exact text "MSFS 2020" selects the 2024 mode.
  msfs2020Mode = SIM_CHOICE.value == msfs2020Choice;
  lf_setEnabled(SIM_CHOICE, true);
  SIM_CHOICE.fillCombo();
  currentSimType = SimType::msfs2020;
  lf_setEnabled(DESTINATION, false);
  for (IntChoiceParameter* airportChoice : {&AIRP_RANGE, &AIRP_HEIGHT}) {
    lf_setEnabled(*airportChoice, true);
    airportChoice->fillCombo();
  }
  lf_setEnabled(rereadButton, false);
  lf_showStartParkingPercentage();
  lf_fillMaxFitFlCombo();
  // Filled and synchronized above but left disabled, as parking_percentage is.
  lf_setEnabled(MAX_FIT_FL, false);
  lf_enableAll({&WEEK, &PARK_SOFT});
  lf_setEnabled(flushStaticButton, false);
  lf_setEnabled(INITIAL_LOAD_ONLY, true);
}

void lf_stripCommunitySuffix(StringParameter& installPath) {
  // The length is taken from the backslash form, but both suffixes are ten characters long, so
  // either is cut whole. For example, "X/Community" becomes "X". A path that is only "Community"
  // is left as it is.
  constexpr std::size_t suffixLength = std::string_view{"\\Community"}.size();
  const std::string path = installPath.getValue();
  if (path.ends_with("\\Community") || path.ends_with("/Community")) {
    installPath.setValue(path.substr(0, path.size() - suffixLength));
  }
}

void lf_prepareFolders() {
  // This check runs before any leftover is removed or any folder is created.
  gf_requireSearchableFolder(inputFolder);
  gf_removeUpdateLeftovers();
  const std::vector<fs::path> dataFolders{inputFolder,        outputFolder,          outputInfoFolder,
                                          outputErrorsFolder, airportsFolder,        learnedFolder,
                                          learnedStockFolder, learnedSimaddonFolder, learnedThirdpartyFolder,
                                          mySimAddonFolder,   myThirdPartyFolder,    myRegcodesFolder};
  for (const auto& folder : dataFolders) {
    lf_createFolderWhenMissing(folder);
  }
  // Runs after every folder exists, so stat can read each folder's owner instead of failing on a
  // missing path.
  gf_tellFilesOfAnotherUser(dataFolders);
  gf_giveBackFoldersSetAside();
  lf_removeWhenPresent(inputFolder / "AIG-regcodes0.xml");
  lf_removeWhenPresent(inputFolder / "AIG-regcodes00.xml");
}

void lf_productionEnd() {
  // Repeats the caller's test, so a call outside production mode does nothing.
  if (!productionMode) {
    return;
  }
  // Exit code 0 is set before the exit request.
  processExitCode = 0;
  gf_requestExit(ExitReason::userClosedSim, 0);
}

}  // namespace cvl
