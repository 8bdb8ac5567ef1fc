/*
 * Checks how removeAircraftFromSim treats an aircraft according to its state, how
 * gf_removeAllStatic clears static traffic, and how the parked-aircraft limit is kept by
 * lf_checkMaxPark, gf_liveParkedFull, gf_listLiveParked and gf_countLiveParked. Each test builds
 * aircraft, stands and backlogs through the EngineRules fixture, calls one engine function and
 * then inspects the flags, states and queues it leaves behind. The ParkedLimit fixture adds ten
 * stands and a wanted-parked setting for the tests of the limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/main_window.h"
#include "app/run_loop.h"
#include "engine/aircraft_removal.h"
#include "engine/engine_clock.h"
#include "engine/live_aircraft.h"
#include "engine/live_parked.h"
#include "engine_rules_fixture.h"
#include "foundation/settings_catalogue.h"

namespace cvl::test {
namespace {

// Builds a creation request carrying only a callsign and hexid, with every other field left at its
// default; the tests match backlog entries by hexid.
CreateRequest requestFor(const std::string& callsign, std::uint32_t hexid) {
  CreateRequest request{};
  request.callsign = callsign;
  request.hexid = hexid;
  return request;
}

using Removal = EngineRules;

// A buffer-state aircraft has nothing in the simulator yet, so removal only sets its remove flag;
// its state stays and nothing enters removalBacklog.
TEST_F(Removal, ABufferedAircraftIsOnlyFlaggedForTheNextTick) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::buffer, AcPhase::birth);
  removeAircraftFromSim(aircraft);
  EXPECT_TRUE(aircraft.remove);
  EXPECT_EQ(aircraft.state, AcState::buffer);
  EXPECT_TRUE(removalBacklog.empty());
}

// Withdrawal goes by hexid, not callsign: of the two DLH1 requests only 20001 leaves, and the
// remaining 20002 and 20003 keep their order.
TEST_F(Removal, AQueuedCreationIsWithdrawnWhileAnotherAircraftOfTheSameCallsignKeepsItsOwn) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::adding2sim, AcPhase::flying);
  liveCreateBacklog = {requestFor("DLH1", 20002), requestFor("DLH1", 20001), requestFor("BAW2", 20003)};
  removeAircraftFromSim(aircraft);
  EXPECT_TRUE(aircraft.removeNow);
  ASSERT_EQ(liveCreateBacklog.size(), 2U);
  EXPECT_EQ(liveCreateBacklog[0].hexid, 20002U);
  EXPECT_EQ(liveCreateBacklog[1].hexid, 20003U);
}

// A hexid still on addingStack is taken off it while the other entry stays, and removeNow lets the
// record go without any simulator call.
TEST_F(Removal, ASpawnStillOnTheAddingStackNeverReachesTheSimulator) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::adding2sim, AcPhase::taxi);
  addingStack = {20005, 20001};
  removeAircraftFromSim(aircraft);
  EXPECT_TRUE(aircraft.removeNow);
  EXPECT_EQ(addingStack, (std::vector<std::uint32_t>{20005}));
}

// With no backlog entry or stack slot left to withdraw, the creation has already been handed over,
// so the aircraft is marked leaving instead of removeNow.
TEST_F(Removal, ACreationAlreadyWithTheSimulatorIsMarkedToLeaveWhenItsObjectShowsAndNotAskedForTwice) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::adding2sim, AcPhase::flying);
  removeAircraftFromSim(aircraft);
  EXPECT_EQ(aircraft.place, CreationPlace::leaving);
  EXPECT_FALSE(aircraft.removeNow);

  aircraft.state = AcState::active;  // its object goes when it shows, as it is leaving: nothing before that
  removeAircraftFromSim(aircraft);
  EXPECT_EQ(aircraft.state, AcState::active);
  EXPECT_TRUE(removalBacklog.empty());
}

// Removal of an active parked aircraft clears the make-way mark on its stand and resets the
// selection that pointed at its object.
TEST_F(Removal, AnActiveAircraftIsQueuedOnceFreesItsStandAndTheSelection) {
  ParkPos& stand = addStand("A12", 50.0, 8.0);
  stand.makeWayMark = true;
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::active, AcPhase::parked);
  park(aircraft, stand);
  selectedObjectId = aircraft.objectId;

  removeAircraftFromSim(aircraft);
  // The repeated call shows that an aircraft already in removingfromsim is not queued twice:
  // removalBacklog ends with a single entry.
  removeAircraftFromSim(aircraft);

  EXPECT_EQ(aircraft.state, AcState::removingfromsim);
  EXPECT_FALSE(stand.makeWayMark);
  EXPECT_EQ(selectedObjectId, 0U);
  EXPECT_EQ(removalBacklog, (std::deque<std::uint32_t>{aircraft.objectId}));
}

// A livery respawn only changes state to removingfromsim and adds no backlog entry.
TEST_F(Removal, ALiveryRespawnThatMustGoIsNotQueuedASecondTime) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::liveryrespawn, AcPhase::flying);
  removeAircraftFromSim(aircraft);
  EXPECT_EQ(aircraft.state, AcState::removingfromsim);
  EXPECT_TRUE(removalBacklog.empty());
}

// With objectId 0 there is nothing to take out of the simulator: the aircraft is flagged remove
// and a line naming it is logged instead of a backlog entry.
TEST_F(Removal, AnActiveAircraftWithoutObjectIdIsLoggedAndDoesNotStay) {
  LiveAc& aircraft = addLive("DLH1", 20001, AcState::active, AcPhase::flying);
  aircraft.objectId = 0;
  removeAircraftFromSim(aircraft);
  EXPECT_TRUE(removalBacklog.empty());
  EXPECT_TRUE(aircraft.remove);
  EXPECT_NE(log.body().find("==> removeAircraftFromSim removing act DLH1"), std::string::npos);
}

// The active S1 is queued for removal, and S2, whose request still sits in the backlog, is
// withdrawn and its record erased. S3, whose creation is already handed over, stays marked
// leaving. That leaves two records and one queued removal.
TEST_F(Removal, EverythingStaticOut) {
  addStatic("S1*", 1, 0, AcState::active);
  addStatic("S2*", 2, 0, AcState::adding2sim);
  addStatic("S3*", 3, 0, AcState::adding2sim);
  staticCreateBacklog = {requestFor("S2*", 2)};

  gf_removeAllStatic();

  ASSERT_EQ(staticAcs.size(), 2U);
  EXPECT_EQ(staticAcs[0].state, AcState::removingfromsim);
  EXPECT_EQ(staticAcs[1].place, CreationPlace::leaving);  // its creation is with the simulator already
  EXPECT_TRUE(staticCreateBacklog.empty());
  EXPECT_EQ(removalBacklog.size(), 1U);
}

// Ten stands at 100 % make a wanted count of ten.
class ParkedLimit : public EngineRules {
 protected:
  // Stand latitudes are 0.001 degrees apart, so each stand has its own position.
  void SetUp() override {
    EngineRules::SetUp();
    for (int i = 0; i < 10; ++i) {
      addStand("S" + std::to_string(i), 50.0 + i * 0.001, 8.0);
    }
  }
  // weekTimeNow is reset so that a value set by one test does not carry over to the next.
  void TearDown() override {
    weekTimeNow = 0;
    EngineRules::TearDown();
  }

  // Parks live aircraft i on stand i with hexid 20000 + i. One minute is 600,000,000 units of 100
  // ns, so minutesAgo 10 sets parkedAt to now minus 6,000,000,000.
  LiveAc& addParkedLive(int i, std::int64_t minutesAgo) {
    LiveAc& aircraft = addLive("P" + std::to_string(i), 20000 + i, AcState::active, AcPhase::parked);
    park(aircraft, parkPositions[static_cast<std::size_t>(i)]);
    aircraft.parkedAt = gf_nowIn100ns() - minutesAgo * 600'000'000;
    return aircraft;
  }

  WantedParkedSettings settings_{500};
};

// Ten parked live aircraft plus one static aircraft: the first check takes the static one out. A
// repeated check removes none of the live aircraft and queues nothing more.
TEST_F(ParkedLimit, LiveAircraftAboveTheLimitStayAndTheStaticOnesGiveWay) {
  for (int i = 0; i < 10; ++i) {
    addParkedLive(i, 10 + i);
  }
  StaticAc& parked = addStatic("STAT*", 1, 10, AcState::active);
  lf_checkMaxPark(true);
  EXPECT_EQ(parked.state, AcState::removingfromsim);
  lf_checkMaxPark(true);
  EXPECT_TRUE(std::all_of(liveAcs.begin(), liveAcs.end(),
                          [](const LiveAc& aircraft) { return aircraft.state == AcState::active; }));
  EXPECT_EQ(removalBacklog.size(), 1U);
}

// Nine parked aircraft leave room for one. An aircraft in the parking phase counts as holding a
// stand, so the tenth fills the limit, and its removal frees the place again.
TEST_F(ParkedLimit, ANewcomerWaitsWhileAircraftDrivingOntoTheirStandsFillTheLimit) {
  for (int i = 0; i < 9; ++i) {
    addParkedLive(i, 5);
  }
  EXPECT_FALSE(gf_liveParkedFull());
  LiveAc& arriving = addParkedLive(9, 0);
  arriving.phase = AcPhase::parking;
  EXPECT_TRUE(gf_liveParkedFull());
  removeAircraftFromSim(arriving);
  EXPECT_FALSE(gf_liveParkedFull());
}

TEST_F(ParkedLimit, TooManyStaticAircraftLoseTheOneNotYetSeenThenTheEarliestParked) {
  // Eight live aircraft parked, a ninth driving onto its stand, two static aircraft parked and a third queued for
  // creation: two more than the ten wanted.
  for (int i = 0; i < 9; ++i) {
    addParkedLive(i, 5);
  }
  // The ninth live aircraft moves to the parking phase and still counts toward the limit.
  liveAcs.back().phase = AcPhase::parking;
  StaticAc& later = addStatic("LATE*", 1, 10, AcState::active);
  // parkedSince pairs are day and half-hour, as in the week-end test, so EARLY at day 1 slot 40
  // parked before LATE at day 2 slot 10.
  later.parkedSince = {2, 10};
  StaticAc& earlier = addStatic("EARLY*", 2, 10, AcState::active);
  earlier.parkedSince = {1, 40};
  addStatic("QUEUED*", 3, 10, AcState::adding2sim).parkedSince = {1, 2};
  // The queued static aircraft also has a backlog request, so it can be withdrawn without any
  // simulator call.
  staticCreateBacklog.push_back(CreateRequest{{}, "QUEUED*", {}, 3});

  // First check: the aircraft not yet created goes, both its request and its record, with no
  // removal queued.
  lf_checkMaxPark(false);
  EXPECT_TRUE(staticCreateBacklog.empty());
  EXPECT_EQ(staticAcs.size(), 2U);
  EXPECT_TRUE(removalBacklog.empty());

  // Second check: of the two static aircraft shown, the one parked earliest goes.
  lf_checkMaxPark(false);
  EXPECT_EQ(earlier.state, AcState::removingfromsim);
  EXPECT_EQ(later.state, AcState::active);
  // A third call queues no further removal.
  lf_checkMaxPark(false);
  EXPECT_EQ(removalBacklog.size(), 1U);
}

// Stays of 95, 30, 10 and 120 minutes. P0 is taken out, while the heavy P3 stays listed at 120
// minutes, so the heavy category is allowed a longer stay. P2, marked parkedListed beforehand,
// heads the list with 0 minutes.
TEST_F(ParkedLimit, TheListOfParkedLiveAircraftDropsThoseParkedTooLong) {
  addParkedLive(0, 95);
  addParkedLive(1, 30);
  addParkedLive(2, 10).parkedListed = true;
  LiveAc& heavy = addParkedLive(3, 120);
  heavy.category = AcCategory::Heavy;

  gf_listLiveParked();

  EXPECT_EQ(liveAcs[0].state, AcState::removingfromsim);
  ASSERT_EQ(liveParkedList.size(), 3U);
  EXPECT_EQ(liveParkedList[0].callsign, "P2");
  EXPECT_EQ(liveParkedList[0].minutes, 0);
  EXPECT_EQ(liveParkedList[1].callsign, "P1");
  EXPECT_EQ(liveParkedList[2].callsign, "P3");
  EXPECT_EQ(liveParkedList[2].stand, "S3");
}

TEST_F(ParkedLimit, TheAverageParkedTimeCountsHalfHoursOverTheWeekEnd) {
  weekTimeNow = WeekTime{1, 2}.packed();      // Monday 01:00
  addParkedLive(0, 0).parkedSince = {7, 46};  // Sunday 23:00: 4 half hours
  addParkedLive(1, 0).parkedSince = {1, 0};   // 2 half hours
  // The flying aircraft is not counted as parked, so the count is two.
  addLive("AIR", 20099, AcState::active, AcPhase::flying);

  EXPECT_EQ(gf_countLiveParked(true), 2U);
  EXPECT_FLOAT_EQ(mainWindow.liveAverageFit, 2.0F);  // 6 / (2 x 2) + 0.5
}

}  // namespace
}  // namespace cvl::test
