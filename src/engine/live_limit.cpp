#include "engine/live_limit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/aircraft_lists.h"
#include "engine/aircraft_removal.h"
#include "engine/engine_state.h"
#include "engine/freed_places.h"
#include "engine/live_creation.h"
#include "engine/places_look.h"
#include "engine/slow_creations.h"
#include "engine/stream_points.h"
#include "engine/tick_count.h"
#include "foundation/settings_catalogue.h"
#include "simlink/send_queues.h"

namespace cvl {
namespace {

// How long an aircraft taken out stays out of a free place while a newcomer waits for one, unless markedly nearer than
// the farthest aircraft holding one: long enough that it does not blink back into a place that comes free only to be
// the next to go, short enough that a place left free is filled by the traffic still reported. A farther creation
// still loading is the next to go before it, and with nobody waiting nothing would take the place from it again.
constexpr std::int32_t holdTicks = 12000;
// How long traffic counts as waiting for a place after the limit last kept a flight out: longer than a newcomer kept
// out takes to ask again (its next report falls due half a minute after it came).
constexpr std::int32_t waitingTicks = 12000;

// By hexid, when the limit took each aircraft out, at the limit it was taken out at: a new limit judges every aircraft
// anew.
std::unordered_map<std::uint32_t, std::int32_t> takenOutAt;
std::int32_t takenOutAtLimit = 0;

// The flights kept out lately at one limit: the newest keep-out, and the newest of another flight than that one, so
// that whether flights other than the one asking were kept out is known at once, whichever flight asks.
class KeptOutLately {
 public:
  void note(std::uint32_t hexid) {
    if (MAX_LIVE_SEL.value != limit_) {
      *this = {};
      limit_ = MAX_LIVE_SEL.value;
    }
    if (hexid != newest_.hexid) {
      other_ = newest_;
    }
    newest_ = {hexid, tickCount};
  }

  // Within the last two minutes, at the present limit.
  bool otherThan(std::uint32_t hexid) const {
    const KeptOut& latest = newest_.hexid != hexid ? newest_ : other_;
    return limit_ == MAX_LIVE_SEL.value && latest.hexid != 0 && tickCount - latest.at <= waitingTicks;
  }

 private:
  struct KeptOut {
    std::uint32_t hexid = 0;
    std::int32_t at = 0;
  };
  KeptOut newest_;
  KeptOut other_;
  std::int32_t limit_ = 0;
};

// Where the newcomers kept out at the reached limit within the last two minutes asked from, at one limit: an aircraft
// taken out lately leaves a free place only to one nearer to the user than itself, since a farther one would never
// take its place.
class KeptOutWhere {
 public:
  void note(std::uint32_t hexid, const LatLon& at) {
    if (MAX_LIVE_SEL.value != limit_) {
      *this = {};
      limit_ = MAX_LIVE_SEL.value;
    }
    askedFrom_[hexid] = {at, tickCount};
    // A newcomer kept out within the tick joins the two nearest of the tick; one of them kept out again, perhaps
    // farther now, has them found anew.
    const bool among = std::ranges::any_of(nearest_, [hexid](const auto& each) { return each.second == hexid; });
    if (among) {
      nearestAt_ = -1;
    } else if (nearestAt_ == tickCount) {
      keepNearestTwo({(*order_)(at), hexid});
    }
  }

  // Whether a newcomer other than the flight asked from nearer to the user than the point.
  bool otherNearerThan(std::uint32_t hexid, const LatLon& at) {
    if (limit_ != MAX_LIVE_SEL.value) {
      return false;
    }
    if (nearestAt_ != tickCount) {
      findNearestTwo();
    }
    const auto other = std::ranges::find_if(nearest_, [hexid](const auto& each) { return each.second != hexid; });
    return other != nearest_.end() && other->first < (*order_)(at);
  }

 private:
  struct AskedFrom {
    LatLon at;
    std::int32_t tick = 0;
  };

  // The two nearest at the user's position of this tick, forgetting those kept out before the last two minutes.
  void findNearestTwo() {
    std::erase_if(askedFrom_, [](const auto& entry) { return tickCount - entry.second.tick > waitingTicks; });
    const DistanceOrder& order = order_.emplace(gf_engineUserLatLon());
    nearest_.clear();
    for (const auto& [hexid, asked] : askedFrom_) {
      keepNearestTwo({order(asked.at), hexid});
    }
    nearestAt_ = tickCount;
  }

  void keepNearestTwo(const std::pair<double, std::uint32_t>& entry) {
    if (nearest_.size() == 2 && entry >= nearest_.back()) {
      return;
    }
    nearest_.insert(std::ranges::upper_bound(nearest_, entry), entry);
    if (nearest_.size() > 2) {
      nearest_.pop_back();
    }
  }

  std::unordered_map<std::uint32_t, AskedFrom> askedFrom_;
  std::int32_t limit_ = 0;
  std::optional<DistanceOrder> order_;
  std::vector<std::pair<double, std::uint32_t>> nearest_;
  std::int32_t nearestAt_ = -1;
};

// Newcomers kept out at the reached limit, which would take a place from an aircraft that holds one; and flights
// whose models may never load that the share kept out, which would go on trial.
KeptOutLately newcomersKeptOut;
KeptOutWhere newcomersKeptOutWhere;
KeptOutLately keptOutOfShare;

// The creations of flights whose models may never load that fill their share, as the places stand at one look: those
// under way, with a place or on trial, and, for a flight that asks, those of flights waiting in the buffer that could
// go on trial now and lie nearer to the user than it.
struct ShareLook {
  std::size_t underWay = 0;
  // The user's position at the look, and the distances of the flights waiting in the buffer that could go on trial
  // now, in order.
  LatLon user;
  std::vector<double> couldGoOnTrial;
};

// The places as they stood at the first look of a second, for the flights and creations that wait and ask once a
// second each.
struct LookOfTheSecond {
  std::int32_t second = -1;
  bool atLimit = false;
  bool anyHolder = false;
  double farthestHolderNm = 0.0;
  ShareLook share;
};

LookOfTheSecond lookOfTheSecond;

std::size_t lf_limit() {
  return static_cast<std::size_t>(std::max(MAX_LIVE_SEL.value.load(), 0));
}

// How many creations of flights whose models may never load may be under way while places are contested.
std::size_t lf_mayNeverShowShare() {
  return std::max<std::size_t>(lf_limit() / 3, 1);
}

bool lf_mayNeverShowUnderWay(const LiveAc& aircraft) {
  return gf_beingCreated(aircraft) && gf_modelMayNeverLoad(aircraft.hexid);
}

std::unordered_map<std::uint32_t, std::int32_t>& lf_takenOutAt() {
  if (MAX_LIVE_SEL.value != takenOutAtLimit) {
    takenOutAt.clear();
    takenOutAtLimit = MAX_LIVE_SEL.value;
  }
  return takenOutAt;
}

// Whether the limit took the aircraft out within the hold, forgetting it after.
bool lf_heldBack(std::uint32_t hexid) {
  auto& entries = lf_takenOutAt();
  const auto entry = entries.find(hexid);
  if (entry == entries.end()) {
    return false;
  }
  if (tickCount - entry->second > holdTicks) {
    entries.erase(entry);
    return false;
  }
  return true;
}

// Takes the aircraft's place from it, forgetting first those taken out before the hold: flights that ended leave no
// entry behind.
void lf_noteTakenOut(std::uint32_t hexid) {
  auto& entries = lf_takenOutAt();
  std::erase_if(entries, [](const auto& entry) { return tickCount - entry.second > holdTicks; });
  entries[hexid] = tickCount;
}

// Takes the aircraft out; `atOnce`, its object leaves the simulator before the others queued for removal.
void lf_takeOut(LiveAc& aircraft, bool atOnce) {
  gf_takeOutOfPlace(aircraft);
  const auto queued = std::find(removalBacklog.begin(), removalBacklog.end(), aircraft.objectId);
  if (atOnce && aircraft.objectId != 0 && queued != removalBacklog.end()) {
    removalBacklog.erase(queued);
    gf_queueRemoval(aircraft.objectId);
  }
}

bool lf_contested(const LiveAc& asking, bool atLimit) {
  return atLimit || gf_trafficWaitsForPlace(asking);
}

// Whether a flight at the point lies markedly nearer than the farthest aircraft that holds a place; true with none.
bool lf_nearer(const LatLon& at, bool anyHolder, double holderNm) {
  return !anyHolder || gf_markedlyNearer(at, holderNm);
}

bool lf_nearer(const LiveAc& aircraft, bool anyHolder, double holderNm) {
  return lf_nearer(gf_latLonOf(aircraft.stream.front()), anyHolder, holderNm);
}

// The trial rule: while places are contested, a flight whose model may never load may go on trial once it has waited
// after its give-up, where a place is free or it lies markedly nearer than the farthest aircraft; the share then
// decides.
bool lf_mayGoOnTrial(const LiveAc& flight, bool atLimit, bool anyHolder, double holderNm) {
  return gf_waitedAfterGiveUp(flight.hexid) && (!atLimit || lf_nearer(flight, anyHolder, holderNm));
}

ShareLook lf_lookAtShare(const PlacesLook& look, bool atLimit) {
  ShareLook share;
  share.user = gf_engineUserLatLon();
  const DistanceOrder order{share.user};
  for (const LiveAc& other : liveAcs) {
    if (lf_mayNeverShowUnderWay(other)) {
      ++share.underWay;
      continue;
    }
    if (!gf_waitsInBuffer(other) || !gf_modelMayNeverLoad(other.hexid)) {
      continue;
    }
    if (lf_mayGoOnTrial(other, atLimit, look.farthestHolder != nullptr, look.farthestHolderNm)) {
      share.couldGoOnTrial.push_back(order(gf_latLonOf(other.stream.front())));
    }
  }
  std::sort(share.couldGoOnTrial.begin(), share.couldGoOnTrial.end());
  return share;
}

// Creations of flights whose models may never load, with a place or on trial, number at most a third of the limit
// while places are contested. A place among them goes to the nearest flight that could take one, as places do: those
// nearer to the user count against the share before it. Each waits minutes after its trial before it may go again,
// so that those farther out take their turns.
bool lf_roomInShare(const LiveAc& aircraft, const ShareLook& share) {
  const double distance = DistanceOrder{share.user}(gf_latLonOf(aircraft.stream.front()));
  const auto nearer = std::lower_bound(share.couldGoOnTrial.begin(), share.couldGoOnTrial.end(), distance) -
                      share.couldGoOnTrial.begin();
  return share.underWay + static_cast<std::size_t>(nearer) < lf_mayNeverShowShare();
}

PlaceVerdict lf_verdict(PlaceVerdict::Outcome outcome, std::uint32_t makesRoom = 0, bool atOnce = false) {
  return {outcome, makesRoom, atOnce};
}

// The verdict on a flight whose model may never load while places are contested: on trial, or kept out, as traffic
// waiting for a place where only the share keeps it out.
PlaceVerdict lf_trialVerdict(const LiveAc& aircraft, bool atLimit, bool anyHolder, double holderNm,
                             const ShareLook& share) {
  if (!lf_mayGoOnTrial(aircraft, atLimit, anyHolder, holderNm)) {
    return {};
  }
  return lf_roomInShare(aircraft, share) ? lf_verdict(PlaceVerdict::Outcome::onTrial)
                                         : PlaceVerdict{.waitsForPlace = true};
}

}  // namespace

// The flights and creations that wait ask once a second each: most of them are kept out at the look of that second
// already, where places were contested and they lay not markedly nearer than the farthest aircraft, or, for a flight
// whose model may never load, the trial rule kept it out as the decision counts the share (one that may go on trial
// goes below the limit whatever its distance).
std::optional<PlaceVerdict> gf_keptOutThisSecond(const LiveAc& aircraft, PlaceClaim claim) {
  const std::int32_t second = tickCount / ticksPerSecond;
  LookOfTheSecond& look = lookOfTheSecond;
  if (look.second != second) {
    const PlacesLook now = gf_lookAtPlaces();
    const bool atLimit = now.holders >= lf_limit();
    look = {second, atLimit, now.farthestHolder != nullptr, now.farthestHolderNm, lf_lookAtShare(now, atLimit)};
  }
  const bool contested = claim == PlaceClaim::mayNeverLoad ? lf_contested(aircraft, look.atLimit)
                                                           : look.atLimit || gf_newcomerWaitsForPlace(aircraft);
  if (!contested) {
    return std::nullopt;
  }
  if (claim != PlaceClaim::mayNeverLoad) {
    return lf_nearer(aircraft, look.anyHolder, look.farthestHolderNm) ? std::nullopt : std::optional{PlaceVerdict{}};
  }
  const PlaceVerdict verdict =
      lf_trialVerdict(aircraft, look.atLimit, look.anyHolder, look.farthestHolderNm, look.share);
  return verdict.keptOut() ? std::optional{verdict} : std::nullopt;
}

PlaceVerdict gf_decidePlace(const LiveAc& aircraft, PlaceClaim claim) {
  using Outcome = PlaceVerdict::Outcome;
  const bool waitsAndAsks = claim == PlaceClaim::mayNeverLoad || claim == PlaceClaim::withoutPlace;
  if (waitsAndAsks) {
    if (const auto keptOut = gf_keptOutThisSecond(aircraft, claim)) {
      return *keptOut;
    }
  }
  const PlacesLook look = gf_lookAtPlaces();
  const bool atLimit = look.holders >= lf_limit();
  const bool anyHolder = look.farthestHolder != nullptr;
  if (claim == PlaceClaim::mayNeverLoad && lf_contested(aircraft, atLimit)) {
    return lf_trialVerdict(aircraft, atLimit, anyHolder, look.farthestHolderNm, lf_lookAtShare(look, atLimit));
  }
  const bool nearer = lf_nearer(aircraft, anyHolder, look.farthestHolderNm);
  if (!atLimit) {
    // An aircraft taken out lately, or a creation taken out asking back in, yields to newcomers waiting.
    const bool yields = gf_heldOutOfFreePlaces(aircraft.hexid, gf_latLonOf(aircraft.stream.front()), look) ||
                        (claim == PlaceClaim::withoutPlace && gf_newcomerWaitsForPlace(aircraft) && !nearer);
    if (yields) {
      return {};
    }
    const bool leftToNearer =
        claim == PlaceClaim::newcomer && gf_leavesFreePlacesToNearer(aircraft, lf_limit() - look.holders, look);
    return leftToNearer ? PlaceVerdict{.leftToNearer = true} : lf_verdict(Outcome::freePlace);
  }
  if (!anyHolder || !nearer) {
    return PlaceVerdict{.waitsForPlace = claim == PlaceClaim::newcomer};
  }
  return lf_verdict(Outcome::replaces, look.farthestHolder->hexid, claim == PlaceClaim::objectShown);
}

void gf_admitToPlace(LiveAc& aircraft, const PlaceVerdict& verdict) {
  if (verdict.outcome == PlaceVerdict::Outcome::onTrial) {
    aircraft.place = CreationPlace::none;
    return;
  }
  lf_takenOutAt().erase(aircraft.hexid);
  gf_noteTookPlace(aircraft);
  if (verdict.outcome != PlaceVerdict::Outcome::replaces) {
    return;
  }
  // Something else may have taken it out meanwhile: then its place is free already.
  const auto holder = std::find_if(liveAcs.begin(), liveAcs.end(), [&verdict](const LiveAc& each) {
    return each.hexid == verdict.makesRoom && gf_holdsPlace(each);
  });
  if (holder != liveAcs.end()) {
    lf_noteTakenOut(holder->hexid);
    lf_takeOut(*holder, verdict.makesRoomAtOnce);
  }
}

void gf_noteKeptOut(const LiveAc& flight, PlaceClaim claim, const PlaceVerdict& verdict) {
  if (claim == PlaceClaim::newcomer) {
    gf_noteNewcomerKeptOut(flight, verdict.leftToNearer);
  }
  if (verdict.waitsForPlace) {
    (claim == PlaceClaim::newcomer ? newcomersKeptOut : keptOutOfShare).note(flight.hexid);
  }
  if (verdict.waitsForPlace && claim == PlaceClaim::newcomer) {
    newcomersKeptOutWhere.note(flight.hexid, gf_latLonOf(flight.stream.front()));
  }
}

bool gf_trafficWaitsForPlace(const LiveAc& asking) {
  return gf_newcomerWaitsForPlace(asking) || keptOutOfShare.otherThan(asking.hexid);
}

bool gf_newcomerWaitsForPlace(const LiveAc& asking) {
  return newcomersKeptOut.otherThan(asking.hexid);
}

bool gf_heldOutOfFreePlaces(std::uint32_t hexid, const LatLon& at, const PlacesLook& look) {
  return lf_heldBack(hexid) && newcomersKeptOutWhere.otherNearerThan(hexid, at) &&
         !lf_nearer(at, look.farthestHolder != nullptr, look.farthestHolderNm);
}

void gf_trimToLiveLimit() {
  // Where the new limit leaves places contested, the flights taken out will ask again: traffic then waits, and
  // creations that may never show have no claim to a place beyond their share. They go on trial first, however near,
  // and the farthest aircraft after them. Those beyond the share wait as the share's keep-outs do, so that the places
  // they leave beyond the limit's go to other traffic rather than back to them.
  std::vector<LiveAc*> holders = gf_holdersFarthestFirst();
  if (holders.size() < lf_limit()) {
    return;
  }
  const auto mayNeverShow = static_cast<std::size_t>(
      std::stable_partition(holders.begin(), holders.end(),
                            [](const LiveAc* holder) { return lf_mayNeverShowUnderWay(*holder); }) -
      holders.begin());
  const std::size_t beyondShare = mayNeverShow - std::min(mayNeverShow, lf_mayNeverShowShare());
  const std::size_t beyondLimit = holders.size() - lf_limit();
  for (std::size_t index = 0; index < std::max(beyondShare, beyondLimit); ++index) {
    if (index < beyondShare) {
      keptOutOfShare.note(holders[index]->hexid);
    }
    lf_takeOut(*holders[index], false);
  }
}

void gf_clearLiveLimitMemory() {
  takenOutAt.clear();
  takenOutAtLimit = 0;
  newcomersKeptOut = {};
  newcomersKeptOutWhere = {};
  keptOutOfShare = {};
  lookOfTheSecond = {};
  gf_forgetWaitingFlights();
}

}  // namespace cvl
