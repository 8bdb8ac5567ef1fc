#pragma once

#include <optional>

#include "engine/live_ac.h"
#include "foundation/geometry.h"
#include "trafficin/timed_position.h"

// Whether a flight parked at its stand has left it. A feed reports where the aircraft's antenna is, often tens of
// metres off the stand's point, and the reports of an aircraft standing still scatter around where it stands: a
// departure is told by how far the reports drift from where the flight first stood, never by their distance from the
// stand's point. Worker thread.
namespace cvl {

// The aircraft stands at its stand from now on: its flight first stood at `stood`, or, without it, where its next
// report puts it.
void gf_startStandDrift(LiveAc& aircraft, std::optional<LatLon> stood = std::nullopt);

// Judges a report of the flight parked at its stand: true when the flight has left the stand. It has when its report
// lies farther from where it first stood than two reports of an aircraft standing still may lie apart (each up to
// 10 m from it, whatever its size), and farther than half its span, or half its span after three steady steps outwards
// of 3 m each. Judging the same report again tells the same.
bool gf_leftStand(LiveAc& aircraft, const TimedPosition& report);

// Where the report puts the aircraft leaving its stand, as the simulator shows the stand: moved by as much as where its
// flight stood lies off the stand's point. Without a stand, or before its flight was seen standing, where it puts it.
LatLon gf_seenFromStand(const LiveAc& aircraft, const TimedPosition& report);

}  // namespace cvl
