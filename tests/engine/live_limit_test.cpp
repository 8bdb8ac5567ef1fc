#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "creations_fixture.h"
#include "engine/ac_labels.h"
#include "engine/conflict_rules.h"
#include "engine/no_match_set.h"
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
  // Airliners circling the hub from 2 nm out, `apartNm` apart, numbered in an order that is not their distance's,
  // their reports spread over the seconds; the ten nearest reported until `nearestTo`.
  void addCircling(std::uint32_t count, double apartNm, std::int32_t nearestTo = runSecondsOfTests) {
    for (std::uint32_t number = 0; number < count; ++number) {
      const std::uint32_t rank = number * 17 % count;
      Flight airliner = lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1},
                                  static_cast<std::int32_t>(number % 5), rank < 10 ? nearestTo : runSecondsOfTests);
      airliner.circleNm = 2.0 + apartNm * rank;
      add(airliner);
    }
  }

  // Max live starts at `first` and is raised at the seconds of `raises`: none created in the minute after the start
  // or a raise is taken out again for a nearer one, and a minute after the last raise the nearest are shown.
  void raiseAndCheck(std::int32_t first, const std::map<std::int32_t, std::int32_t>& raises) {
    MAX_LIVE_SEL.value = first;
    const std::int32_t last = std::prev(raises.end())->first + 120;
    run(last, raises);
    EXPECT_EQ(lf_createdAndTakenOutSoon(simulator, 0), std::vector<std::string>{}) << "from the start";
    for (const auto& [from, limit] : raises) {
      EXPECT_EQ(lf_createdAndTakenOutSoon(simulator, from), std::vector<std::string>{}) << "from " << from << " s";
    }
    std::vector<double> distances;
    for (const Flight& flight : flights_) {
      distances.push_back(flight.circleNm);
    }
    std::sort(distances.begin(), distances.end());
    const double farthestShown = distances[static_cast<std::size_t>(MAX_LIVE_SEL.value) - 1];
    for (const Flight& flight : flights_) {
      EXPECT_EQ(shownSeconds(flight, last, last), flight.circleNm <= farthestShown ? 1 : 0) << flight.text();
    }
    EXPECT_TRUE(faults_.empty()) << faults_.list();
  }
};

TEST_F(FreedPlaces, PlacesThatFreeTogetherAfterTheStartOrARaisedMaxLiveGoToTheNearestFlightsFirst) {
  // Eighty airliners circle 2 to 17.8 nm out from the start, at Max live 3, raised to 10, 25 and 50.
  addCircling(80, 0.2);
  raiseAndCheck(3, {{150, 10}, {290, 25}, {410, 50}});
}

TEST_F(FreedPlaces, SeventyFivePlacesThatFreeAtOnceGoToTheNearestFlights) {
  // A hundred and twenty airliners circle 2 to 19.85 nm out from the start, at Max live 25, raised to 100.
  addCircling(120, 0.15);
  raiseAndCheck(25, {{200, 100}});
}

TEST_F(FreedPlaces, PlacesThatFreeTogetherAsTheNearestFlightsEndGoToTheNearestOfThoseThatWaited) {
  // Eighty airliners circle 2 to 17.8 nm out at Max live 25; the ten nearest are reported until 209 s.
  constexpr std::int32_t nearestEnd = 209;
  constexpr std::int32_t last = nearestEnd + 160;
  addCircling(80, 0.2, nearestEnd);
  MAX_LIVE_SEL.value = 25;
  run(last);

  // None created in the minute after the start or after they left is taken out again; the next nearest are shown.
  for (const std::int32_t from : {0, nearestEnd + reportDelaySeconds}) {
    EXPECT_EQ(lf_createdAndTakenOutSoon(simulator, from), std::vector<std::string>{}) << "from " << from << " s";
  }
  for (const Flight& flight : flights_) {
    EXPECT_EQ(shownSeconds(flight, last, last), flight.circleNm >= 3.9 && flight.circleNm < 8.9 ? 1 : 0)
        << flight.text();
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

// A flight that the buffer step removes as soon as its first report falls due, however many places are free.
enum class NeverCreated : std::uint8_t { callsignOfNoForm, noMatchLivery, blockedCallsign, knownGhost };

void PrintTo(NeverCreated kind, std::ostream* out) {
  constexpr const char* names[] = {"a callsign of no form and no registration", "a livery known to find no match",
                                   "the blocked callsign", "a known ghost"};
  *out << names[static_cast<int>(kind)];
}

class NeverCreatedNearby : public FreedPlaces, public ::testing::WithParamInterface<NeverCreated> {
 protected:
  // Its callsign, and what the program knows of it before it is first reported.
  std::string neverCreatedCallsign() {
    switch (GetParam()) {
      case NeverCreated::callsignOfNoForm:
        return "@@@@@@@@";
      case NeverCreated::noMatchLivery: {
        // An earlier flight of the airline with the type found no livery.
        IdentityTexts earlier;
        earlier.airline = "XYZ";
        earlier.type = "A320";
        gf_noteNoMatch(lf_keyText(earlier));
        return "XYZ100";
      }
      case NeverCreated::blockedCallsign:
        BLOCK_CALLSIGN.value = "DLH100";
        return "DLH100";
      case NeverCreated::knownGhost:
        ghostCallsigns.insert("DLH100_");
        return "DLH100_";
    }
    return {};
  }
};

TEST_P(NeverCreatedNearby, NoNewcomerWaitsForThem) {
  // Max live 10. Four such flights circle 0.5 to 2 nm out, six airliners 12 to 17 nm out, all from the start; from
  // 60 s seven more airliners circle 3 to 9 nm out, first reported three seconds apart but the third and fourth
  // together (the nearer first), as the four places left free are asked for.
  MAX_LIVE_SEL.value = 10;
  const std::string callsign = neverCreatedCallsign();
  for (std::uint32_t number = 0; number < 4; ++number) {
    Flight nearby = lf_flight(0x500000 + number, callsign, Kind::airborne, false, {1});
    nearby.circleNm = 0.5 + 0.5 * number;
    add(nearby);
  }
  for (std::uint32_t number = 0; number < 6; ++number) {
    Flight far = lf_flight(0x510000 + number, fmt::format("DLH{}", 200 + number), Kind::airborne, false, {1});
    far.circleNm = 12.0 + number;
    add(far);
  }
  std::vector<Flight> newcomers;
  for (std::int32_t number = 1; number <= 7; ++number) {
    const std::int32_t from = 60 + 3 * (number < 4 ? number : number - 1);
    Flight newcomer = lf_flight(0x520000 + static_cast<std::uint32_t>(number), fmt::format("DLH{}", 300 + number),
                                Kind::airborne, false, {1}, from);
    newcomer.circleNm = 2.0 + number;
    newcomers.push_back(newcomer);
    add(newcomer);
  }
  run(180);

  // Each newcomer is shown as its first report falls due, as though the four were not there; the fourth, asking in the
  // same tick as the third, which took a place before it, does not wait for that one either.
  for (const Flight& newcomer : newcomers) {
    EXPECT_LE(firstShown(newcomer), newcomer.from + reportDelaySeconds + 3) << newcomer.text();
  }
  for (std::size_t index = 0; index < 4; ++index) {
    EXPECT_EQ(firstShown(flights_[index]), -1) << flights_[index].text();
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

INSTANTIATE_TEST_SUITE_P(Kinds, NeverCreatedNearby,
                         ::testing::Values(NeverCreated::callsignOfNoForm, NeverCreated::noMatchLivery,
                                           NeverCreated::blockedCallsign, NeverCreated::knownGhost));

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

// A place comes free after an aircraft was taken out for a nearer one: each case circles airliners round the hub,
// reported from and to the seconds given, and names how long flights are shown in windows of the run's 240 s.
struct PlaceComesFreeCase {
  struct Circling {
    double nm = 0.0;
    std::int32_t from = 0;
    std::int32_t to = 0;
  };
  struct Shown {
    std::size_t flight = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t seconds = 0;
  };
  const char* name = "";
  std::int32_t maxLive = 0;
  std::vector<Circling> airliners;
  std::vector<Shown> shown;
};

void PrintTo(const PlaceComesFreeCase& place, std::ostream* out) {
  *out << place.name;
}

class PlaceComesFree : public Creations, public ::testing::WithParamInterface<PlaceComesFreeCase> {};

TEST_P(PlaceComesFree, ToTheNearestFlightThatWantsIt) {
  const PlaceComesFreeCase& place = GetParam();
  MAX_LIVE_SEL.value = place.maxLive;
  std::uint32_t number = 0;
  for (const PlaceComesFreeCase::Circling& each : place.airliners) {
    Flight airliner = lf_flight(0x510000 + number, fmt::format("DLH{}", 100 + number), Kind::airborne, false, {1},
                                each.from, each.to);
    airliner.circleNm = each.nm;
    add(airliner);
    ++number;
  }
  run(240);

  for (const PlaceComesFreeCase::Shown& expected : place.shown) {
    EXPECT_EQ(shownSeconds(flights_[expected.flight], expected.from, expected.to), expected.seconds)
        << flights_[expected.flight].text() << " from " << expected.from << " s to " << expected.to << " s";
  }
  EXPECT_TRUE(faults_.empty()) << faults_.list();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceComesFree,
    ::testing::Values(
        // Max live 3. Airliners circle 0.5, 1 and 3 nm out, shown at once. From 100 s a fourth circles 1.5 nm out and
        // takes the place of the one at 3 nm at about 130 s; the one at 0.5 nm, reported until 40 s, leaves its place
        // then. With nobody kept out, the place is no blink's: the one taken out comes back at its next report, not
        // two minutes on.
        PlaceComesFreeCase{
            "NoTrafficWaits", 3, {{0.5, 0, 40}, {1.0, 0, 300}, {3.0, 0, 300}, {1.5, 100, 300}}, {{2, 170, 240, 71}}},
        // Max live 2. Airliners circle 1 and 3 nm out, shown at once. From 60 s a third circles 1.5 nm out and takes
        // the place of the one at 3 nm at about 90 s, whose flight then asks for a place in vain at the reached limit;
        // the one at 1 nm, reported until 50 s, flies on and leaves its place at about 140 s. Its own asking is no
        // traffic that waits for the place: it comes back at its next report, not two minutes on.
        PlaceComesFreeCase{"OnlyItsOwnFlightWaited",
                           2,
                           {{1.0, 0, 50}, {3.0, 0, 300}, {1.5, 60, 300}},
                           {{1, 90, 140, 0}, {1, 160, 240, 81}}},
        // Max live 2. Airliners circle 1 and 3 nm out, shown at once. From 60 s one circles 1.5 nm out and takes the
        // place of the one at 3 nm at about 90 s, and one circles 2 nm out, kept out at the reached limit; the one at
        // 1 nm, reported until 100 s, leaves its place at about 190 s, while the one at 3 nm is held back. The
        // newcomer does not leave the place to the aircraft that stays out of it for the newcomer's sake: it is shown
        // from its next asking, and the one taken out stays out.
        PlaceComesFreeCase{"ANewcomerWaitsNearer",
                           2,
                           {{1.0, 0, 100}, {3.0, 0, 300}, {1.5, 60, 300}, {2.0, 60, 300}},
                           {{3, 215, 240, 26}, {1, 100, 240, 0}}},
        // As above, with the newcomer circling 3.5 nm out, farther than the aircraft taken out, and the one at 1 nm
        // reported until 60 s, so that it leaves its place at about 150 s, well within the hold. The farther newcomer
        // would never take the place of the one taken out, which comes back at its next report after the place came
        // free, rather than after the hold, and the newcomer stays out.
        PlaceComesFreeCase{"ANewcomerWaitsFarther",
                           2,
                           {{1.0, 0, 60}, {3.0, 0, 300}, {1.5, 60, 300}, {3.5, 60, 300}},
                           {{1, 180, 240, 59}, {3, 100, 240, 0}}}),
    [](const ::testing::TestParamInfo<PlaceComesFreeCase>& param) { return std::string{param.param.name}; });

TEST_F(Creations, AFlightInDoubtTheShareKeepsOutIsNotStarvedByOneThatNeverLoadsTakingAFreePlaceAgainAndAgain) {
  // Max live 3, so one creation at a time of a flight whose model may never load while places are contested.
  // Airliners circle 2, 4 and 5 nm out; the one at 2 nm loses its first two creations, then loads in 30 s. One circling
  // 1 nm out never loads: after its second give-up it waits six minutes and more, then takes the place left free,
  // which no newcomer waits for, with four minutes to show; the one at 2 nm comes back from its own wait to find the
  // share full.
  MAX_LIVE_SEL.value = 3;
  for (const auto& [hexid, nm, loads] :
       {std::tuple{0x510000U, 4.0, std::vector{1}}, std::tuple{0x510001U, 5.0, std::vector{1}},
        std::tuple{0x510002U, 1.0, std::vector{never}}, std::tuple{0x510003U, 2.0, std::vector{never, never, 30}}}) {
    Flight airliner =
        lf_flight(hexid, fmt::format("DLH{}", hexid - 0x510000 + 100), Kind::airborne, false, loads, 0, 780);
    airliner.circleNm = nm;
    add(airliner);
  }
  run(780);

  // Waiting for the share, it is traffic waiting: the creation that never shows goes on trial, is given up after its
  // minute and waits, and the one at 2 nm has its turn, rather than the other taking the free place again and again.
  EXPECT_EQ(shownSeconds(flights_[3], 760, 780), 21);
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
