/*
 * Runs one update of static parking: publishes changed stand places, finishes a calculation whose
 * aircraft have all been handed over, and, when a park airport was just chosen, reads its file and
 * calculates instead of anything else. Otherwise it takes the user's position, measures the
 * candidate airports, and either watches the current park airport or chooses one. On the ground
 * the closest supported airport with a file is chosen; in the air, the front candidate within
 * range and height. A choice only sets parkRecalcPending, so the reading happens at the next call.
 */
#include "parking/static_parking_update.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "app/controls.h"
#include "app/main_window.h"
#include "app/periodic_jobs.h"
#include "app/status_line.h"
#include "engine/live_aircraft.h"
#include "foundation/log.h"
#include "foundation/settings_catalogue.h"
#include "foundation/throttled_log.h"
#include "foundation/timekeeping.h"
#include "parking/airport_file_lookup.h"
#include "parking/airport_file_retry.h"
#include "parking/current_park_airport.h"
#include "parking/park_airport_list.h"
#include "parking/park_airport_state.h"
#include "parking/park_airport_switch.h"
#include "parking/park_airports.h"
#include "parking/parked_entries.h"
#include "parking/parked_file.h"
#include "parking/stand_lookups.h"
#include "parking/static_calculation.h"
#include "parking/user_stand.h"
#include "refdata/airports_database.h"
#include "simlink/user_aircraft.h"
#include "trafficin/traffic_reader.h"

namespace cvl {
namespace {

constexpr double noPositionDegrees = 0.0001;
constexpr double samePositionDegrees = 1e-8;
// Set into parkingUpdateCountdown after each file that is read without error.
constexpr std::int32_t minutesToNextAdjustment = 20;

// Every selected aircraft has been handed to the simulator: the parking controls come back.
void lf_finishCalculation() {
  gf_enableParkingControls();
  gf_clearStatusLine();
  mainWindow.staticParkedCount = gf_countStaticParked(true);
  mainWindow.liveParkedCount = gf_countLiveParked(true);
  gf_invalidateBand(rcStaticParking);
}

// The pending flag is cleared first, so a failing read is not repeated at every update; on failure
// the park airport is cleared and the choice falls to later updates.
void lf_readAndCalculate() {
  gf_clearStatusLine();
  parkRecalcPending = false;
  const std::string error = lf_readParkedFile();
  if (error.empty()) {
    parkingUpdateCountdown = minutesToNextAdjustment;
    lf_calcStaticParked();
  } else {
    gf_enableParkingControls();
    gf_setStatusLine(error, true);
    lf_clearParkAirport();
  }
  gf_enableControl(DESTINATION);
  gf_flushLog();
}

double lf_distanceTo(const LatLon& position, const ParkAirport& airport) {
  return gf_distanceNM(position, {airport.latitude, airport.longitude});
}

// The candidates' distances to the user; nearest first unless the user's destination is to stay in front.
void lf_measureCandidates(const LatLon& position) {
  if (parkAirports.empty()) {
    return;
  }
  // Unmoved: the other entries keep their distances and order, and only the front one is measured
  // again.
  if (std::abs(position.lat - lastUserParkPos.lat) < samePositionDegrees &&
      std::abs(position.lon - lastUserParkPos.lon) < samePositionDegrees) {
    parkAirports.front().distance = lf_distanceTo(position, parkAirports.front());
    return;
  }
  lastUserParkPos = position;
  for (ParkAirport& airport : parkAirports) {
    airport.distance = lf_distanceTo(position, airport);
  }
  // std::list::sort is stable, so candidates at equal distances keep their order.
  if (DESTINATION.getValue().empty()) {
    parkAirports.sort([](const ParkAirport& a, const ParkAirport& b) { return a.distance < b.distance; });
  }
}

// Both limits are inclusive: a distance exactly equal to AIRP_RANGE still counts as in sight.
bool lf_withinLimits(double distance, double heightAboveGround) {
  return distance <= AIRP_RANGE.value && heightAboveGround <= AIRP_HEIGHT.value;
}

// Looked at every 16 s while no park airport is chosen: logged when it changes.
LineOnChange choiceNote;

void lf_noteOnGround(const std::string& note) {
  gf_setStatusLine(note, choiceNote.changed(note));
}

// The note of a file's wait last shown; empty when none stands.
std::string fileWaitNote;

// The airport whose file waits is no longer the one at hand: its failure leaves the status line, rather than standing
// there for the rest of the flight.
void lf_dropFileWaitNote() {
  choiceNote.forget();
  if (!fileWaitNote.empty()) {
    gf_clearStatusMessage(std::exchange(fileWaitNote, {}));
  }
}

// While the airport's file waits for its next try after a failure, the failure stays on the status line, and the
// airport is not chosen.
bool lf_noteFileWait(const std::string& situation, const std::string& code) {
  const auto wait = gf_airportFileWait(code, gf_findApf(code));
  if (!wait) {
    lf_dropFileWaitNote();
    return false;
  }
  // Rounded up, so 61 s left shows as 2 min and a wait never shows 0 min while it lasts.
  const auto minutes = std::chrono::ceil<std::chrono::minutes>(wait->left).count();
  fileWaitNote = fmt::format("{}, next try in {} min: {}", situation, minutes, wait->failure);
  // The change key leaves the minutes out, so the countdown alone does not log the note again at
  // every update.
  gf_setStatusLine(fileWaitNote, choiceNote.changed(fmt::format("{} {}", code, wait->failure)));
  return true;
}

// On the ground the closest supported airport is taken, not the list front; each stop leaves a
// status note that is logged only when it changes.
void lf_chooseOnGround(const LatLon& position, bool atStart) {
  const Airport* airport = gf_closestAirport(position);
  if (airport == nullptr) {
    lf_noteOnGround("User aircraft on the ground, no RT supported airport in sight");
    return;
  }
  if (!gf_hasAirportFile(airport->code)) {
    lf_noteOnGround(fmt::format("User aircraft on the ground at {}, no airport file found", airport->code));
    return;
  }
  const std::string situation = fmt::format("User aircraft on the ground at {}", airport->code);
  if (lf_noteFileWait(situation, airport->code)) {
    return;
  }
  gf_log(situation);
  // The file is read at the next update, where gf_updateStaticParking sees the pending flag.
  if (lf_setParkAirport(airport->code)) {
    parkRecalcPending = true;
    lf_logCalculating(atStart);
  }
}

// Whenever the front is missing or out of limits, a standing file-wait note is dropped, since that
// airport is no longer at hand.
void lf_chooseInTheAir() {
  gf_enableControl(DESTINATION);
  if (parkAirports.empty() ||
      !lf_withinLimits(parkAirports.front().distance, gf_userAcSnapshot().altitudeAboveGround)) {
    lf_dropFileWaitNote();
    return;
  }
  const ParkAirport front = parkAirports.front();
  const std::string situation = fmt::format("{} in sight at {:.1F} nm", front.code, front.distance);
  if (lf_noteFileWait(situation, front.code)) {
    return;
  }
  if (lf_setParkAirport(front.code)) {
    gf_log(situation);
    parkRecalcPending = true;
    lf_logCalculating(false);
  }
}

}  // namespace

bool parkRecalcPending = false;
LatLon lastUserParkPos;

void gf_updateStaticParking(bool atStart) {
  gf_publishStandPlacesIfChanged();
  gf_applyWatchedUserStand();
  if (staticParkingBusy && parkedEntries.empty()) {
    lf_finishCalculation();
  }
  // With a read pending, the position is not measured during this update.
  if (parkRecalcPending) {
    lf_readAndCalculate();
    return;
  }
  const UserAcData user = gf_userAcSnapshot();
  const LatLon position{user.latitude, user.longitude};
  if (std::abs(position.lat) < noPositionDegrees && std::abs(position.lon) < noPositionDegrees) {
    return;
  }
  lf_measureCandidates(position);
  if (!currentParkAirport.code.empty()) {
    lf_watchParkAirport(position);
  } else {
    lf_chooseParkAirport(position, atStart);
  }
}

void lf_chooseParkAirport(const LatLon& position, bool atStart) {
  if (userOnGround) {
    lf_chooseOnGround(position, atStart);
  } else {
    lf_chooseInTheAir();
  }
}

// On the ground the park airport is kept at any distance. In the air its parked aircraft are
// removed when it leaves the limits, or when another candidate within them is no farther.
void lf_watchParkAirport(const LatLon& position) {
  if (userOnGround) {
    return;
  }
  const double heightAboveGround = gf_userAcSnapshot().altitudeAboveGround;
  const double distance = gf_distanceNM(position, {currentParkAirport.lat, currentParkAirport.lon});
  const std::string parkAirport = lf_parkAirportText(currentParkAirport);
  if (!lf_withinLimits(distance, heightAboveGround)) {
    gf_log(fmt::format("\n{} {} is out of sight ({:.1F} nm), parked aircraft will be removed", gf_trafficNowHms(),
                       parkAirport, distance));
    gf_removeStaticParked();
    return;
  }
  if (parkAirports.empty()) {
    return;
  }
  const ParkAirport& front = parkAirports.front();
  // Ties favour the other airport: park airport at 12.0 nm, front at 12.0 nm, and removal starts.
  if (front.code != currentParkAirport.code && lf_withinLimits(front.distance, heightAboveGround) &&
      front.distance <= distance) {
    gf_log(fmt::format("\n{} {} is in sight ({:.1F} nm), parked aircraft at {} will be removed first",
                       gf_trafficNowHms(), front.code, front.distance, parkAirport));
    gf_removeStaticParked();
  }
}

// Callsigns seen are cleared and recording restarts before a calculation; the status line is set
// only when asked, which the in-air choice never does.
void lf_logCalculating(bool showStatus) {
  gf_disableParkingControls();
  trafficReader.clearCallsignsSeen();
  trafficReader.recordCallsigns = true;
  if (showStatus) {
    gf_setStatusLine("Calculating static parked aircraft ...", true);
  }
}

}  // namespace cvl
