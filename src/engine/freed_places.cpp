#include "engine/freed_places.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/aircraft_lists.h"
#include "engine/buffered_aircraft.h"
#include "engine/engine_state.h"
#include "engine/live_creation.h"
#include "engine/live_limit.h"
#include "engine/places_look.h"
#include "engine/slow_creations.h"
#include "engine/stream_points.h"
#include "engine/tick_count.h"

namespace cvl {
namespace {

// Longer than a newcomer kept out takes to ask again (its next report falls due half a minute after it came), shorter
// than a second round of places freeing together is likely to follow.
constexpr std::int32_t askAgainTicks = 6000;

// A newcomer the limit kept out: where it asked, and the tick by which its next report asks again.
struct KeptOut {
  LatLon at;
  std::int32_t asksAgainBy = 0;
};

// The distances of the flights waiting for a place, sorted, with the number of those struck off since (they took a
// place) kept in a tree of counts over the sorted order, so that counting the flights nearer than a distance is a
// search of each.
class WaitingDistances {
 public:
  void assign(std::vector<std::pair<double, std::uint32_t>>& byDistance) {
    std::sort(byDistance.begin(), byDistance.end());
    byDistance_.swap(byDistance);
    byHexid_.clear();
    for (std::size_t index = 0; index < byDistance_.size(); ++index) {
      byHexid_.emplace_back(byDistance_[index].second, index);
    }
    std::sort(byHexid_.begin(), byHexid_.end());
    struckOff_.assign(byDistance_.size() + 1, 0);
  }

  std::size_t nearerThan(double distance) const {
    const auto below = static_cast<std::size_t>(
        std::lower_bound(byDistance_.begin(), byDistance_.end(), std::pair{distance, std::uint32_t{0}}) -
        byDistance_.begin());
    std::size_t struckOff = 0;
    for (std::size_t node = below; node > 0; node &= node - 1) {
      struckOff += struckOff_[node];
    }
    return below - struckOff;
  }

  void strikeOff(std::uint32_t hexid) {
    const auto entry = std::lower_bound(byHexid_.begin(), byHexid_.end(), std::pair{hexid, std::size_t{0}});
    if (entry == byHexid_.end() || entry->first != hexid) {
      return;
    }
    for (std::size_t node = entry->second + 1; node < struckOff_.size(); node += node & (~node + 1)) {
      ++struckOff_[node];
    }
    byHexid_.erase(entry);
  }

 private:
  std::vector<std::pair<double, std::uint32_t>> byDistance_;
  std::vector<std::pair<std::uint32_t, std::size_t>> byHexid_;
  std::vector<std::uint32_t> struckOff_;
};

// By hexid, the newcomers kept out whose records went, until they ask again or a record of theirs waits.
std::unordered_map<std::uint32_t, KeptOut> keptOut;
// A newcomer that left the free places to nearer flights: when, and how many waited nearer then.
struct Left {
  std::int32_t at = 0;
  std::size_t nearer = 0;
};

// By hexid, the newcomers that left the free places.
std::unordered_map<std::uint32_t, Left> leftAt;
// Both are pruned of old entries at most once per askAgainTicks, so that flights which ended leave none behind.
std::int32_t prunedAt = 0;

// The waiting flights of the tick `gatheredAt`, by the measure of that tick's user position.
WaitingDistances waiting;
std::optional<DistanceOrder> waitingOrder;
std::int32_t gatheredAt = -1;
std::vector<std::pair<double, std::uint32_t>> gathering;

// A flight in the buffer that will ask for a place: with reports to fly, not kept back for the user's aircraft, one
// the buffer step may create, not one whose model may never load, which takes only a place no traffic waits for, and
// not one the hold keeps out of the free places at the look.
bool lf_willAskForPlace(const LiveAc& aircraft, const PlacesLook& look) {
  return gf_waitsInBuffer(aircraft) && aircraft.stream.size() >= 2 && !aircraft.userConflict &&
         !gf_modelMayNeverLoad(aircraft.hexid) && gf_mayBeCreated(aircraft) &&
         !gf_heldOutOfFreePlaces(aircraft.hexid, gf_latLonOf(aircraft.stream.front()), look);
}

// A newcomer kept out asks again as the report after the newest it had falls due: a report's interval after that one,
// as its reports tell, twice over for one that comes late.
std::int32_t lf_asksAgainBy(const LiveAc& newcomer) {
  const auto& stream = newcomer.stream;
  const auto reports = static_cast<std::int32_t>(stream.size());
  const std::int32_t interval = reports < 2 ? 0 : (stream.back().dueTick - stream.front().dueTick) / (reports - 1);
  return stream.back().dueTick + 2 * interval;
}

void lf_gatherWaitingFlights(const PlacesLook& look) {
  const DistanceOrder& order = waitingOrder.emplace(gf_engineUserLatLon());
  gathering.clear();
  for (const LiveAc& aircraft : liveAcs) {
    if (lf_willAskForPlace(aircraft, look)) {
      gathering.emplace_back(order(gf_latLonOf(aircraft.stream.front())), aircraft.hexid);
      keptOut.erase(aircraft.hexid);
    }
  }
  for (const auto& [hexid, flight] : keptOut) {
    if (tickCount <= flight.asksAgainBy && !gf_heldOutOfFreePlaces(hexid, flight.at, look)) {
      gathering.emplace_back(order(flight.at), hexid);
    }
  }
  waiting.assign(gathering);
  gatheredAt = tickCount;
}

}  // namespace

bool gf_leavesFreePlacesToNearer(const LiveAc& newcomer, std::size_t freePlaces, const PlacesLook& look) {
  if (gatheredAt != tickCount) {
    lf_gatherWaitingFlights(look);
  }
  const std::size_t nearer = waiting.nearerThan((*waitingOrder)(gf_latLonOf(newcomer.stream.front())));
  const auto left = leftAt.find(newcomer.hexid);
  const bool movingIn =
      left == leftAt.end() || tickCount - left->second.at > askAgainTicks || nearer < left->second.nearer;
  return movingIn && nearer >= freePlaces;
}

void gf_noteNewcomerKeptOut(const LiveAc& newcomer, bool leftToNearer) {
  if (tickCount - prunedAt > askAgainTicks) {
    std::erase_if(keptOut, [](const auto& entry) { return tickCount > entry.second.asksAgainBy; });
    std::erase_if(leftAt, [](const auto& entry) { return tickCount - entry.second.at > askAgainTicks; });
    prunedAt = tickCount;
  }
  keptOut[newcomer.hexid] = {gf_latLonOf(newcomer.stream.front()), lf_asksAgainBy(newcomer)};
  if (leftToNearer) {
    leftAt[newcomer.hexid] = {tickCount, waiting.nearerThan((*waitingOrder)(gf_latLonOf(newcomer.stream.front())))};
  } else {
    leftAt.erase(newcomer.hexid);
  }
}

void gf_noteTookPlace(const LiveAc& aircraft) {
  leftAt.erase(aircraft.hexid);
  keptOut.erase(aircraft.hexid);
  if (gatheredAt == tickCount) {
    waiting.strikeOff(aircraft.hexid);
  }
}

void gf_forgetWaitingFlights() {
  keptOut.clear();
  leftAt.clear();
  prunedAt = 0;
  gatheredAt = -1;
}

}  // namespace cvl
