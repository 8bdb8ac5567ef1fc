#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_process.h"
#include "replay_run.h"
#include "rtemu/recording.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"
#include "traffic_watch.h"
#include "user_computer.h"

// Models that load slowly or never, in a run of the whole program: the simulator emulator loads one livery of the
// sample only after 90 s, and two liveries and the models of three more flights never, as a simulator can, and tells
// the program nothing meanwhile. With more flights reported near the user than Max live, the program must keep to Max
// live, leave creations that never show no more places than the engine's tests allow, create flights whose models may
// never load again no more than a third of Max live at once, show the slow model once it has loaded, and remove every
// aircraft it created before it closes its link to the simulator (which takes a client's aircraft away with its link
// as well, even from a program that was killed).
namespace cvl::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr std::size_t maxLive = 10;
// Flights near the user fly with these liveries in the sample.
const std::string slowTitle = "Sample Airbus A320 British Airways";
constexpr double slowLoadSeconds = 90.0;
const std::set<std::string> missingTitles{"Sample Boeing 747-8 Lufthansa", "Sample Airbus A321 Lufthansa"};
// Flights on the ground near the user from the start, created among the first: with those of the missing titles, more
// flights whose models never load want places than their share of them.
const std::set<std::string> missingTailNumbers{"PH-BXD", "AUA124", "DLH7RT"};

// The places are judged once the program has had the time to fill them: its start, its buffer of 30 s behind the
// reports, and its first creations.
constexpr double settleSeconds = 90.0;
// A flight's first creation that does not show holds its place for a minute, a later one for two; the engine looks
// once a second.
constexpr double firstCreationHeldSeconds = 65.0;
constexpr double laterCreationHeldSeconds = 125.0;
// Creations that never show may hold a third of the places while flights wait for one, as the engine's tests require.
constexpr double heldByNeverShownShare = 1.0 / 3.0;
// A flight whose creation was given up may be created again, on trial, once it has waited a minute; while flights wait
// for places, a third of Max live at most at once. Such a creation then has a minute to show; the program gives it up
// a minute after it asked for it, a moment before the simulator has had it for a minute, and may then ask for
// another: the two are not counted together.
constexpr std::size_t mayNeverShowShare = maxLive / 3;
constexpr double laterCreationUnderWaySeconds = 57.0;
// By this moment more flights whose first creations were given up have waited to be created again than their share.
constexpr double creationsAgainBySeconds = 200.0;
// The program shows each flight half a minute behind its reports; a flight reported this near the user wants a place
// whatever the range.
constexpr double reportDelaySeconds = 30.0;
constexpr double nearNm = 10.0;
constexpr double slowShowsWithinSeconds = 5.0;
constexpr double afterSlowShownSeconds = 30.0;
constexpr auto runLimit = 220s;
constexpr auto endLimit = 60s;

// The sample scenario, whose models load as this test wants them.
json scenarioWithModelLoads() {
  json scenario = json::parse(std::ifstream(sampleDataFolder() / "scenario.json"));
  scenario["modelLoads"]["titles"][slowTitle] = slowLoadSeconds;
  for (const std::string& title : missingTitles) {
    scenario["modelLoads"]["titles"][title] = nullptr;
  }
  for (const std::string& tail : missingTailNumbers) {
    scenario["modelLoads"]["tails"][tail] = nullptr;
  }
  return scenario;
}

// The flights of the recording that the program shows near the user at the moment, half a minute behind their reports.
std::size_t flightsNear(const std::map<std::string, Track>& tracks, const LatLon& user, double offset) {
  const double reportedAt = offset - reportDelaySeconds;
  std::size_t near = 0;
  for (const auto& [tail, track] : tracks) {
    const auto next = std::find_if(track.begin(), track.end(), [&](const Report& r) { return r.offset > reportedAt; });
    if (next != track.begin() && next != track.end() &&
        metresBetween(user, std::prev(next)->place) < nearNm * metresPerNauticalMile) {
      ++near;
    }
  }
  return near;
}

// What the simulator holds of the program's live aircraft at one moment.
struct Holdings {
  double offset = 0.0;  // seconds since the replay's start
  std::size_t shown = 0;
  // Creations whose models are loading and which may still hold their places.
  std::size_t holding = 0;
  // Creations under way of flights created before, within a minute, by tail number.
  std::set<std::string> createdAgain;
  std::set<std::string> missingTails;
  // The moment the oldest creation with the slow title was made, and whether an aircraft with it is shown.
  std::optional<double> slowCreatedAt;
  bool slowShown = false;
};

// What the simulator held moment by moment, and when each flight's first creation was made.
class HoldingsWatch {
 public:
  Holdings add(const SimulatorState& state, std::chrono::system_clock::time_point replayStart) {
    Holdings holdings;
    holdings.offset = std::chrono::duration<double>(state.written - replayStart).count();
    for (const json& object : state.json.value("objects", json::array())) {
      if (isProgramsLiveAircraft(object)) {
        ++holdings.shown;
        holdings.slowShown = holdings.slowShown || object.value("title", "") == slowTitle;
      }
    }
    for (const json& creation : state.json.value("loading", json::array())) {
      if (isProgramsLiveAircraft(creation)) {
        addCreation(creation, holdings);
      }
    }
    return holdings;
  }

 private:
  void addCreation(const json& creation, Holdings& holdings) {
    const std::string tail = creation.value("tail", "");
    const std::string title = creation.value("title", "");
    const double loadingFor = creation.value("loadingFor", 0.0);
    const double createdAt = holdings.offset - loadingFor;
    const bool first = std::abs(createdAt - firstCreatedAt_.try_emplace(tail, createdAt).first->second) < 1.0;
    holdings.holding += loadingFor < (first ? firstCreationHeldSeconds : laterCreationHeldSeconds) ? 1 : 0;
    if (!first && loadingFor < laterCreationUnderWaySeconds) {
      holdings.createdAgain.insert(tail);
    }
    if (missingTitles.contains(title) || missingTailNumbers.contains(tail)) {
      holdings.missingTails.insert(tail);
    }
    if (title == slowTitle) {
      holdings.slowCreatedAt = std::min(holdings.slowCreatedAt.value_or(createdAt), createdAt);
    }
  }

  std::map<std::string, double> firstCreatedAt_;
};

// The flights whose creations the program gave up, from log lines such as
// "          DLH98    D-AISB   FRA->MUC DLH A321 did not show in the simulator within 60 s, given up".
std::set<std::string> givenUpIn(const std::string& log) {
  std::set<std::string> tails;
  std::istringstream lines{log};
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with(", given up")) {
      std::istringstream words{line};
      std::string tail;
      words >> tail;
      tails.insert(tail);
    }
  }
  return tails;
}

// The moment the most creations of flights whose models may never load were under way at once, and their flights:
// flights created again whose creations were given up (not one whose creation was only taken out for a nearer flight).
struct CreatedAgain {
  double offset = 0.0;
  std::set<std::string> tails;
};

CreatedAgain mostCreatedAgainAtOnce(const std::vector<CreatedAgain>& moments, const std::set<std::string>& givenUp) {
  CreatedAgain most;
  for (const CreatedAgain& moment : moments) {
    std::set<std::string> mayNeverShow;
    std::set_intersection(moment.tails.begin(), moment.tails.end(), givenUp.begin(), givenUp.end(),
                          std::inserter(mayNeverShow, mayNeverShow.end()));
    if (mayNeverShow.size() > most.tails.size()) {
      most = {moment.offset, std::move(mayNeverShow)};
    }
  }
  return most;
}

// The objects of the program's that the simulator holds at one moment, by id.
void addProgramsObjects(const SimulatorState& state, std::set<std::uint32_t>& ids) {
  for (const json& object : state.json.value("objects", json::array())) {
    if (object.value("createdBy", json{}) == "Corvalen") {
      ids.insert(object.value("id", 0u));
    }
  }
}

// What the simulator tells of the program's link once it has closed; null while it has not.
json programsClosedLink(const SimulatorState& state) {
  for (const json& closed : state.json.value("closedLinks", json::array())) {
    if (closed.value("name", "") == "Corvalen") {
      return closed;
    }
  }
  return nullptr;
}

TEST(SlowModelsEndToEnd,
     TheCountKeepsToMaxLiveModelsThatNeverLoadHoldAThirdAtMostTheSlowOneShowsOnceLoadedAndAllGoBeforeTheLinkCloses) {
  const auto recordingFile = sampleDataFolder() / "traffic.txt";
  const int servicePort = freeTcpPort();
  ASSERT_GT(servicePort, 0);
  const UserComputer computer{fmt::format(R"(<parameter name="PORT_NUMBER" value="{}"/>)"
                                          R"(<parameter name="MAX_LIVE_SEL" value="{}"/>)",
                                          servicePort, maxLive)};
  computer.installTrafficService();
  const json scenario = scenarioWithModelLoads();
  const LatLon user{scenario["user"]["lat"].get<double>(), scenario["user"]["lon"].get<double>()};
  const auto scenarioFile = computer.workFile("slow-models.json");
  writeFile(scenarioFile, scenario.dump(2));
  ReplayRun run{computer, servicePort, recordingFile, {}, {}, scenarioFile};
  ASSERT_FALSE(run.simulatorPort.empty());

  HoldingsWatch watch;
  std::optional<double> lastOffset;
  std::optional<double> slowCreatedAt;
  std::optional<double> slowShownAt;
  std::set<std::string> missingTails;
  const auto tracks = tracksOf(rtemu::readRecording(recordingFile));
  std::size_t judgedPlaceSeconds = 0;
  std::size_t unfilledPlaceSeconds = 0;
  std::vector<CreatedAgain> createdAgainAt;
  std::set<std::uint32_t> programsObjects;
  waitUntil(
      [&] {
        const auto state = run.nextState();
        if (!state) {
          return false;
        }
        const Holdings now = watch.add(*state, run.replayStart);
        if (lastOffset == now.offset) {
          return false;
        }
        lastOffset = now.offset;
        addProgramsObjects(*state, programsObjects);
        EXPECT_LE(now.shown, maxLive + 1) << "at " << now.offset << " s";
        if (now.offset >= settleSeconds) {
          EXPECT_GT(flightsNear(tracks, user, now.offset), maxLive)
              << "at " << now.offset << " s no flight waits for a place";
          judgedPlaceSeconds += maxLive;
          unfilledPlaceSeconds += maxLive - std::min(maxLive, now.shown + now.holding);
          createdAgainAt.push_back({now.offset, now.createdAgain});
        }
        missingTails.insert(now.missingTails.begin(), now.missingTails.end());
        if (!slowCreatedAt && now.slowCreatedAt) {
          slowCreatedAt = now.slowCreatedAt;
        }
        if (!slowShownAt && now.slowShown) {
          slowShownAt = now.offset;
        }
        return slowShownAt && now.offset >= *slowShownAt + afterSlowShownSeconds &&
               now.offset >= creationsAgainBySeconds;
      },
      runLimit);
  run.program.signal(SIGTERM);
  EXPECT_EQ(run.program.waitForExit(endLimit), 0);
  const auto endedAt = std::chrono::system_clock::now();
  std::optional<SimulatorState> afterEnd;
  waitUntil([&] { return (afterEnd = run.nextState()) && afterEnd->written > endedAt; }, 10s);
  const auto log = computer.log();

  EXPECT_GT(missingTails.size(), mayNeverShowShare)
      << "too few flights with a model that never loads to fill their share: " << fmt::format("{}", missingTails)
      << "\n"
      << log;
  const CreatedAgain most = mostCreatedAgainAtOnce(createdAgainAt, givenUpIn(log));
  EXPECT_LE(most.tails.size(), mayNeverShowShare)
      << "created again at once at " << most.offset << " s: " << fmt::format("{}", most.tails);
  EXPECT_GE(most.tails.size(), mayNeverShowShare) << "flights whose models may never load never filled their share\n"
                                                  << log;
  ASSERT_TRUE(slowCreatedAt) << "no flight was created with the slow model\n" << log;
  ASSERT_TRUE(slowShownAt) << "the slow model, created at " << *slowCreatedAt << " s, was not shown\n" << log;
  EXPECT_LE(*slowShownAt, *slowCreatedAt + slowLoadSeconds + slowShowsWithinSeconds) << log;
  EXPECT_GT(judgedPlaceSeconds, 0u);
  EXPECT_LE(static_cast<double>(unfilledPlaceSeconds), heldByNeverShownShare * static_cast<double>(judgedPlaceSeconds))
      << "places neither shown nor held by a creation in its time to show: " << unfilledPlaceSeconds << " of "
      << judgedPlaceSeconds << " place-seconds\n"
      << log;
  ASSERT_TRUE(afterEnd) << "no state of the simulator after the program ended";
  const json closed = programsClosedLink(*afterEnd);
  ASSERT_TRUE(closed.is_object()) << "the program's link to the simulator did not close";
  EXPECT_EQ(closed["droppedObjects"], json::array()) << "left to the simulator when the program closed its link";
  EXPECT_GE(closed.value("removedObjects", 0u), programsObjects.size())
      << "the program created " << programsObjects.size() << " objects";
}

}  // namespace
}  // namespace cvl::test
