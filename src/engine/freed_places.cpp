#include "engine/freed_places.h"

#include <unordered_map>

#include "engine/aircraft_lists.h"
#include "engine/places_look.h"
#include "engine/tick_count.h"

namespace cvl {
namespace {

// Longer than a newcomer kept out takes to ask again (its next report falls due half a minute after it came), shorter
// than a second round of places freeing together is likely to follow.
constexpr std::int32_t askAgainTicks = 6000;

// By hexid, when the newcomer left the free places to nearer flights; pruned of old entries at most once per
// askAgainTicks, so that flights which ended leave none behind.
std::unordered_map<std::uint32_t, std::int32_t> leftAt;
std::int32_t prunedAt = 0;

}  // namespace

bool gf_leavesFreePlacesToNearer(const LiveAc& newcomer, std::size_t freePlaces) {
  if (liveAcs.size() <= freePlaces) {
    return false;
  }
  const auto left = leftAt.find(newcomer.hexid);
  if (left != leftAt.end() && tickCount - left->second <= askAgainTicks) {
    return false;
  }
  return gf_waitingNearer(newcomer, freePlaces) >= freePlaces;
}

void gf_noteLeftToNearer(std::uint32_t hexid, bool left) {
  if (!left) {
    leftAt.erase(hexid);
    return;
  }
  if (tickCount - prunedAt > askAgainTicks) {
    std::erase_if(leftAt, [](const auto& entry) { return tickCount - entry.second > askAgainTicks; });
    prunedAt = tickCount;
  }
  leftAt[hexid] = tickCount;
}

void gf_forgetLeftToNearer() {
  leftAt.clear();
  prunedAt = 0;
}

}  // namespace cvl
