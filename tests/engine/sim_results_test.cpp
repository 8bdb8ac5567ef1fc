/*
 * Tests how simulator results are applied to live and static aircraft. gf_postSimResult queues a
 * result and gf_handleSimResults consumes it, so each test posts one through handle and then
 * checks the aircraft record, createdObjects, the send queues and the backlogs. A matched object
 * waits in createdObjects for two hundred handling calls before its aircraft turns active, so
 * several tests loop gf_handleSimResults to reach that age. The kinds covered are
 * centre-of-gravity data, created, refused and over-limit creations, removals and in-range
 * reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/aircraft_lists.h"
#include "engine/aircraft_removal.h"
#include "engine/engine_state.h"
#include "engine/sim_result_handling.h"
#include "engine/static_ac.h"
#include "engine_step_fixture.h"
#include "foundation/constants.h"
#include "simlink/creation_failures.h"
#include "simlink/flight_plan_file.h"
#include "simlink/send_queues.h"
#include "simlink/sim_ids.h"
#include "support/temp_folder.h"

namespace cvl::test {
namespace {

// Radians per degree (pi / 180), used to express pitch values.
constexpr double degree = 0.017453292519943295;

// Counts client events queued for one object and event id, so a test can tell that an event was
// sent exactly once.
std::size_t eventCount(std::uint32_t objectId, std::uint32_t event) {
  return static_cast<std::size_t>(
      std::count_if(simSendQueues.clientEvents.begin(), simSendQueues.clientEvents.end(),
                    [&](const ClientEventItem& item) { return item.objectId == objectId && item.event == event; }));
}

// Adds a static A320 record already in adding2sim, so that a created, refused or over-limit result
// for hexid can be matched to it.
StaticAc& addStaticInCreation(std::uint32_t hexid, const std::string& callsign) {
  IdentityTexts texts;
  texts.callsign = callsign;
  texts.type = "A320";
  AcIdentity identity{texts};
  identity.hexid = hexid;
  StaticAc& aircraft = staticAcs.emplace_back(identity, 0, StandPlace{}, false);
  aircraft.state = AcState::adding2sim;
  return aircraft;
}

// Posting and then handling in one step stands for a single tick that finds one result waiting.
void handle(const SimResult& result) {
  gf_postSimResult(result);
  gf_handleSimResults();
}

using SimResults = EngineStep;

TEST_F(SimResults, TheStaticCgHeightAndPitchAreTakenWithinTheirBounds) {
  LiveAc& aircraft = addActive(flying(liveHexid, "AAA1", 0.0, 0), 7);
  aircraft.staticCgHeight = 8.0;
  handle(result(SimResultKind::staticCg, 7, 0, 40.0, -1.0 * degree));
  EXPECT_EQ(aircraft.staticCgHeight, 8.0);
  EXPECT_DOUBLE_EQ(aircraft.staticPitch, 0.7 * degree);
  handle(result(SimResultKind::staticCg, 7, 0, 35.0, 2.5 * degree));
  EXPECT_EQ(aircraft.staticCgHeight, 35.0);
  EXPECT_DOUBLE_EQ(aircraft.staticPitch, 2.5 * degree);
  handle(result(SimResultKind::staticCg, 8, 0, 12.0, 0.0));
  EXPECT_EQ(aircraft.staticCgHeight, 35.0);
}

// The match stores object 9 and the reported 11000 height above ground. After 199 more calls
// nothing has been sent. On the 200th call the aircraft turns active, its createdObjects entry
// goes, and the engine-start and light events are queued.
TEST_F(SimResults, AMatchedAirborneCreationBecomesActiveAfterTwoHundredTicksWithItsEnginesAndLights) {
  LiveAc& aircraft = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  aircraft.state = AcState::adding2sim;
  aircraft.simPos.altitude = 12000.0;
  handle(result(SimResultKind::liveCreated, 9, liveHexid, 0.0, 11000.0));
  EXPECT_EQ(aircraft.objectId, 9U);
  EXPECT_EQ(aircraft.heightAgl, 11000.0);
  ASSERT_EQ(createdObjects.size(), 1U);
  for (int tick = 1; tick < 200; ++tick) {
    gf_handleSimResults();
  }
  EXPECT_EQ(aircraft.state, AcState::adding2sim);
  EXPECT_TRUE(simSendQueues.clientEvents.empty());
  gf_handleSimResults();
  EXPECT_EQ(aircraft.state, AcState::active);
  EXPECT_TRUE(createdObjects.empty());
  EXPECT_EQ(eventCount(9, ENGINE_AUTO_START), 1U);
  ASSERT_EQ(eventCount(9, LANDING_LIGHTS_SET), 1U);
  const auto landing = std::find_if(simSendQueues.clientEvents.begin(), simSendQueues.clientEvents.end(),
                                    [](const ClientEventItem& item) { return item.event == LANDING_LIGHTS_SET; });
  EXPECT_EQ(landing->value, 0U);  // above 10000 ft
  const auto cabin = std::find_if(simSendQueues.clientEvents.begin(), simSendQueues.clientEvents.end(),
                                  [](const ClientEventItem& item) { return item.event == CABIN_LIGHTS_SET; });
  EXPECT_EQ(cabin->value, 1U);
}

// An aircraft marked leaving before its object shows hands object 9 straight to the removals
// queue, keeps no object id and leaves no createdObjects entry.
TEST_F(SimResults, ARemovalAskedForDuringTheCreationTakesTheObjectOutAsSoonAsItShows) {
  LiveAc& aircraft = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  aircraft.state = AcState::adding2sim;
  aircraft.place = CreationPlace::leaving;
  handle(result(SimResultKind::liveCreated, 9, liveHexid));
  EXPECT_TRUE(aircraft.remove);
  EXPECT_EQ(aircraft.objectId, 0U);
  EXPECT_EQ(simSendQueues.removals, (std::vector<std::uint32_t>{9}));
  EXPECT_TRUE(createdObjects.empty());
}

// removeAircraftFromSim during the waiting age queues object 9 once. Reaching the activation age
// then leaves the state at removingfromsim instead of active and queues no second removal.
TEST_F(SimResults, AnAircraftTakenOutWhileItIsActivatedLeavesAtOnceAndStaysLeaving) {
  LiveAc& aircraft = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  aircraft.state = AcState::adding2sim;
  handle(result(SimResultKind::liveCreated, 9, liveHexid));
  removeAircraftFromSim(aircraft);
  EXPECT_EQ(removalBacklog, (std::deque<std::uint32_t>{9}));
  for (int tick = 0; tick < 200; ++tick) {
    gf_handleSimResults();
  }
  EXPECT_EQ(aircraft.state, AcState::removingfromsim);
  EXPECT_EQ(removalBacklog.size(), 1U);
}

// Clearing liveAcs leaves the createdObjects entry without a record; at its age the entry is
// dropped rather than activated.
TEST_F(SimResults, AMatchWhoseAircraftHasGoneIsDroppedAtItsActivationAge) {
  LiveAc& aircraft = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  aircraft.state = AcState::adding2sim;
  handle(result(SimResultKind::liveCreated, 9, liveHexid));
  liveAcs.clear();
  for (int tick = 0; tick < 200; ++tick) {
    gf_handleSimResults();
  }
  EXPECT_TRUE(createdObjects.empty());
}

// A match for object 2 is not taken: the aircraft is flagged remove and nothing is kept waiting.
TEST_F(SimResults, AMatchWithoutAUsableObjectIdLetsTheRecordGo) {
  LiveAc& aircraft = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  aircraft.state = AcState::adding2sim;
  handle(result(SimResultKind::liveCreated, 2, liveHexid));
  EXPECT_TRUE(aircraft.remove);
  EXPECT_TRUE(createdObjects.empty());
}

// A static aircraft waits the same 200 calls, then turns active with its object id, is sent engine
// shutdown and gets a parked log line.
TEST_F(SimResults, AMatchedStaticAircraftIsParkedAfterTwoHundredTicks) {
  addStaticInCreation(17, "STAT1");
  handle(result(SimResultKind::staticCreated, 77, 17));
  for (int tick = 0; tick < 200; ++tick) {
    gf_handleSimResults();
  }
  EXPECT_EQ(staticAcs[0].state, AcState::active);
  EXPECT_EQ(staticAcs[0].objectId, 77U);
  EXPECT_EQ(eventCount(77, ENGINE_AUTO_SHUTDOWN), 1U);
  EXPECT_TRUE(logged("sid==0? : STAT1    parked"));
}

// A refusal matches by hexid. It erases only AAA1, leaving BBB2, and for hexid 17 it erases the
// static record. Each livery title is recorded, so gf_isFailedTitle reports it afterwards.
TEST_F(SimResults, ARefusedCreationReportsItsTitleAndErasesTheRecord) {
  LiveAc& live = addBuffered(flying(liveHexid, "AAA1", 0.0, 0));
  live.liveryTitle = "Broken Livery";
  addBuffered(flying(liveHexid + 1, "BBB2", 0.0, 0));
  addStaticInCreation(17, "STAT1").liveryTitle = "Broken Static";
  handle(result(SimResultKind::createRefused, 0, liveHexid));
  ASSERT_EQ(liveAcs.size(), 1U);
  EXPECT_EQ(liveAcs[0].callsign, "BBB2");
  handle(result(SimResultKind::createRefused, 0, 17));
  EXPECT_TRUE(staticAcs.empty());
  EXPECT_TRUE(gf_isFailedTitle("Broken Livery"));
  EXPECT_TRUE(gf_isFailedTitle("Broken Static"));
}

// An over-limit refusal does not mark the title as failed. STAT1 is kept for a resend, while
// STAT2, already leaving, is erased at once. No creation goes out during 400 ticks while the
// simulator is full; the removal of object 5000 frees room, and within 100 ticks the request for
// 17 is sent.
TEST_F(SimResults, AStaticCreationRefusedForTooManyObjectsIsSentAgainOnceAnObjectLeaves) {
  addStaticInCreation(17, "STAT1").liveryTitle = "Airbus A320 Lufthansa";
  addStaticInCreation(18, "STAT2").place = CreationPlace::leaving;
  handle(result(SimResultKind::createOverLimit, 0, 17));
  handle(result(SimResultKind::createOverLimit, 0, 18));
  ASSERT_EQ(staticAcs.size(), 1U);
  const auto sentFor = [](std::uint32_t hexid) {
    return std::any_of(simSendQueues.creations.begin(), simSendQueues.creations.end(),
                       [hexid](const CreateRequest& request) { return request.hexid == hexid; });
  };
  ticks(400);
  EXPECT_FALSE(sentFor(17)) << "no creation is handed over while the simulator is full";
  handle(result(SimResultKind::removed, 5000, 0));
  ticks(100);
  EXPECT_TRUE(sentFor(17));
  EXPECT_FALSE(gf_isFailedTitle("Airbus A320 Lufthansa"));
}

// Removing a respawning aircraft returns it to buffer with objectId 0, throttleLevel 5 and
// flapsIndex 4, ready for a new creation.
TEST_F(SimResults, ARemovedObjectBeingRespawnedGoesBackToTheBuffer) {
  LiveAc& aircraft = addActive(flying(liveHexid, "AAA1", 0.0, 0), 9);
  aircraft.state = AcState::liveryrespawn;
  aircraft.throttleLevel = 2;
  aircraft.flapsIndex = 1;
  handle(result(SimResultKind::removed, 9, 0));
  EXPECT_EQ(aircraft.state, AcState::buffer);
  EXPECT_EQ(aircraft.objectId, 0U);
  EXPECT_EQ(aircraft.throttleLevel, 5U);
  EXPECT_EQ(aircraft.flapsIndex, 4U);
}

// A removal for object 0 matches nothing. The removal for object 9 erases that record and deletes
// its flight-plan file under flightPlanFolder.
TEST_F(SimResults, ARemovedObjectTakesItsRecordAndFlightPlanAlong) {
  TempFolder plans;
  flightPlanFolder = plans.path();
  const auto plan = plans.path() / gf_flightPlanPath(9);
  writeFile(plan, "plan");
  LiveAc& aircraft = addActive(flying(liveHexid, "AAA1", 0.0, 0), 9);
  aircraft.state = AcState::removingfromsim;
  aircraft.hasFlightPlan = true;
  addBuffered(flying(liveHexid + 1, "BBB2", 0.0, 0));
  handle(result(SimResultKind::removed, 0, 0));
  EXPECT_EQ(liveAcs.size(), 2U);
  handle(result(SimResultKind::removed, 9, 0));
  ASSERT_EQ(liveAcs.size(), 1U);
  EXPECT_EQ(liveAcs[0].callsign, "BBB2");
  EXPECT_FALSE(std::filesystem::exists(plan));
  // flightPlanFolder is cleared so the temporary path does not outlive this test.
  flightPlanFolder.clear();
}

// An inRange touchdown during an approach starts the rollout. The heading is held, and pitch steps
// from -0.05 toward the static 0.01 in 350 steps (0.06 / 350). Altitude becomes 364 from the
// result plus the static cg height of 9, giving 373. Spoilers are set once, and the hexid is
// queued for a same-registration check.
TEST_F(SimResults, ATouchdownReportedDuringTheApproachStartsTheRollOut) {
  LiveAc& aircraft = addActive(flying(liveHexid, "AAA1", 0.0, 0), 9);
  aircraft.approach = true;
  aircraft.staticCgHeight = 9.0;
  aircraft.staticPitch = 0.01;
  aircraft.simPos.pitch = -0.05;
  aircraft.simPos.heading = 1.2;
  handle(result(SimResultKind::inRange, 9, 1, 364.0, 0.0));
  EXPECT_TRUE(aircraft.onGround);
  EXPECT_TRUE(aircraft.rollout);
  EXPECT_TRUE(aircraft.derotate);
  EXPECT_FALSE(aircraft.approach);
  EXPECT_EQ(aircraft.rolloutHeading, 1.2);
  EXPECT_DOUBLE_EQ(aircraft.stepPitch, 0.06 / 350.0);
  EXPECT_EQ(aircraft.simPos.altitude, 373.0);
  EXPECT_EQ(eventCount(9, SPOILERS_SET), 1U);
  EXPECT_EQ(sameRegCheckQueue, (std::deque<std::uint32_t>{liveHexid}));
}

}  // namespace
}  // namespace cvl::test
