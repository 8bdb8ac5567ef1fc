/*
 * Turns a recording's traffic datagrams into per-tail tracks of position and ground speed, sorts
 * each tail against the sample airport's stands, and reads what the program left behind: arrival
 * lines in its log and stand options in its learned files. On the live side, each
 * simulator-emulator state is filtered to the program's non-static aircraft and added to a Watch.
 * The Watch keeps one sample per distinct offset and answers when a tail was last there, when it
 * vanished and whether its heading settled. Tests compare the recording side with the live side.
 */
#include "traffic_watch.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "support/sample_data.h"

namespace cvl::test {

// Splits on every comma with no quoting and keeps empty fields, so "a,,b" gives three fields. When
// no comma remains, comma is npos and substr takes the rest, so the last field is always pushed
// before returning.
std::vector<std::string> fieldsOf(std::string_view payload) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const auto comma = payload.find(',', start);
    fields.emplace_back(payload.substr(start, comma - start));
    if (comma == std::string_view::npos) {
      return fields;
    }
    start = comma + 1;
  }
}

std::string tailOf(const std::vector<std::string>& fields) {
  // The literal text "null" in field 9 marks a missing callsign. at() throws on a payload with
  // fewer than 12 fields.
  return fields.at(9) != "null" ? fields.at(9) : fields.at(11);
}

std::map<std::string, Track> tracksOf(const std::vector<rtemu::RecordedDatagram>& recording) {
  std::map<std::string, Track> tracks;
  for (const auto& datagram : recording) {
    if (datagram.kind != rtemu::DatagramKind::traffic) {
      continue;
    }
    const auto fields = fieldsOf(datagram.payload);
    // Reports are appended in recording order, so each track keeps the datagrams' order; std::stod
    // throws on a non-numeric field.
    tracks[tailOf(fields)].push_back(
        {datagram.offsetSeconds, {std::stod(fields.at(2)), std::stod(fields.at(3))}, std::stod(fields.at(8))});
  }
  return tracks;
}

int freeTcpPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket
  // is closed before returning, so the port is only known to be free at that moment.
  const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (probe >= 0) {
    ::close(probe);
  }
  return bound ? ntohs(address.sin_port) : 0;
}

std::map<std::string, Stand> sampleStands() {
  pugi::xml_document document;
  // If the file cannot be loaded, the document stays empty and the map comes back empty.
  document.load_file((sampleDataFolder() / "airports/archive/stock/EDDF.xml").c_str());
  std::map<std::string, Stand> stands;
  for (const auto& found : document.select_nodes("//parkpos")) {
    const auto stand = found.node();
    // Stands are keyed by id, so a duplicate id keeps the values of the later parkpos. A missing
    // attribute reads as 0.0.
    stands[stand.attribute("id").value()] = {
        {stand.attribute("latitude").as_double(), stand.attribute("longitude").as_double()},
        stand.attribute("heading").as_double()};
  }
  return stands;
}

double metresBetween(const LatLon& a, const LatLon& b) {
  // For example, 0.01 NM gives 18.52 m.
  return gf_distanceNM(a, b) * metresPerNauticalMile;
}

std::optional<std::string> standAt(const LatLon& place, const std::map<std::string, Stand>& stands) {
  // Stands are tried in id order, so a place within 5 m of two stands gets the lexicographically
  // smaller id.
  for (const auto& [name, stand] : stands) {
    if (metresBetween(place, stand.place) <= standReachMetres) {
      return name;
    }
  }
  return std::nullopt;
}

namespace {

// The stand a report of a standing aircraft lies on, if any.
std::optional<std::string> standOf(const Report& report, const std::map<std::string, Stand>& stands) {
  // Any positive ground speed counts as moving, so only reports at exactly 0 kt are matched
  // against stands.
  return report.groundSpeed > 0.0 ? std::nullopt : standAt(report.place, stands);
}

}  // namespace

StandTraffic standTrafficOf(const std::vector<rtemu::RecordedDatagram>& recording,
                            const std::map<std::string, Stand>& stands) {
  StandTraffic traffic;
  for (const auto& [tail, track] : tracksOf(recording)) {
    // Every track from tracksOf holds at least one report, so front() and back() are valid. A tail
    // not standing at a stand at first is arriving if its last report stands on one; otherwise it
    // is left out.
    const auto first = standOf(track.front(), stands);
    if (!first) {
      if (const auto last = standOf(track.back(), stands)) {
        traffic.arriving[tail] = *last;
      }
      continue;
    }
    // A moving report gives nullopt and so breaks the match. A single taxi report therefore makes
    // a tail departing rather than parked.
    const bool stays =
        std::all_of(track.begin(), track.end(), [&](const Report& report) { return standOf(report, stands) == first; });
    (stays ? traffic.parked : traffic.departing)[tail] = *first;
  }
  // A second pass maps each tail to field 11. For a repeated tail, the last datagram's value wins.
  for (const auto& datagram : recording) {
    if (datagram.kind == rtemu::DatagramKind::traffic) {
      const auto fields = fieldsOf(datagram.payload);
      traffic.registrations[tailOf(fields)] = fields.at(11);
    }
  }
  return traffic;
}

std::map<std::string, std::string> arrivalsIn(const std::string& log) {
  std::map<std::string, std::string> arrivals;
  std::istringstream lines{log};
  for (std::string line; std::getline(lines, line);) {
    // Words are split on whitespace: stand, the colon, then callsign. A later line for the same
    // callsign overwrites the earlier stand.
    if (line.ends_with(" arrived at stand")) {
      std::istringstream words{line};
      std::string stand;
      std::string colon;
      std::string callsign;
      words >> stand >> colon >> callsign;
      arrivals[callsign] = stand;
    }
  }
  return arrivals;
}

std::set<LearnedOption> learnedOptions(const std::filesystem::path& programFolder) {
  std::set<LearnedOption> options;
  const auto learned = programFolder / "airports" / "learned";
  if (!std::filesystem::exists(learned)) {
    return options;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(learned)) {
    pugi::xml_document document;
    // Files that are not .xml, and files pugixml cannot parse, are skipped.
    if (entry.path().extension() != ".xml" || !document.load_file(entry.path().c_str())) {
      continue;
    }
    for (const auto& found : document.select_nodes("//parkpos/opt")) {
      // The stand id comes from the parent parkpos, and missing attributes give empty strings. The
      // set drops options repeated across files.
      options.insert({found.parent().attribute("id").value(), found.node().attribute("reg").value(),
                      found.node().attribute("cs").value()});
    }
  }
  return options;
}

bool isProgramsLiveAircraft(const nlohmann::json& object) {
  const std::string tail = object.value("tail", "");
  // A missing or non-string createdBy compares unequal to the string, so such objects are
  // excluded. So is an empty tail.
  return object.value("createdBy", nlohmann::json{}) == "Corvalen" && !tail.empty() && !tail.ends_with('*');
}

Sample liveAircraftIn(const SimulatorState& state, std::chrono::system_clock::time_point replayStart) {
  // The offset is in seconds from the replay start and is negative for a state written before the
  // replay began.
  Sample sample{std::chrono::duration<double>(state.written - replayStart).count(), {}};
  for (const auto& object : state.json.value("objects", nlohmann::json::array())) {
    if (isProgramsLiveAircraft(object)) {
      // A missing lat, lon or heading reads as 0.0. A second object with the same tail overwrites
      // the first.
      sample.aircraft[object.value("tail", "")] = {{object.value("lat", 0.0), object.value("lon", 0.0)},
                                                   object.value("heading", 0.0)};
    }
  }
  return sample;
}

void Watch::add(Sample sample) {
  // Only the last sample's offset is compared, so a repeated offset is dropped only when it comes
  // directly after its twin.
  if (samples_.empty() || samples_.back().offset != sample.offset) {
    samples_.push_back(std::move(sample));
  }
}

bool Watch::seen(const std::string& tail) const {
  return std::any_of(samples_.begin(), samples_.end(), [&](const Sample& s) { return s.aircraft.contains(tail); });
}

std::optional<double> Watch::lastSeen(const std::string& tail) const {
  const auto last =
      std::find_if(samples_.rbegin(), samples_.rend(), [&](const Sample& s) { return s.aircraft.contains(tail); });
  return last == samples_.rend() ? std::nullopt : std::optional{last->offset};
}

std::optional<double> Watch::goneAt(const std::string& tail) const {
  const auto last =
      std::find_if(samples_.rbegin(), samples_.rend(), [&](const Sample& s) { return s.aircraft.contains(tail); });
  // Without any sample holding the tail, or when the newest sample still holds it, it is not gone.
  // Otherwise the sample just after it in time is the first one without it. With offsets 1, 2 and
  // 3 and the tail only in 1 and 2, the result is 3.
  if (last == samples_.rend() || last == samples_.rbegin()) {
    return std::nullopt;
  }
  return (last - 1)->offset;
}

std::set<std::string> Watch::tails() const {
  std::set<std::string> all;
  for (const auto& sample : samples_) {
    for (const auto& [tail, shown] : sample.aircraft) {
      all.insert(tail);
    }
  }
  return all;
}

std::optional<double> Watch::settledHeading(const std::string& tail) const {
  std::vector<double> headings;
  // Samples are walked newest first. Headings come from the two latest samples that contain the
  // tail, which need not be adjacent.
  for (auto sample = samples_.rbegin(); sample != samples_.rend() && headings.size() < 2; ++sample) {
    if (const auto shown = sample->aircraft.find(tail); shown != sample->aircraft.end()) {
      headings.push_back(shown->second.heading);
    }
  }
  // Headings of 90.0 and 90.005 count as settled, and the newer one is returned.
  if (headings.size() < 2 || std::abs(headings[0] - headings[1]) > 0.01) {
    return std::nullopt;
  }
  return headings[0];
}

}  // namespace cvl::test
