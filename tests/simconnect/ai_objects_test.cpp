/*
 * Exercises the in-process simulator emulator through the SimConnect client calls for AI aircraft:
 * creation, range queries, refused and slow-loading models, removal when a client goes, flight
 * plans, set-data and client events. The fixture subscribes to the added and removed system events
 * (ids 202 and 203), builds data definition 404 to match the InRange layout, and then drains the
 * queue so that each test starts with no pending messages. Tests advance emulated time with
 * runFrame, read replies with client.dispatch, and check the emulator's JSON state for what the
 * messages do not carry. The create and onlyRefusal helpers each dispatch, so the order of calls
 * in a test decides which messages they see.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>
#include <thread>

#include "emulated_simulator.h"
#include "support/temp_folder.h"

namespace cvl::test {
namespace {

// Mirror of data definition 404 as it arrives: the two feet values as doubles, SIM ON GROUND as
// INT64 and ATC ID as a 32-byte string, in the order the fixture adds them.
struct InRange {
  double altitudeAboveGround;
  double groundAltitude;
  std::int64_t onGround;
  char atcId[32];
};
// 8 + 8 + 8 + 32 = 56 bytes with no padding. The range test copies exactly this many bytes out of
// the received block.
static_assert(sizeof(InRange) == 56);

// Eight doubles in the order the set-data test builds definition 402: latitude and longitude in
// degrees, pitch, bank and heading in radians, then feet, feet per second and knots. That makes
// sizeof 64.
struct Position {
  double latitude, longitude, pitch, bank, heading, altitude, verticalSpeed, trueAirspeed;
};

// Fields in SIMCONNECT_DATA_INITPOSITION order: latitude, longitude, altitude 364 ft, pitch, bank,
// heading 160, on ground 1, airspeed 0. The range test expects a ground altitude of 364 here.
constexpr SIMCONNECT_DATA_INITPOSITION atTheStand{50.0335, 8.5710, 364, 0, 0, 160, 1, 0};

class AiObjects : public ::testing::Test {
 protected:
  AiObjects() {
    // 202 and 203 are the uEventID values the tests compare against for added and removed objects.
    for (const auto& [id, name] : {std::pair{202u, "ObjectAdded"}, std::pair{203u, "ObjectRemoved"}}) {
      EXPECT_TRUE(SUCCEEDED(SimConnect_SubscribeToSystemEvent(client.handle(), id, name)));
    }
    for (const auto* datum : {"Plane Alt Above Ground", "Ground Altitude"}) {
      EXPECT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 404, datum, "feet")));
    }
    EXPECT_TRUE(SUCCEEDED(
        SimConnect_AddToDataDefinition(client.handle(), 404, "SIM ON GROUND", "Bool", SIMCONNECT_DATATYPE_INT64)));
    EXPECT_TRUE(SUCCEEDED(
        SimConnect_AddToDataDefinition(client.handle(), 404, "ATC ID", nullptr, SIMCONNECT_DATATYPE_STRING32)));
    // Drains whatever the setup produced, so that the first dispatch in a test returns only that
    // test's messages.
    client.dispatch();
  }

  // Creates an aircraft and returns the id the ObjectAdded event gave it.
  std::uint32_t create(const char* tail, const SIMCONNECT_DATA_INITPOSITION& position = atTheStand) {
    // Every creation uses request id 104, which the slow-model test checks comes back as
    // dwRequestID.
    EXPECT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Airliner", tail, position, 104)));
    // Takes the first added-event of this dispatch only, so the title must load at once. For a
    // slow, missing or refused title no event comes, the expectation fails and 0 is returned.
    const auto added = firstOf(client.dispatch(), SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE);
    EXPECT_TRUE(added);
    return added ? added->record<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>().dwData : 0;
  }

  // Searches a fresh snapshot of the emulator state and returns JSON null when no object has that
  // id, as after a removal.
  nlohmann::json objectState(std::uint32_t id) const {
    const auto state = emulator->state();
    for (const auto& object : state["objects"]) {
      if (object["id"] == id) {
        return object;
      }
    }
    return nullptr;
  }

  // Expects exactly one exception in this dispatch. With none, a zeroed record is returned, so the
  // callers' field checks fail instead of reading past the end.
  SIMCONNECT_RECV_EXCEPTION onlyRefusal() {
    const auto refusals = allOf(client.dispatch(), SIMCONNECT_RECV_ID_EXCEPTION);
    EXPECT_EQ(refusals.size(), 1u);
    return refusals.empty() ? SIMCONNECT_RECV_EXCEPTION{} : refusals[0].record<SIMCONNECT_RECV_EXCEPTION>();
  }

  // Members are built in declaration order, so the emulator exists before the client and outlives
  // it.
  InProcessEmulator emulator;
  Client client;
};

TEST_F(AiObjects, ACreatedAircraftIsAddedAndThenFoundInRangeByItsTail) {
  // A direct call rather than create, because this test checks both the assigned-id message and
  // the added event from the same dispatch.
  ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Airliner", "CVL123", atTheStand, 104)));
  const auto messages = client.dispatch();
  const auto assigned = firstOf(messages, SIMCONNECT_RECV_ID_ASSIGNED_OBJECT_ID);
  const auto added = firstOf(messages, SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE);
  ASSERT_TRUE(assigned);
  ASSERT_TRUE(added);
  const auto event = added->record<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>();
  EXPECT_EQ(event.uEventID, 202u);
  EXPECT_EQ(event.eObjType, SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT);
  EXPECT_GT(event.dwData, 1u);
  EXPECT_EQ(assigned->record<SIMCONNECT_RECV_ASSIGNED_OBJECT_ID>().dwObjectID, event.dwData);
  create("FAR1", {51.5, 8.57, 3000, 0, 0, 0, 0, 250});  // about 160 km north

  // A radius of 50000 m leaves out the aircraft created about 160 km north.
  ASSERT_TRUE(SUCCEEDED(
      SimConnect_RequestDataOnSimObjectType(client.handle(), 101, 404, 50000, SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT)));
  const auto inRange = allOf(client.dispatch(), SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE);
  ASSERT_EQ(inRange.size(), 2u);  // the user aircraft and ours, not the far one
  // Entries are numbered 1 to dwOutOf with the user aircraft first, so index 1 is entry 2 of 2,
  // the created aircraft.
  const auto ours = inRange[1].record<SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE>();
  EXPECT_EQ(ours.dwObjectID, event.dwData);
  EXPECT_EQ(ours.dwRequestID, 101u);
  EXPECT_EQ(ours.dwEntryNumber, 2u);
  EXPECT_EQ(ours.dwOutOf, 2u);
  InRange block{};
  // The record is copied into an aligned struct of the static_assert's 56 bytes rather than read
  // in place.
  std::memcpy(&block, inRange[1].block().data(), sizeof(block));
  // std::string stops at the first NUL, so the tail must end inside the 32 bytes.
  EXPECT_EQ(std::string(block.atcId), "CVL123");
  EXPECT_EQ(block.onGround, 1);
  EXPECT_DOUBLE_EQ(block.groundAltitude, 364.0);

  // Created on the ground without an altitude, as static parked aircraft are: it stands on the ground.
  const auto parked = create("CVL124*", {50.0336, 8.5712, 0, 0, 0, 160, 1, 0});
  // The creation gave altitude 0, yet the object sits at the 364 ft ground elevation of the stand.
  EXPECT_DOUBLE_EQ(objectState(parked)["alt"], 364.0);
  EXPECT_DOUBLE_EQ(objectState(parked)["altAboveGround"], 0.0);
  EXPECT_EQ(objectState(parked)["onGround"], true);
}

TEST_F(AiObjects, ARefusedTitleComesBackAsExceptionWithTheCreationsPacketId) {
  ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Broken Livery", "CVL9", atTheStand, 104)));
  // Read straight after the creation call, before any other request, so it is the creation's own
  // packet id.
  const auto creation = client.lastPacketId();
  // Object 12345 does not exist, so this later request adds a second exception. The first must
  // still name the creation, not the latest packet.
  ASSERT_TRUE(SUCCEEDED(SimConnect_AIReleaseControl(client.handle(), 12345, 103)));  // a later request

  const auto messages = client.dispatch();
  EXPECT_FALSE(firstOf(messages, SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE));
  const auto refusals = allOf(messages, SIMCONNECT_RECV_ID_EXCEPTION);
  ASSERT_EQ(refusals.size(), 2u);
  // refusals[0] is the creation's exception, as it was sent first.
  EXPECT_EQ(refusals[0].record<SIMCONNECT_RECV_EXCEPTION>().dwException, SIMCONNECT_EXCEPTION_CREATE_OBJECT_FAILED);
  EXPECT_EQ(refusals[0].record<SIMCONNECT_RECV_EXCEPTION>().dwSendID, creation);
  EXPECT_TRUE(emulator->state()["objects"].empty());
}

TEST_F(AiObjects, ASlowModelIsAddedOnceItHasLoadedAndOneThatNeverLoadsIsNeverAdded) {
  ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Slow Livery", "CVL21", atTheStand, 104)));
  ASSERT_TRUE(
      SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Missing Livery", "CVL22", atTheStand, 104)));
  // Neither model has loaded yet, so no message comes and both wait in "loading".
  EXPECT_TRUE(client.dispatch().empty());
  EXPECT_TRUE(emulator->state()["objects"].empty());
  EXPECT_EQ(emulator->state()["loading"].size(), 2u);

  // 1.5 s is short of the slow model's load time. The next 0.5 s brings the total to 2 s, when it
  // appears.
  emulator->runFrame(1.5);
  EXPECT_TRUE(client.dispatch().empty());
  emulator->runFrame(0.5);
  const auto messages = client.dispatch();
  const auto assigned = allOf(messages, SIMCONNECT_RECV_ID_ASSIGNED_OBJECT_ID);
  const auto added = allOf(messages, SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE);
  ASSERT_EQ(assigned.size(), 1u);
  ASSERT_EQ(added.size(), 1u);
  const auto id = added[0].record<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>().dwData;
  EXPECT_EQ(assigned[0].record<SIMCONNECT_RECV_ASSIGNED_OBJECT_ID>().dwObjectID, id);
  EXPECT_EQ(assigned[0].record<SIMCONNECT_RECV_ASSIGNED_OBJECT_ID>().dwRequestID, 104u);
  EXPECT_EQ(objectState(id)["tail"], "CVL21");
  EXPECT_DOUBLE_EQ(objectState(id)["lat"], atTheStand.latitude);

  // An hour later the missing model is still loading: loadingFor = 1.5 + 0.5 + 3600 = 3602 s, and
  // loadsIn is null because it never loads.
  emulator->runFrame(3600);
  EXPECT_TRUE(client.dispatch().empty());
  EXPECT_EQ(emulator->state()["objects"].size(), 1u);
  ASSERT_EQ(emulator->state()["loading"].size(), 1u);
  EXPECT_EQ(emulator->state()["loading"][0]["tail"], "CVL22");
  EXPECT_EQ(emulator->state()["loading"][0]["loadsIn"], nullptr);
  EXPECT_DOUBLE_EQ(emulator->state()["loading"][0]["loadingFor"], 3602.0);
}

TEST_F(AiObjects, AClientsAircraftAndCreationsStillLoadingGoWithItAndTheStateTellsThemFromThoseItRemoved) {
  {
    // The nested scope ends the other client at the closing brace, which closes its link.
    const Client other;
    for (const auto* tail : {"CVL33", "CVL34"}) {
      ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(other.handle(), "Airliner", tail, atTheStand, 104)));
    }
    ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(other.handle(), "Slow Livery", "CVL31", atTheStand, 104)));
    ASSERT_TRUE(
        SUCCEEDED(SimConnect_AICreateNonATCAircraft(other.handle(), "Missing Livery", "CVL32", atTheStand, 104)));
    // Only CVL33 and CVL34 are assigned ids, because the slow and missing models are still
    // loading.
    const auto assigned = allOf(other.dispatch(), SIMCONNECT_RECV_ID_ASSIGNED_OBJECT_ID);
    ASSERT_EQ(assigned.size(), 2u);
    // Removes the first assigned aircraft, leaving CVL34 to be dropped when the link closes. That
    // gives removedObjects 1.
    ASSERT_TRUE(SUCCEEDED(SimConnect_AIRemoveObject(
        other.handle(), assigned[0].record<SIMCONNECT_RECV_ASSIGNED_OBJECT_ID>().dwObjectID, 105)));
    EXPECT_EQ(emulator->state()["loading"].size(), 2u);
    // clients[1] is taken to be this second client, index 0 being the fixture's.
    EXPECT_EQ(emulator->state()["clients"][1]["removedObjects"], 1);
  }
  const auto state = emulator->state();
  // After the link closed, nothing of that client is left: neither its aircraft nor its creations
  // still loading.
  EXPECT_TRUE(state["loading"].empty());
  EXPECT_TRUE(state["objects"].empty());
  ASSERT_EQ(state["closedLinks"].size(), 1u);
  const auto& closed = state["closedLinks"][0];
  EXPECT_EQ(closed["name"], "Corvalen");
  EXPECT_EQ(closed["removedObjects"], 1);
  ASSERT_EQ(closed["droppedObjects"].size(), 1u);
  EXPECT_EQ(closed["droppedObjects"][0]["tail"], "CVL34");
  EXPECT_EQ(closed["droppedObjects"][0]["title"], "Airliner");
  EXPECT_EQ(closed["droppedCreations"], nlohmann::json::parse(R"([{"title": "Slow Livery", "tail": "CVL31"},
                                                                   {"title": "Missing Livery", "tail": "CVL32"}])"));
  // Discards the events the fixture client got for the other client's objects. Then a 5 s frame
  // passes the slow model's load time, and still nothing is added.
  client.dispatch();
  emulator->runFrame(5);
  EXPECT_TRUE(client.dispatch().empty());
  EXPECT_TRUE(emulator->state()["objects"].empty());
}

// A request from another thread between a creation and the question for its packet id must not take its place.
TEST_F(AiObjects, TheLastPacketIdIsTheCallingThreadsOwn) {
  ASSERT_TRUE(SUCCEEDED(SimConnect_AICreateNonATCAircraft(client.handle(), "Broken Livery", "CVL9", atTheStand, 104)));
  // join makes sure the other thread's request has gone out before lastPacketId is asked.
  std::thread other([this] { SimConnect_SubscribeToSystemEvent(client.handle(), 204, "Frame"); });
  other.join();
  // The refusal names the creation, so lastPacketId must still give the creation's packet id, not
  // the other thread's later request.
  EXPECT_EQ(onlyRefusal().dwSendID, client.lastPacketId());
}

TEST_F(AiObjects, FlightPlansThatAreMissingOrNotXmlAreRefused) {
  TempFolder folder;
  const auto id = create("CVL7");
  // Neither an XML declaration nor closing tags, so it is not well-formed XML.
  writeFile(folder.path() / "broken.pln", "<SimBase.Document><FlightPlan.FlightPlan>");
  writeFile(folder.path() / "good.pln",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"4,3\">\n"
            "<FlightPlan.FlightPlan>\n<FPType>IFR</FPType>\n<DepartureID>EDDF</DepartureID>\n"
            "<DestinationID>LFPG</DestinationID>\n</FlightPlan.FlightPlan>\n</SimBase.Document>\n\n");

  // A missing and a malformed plan are both refused the same way. onlyRefusal runs per iteration,
  // so each exception is paired with its own request.
  for (const auto* name : {"missing.pln", "broken.pln"}) {
    const auto path = (folder.path() / name).string();
    ASSERT_TRUE(SUCCEEDED(SimConnect_AISetAircraftFlightPlan(client.handle(), id, path.c_str(), 110)));
    const auto refusal = onlyRefusal();
    EXPECT_EQ(refusal.dwException, SIMCONNECT_EXCEPTION_LOAD_FLIGHTPLAN_FAILED) << name;
    EXPECT_EQ(refusal.dwSendID, client.lastPacketId());
  }

  // The path has no ".pln", yet the test expects the plan in good.pln to load. A plan that loads
  // sends no message.
  const auto withoutExtension = (folder.path() / "good").string();
  ASSERT_TRUE(SUCCEEDED(SimConnect_AISetAircraftFlightPlan(client.handle(), id, withoutExtension.c_str(), 110)));
  EXPECT_TRUE(client.dispatch().empty());
  EXPECT_EQ(objectState(id)["flightPlan"]["departure"], "EDDF");
  EXPECT_EQ(objectState(id)["flightPlan"]["destination"], "LFPG");
}

TEST_F(AiObjects, ARemovedObjectIsReportedRemovedAndTheUserCannotBeRemoved) {
  const auto id = create("CVL8");
  ASSERT_TRUE(SUCCEEDED(SimConnect_AIRemoveObject(client.handle(), id, 105)));
  const auto removed = firstOf(client.dispatch(), SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->record<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>().uEventID, 203u);
  EXPECT_EQ(removed->record<SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE>().dwData, id);
  EXPECT_TRUE(emulator->state()["objects"].empty());

  ASSERT_TRUE(SUCCEEDED(SimConnect_AIRemoveObject(client.handle(), SIMCONNECT_OBJECT_ID_USER, 105)));
  EXPECT_EQ(onlyRefusal().dwException, SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OBJECT_TYPE);
  // The same id again, after its removal, is no longer known.
  ASSERT_TRUE(SUCCEEDED(SimConnect_AIRemoveObject(client.handle(), id, 105)));
  EXPECT_EQ(onlyRefusal().dwException, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID);
}

TEST_F(AiObjects, SetDataMovesTheObjectAndABlockOfTheWrongSizeIsRefused) {
  const auto id = create("CVL5");
  for (const auto* angle : {"Plane Latitude", "Plane Longitude"}) {
    ASSERT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 402, angle, "degree")));
  }
  for (const auto* angle : {"Plane Pitch degrees", "Plane Bank degrees", "Plane Heading degrees true"}) {
    ASSERT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 402, angle, "radians")));
  }
  ASSERT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 402, "Plane Altitude", "feet")));
  ASSERT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 402, "Vertical Speed", "feet per second")));
  ASSERT_TRUE(SUCCEEDED(SimConnect_AddToDataDefinition(client.handle(), 402, "Airspeed True", "knots")));

  // Heading π/2 rad is expected back as 90°. At 1364 ft the object leaves the ground.
  const Position climbing{50.05, 8.60, -0.1, 0, std::numbers::pi / 2, 1364, 20, 160};
  // The size is sizeof(Position), 64 bytes, matching the eight doubles of definition 402.
  ASSERT_TRUE(SUCCEEDED(SimConnect_SetDataOnSimObject(client.handle(), 402, id, 0, 0, sizeof(climbing), &climbing)));
  EXPECT_TRUE(client.dispatch().empty());
  const auto moved = objectState(id);
  EXPECT_DOUBLE_EQ(moved["lat"], 50.05);
  EXPECT_DOUBLE_EQ(moved["lon"], 8.60);
  // EXPECT_NEAR because the conversion from radians to degrees need not be exact.
  EXPECT_NEAR(moved["heading"].get<double>(), 90.0, 1e-9);
  EXPECT_DOUBLE_EQ(moved["alt"], 1364.0);
  EXPECT_EQ(moved["onGround"], false);

  // 56 bytes against a 64-byte definition is refused, and the altitude keeps the 1364 ft set
  // before.
  ASSERT_TRUE(SUCCEEDED(SimConnect_SetDataOnSimObject(client.handle(), 402, id, 0, 0, 56, &climbing)));
  EXPECT_EQ(onlyRefusal().dwException, SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE);
  EXPECT_DOUBLE_EQ(objectState(id)["alt"], 1364.0);
}

TEST_F(AiObjects, ClientEventsAreAppliedAndRecordedAndOnlyMappedOnesSent) {
  const auto id = create("CVL4");
  ASSERT_TRUE(SUCCEEDED(SimConnect_MapClientEventToSimEvent(client.handle(), 207, "NAV_LIGHTS_SET")));
  ASSERT_TRUE(SUCCEEDED(SimConnect_MapClientEventToSimEvent(client.handle(), 219, "GEAR_SET")));
  ASSERT_TRUE(SUCCEEDED(SimConnect_MapClientEventToSimEvent(client.handle(), 214, "FREEZE_LATITUDE_LONGITUDE_SET")));

  // Data 1 turns the nav lights on, 0 sets the gear up, and 1 freezes latitude and longitude.
  EXPECT_TRUE(SUCCEEDED(SimConnect_TransmitClientEvent(client.handle(), id, 207, 1, 301, 0)));
  EXPECT_TRUE(SUCCEEDED(SimConnect_TransmitClientEvent(client.handle(), id, 219, 0, 301, 0)));
  EXPECT_TRUE(SUCCEEDED(SimConnect_TransmitClientEvent(client.handle(), id, 214, 1, 301, 0)));
  EXPECT_TRUE(SUCCEEDED(SimConnect_AIReleaseControl(client.handle(), id, 103)));
  // Event 208 was never mapped, so the call itself fails and nothing reaches the emulator.
  EXPECT_TRUE(FAILED(SimConnect_TransmitClientEvent(client.handle(), id, 208, 1, 301, 0)));
  EXPECT_TRUE(client.dispatch().empty());

  const auto object = objectState(id);
  EXPECT_EQ(object["lights"]["nav"], true);
  EXPECT_EQ(object["lights"]["taxi"], false);
  EXPECT_EQ(object["gearDown"], false);
  EXPECT_EQ(object["frozen"]["latLon"], true);
  EXPECT_EQ(object["released"], true);
  EXPECT_EQ(object["lastEvents"]["NAV_LIGHTS_SET"], 1);
  EXPECT_EQ(object["lastEvents"]["GEAR_SET"], 0);
  // Only the mapped events are recorded, and the taxi lights keep their default off.
  EXPECT_FALSE(object["lastEvents"].contains("TAXI_LIGHTS_SET"));
}

}  // namespace
}  // namespace cvl::test
