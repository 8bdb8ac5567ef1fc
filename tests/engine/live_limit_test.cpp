#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "creations_fixture.h"
#include "foundation/settings_catalogue.h"

namespace cvl::test {
namespace {

// The aircraft created from `fromSecond` on, for a minute, whose objects the simulator removed within a minute of
// their creation: "DLH117 at 331 s, out at 349 s".
std::vector<std::string> lf_createdAndTakenOutSoon(const SimulatorStandIn& simulator, std::int32_t fromSecond) {
  constexpr std::int32_t minute = 60 * ticksPerSecond;
  const auto& history = simulator.history();
  std::vector<std::string> blinks;
  for (auto creation = history.begin(); creation != history.end(); ++creation) {
    const std::int32_t from = fromSecond * ticksPerSecond;
    if (!creation->created || creation->tick < from || creation->tick > from + minute) {
      continue;
    }
    const auto removal = std::find_if(creation, history.end(), [&creation](const auto& each) {
      return !each.created && each.objectId == creation->objectId;
    });
    if (removal != history.end() && removal->tick - creation->tick <= minute) {
      blinks.push_back(fmt::format("{} at {} s, out at {} s", creation->tailNumber, creation->tick / ticksPerSecond,
                                   removal->tick / ticksPerSecond));
    }
  }
  return blinks;
}

TEST_F(ShownEachSecond, AfterMaxLiveIsLoweredAPlaceThatComesFreeIsTakenByTheNearestFlightItTookOut) {
  // Ten airliners circle 2 to 11 nm out, all shown at Max live 10. At 230 s Max live is lowered to 5; the two nearest
  // are reported until 170 s only and leave the simulator about half a minute later.
  MAX_LIVE_SEL.value = 10;
  for (std::uint32_t number = 0; number < 10; ++number) {
    Flight airliner = lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1}, 0,
                                number < 2 ? 170 : runSecondsOfTests);
    airliner.circleNm = 2.0 + number;
    add(airliner);
  }
  countFrom_ = 310;
  run(runSecondsOfTests, {{230, 5}});

  // Within a report's time of the places coming free, the nearest of the flights taken out fill them.
  EXPECT_EQ(fewestAirliners_, 5);
  EXPECT_GE(shownSeconds(flights_[5], 310, runSecondsOfTests), runSecondsOfTests - 310 + 1);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(ShownEachSecond, WhenMaxLiveIsLoweredModelsThatNeverLoadGiveUpTheirPlacesBeforeAnyAirliner) {
  // Light aircraft whose model never loads circle 1 to 3 nm out, airliners 4 to 20 nm out: all fit under Max live 50,
  // so the light ones come back to free places after each give-up. Then the user lowers Max live to 10.
  constexpr std::int32_t lowered = 600;
  for (std::uint32_t number = 0; number < 8; ++number) {
    Flight light =
        lf_flight(0x500000 + number, fmt::format("N{}", 100 + number), Kind::airborne, true, {never}, 0, lowered + 300);
    light.circleNm = 1.0 + 2.0 * number / 8;
    add(light);
  }
  for (std::uint32_t number = 0; number < 32; ++number) {
    Flight airliner =
        lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1}, 0, lowered + 300);
    airliner.circleNm = 4.0 + 16.0 * number / 32;
    add(airliner);
  }
  MAX_LIVE_SEL.value = 50;
  countFrom_ = lowered + 10;
  run(lowered + 120, {{lowered, 10}});

  // Once the farthest have left, the ten places are the airliners': none is taken out for a model that never loads.
  EXPECT_EQ(fewestAirliners_, 10);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

class FreedPlaces : public Creations {
 protected:
  // Airliners circling the hub at 2 nm and every half mile out, numbered in an order that is not their distance's,
  // their reports spread over the seconds; the ten nearest reported until `nearestTo`.
  void addCircling(std::uint32_t count, std::int32_t nearestTo) {
    for (std::uint32_t number = 0; number < count; ++number) {
      const std::uint32_t rank = number * 17 % count;
      Flight airliner = lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1},
                                  static_cast<std::int32_t>(number % 5), rank < 10 ? nearestTo : runSecondsOfTests);
      airliner.circleNm = 2.0 + 0.5 * rank;
      add(airliner);
    }
  }
};

TEST_F(FreedPlaces, PlacesThatFreeTogetherAfterTheStartOrARaisedMaxLiveGoToTheNearestFlightsFirst) {
  // Forty airliners circle 2 to 21.5 nm out from the start, at Max live 3; it is raised to 10 at 200 s, to 25 at 320 s.
  addCircling(40, runSecondsOfTests);
  MAX_LIVE_SEL.value = 3;
  run(440, {{200, 10}, {320, 25}});

  // None created in the minute after the start or a raise is taken out again for a nearer one; the nearest are shown.
  for (const std::int32_t from : {0, 200, 320}) {
    EXPECT_EQ(lf_createdAndTakenOutSoon(simulator, from), std::vector<std::string>{}) << "from " << from << " s";
  }
  for (const Flight& flight : flights_) {
    EXPECT_EQ(shownSeconds(flight, 440, 440), flight.circleNm < 14.25 ? 1 : 0) << flight.text();
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(FreedPlaces, PlacesThatFreeTogetherAsTheNearestFlightsEndGoToTheNearestOfThoseThatWaited) {
  // Thirty airliners circle 2 to 16.5 nm out at Max live 10; the ten nearest are reported until 200 s.
  addCircling(30, 200);
  MAX_LIVE_SEL.value = 10;
  run(360);

  // None created in the minute after the start or after they left is taken out again; the next nearest are shown.
  for (const std::int32_t from : {0, 200 + reportDelaySeconds}) {
    EXPECT_EQ(lf_createdAndTakenOutSoon(simulator, from), std::vector<std::string>{}) << "from " << from << " s";
  }
  for (const Flight& flight : flights_) {
    EXPECT_EQ(shownSeconds(flight, 360, 360), flight.circleNm >= 7.0 && flight.circleNm < 12.0 ? 1 : 0)
        << flight.text();
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(Creations, ANewcomerTakesThePlaceOfACreationWhoseFlightHasFlownFartherOutThanTheAircraftShown) {
  // Max live 2. An airliner whose model takes 55 s to load is created 2 nm out and flies straight out at 400 kt; one
  // circling 5 nm out is shown at once. From 45 s a third circles 3.5 nm out: by then the first flies 7 nm out.
  MAX_LIVE_SEL.value = 2;
  add(lf_flight(0x510000, "DLH100", Kind::leaving, false, {55}, 0, 200));
  Flight shown = lf_flight(0x510001, "DLH101", Kind::airborne, false, {1});
  shown.circleNm = 5.0;
  add(shown);
  Flight newcomer = lf_flight(0x510002, "DLH102", Kind::airborne, false, {1}, 45);
  newcomer.circleNm = 3.5;
  add(newcomer);
  run(240);

  // The place the newcomer takes is the one of the flight that is farthest now, not the shown aircraft's.
  const std::int32_t shownFrom = firstShown(flights_[1]);
  ASSERT_GE(shownFrom, 0);
  EXPECT_EQ(shownSeconds(flights_[1], shownFrom, 240), 240 - shownFrom + 1);
  EXPECT_GE(firstShown(flights_[2]), 0);
  EXPECT_EQ(simulator.removals(), 1U);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(Creations, AnAircraftTakenOutComesBackInThePlaceOfACreationStillLoadingFartherOut) {
  // Max live 2. One airliner circles 0.5 nm out, another 3 nm out, both shown at once. At 40 s a third, whose model
  // takes 150 s to load, is created 2 nm out and takes the place of the one at 3 nm; it flies straight out at 400 kt
  // and is 5 nm out by 67 s, still loading.
  MAX_LIVE_SEL.value = 2;
  Flight nearest = lf_flight(0x510000, "DLH100", Kind::airborne, false, {1});
  nearest.circleNm = 0.5;
  add(nearest);
  Flight takenOut = lf_flight(0x510001, "DLH101", Kind::airborne, false, {1});
  takenOut.circleNm = 3.0;
  add(takenOut);
  add(lf_flight(0x510002, "DLH102", Kind::leaving, false, {150}, 40, 300));
  run(180);

  // The one taken out is not held out behind the aircraft shown while a farther creation holds a place: it is shown
  // again within a report's time, long before the creation's model loads.
  ASSERT_GE(firstShown(flights_[1]), 0);
  EXPECT_GE(shownSeconds(flights_[1], 130, 180), 51);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(Creations, AnAircraftTakenOutTakesAPlaceThatComesFreeWhenNoTrafficWaitsForOne) {
  // Max live 3. Airliners circle 0.5, 1 and 3 nm out, shown at once. From 100 s a fourth circles 1.5 nm out and takes
  // the place of the one at 3 nm at about 130 s; the one at 0.5 nm, reported until 40 s, leaves its place then.
  MAX_LIVE_SEL.value = 3;
  for (const auto& [hexid, nm, from, to] : {std::tuple{0x510000U, 0.5, 0, 40}, std::tuple{0x510001U, 1.0, 0, 300},
                                            std::tuple{0x510002U, 3.0, 0, 300}, std::tuple{0x510003U, 1.5, 100, 300}}) {
    Flight airliner =
        lf_flight(hexid, fmt::format("DLH{}", hexid - 0x510000 + 100), Kind::airborne, false, {1}, from, to);
    airliner.circleNm = nm;
    add(airliner);
  }
  run(240);

  // With nobody kept out, the place is no blink's: the one taken out comes back at its next report, not two minutes on.
  EXPECT_EQ(shownSeconds(flights_[2], 170, 240), 71);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

TEST_F(Creations, AFlightWhoseCreationWasLostIsCreatedAgainWhileAnotherUnderItsCallsignWaitsAtTheEdgeOfTheRange) {
  // Max live 3. An airliner parked under the user, whose first creation the simulator loses, shares its callsign with
  // a light aircraft circling at the edge of the range, where it waits in the buffer all the time, beyond three
  // airliners circling 2 to 4 nm out.
  MAX_LIVE_SEL.value = 3;
  Flight parked = lf_flight(0x510000, "DLH100", Kind::parked, false, {never, 1}, 0, runSecondsOfTests);
  Flight far = lf_flight(0x500000, "DLH100", Kind::airborne, true, {1}, 0, runSecondsOfTests);
  far.circleNm = rangeNm - 0.3;
  add(parked);
  add(far);
  for (std::uint32_t number = 1; number <= 3; ++number) {
    Flight airliner = lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1});
    airliner.circleNm = 1.0 + number;
    add(airliner);
  }
  run(runSecondsOfTests);

  // Its lost creation is given up after a minute, and it is created again a minute later.
  constexpr std::int32_t shownFrom = 240;
  EXPECT_EQ(shownSeconds(parked, shownFrom, runSecondsOfTests), runSecondsOfTests - shownFrom + 1);
  EXPECT_EQ(shownSeconds(far, 120, runSecondsOfTests), 0);
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

}  // namespace
}  // namespace cvl::test
