#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/run_loop.h"
#include "creations_fixture.h"
#include "engine/ground_paths.h"
#include "foundation/half_hours.h"
#include "parking/park_pos.h"
#include "refdata/aircraft_database.h"

namespace cvl::test {
namespace {

// Flights at the stands under registrations the stands learn, in a known half hour of the week. What is looked at is
// where the simulator's objects stand, and what the stands learned.
class ReportedAtStands : public Creations {
 protected:
  ReportedAtStands() { weekTimeNow = WeekTime{3, 20}.packed(); }

  // A flight of the kind at the stand `sid`, first reported at `from`, whose model loads in `loadSeconds`; while it
  // stands a report comes every 2 to 10 s.
  static Flight knownAt(std::uint32_t sid, Kind kind, bool light, std::int32_t from, std::int32_t loadSeconds,
                        std::int32_t to = runSecondsOfTests) {
    Flight flight = lf_flight(0x520000 + sid, fmt::format("DLH{}", 200 + sid), kind, light, {loadSeconds}, from, to);
    flight.sid = sid;
    flight.reporting.registration = fmt::format("D-A{:03}", sid);
    flight.reporting.fewestSeconds = 2;
    flight.reporting.mostSeconds = 10;
    RegistrationTable[flight.reporting.registration] = DbaseRecord{"DLH", light ? "C172" : "A320", "", false};
    return flight;
  }

  // Of the stand's options learned of the flight, how many, and how many of them say it left.
  std::pair<std::size_t, std::size_t> learned(const Flight& flight) const {
    std::pair<std::size_t, std::size_t> counts;
    for (const StandOption& option : parkPositions[flight.sid - 1].options) {
      if (option.reg == flight.reporting.registration) {
        ++counts.first;
        counts.second += option.cpl ? 1 : 0;
      }
    }
    return counts;
  }

  // How far the flight's object stands from its stand's point, in metres; none while it is not shown.
  std::optional<double> metresFromStand(const Flight& flight) const {
    for (const auto& [objectId, object] : simulator.objects()) {
      if (object.hexid == flight.hexid && object.position) {
        return gf_distanceNM(standPlace(flight.sid), {object.position->latitude, object.position->longitude}) * 1852.0;
      }
    }
    return std::nullopt;
  }

  std::mt19937 random_{54};
};

// Parked flights as real feeds report them: where the aircraft's antenna is, 20 to 45 m off the stand's point in a
// direction of its own, each report scattered up to the metres of the case around that.
class FeedAtStands : public ReportedAtStands, public ::testing::WithParamInterface<double> {
 protected:
  Flight atStandAsReported(std::uint32_t sid, bool light, std::int32_t from, std::int32_t loadSeconds) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Flight flight = knownAt(sid, Kind::parked, light, from, loadSeconds);
    flight.reporting.offsetBearing = unit(random_) * 2.0 * std::numbers::pi;
    flight.reporting.offsetMetres = 20.0 + unit(random_) * 25.0;
    flight.reporting.scatterMetres = GetParam();
    return flight;
  }

  // Each second, the farthest the flights' objects have stood from their stands, and when and which way each first
  // stood more than 5 m off.
  void afterSecond(std::int32_t second) override {
    for (const auto& [objectId, object] : simulator.objects()) {
      const auto flight = std::find_if(flights_.begin(), flights_.end(),
                                       [&object](const Flight& each) { return each.hexid == object.hexid; });
      if (flight == flights_.end() || !object.position) {
        continue;
      }
      ++judgedSeconds_;
      const double metres =
          gf_distanceNM(standPlace(flight->sid), {object.position->latitude, object.position->longitude}) * 1852.0;
      farthest_[flight->hexid] = std::max(farthest_[flight->hexid], metres);
      if (metres > 5.0 && leftAt_.try_emplace(flight->hexid, second).second) {
        leftTowards_[flight->hexid] =
            gf_bearing(standPlace(flight->sid), {object.position->latitude, object.position->longitude});
      }
    }
  }

  // Four airliners at G2 to G5 and four light aircraft (half a span of 5.5 m) at G6 to G9, each first reported within
  // the first minute and until the end, its model loading in 3 to 30 s.
  void addStandingFlights() {
    for (std::uint32_t sid = 2; sid <= 9; ++sid) {
      const std::int32_t from = std::uniform_int_distribution<std::int32_t>(0, 60)(random_);
      add(atStandAsReported(sid, sid >= 6, from, std::uniform_int_distribution<std::int32_t>(3, 30)(random_)));
    }
  }

  // Each flight was created once, at its stand's point, and stood there; its stand learned it stood there, and nothing
  // of its leaving.
  void expectStoodAtTheirStands() {
    EXPECT_EQ(simulator.creations(), flights_.size());
    EXPECT_EQ(simulator.removals(), 0U);
    for (const Flight& flight : flights_) {
      EXPECT_LT(farthest_[flight.hexid], 1.0) << flight.text() << " left G" << flight.sid;
      const auto [options, left] = learned(flight);
      EXPECT_GE(options, 1U) << flight.text();
      EXPECT_EQ(left, 0U) << flight.text() << " learned as leaving G" << flight.sid;
    }
    EXPECT_TRUE(faults_.empty()) << faults_.list();
  }

  std::int32_t judgedSeconds_ = 0;
  std::map<std::uint32_t, double> farthest_;
  std::map<std::uint32_t, std::int32_t> leftAt_;
  std::map<std::uint32_t, double> leftTowards_;
};

TEST_P(FeedAtStands, AParkedAircraftStaysAtItsStandWhileItsFlightStandsWhereverTheFeedPutsIt) {
  addStandingFlights();
  run(runSecondsOfTests);

  // Each is shown from two minutes at the latest, where it was created: on its stand's point.
  EXPECT_GE(judgedSeconds_, 8 * (runSecondsOfTests - 120));
  expectStoodAtTheirStands();
}

TEST_P(FeedAtStands, AParkedAircraftWaitingForRoomInTheSimulatorKeepsItsTurnWhereverTheFeedPutsIt) {
  // Other clients hold all the simulator's room until 300 s: the flights' creations wait for it, and are made one after
  // the other once it comes, within 10 s.
  addStandingFlights();
  simulator.setObjectRoom(0);
  run(300);
  simulator.setObjectRoom(SIZE_MAX);
  run(runSecondsOfTests);

  for (const Flight& flight : flights_) {
    EXPECT_LE(firstShown(flight), 300 + 10 + flight.loads.front() + 2) << flight.text();
  }
  expectStoodAtTheirStands();
}

TEST_P(FeedAtStands, AParkedAircraftLeavesItsStandWhenItsFlightPushesBackCreepsAwayOrLeftBeforeItsModelLoaded) {
  // Airliners push back: at G2 at 200 s, long after their model loaded, their antenna 40 m ahead of the stand's point;
  // at G3 at 40 s, while it loads for 25 s; at G4 at 35 s, 130 m from the stand when their model loads 40 s later. At
  // G5 a light aircraft creeps straight back from 200 s at half a metre a second.
  Flight afterLoad = atStandAsReported(2, false, 0, 3);
  afterLoad.departs = 200;
  afterLoad.reporting.offsetBearing = 0.0;
  afterLoad.reporting.offsetMetres = 40.0;
  Flight whileLoading = atStandAsReported(3, false, 0, 25);
  whileLoading.departs = 40;
  Flight goneMeanwhile = atStandAsReported(4, false, 0, 40);
  goneMeanwhile.departs = 35;
  Flight creeping = atStandAsReported(5, true, 0, 3);
  creeping.departs = 200;
  creeping.reporting.creepMetresPerSecond = 0.5;
  for (const Flight& flight : {afterLoad, whileLoading, goneMeanwhile, creeping}) {
    add(flight);
  }
  run(runSecondsOfTests);

  // Each leaves its stand backwards, the way its flight went (the stands face north): as soon as it is shown, or
  // within two reports of its push-back, which come 5 s apart once it is last reported standing (by 210 s); the one
  // that creeps as soon as it has crept farther than two of its reports may lie apart, reported every 10 s at most.
  // Moving 5 m takes the engine a few seconds.
  const double creptMetres = 20.0 + 2.0 * GetParam();
  const std::pair<const Flight*, double> leavesBy[] = {{&afterLoad, 210 + 5 + 3},
                                                       {&whileLoading, reportDelaySeconds + 25 + 4},
                                                       {&goneMeanwhile, reportDelaySeconds + 40 + 4},
                                                       {&creeping, 210 + creptMetres / 0.5 + 10 + 3}};
  for (const auto& [flight, by] : leavesBy) {
    ASSERT_TRUE(leftAt_.contains(flight->hexid)) << flight->text();
    EXPECT_LE(leftAt_[flight->hexid], by) << flight->text();
    EXPECT_GT(std::abs(lf_wrappedAngle(leftTowards_[flight->hexid])), std::numbers::pi / 2.0) << flight->text();
    EXPECT_EQ(lf_creationsOf(simulator, flight->hexid), 1U) << flight->text();
    EXPECT_GE(learned(*flight).second, 1U) << flight->text() << " not learned as leaving G" << flight->sid;
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

INSTANTIATE_TEST_SUITE_P(Scatter, FeedAtStands, ::testing::Values(0.0, 10.0));

// Arrivals as real feeds report them: each taxis in from the east along the lane, turns towards its stand and comes to
// rest, its antenna reported `restMetres` off the stand's point, short of it or to either side (the stands face
// north); while it stands a report comes every 2 to 10 s, scattered by a few metres for every other flight.
class ArrivalsAtStands : public ReportedAtStands {
 protected:
  Flight arriving(std::uint32_t sid, bool light, double restMetres, std::int32_t from,
                  std::int32_t to = runSecondsOfTests) {
    Flight flight = knownAt(sid, Kind::arriving, light, from, 3, to);
    const double restBearing = std::numbers::pi * std::uniform_real_distribution<double>(0.5, 1.5)(random_);
    // The antenna lies that far off where the aircraft stops, short of the stand.
    const double north = restMetres * std::cos(restBearing) + arrivalStopsShortMetres;
    const double eastward = restMetres * std::sin(restBearing);
    flight.reporting.offsetMetres = std::hypot(north, eastward);
    flight.reporting.offsetBearing = std::atan2(eastward, north);
    flight.reporting.scatterMetres = sid % 2 == 0 ? 4.0 : 0.0;
    return flight;
  }

  // An airliner taxiing at 12 kt from `start` towards `bearing`, reported every 5 s, which waits `waitSeconds` at the
  // first report `waitAfterMetres` or farther along, reported every 2 to 10 s while it waits, then taxis on as far
  // again.
  void addPausing(std::uint32_t hexid, const LatLon& start, double bearing, double waitAfterMetres,
                  std::int32_t waitSeconds) {
    constexpr double metresPerReport = 12.0 * 1852.0 / 3600.0 * 5.0;
    Flight flight = lf_flight(hexid, fmt::format("DLH{}", hexid % 1000), Kind::taxiing, false, {1});
    std::int32_t second = 0;
    const auto report = [&](double metres, double speed) {
      feed.report(hexid, flight.callsign, second, lf_from(start, bearing, metres), 0.0, speed,
                  bearing * radiansToDegrees);
    };
    double metres = 0.0;
    for (; metres < waitAfterMetres; metres += metresPerReport, second += 5) {
      report(metres, 12.0);
    }
    for (const std::int32_t waitEnds = second + waitSeconds; second < waitEnds;) {
      report(metres, 0.0);
      second += std::uniform_int_distribution<std::int32_t>(2, 10)(random_);
    }
    for (const double waitedAt = metres; metres <= 2.0 * waitedAt; metres += metresPerReport, second += 5) {
      report(metres, 12.0);
    }
    flight.to = second - 5;
    flight.sid = 0;
    lastReported_[hexid] = lf_from(start, bearing, metres - metresPerReport);
    flights_.push_back(std::move(flight));
  }

  // Each second, for each flight: since when its object has stood on its stand's point without a break, and the
  // nearest it has come to any stand's point.
  void afterSecond(std::int32_t second) override {
    for (const Flight& flight : flights_) {
      const std::optional<double> metres = flight.sid == 0 ? std::nullopt : metresFromStand(flight);
      if (metres && *metres < 1.0) {
        onStandSince_.try_emplace(flight.hexid, second);
      } else {
        onStandSince_.erase(flight.hexid);
      }
    }
    for (const auto& [objectId, object] : simulator.objects()) {
      if (!object.position) {
        continue;
      }
      for (const ParkPos& stand : parkPositions) {
        const double metres =
            gf_distanceNM({stand.latitude, stand.longitude}, {object.position->latitude, object.position->longitude}) *
            1852.0;
        const auto nearest = nearestStand_.try_emplace(object.hexid, metres).first;
        nearest->second = std::min(nearest->second, metres);
      }
    }
  }

  std::map<std::uint32_t, std::int32_t> onStandSince_;
  std::map<std::uint32_t, double> nearestStand_;
  std::map<std::uint32_t, LatLon> lastReported_;
};

TEST_F(ArrivalsAtStands, AnArrivalComingToRestOffItsStandsPointParksOnItAndItsStandLearnsIt) {
  // Four airliners at G2 to G5 and two light aircraft at G6 and G7, first reported within the first minute and
  // coming to rest 10, 16, 22, 28, 34 and 40 m off their stands' points. The reports of the one at G5 end 20 s after it
  // has come to rest, as when a transponder is switched off at the stand.
  for (std::uint32_t sid = 2; sid <= 7; ++sid) {
    const std::int32_t from = std::uniform_int_distribution<std::int32_t>(0, 60)(random_);
    add(arriving(sid, sid >= 6, 10.0 + 6.0 * (sid - 2), from, sid == 5 ? from + 80 : runSecondsOfTests));
  }
  run(runSecondsOfTests);

  // Each comes to rest a minute after its first report; half a minute later that report falls due, and once it has
  // stood still for a minute the aircraft drives onto its stand. It stands there to the end, and its stand learned it.
  EXPECT_EQ(loggedCount("arrived at stand"), flights_.size());
  EXPECT_EQ(simulator.creations(), flights_.size());
  EXPECT_EQ(simulator.removals(), 0U);
  for (const Flight& flight : flights_) {
    const auto onStand = onStandSince_.find(flight.hexid);
    if (onStand == onStandSince_.end()) {
      ADD_FAILURE() << flight.text() << " not on G" << flight.sid;
    } else {
      EXPECT_LE(onStand->second, flight.from + 60 + reportDelaySeconds + 60 + 30) << flight.text();
    }
    const auto [options, left] = learned(flight);
    EXPECT_GE(options, 1U) << flight.text() << " not learned at G" << flight.sid;
    EXPECT_EQ(left, 0U) << flight.text() << " learned as leaving G" << flight.sid;
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(ArrivalsAtStands, AnAircraftWaitingNearStandsIsNotParkedThereAndFollowsItsFlight) {
  // One waits two minutes for a crossing on an apron lane 45 m behind the stands, 45 m from G4's point, facing along
  // the lane. One on a lane 45 m beside G10, facing the stands' way, waits 45 s there, 45 m from G10's point. Both then
  // taxi on. One comes to rest 30 m short of G16, facing it, while the flight parked there is still reported, and
  // leaves again after two minutes.
  const double south = std::numbers::pi;
  addPausing(0x530001, lf_from(lf_from(standPlace(4), south, 45.0), east, 250.0), west, 245.0, 120);
  addPausing(0x530002, lf_from(lf_from(standPlace(10), east, 45.0), south, 250.0), 0.0, 245.0, 45);
  const Flight parked = knownAt(16, Kind::parked, false, 0, 1);
  Flight waiting = lf_flight(0x530003, "DLH493", Kind::arriving, false, {1}, 20);
  waiting.sid = 16;
  waiting.departs = waiting.from + 60 + 120;
  waiting.reporting.offsetBearing = south;
  waiting.reporting.offsetMetres = 30.0 - arrivalStopsShortMetres;
  add(parked);
  add(waiting);
  run(runSecondsOfTests);

  // None is put on a stand: those that waited on the lanes hold where their last reports put them, the one short of
  // G16 never comes nearer, and the aircraft parked at G16 stays.
  EXPECT_EQ(loggedCount("arrived at stand"), 0U);
  EXPECT_EQ(simulator.removals(), 0U);
  for (const Flight& flight : flights_) {
    if (flight.sid != 0) {
      continue;
    }
    EXPECT_GT(nearestStand_[flight.hexid], 40.0) << flight.text();
    const auto object = std::find_if(simulator.objects().begin(), simulator.objects().end(),
                                     [&flight](const auto& each) { return each.second.hexid == flight.hexid; });
    ASSERT_NE(object, simulator.objects().end()) << flight.text();
    const PositionUpdate& at = *object->second.position;
    EXPECT_LT(gf_distanceNM(lastReported_[flight.hexid], {at.latitude, at.longitude}) * 1852.0, 5.0) << flight.text();
  }
  EXPECT_GT(nearestStand_[waiting.hexid], 25.0);
  const auto parkedSince = onStandSince_.find(parked.hexid);
  ASSERT_NE(parkedSince, onStandSince_.end());
  EXPECT_LE(parkedSince->second, reportDelaySeconds + 5);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

}  // namespace
}  // namespace cvl::test
