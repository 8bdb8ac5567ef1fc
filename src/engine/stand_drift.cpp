/*
 * Tracks how far reports of a parked flight wander from where it first stood, to tell a real
 * departure from antenna scatter. Starting the drift clears the counters, and each judged report
 * updates them.
 */
#include "engine/stand_drift.h"

#include <cstdint>

#include "engine/stream_points.h"

namespace cvl {
namespace {

constexpr double driftStepNm = 0.0016198704103671706;  // 3 m
constexpr std::int32_t driftSteps = 3;
// Two reports of an aircraft standing still lie up to 20 m apart.
constexpr double standingSpreadNm = 0.010799136069114472;

}  // namespace

void gf_startStandDrift(LiveAc& aircraft, std::optional<LatLon> stood) {
  aircraft.standDriftStart = stood;
  aircraft.standDriftLast = 0.0;
  aircraft.standDriftCount = 0;
}

bool gf_leftStand(LiveAc& aircraft, const TimedPosition& report) {
  const LatLon at = gf_latLonOf(report);
  if (!aircraft.standDriftStart) {
    gf_startStandDrift(aircraft, at);
    return false;
  }
  const double drift = gf_distanceNM(*aircraft.standDriftStart, at);
  // standDriftLast only ever rises. A report 3 m or more beyond it counts a step outwards, one 3 m
  // or more back inside resets the count. With last at 3.5 m, a report at 0.4 m resets it and one
  // at 2 m does not.
  if (drift >= aircraft.standDriftLast + driftStepNm) {
    aircraft.standDriftLast = drift;
    ++aircraft.standDriftCount;
  } else if (drift <= aircraft.standDriftLast - driftStepNm) {
    aircraft.standDriftCount = 0;
  }
  const bool steady = aircraft.standDriftCount >= driftSteps && drift >= aircraft.halfSpan * 0.5;
  return drift > standingSpreadNm && (steady || drift > aircraft.halfSpan);
}

LatLon gf_seenFromStand(const LiveAc& aircraft, const TimedPosition& report) {
  // Without a recorded start or with stand id 0 there is no offset to apply.
  if (!aircraft.standDriftStart || aircraft.standId == 0) {
    return gf_latLonOf(report);
  }
  return {report.lat + aircraft.standLat - aircraft.standDriftStart->lat,
          report.lon + aircraft.standLon - aircraft.standDriftStart->lon};
}

}  // namespace cvl
