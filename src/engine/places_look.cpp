#include "engine/places_look.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/aircraft_lists.h"
#include "engine/engine_state.h"
#include "engine/stream_points.h"
#include "engine/tick_count.h"
#include "foundation/geometry.h"

namespace cvl {
namespace {

double lf_userDistanceNm(const LatLon& point) {
  return gf_distanceNM(gf_engineUserLatLon(), point);
}

// Where a creation is: where its flight is now, which is where its object will appear; the point it was created at
// may lie minutes behind for a model slow to load. A creation handed over is shown or given up within minutes, and is
// walked from its first report on. One waiting in the backlog waits as long as the simulator has no room, keeping
// every report that passed meanwhile, but holds only those the feed sends ahead of their time: it is walked back from
// the newest.
LatLon lf_creationPlaceNow(const LiveAc& aircraft) {
  const auto& stream = aircraft.stream;
  if (stream.empty()) {
    return gf_latLonOf(aircraft.simPos);
  }
  if (!aircraft.handedOverAt) {
    auto now = std::prev(stream.end());
    while (now != stream.begin() && now->dueTick > tickCount) {
      --now;
    }
    return gf_latLonOf(*now);
  }
  auto now = stream.begin();
  while (std::next(now) != stream.end() && std::next(now)->dueTick <= tickCount) {
    ++now;
  }
  return gf_latLonOf(*now);
}

// Where a holder is: a shown aircraft where the simulator flies it, one being created where its flight is now.
inline LatLon lf_placeNow(const LiveAc& aircraft) {
  return aircraft.state == AcState::active ? gf_latLonOf(aircraft.simPos) : lf_creationPlaceNow(aircraft);
}

}  // namespace

bool gf_holdsPlace(const LiveAc& aircraft) {
  return (aircraft.state == AcState::active || aircraft.state == AcState::adding2sim) &&
         aircraft.place == CreationPlace::held && !aircraft.remove && !aircraft.removeNow;
}

PlacesLook gf_lookAtPlaces() {
  const DistanceOrder order{gf_engineUserLatLon()};
  PlacesLook look;
  double holderOrder = -1.0;
  for (LiveAc& aircraft : liveAcs) {
    if (!gf_holdsPlace(aircraft)) {
      continue;
    }
    ++look.holders;
    const double distance = order(lf_placeNow(aircraft));
    if (distance > holderOrder) {
      holderOrder = distance;
      look.farthestHolder = &aircraft;
    }
  }
  if (look.farthestHolder != nullptr) {
    look.farthestHolderNm = lf_userDistanceNm(lf_placeNow(*look.farthestHolder));
  }
  return look;
}

std::vector<LiveAc*> gf_holdersFarthestFirst() {
  const DistanceOrder order{gf_engineUserLatLon()};
  std::vector<std::pair<double, LiveAc*>> holders;
  for (LiveAc& aircraft : liveAcs) {
    if (gf_holdsPlace(aircraft)) {
      holders.emplace_back(order(lf_placeNow(aircraft)), &aircraft);
    }
  }
  std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<LiveAc*> farthestFirst;
  farthestFirst.reserve(holders.size());
  for (const auto& [distance, aircraft] : holders) {
    farthestFirst.push_back(aircraft);
  }
  return farthestFirst;
}

bool gf_markedlyNearer(const LatLon& at, double farthestNm) {
  return lf_userDistanceNm(at) < (1.0 - swapShare) * farthestNm;
}

}  // namespace cvl
