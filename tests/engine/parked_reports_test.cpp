#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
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

// Parked flights as real feeds report them: where the aircraft's antenna is, 20 to 45 m off the stand's point in a
// direction of its own, every 2 to 10 s, each report scattered up to the metres of the case around that. The week's
// half hour and the registrations are known, so that the stands learn what they see. What is looked at is where the
// simulator's objects stand, and what the stands learned.
class FeedAtStands : public Creations, public ::testing::WithParamInterface<double> {
 protected:
  FeedAtStands() { weekTimeNow = WeekTime{3, 20}.packed(); }

  // A flight at the stand `sid`, first reported at `from`, whose model loads in `loadSeconds`.
  Flight atStandAsReported(std::uint32_t sid, bool light, std::int32_t from, std::int32_t loadSeconds) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Flight flight =
        lf_flight(0x520000 + sid, fmt::format("DLH{}", 200 + sid), Kind::parked, light, {loadSeconds}, from);
    flight.sid = sid;
    flight.reporting.registration = fmt::format("D-A{:03}", sid);
    flight.reporting.offsetBearing = unit(random_) * 2.0 * std::numbers::pi;
    flight.reporting.offsetMetres = 20.0 + unit(random_) * 25.0;
    flight.reporting.scatterMetres = GetParam();
    flight.reporting.fewestSeconds = 2;
    flight.reporting.mostSeconds = 10;
    RegistrationTable[flight.reporting.registration] = DbaseRecord{"DLH", light ? "C172" : "A320", "", false};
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

  std::mt19937 random_{54};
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

}  // namespace
}  // namespace cvl::test
