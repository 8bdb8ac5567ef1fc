// The emulator's state as JSON, for the state file that tests and the demo read.
#include <fmt/core.h>

#include "simemu/sim_emulator.h"
#include "simemu/sim_events.h"

namespace cvl::simemu {
namespace {

using nlohmann::json;

// There is one boolean per named light, true when its bit is set in the mask. For example, a mask
// with bits 1 and 4 set marks exactly the lights whose bit is 1 or 4.
json lightsJson(std::uint32_t mask) {
  json lights = json::object();
  for (const auto& [name, bit] : namedLights()) {
    lights[name] = (mask & bit) != 0;
  }
  return lights;
}

json objectJson(const SimObject& object, const WorldView& world) {
  // The flight plan stays null when the object has no flight plan file.
  json flightPlan = nullptr;
  if (!object.flightPlanFile.empty()) {
    flightPlan = {
        {"file", object.flightPlanFile}, {"departure", object.departure}, {"destination", object.destination}};
  }
  // Any type other than helicopter is shown as "aircraft". altAboveGround is the altitude less the
  // flat ground, for example 500 ft over ground at 364 ft gives 136.
  return {{"id", object.id},
          {"type", object.type == SIMCONNECT_SIMOBJECT_TYPE_HELICOPTER ? "helicopter" : "aircraft"},
          {"title", object.title},
          {"tail", object.tail},
          {"atcType", object.atcType},
          {"atcModel", object.atcModel},
          {"wingspan", object.wingspanFt},
          {"lat", object.latitude},
          {"lon", object.longitude},
          {"alt", object.altitudeFt},
          {"altAboveGround", object.altitudeFt - world.groundAltitudeFt},
          {"heading", object.headingDeg},
          {"pitch", object.pitchDeg},
          {"bank", object.bankDeg},
          {"verticalSpeed", object.verticalSpeedFps},
          {"airspeed", object.airspeedKt},
          {"onGround", object.onGround},
          {"lights", lightsJson(object.lights)},
          {"lastEvents", object.lastEvents},
          {"released", object.aiReleased},
          {"frozen",
           {{"latLon", object.frozenLatLon}, {"altitude", object.frozenAltitude}, {"attitude", object.frozenAttitude}}},
          {"gearDown", object.gearDown},
          {"flaps", object.flapsPct},
          {"spoilers", object.spoilersPct},
          {"throttle", object.throttlePct},
          {"enginesRunning", object.enginesRunning},
          {"flightPlan", flightPlan}};
}

// Maps with number keys become JSON objects keyed by the number's text.
template <class Value, class Convert>
json byNumber(const std::map<std::uint32_t, Value>& map, Convert convert) {
  // JSON object keys are strings, and nlohmann::json orders them as text, so "10" is listed before
  // "9".
  json result = json::object();
  for (const auto& [key, value] : map) {
    result[std::to_string(key)] = convert(value);
  }
  return result;
}

json clientJson(const EmulatorClient& client) {
  // Only the event names are kept, not the client's event ids. Periodic requests appear by request
  // id alone, and definitions by their datum count.
  json subscriptions = json::array();
  for (const auto& [name, eventId] : client.subscriptions) {
    subscriptions.push_back(name);
  }
  json periodic = json::array();
  for (const auto& [requestId, request] : client.periodicRequests) {
    periodic.push_back(requestId);
  }
  return {{"id", client.id},
          {"name", client.name},
          {"subscriptions", subscriptions},
          {"definitions", byNumber(client.definitions, [](const auto& datums) { return datums.size(); })},
          {"mappedEvents", byNumber(client.mappedEvents, [](const auto& name) { return name; })},
          {"groups", byNumber(client.groups,
                              [](const NotificationGroup& group) {
                                return json{{"priority", group.priority}, {"events", group.events}};
                              })},
          {"periodicRequests", periodic},
          {"removedObjects", client.removedObjects}};
}

json titleAndTail(const SimObject& object) {
  return {{"title", object.title}, {"tail", object.tail}};
}

// Dropped objects carry their id; dropped creations never became objects, so they have none.
json closedLinkJson(const ClosedLink& closed) {
  json droppedObjects = json::array();
  for (const auto& object : closed.droppedObjects) {
    auto entry = titleAndTail(object);
    entry["id"] = object.id;
    droppedObjects.push_back(std::move(entry));
  }
  json droppedCreations = json::array();
  for (const auto& creation : closed.droppedCreations) {
    droppedCreations.push_back(titleAndTail(creation));
  }
  return {{"client", closed.clientId},
          {"name", closed.clientName},
          {"removedObjects", closed.removedObjects},
          {"droppedObjects", droppedObjects},
          {"droppedCreations", droppedCreations}};
}

}  // namespace

nlohmann::json SimEmulator::state() const {
  // One lock covers the whole snapshot, so objects, loads and clients all come from the same
  // moment.
  std::lock_guard lock(mutex_);
  const auto world = world_.view();
  json objects = json::array();
  for (const auto& [id, object] : world_.objects()) {
    auto entry = objectJson(object, world);
    const auto owner = clients_.find(object.ownerClient);
    // createdBy is null when no connected client has the object's owner id.
    entry["createdBy"] = owner != clients_.end() ? json(owner->second.name) : json(nullptr);
    objects.push_back(std::move(entry));
  }
  json loading = json::array();
  for (const auto& creation : loading_) {
    // For example, created at 10 s, loading at 14 s, with the running clock at 12: loadingFor is 2
    // and loadsIn is 2. A model that never loads shows null.
    const auto loadsIn = creation.loadedAtSeconds ? json(*creation.loadedAtSeconds - runningSeconds_) : json(nullptr);
    loading.push_back({{"title", creation.aircraft.title},
                       {"tail", creation.aircraft.tail},
                       {"createdBy", clients_.at(creation.clientId).name},
                       {"loadingFor", runningSeconds_ - creation.createdAtSeconds},
                       {"loadsIn", loadsIn}});
  }
  json clients = json::array();
  for (const auto& [id, client] : clients_) {
    clients.push_back(clientJson(client));
  }
  json closedLinks = json::array();
  for (const auto& closed : closedLinks_) {
    closedLinks.push_back(closedLinkJson(closed));
  }
  const auto& v = identity_.version;
  return {{"sim", identity_.applicationName},
          {"version", fmt::format("{}.{}.{}.{}", v[0], v[1], v[2], v[3])},
          {"paused", paused_},
          {"flightFile", flightFile_},
          {"unixTime", world.unixTime},
          {"clients", clients},
          {"user", objectJson(world_.user(), world)},
          {"objects", objects},
          {"loading", loading},
          {"closedLinks", closedLinks}};
}

}  // namespace cvl::simemu
