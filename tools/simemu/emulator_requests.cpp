// How the emulated simulator answers each kind of request.
#include <array>
#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

#include "simemu/letter_case.h"
#include "simemu/sim_emulator.h"
#include "simemu/sim_events.h"

namespace cvl::simemu {
namespace {

using namespace simconnect;

// The most objects the simulator holds besides the user aircraft, those whose models are loading among them.
constexpr std::size_t maxObjects = 1000;

// The system events a client may subscribe to, spelled as the subscriptions are keyed.
constexpr std::array<std::string_view, 5> systemEvents{"Sim", "ObjectAdded", "ObjectRemoved", "FlightLoaded", "Frame"};

// Matches the name case-insensitively and returns the listed spelling, so "objectadded" is stored
// as "ObjectAdded". Any other name gives nullopt.
std::optional<std::string> systemEventNamed(std::string_view name) {
  const auto lower = lowerCase(name);
  for (const auto event : systemEvents) {
    if (lowerCase(event) == lower) {
      return std::string(event);
    }
  }
  return std::nullopt;
}

// The argument of AddToDataDefinition at fault.
std::uint32_t argumentOf(DatumFault fault) {
  // The exception's argument number is 2 for an unknown datum name, 3 for unknown units and 4 for
  // any other fault.
  switch (fault) {
    case DatumFault::unknownName:
      return 2;
    case DatumFault::unknownUnits:
      return 3;
    default:
      return 4;
  }
}

// A flight plan may be named with or without its ".pln".
std::optional<std::filesystem::path> flightPlanFile(const std::string& path) {
  // The name as given is tried first, so "a.pln" is found as is and "a" falls back to "a.pln". The
  // error_code keeps a failing check from throwing; that path counts as not found.
  for (const auto& candidate : {path, path + ".pln"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

// Records the client's name and answers with the emulator's application name and its four version
// numbers: major, minor, build major, build minor.
void SimEmulator::on(EmulatorClient& client, std::uint32_t, const OpenRequest& request) {
  client.name = request.clientName;
  SIMCONNECT_RECV_OPEN open;
  identity_.applicationName.copy(open.szApplicationName, sizeof(open.szApplicationName) - 1);
  open.dwApplicationVersionMajor = identity_.version[0];
  open.dwApplicationVersionMinor = identity_.version[1];
  open.dwApplicationBuildMajor = identity_.version[2];
  open.dwApplicationBuildMinor = identity_.version[3];
  client.outbox->push(encodeMessage(open));
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t, const CloseRequest&) {
  // Only sets the flag; nothing is sent in reply.
  client.closing = true;
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const SubscribeRequest& request) {
  const auto name = systemEventNamed(request.eventName);
  if (!name) {
    // An unknown event name is refused with argument 2, and nothing is subscribed.
    sendException(client, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packetId, 2);
    return;
  }
  // A second subscription to the same event replaces the earlier event id.
  client.subscriptions[*name] = request.eventId;
  // Subscribing to Sim reports the current state at once: 1 while running, 0 while paused.
  if (*name == "Sim") {
    SIMCONNECT_RECV_EVENT state;
    state.uEventID = request.eventId;
    state.dwData = paused_ ? 0 : 1;
    client.outbox->push(encodeMessage(state));
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const AddDatumRequest& request) {
  const auto declared = declareDatum(request.datumName, request.units, request.dataType);
  // declareDatum may return both a datum and a fault; the datum is then appended and an exception
  // is still sent.
  if (declared.datum) {
    client.definitions[request.definitionId].push_back(*declared.datum);
  }
  if (declared.fault) {
    // A wrong data type is sent as a general error, and an unknown name or unit as an unrecognized
    // name.
    const auto code =
        *declared.fault == DatumFault::wrongType ? SIMCONNECT_EXCEPTION_ERROR : SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED;
    sendException(client, code, packetId, argumentOf(*declared.fault));
  }
}

// An unknown simulator event stays mapped: what is sent with it is recorded, and does nothing else.
void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const MapEventRequest& request) {
  const auto name = knownSimEvent(request.eventName);
  // An unknown name is kept under its upper-case spelling, so a later ClientEventRequest finds the
  // id mapped and passes that name on.
  client.mappedEvents[request.eventId] = name.empty() ? upperCase(request.eventName) : name;
  if (name.empty()) {
    sendException(client, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, packetId, 2);
  }
}

// A group is created on first mention with priority 0. An event added twice is listed twice.
void SimEmulator::on(EmulatorClient& client, std::uint32_t, const GroupEventRequest& request) {
  client.groups[request.groupId].events.push_back(request.eventId);
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t, const GroupPriorityRequest& request) {
  client.groups[request.groupId].priority = request.priority;
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const DataRequest& request) {
  // The definition is checked before the object, so a request with both wrong draws one exception,
  // for the definition.
  if (definitionOrRefusal(client, packetId, request.definitionId, 2) == nullptr) {
    return;
  }
  const auto* object = objectOrRefusal(client, packetId, request.objectId, 3);
  if (object == nullptr) {
    return;
  }
  // Any earlier request under this id ends here. NEVER therefore cancels it, a new period replaces
  // it, and an unsupported period ends it before that period is refused.
  client.periodicRequests.erase(request.requestId);
  switch (request.period) {
    case SIMCONNECT_PERIOD_NEVER:
      return;
    case SIMCONNECT_PERIOD_ONCE:
      sendData(client, request.requestId, request.definitionId, *object);
      return;
    case SIMCONNECT_PERIOD_SECOND:
      sendData(client, request.requestId, request.definitionId, *object);
      // The data is sent now and again one second later on the running clock; a request at 12.5 s
      // is next due at 13.5 s.
      client.periodicRequests[request.requestId] = {request.definitionId, object->id, runningSeconds_ + 1.0};
      return;
    default:
      // Periods other than never, once and every second are refused with argument 4.
      sendException(client, SIMCONNECT_EXCEPTION_ERROR, packetId, 4);
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const DataByTypeRequest& request) {
  const auto* definition = definitionOrRefusal(client, packetId, request.definitionId, 2);
  if (definition == nullptr) {
    return;
  }
  // Each object found gets its own message, numbered from 1 out of the count: three objects give
  // 1/3, 2/3 and 3/3. If none is found, nothing is sent.
  const auto objects = world_.objectsWithin(request.radiusMeters, request.objectType);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SIMCONNECT_RECV_SIMOBJECT_DATA_BYTYPE data;
    data.dwRequestID = request.requestId;
    data.dwObjectID = objects[i]->id;
    data.dwDefineID = request.definitionId;
    data.dwEntryNumber = static_cast<std::uint32_t>(i + 1);
    data.dwOutOf = static_cast<std::uint32_t>(objects.size());
    client.outbox->push(encodeMessage(data, encodeBlock(*definition, *objects[i], world_.view())));
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const SetDataRequest& request) {
  const auto* definition = definitionOrRefusal(client, packetId, request.definitionId, 1);
  // The object is looked up only once the definition is known, so these lookups send at most one
  // exception.
  auto* object = definition != nullptr ? objectOrRefusal(client, packetId, request.objectId, 2) : nullptr;
  // A block that applyBlock rejects is refused as the wrong size, with argument 5.
  if (object != nullptr && !applyBlock(*definition, request.block, *object, world_.view())) {
    sendException(client, SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE, packetId, 5);
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const ClientEventRequest& request) {
  auto* object = objectOrRefusal(client, packetId, request.objectId, 1);
  if (object == nullptr) {
    return;
  }
  const auto mapped = client.mappedEvents.find(request.eventId);
  if (mapped == client.mappedEvents.end()) {
    sendException(client, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packetId, 2);
    return;
  }
  // The mapped name may be an unknown one kept upper-cased; applySimEvent receives it as well.
  applySimEvent(mapped->second, request.data, *object);
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const CreateAircraftRequest& request) {
  // An empty title, or one on the refused list, cannot be created.
  if (request.title.empty() || refusedTitles_.contains(request.title)) {
    sendException(client, SIMCONNECT_EXCEPTION_CREATE_OBJECT_FAILED, packetId, 1);
    return;
  }
  // Creations still loading count against the limit, along with the objects in the world.
  if (world_.objects().size() + loading_.size() >= maxObjects) {
    sendException(client, SIMCONNECT_EXCEPTION_TOO_MANY_OBJECTS, packetId, 0);
    return;
  }
  SimObject aircraft;
  aircraft.title = request.title;
  aircraft.tail = request.tailNumber;
  aircraft.latitude = request.position.latitude;
  aircraft.longitude = request.position.longitude;
  aircraft.onGround = request.position.onGround != 0;
  // An aircraft created on the ground is put onto the ground, whatever altitude it was given.
  aircraft.altitudeFt = aircraft.onGround ? world_.view().groundAltitudeFt : request.position.altitude;
  aircraft.pitchDeg = request.position.pitch;
  aircraft.bankDeg = request.position.bank;
  aircraft.headingDeg = request.position.heading;
  // The gear is down exactly when the aircraft is created on the ground.
  aircraft.gearDown = aircraft.onGround;
  aircraft.airspeedKt = request.position.airspeed;
  // The owner is recorded here; the object id and the ObjectAdded event come from startLoading
  // once the model has loaded.
  aircraft.ownerClient = client.id;
  startLoading(client, request.requestId, std::move(aircraft));
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const RemoveObjectRequest& request) {
  // Unknown ids and the user aircraft are refused. Only a removal that goes ahead is counted in
  // the client's removedObjects.
  if (aiObjectOrRefusal(client, packetId, request.objectId, 1) != nullptr) {
    removeObject(request.objectId);
    ++client.removedObjects;
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const ReleaseControlRequest& request) {
  if (auto* object = aiObjectOrRefusal(client, packetId, request.objectId, 1)) {
    object->aiReleased = true;
  }
}

void SimEmulator::on(EmulatorClient& client, std::uint32_t packetId, const FlightPlanRequest& request) {
  auto* object = aiObjectOrRefusal(client, packetId, request.objectId, 1);
  if (object == nullptr) {
    return;
  }
  const auto file = flightPlanFile(request.path);
  pugi::xml_document plan;
  // A missing file and XML that does not parse are both refused, with argument 2.
  if (!file || !plan.load_file(file->c_str())) {
    sendException(client, SIMCONNECT_EXCEPTION_LOAD_FLIGHTPLAN_FAILED, packetId, 2);
    return;
  }
  // Missing elements give an empty departure and destination, because pugixml's child_value
  // returns an empty string for an absent node.
  const auto content = plan.child("SimBase.Document").child("FlightPlan.FlightPlan");
  // The path stored is the one found, including .pln when that suffix was added.
  object->flightPlanFile = file->string();
  object->departure = content.child_value("DepartureID");
  object->destination = content.child_value("DestinationID");
}

// Returns null after sending the exception, so a caller only needs to return.
SimObject* SimEmulator::objectOrRefusal(EmulatorClient& client, std::uint32_t packetId, std::uint32_t objectId,
                                        std::uint32_t argument) {
  auto* object = world_.find(objectId);
  if (object == nullptr) {
    sendException(client, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packetId, argument);
  }
  return object;
}

SimObject* SimEmulator::aiObjectOrRefusal(EmulatorClient& client, std::uint32_t packetId, std::uint32_t objectId,
                                          std::uint32_t argument) {
  auto* object = objectOrRefusal(client, packetId, objectId, argument);
  // The user aircraft exists but is not an AI object, so it is refused with the same argument
  // number.
  if (object != nullptr && object->id == World::userId) {
    sendException(client, SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OBJECT_TYPE, packetId, argument);
    return nullptr;
  }
  return object;
}

// Returns a pointer into the client's definitions map, which stays valid while that entry is not
// erased.
const std::vector<Datum>* SimEmulator::definitionOrRefusal(EmulatorClient& client, std::uint32_t packetId,
                                                           std::uint32_t definitionId, std::uint32_t argument) {
  const auto found = client.definitions.find(definitionId);
  if (found == client.definitions.end()) {
    sendException(client, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, packetId, argument);
    return nullptr;
  }
  return &found->second;
}

}  // namespace cvl::simemu
