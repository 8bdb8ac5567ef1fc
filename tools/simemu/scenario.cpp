/*
 * Reads a scenario from a JSON file into a Scenario that starts out as the sample, so members left
 * out keep the sample's values. Each helper throws a runtime_error naming the member at fault by
 * its path, such as traffic[0].type, and loadScenario puts the file's name in front. The user
 * aircraft is read before the ground altitude is derived from it.
 */
#include "simemu/scenario.h"

#include <fmt/core.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace cvl::simemu {
namespace {

using nlohmann::json;

// Reads an optional member into `value`, which keeps its value when the member is absent.
template <class T>
void read(const json& object, const char* name, T& value, const std::string& where) {
  // An absent member leaves value holding what it had, such as the sample's value.
  const auto member = object.find(name);
  if (member == object.end()) {
    return;
  }
  try {
    // A member of the wrong JSON type makes get throw; that is reported as, for example, "user.lat
    // has the wrong type".
    value = member->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(fmt::format("{}.{} has the wrong type", where, name));
  }
}

void readAircraft(const json& source, SimObject& aircraft, const std::string& where) {
  // For example, a traffic entry that is a number gives "traffic[0] is not an object".
  if (!source.is_object()) {
    throw std::runtime_error(fmt::format("{} is not an object", where));
  }
  read(source, "title", aircraft.title, where);
  read(source, "atcType", aircraft.atcType, where);
  read(source, "atcModel", aircraft.atcModel, where);
  read(source, "tail", aircraft.tail, where);
  read(source, "wingspan", aircraft.wingspanFt, where);
  read(source, "lat", aircraft.latitude, where);
  read(source, "lon", aircraft.longitude, where);
  read(source, "alt", aircraft.altitudeFt, where);
  read(source, "heading", aircraft.headingDeg, where);
  read(source, "onGround", aircraft.onGround, where);
  read(source, "staticCgHeight", aircraft.staticCgFt, where);
  // Without a type member the object is an aircraft; only these two strings are accepted.
  std::string type = "aircraft";
  read(source, "type", type, where);
  if (type != "aircraft" && type != "helicopter") {
    throw std::runtime_error(fmt::format("{}.type must be \"aircraft\" or \"helicopter\"", where));
  }
  aircraft.type = type == "helicopter" ? SIMCONNECT_SIMOBJECT_TYPE_HELICOPTER : SIMCONNECT_SIMOBJECT_TYPE_AIRCRAFT;
}

// {NAME: seconds or null, ...}: null, the model never loads.
std::map<std::string, std::optional<double>> loadSecondsFrom(const json& source, const std::string& where) {
  if (!source.is_object()) {
    throw std::runtime_error(fmt::format("{} is not an object", where));
  }
  std::map<std::string, std::optional<double>> seconds;
  for (const auto& [name, value] : source.items()) {
    // null means the model never loads. Any number of 0 or more, integers included, is seconds. A
    // negative number, a string or any other value is refused, as in "modelLoads.titles.A320 must
    // be seconds (0 or more) or null".
    if (value.is_null()) {
      seconds[name] = std::nullopt;
    } else if (value.is_number() && value.get<double>() >= 0) {
      seconds[name] = value.get<double>();
    } else {
      throw std::runtime_error(fmt::format("{}.{} must be seconds (0 or more) or null", where, name));
    }
  }
  return seconds;
}

// Both lists are optional; one left out stays empty.
ModelLoads modelLoadsFrom(const json& source) {
  if (!source.is_object()) {
    throw std::runtime_error("modelLoads is not an object");
  }
  ModelLoads loads;
  if (const auto titles = source.find("titles"); titles != source.end()) {
    loads.byTitle = loadSecondsFrom(*titles, "modelLoads.titles");
  }
  if (const auto tails = source.find("tails"); tails != source.end()) {
    loads.byTail = loadSecondsFrom(*tails, "modelLoads.tails");
  }
  return loads;
}

Scenario scenarioFrom(const json& document) {
  if (!document.is_object()) {
    throw std::runtime_error("the scenario is not a JSON object");
  }
  // Starting from the sample is what lets a partial file keep the sample's values.
  Scenario scenario = sampleScenario();
  if (const auto user = document.find("user"); user != document.end()) {
    readAircraft(*user, scenario.user, "user");
  }
  // Derived after the user is read: the user's altitude when on the ground, 0 in the air. An
  // explicit groundAltitude member then overrides it; a user given alt 13 and left on the ground
  // gives 13.
  scenario.groundAltitudeFt = scenario.user.onGround ? scenario.user.altitudeFt : 0.0;
  read(document, "groundAltitude", scenario.groundAltitudeFt, "scenario");
  std::int64_t unixTime = 0;
  // Set only when the member is present, so without it unixTime stays empty.
  if (document.contains("unixTime")) {
    read(document, "unixTime", unixTime, "scenario");
    scenario.unixTime = unixTime;
  }
  if (const auto traffic = document.find("traffic"); traffic != document.end()) {
    if (!traffic->is_array()) {
      throw std::runtime_error("traffic is not a list");
    }
    for (std::size_t i = 0; i < traffic->size(); ++i) {
      // Each traffic entry starts from a default SimObject, not from the sample user.
      SimObject aircraft;
      readAircraft((*traffic)[i], aircraft, fmt::format("traffic[{}]", i));
      scenario.traffic.push_back(std::move(aircraft));
    }
  }
  if (const auto loads = document.find("modelLoads"); loads != document.end()) {
    // A modelLoads member replaces the sample's model loads as a whole.
    scenario.modelLoads = modelLoadsFrom(*loads);
  }
  return scenario;
}

}  // namespace

// The sample's user aircraft stands on the ground, so its ground altitude equals its altitude.
Scenario sampleScenario() {
  Scenario scenario;
  auto& user = scenario.user;
  user.title = "Airbus A320neo Corvalen Sample";
  user.atcType = "A320";
  user.atcModel = "A320";
  user.tail = "D-ASIM";
  user.wingspanFt = 117.4;
  user.latitude = 50.0333;
  user.longitude = 8.5706;
  user.altitudeFt = 364;
  user.headingDeg = 250;
  user.onGround = true;
  scenario.groundAltitudeFt = user.altitudeFt;
  return scenario;
}

Scenario loadScenario(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    throw std::runtime_error(fmt::format("Scenario {}: cannot be read", file.string()));
  }
  try {
    // A parse failure is reported as "not JSON". The faults that scenarioFrom throws keep their
    // text, with the file's name put in front.
    return scenarioFrom(json::parse(stream));
  } catch (const json::exception& error) {
    throw std::runtime_error(fmt::format("Scenario {}: not JSON: {}", file.string(), error.what()));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(fmt::format("Scenario {}: {}", file.string(), error.what()));
  }
}

}  // namespace cvl::simemu
