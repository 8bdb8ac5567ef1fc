/*
 * Helps decide the fate of a creation under way. Each aircraft gets its own look tick within every
 * second. A set of the callsigns waiting in the buffer is rebuilt at most once a second, and a
 * creation is re-admitted where its flight is now.
 */
#include "engine/creation_steps.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/aircraft_lists.h"
#include "engine/live_creation.h"
#include "engine/spawning.h"
#include "engine/tick_count.h"

namespace cvl {
namespace {

// The callsigns that waited in the buffer at the first question of a second.
struct CallsignsOfTheSecond {
  std::int32_t second = -1;
  std::unordered_set<std::string> waiting;
};

CallsignsOfTheSecond callsignsOfTheSecond;

bool lf_anyRecordsTurn(const LiveAc& /*other*/, const LiveAc& /*creation*/) {
  return true;
}

}  // namespace

bool gf_isLookTick(std::uint32_t hexid) {
  // The hexid spreads the checks over the second: with 100 ticks per second, hexid 205 looks at
  // ticks 5, 105, 205 and so on.
  return tickCount.load() % ticksPerSecond == static_cast<std::int32_t>(hexid % ticksPerSecond);
}

bool gf_callsignWaitedFor(const LiveAc& aircraft, bool (*hasTurn)(const LiveAc& other, const LiveAc& aircraft)) {
  return std::any_of(liveAcs.begin(), liveAcs.end(), [&aircraft, hasTurn](const LiveAc& other) {
    return gf_waitsInBuffer(other) && &other != &aircraft && other.callsign == aircraft.callsign &&
           hasTurn(other, aircraft);
  });
}

bool gf_callsignWaitedForThisSecond(const LiveAc& creation) {
  const std::int32_t second = tickCount / ticksPerSecond;
  if (callsignsOfTheSecond.second != second) {
    callsignsOfTheSecond.second = second;
    callsignsOfTheSecond.waiting.clear();
    for (const LiveAc& record : liveAcs) {
      if (gf_waitsInBuffer(record)) {
        callsignsOfTheSecond.waiting.insert(record.callsign);
      }
    }
  }
  // The set only filters cheaply. The full search still skips the creation's own record and asks
  // hasTurn.
  return callsignsOfTheSecond.waiting.contains(creation.callsign) && gf_callsignWaitedFor(creation, lf_anyRecordsTurn);
}

void gf_forgetCallsignsOfTheSecond() {
  callsignsOfTheSecond = {};
}

void gf_admitWhereItFliesNow(LiveAc& aircraft, const PlaceVerdict& verdict) {
  // Passed reports go first, so that the sim position is taken from the report due now.
  gf_dropPassedEntries(aircraft);
  lf_initSimPosition(aircraft);
  aircraft.state = AcState::adding2sim;
  aircraft.place = CreationPlace::held;
  gf_admitToPlace(aircraft, verdict);
}

}  // namespace cvl
