/*
 * Checks that loadScenario starts from the sample's values and reads model loads by tail number
 * before title. It also checks that loadScenario refuses faulty files with a message naming the
 * member at fault, and that loadTitleList trims titles and skips comments.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "simemu/scenario.h"
#include "simemu/title_list.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace cvl::simemu {
namespace {

using test::TempFolder;
using test::writeFile;

// The sample scenario shipped with the tests, which the first test reads as is.
const auto sampleFile = test::sampleDataFolder() / "scenario.json";

TEST(SimemuScenario, TheSampleStandsAtFrankfurt) {
  const auto scenario = loadScenario(sampleFile);
  EXPECT_EQ(scenario.user.atcType, "A320");
  EXPECT_DOUBLE_EQ(scenario.user.latitude, 50.0333);
  EXPECT_DOUBLE_EQ(scenario.user.longitude, 8.5706);
  EXPECT_DOUBLE_EQ(scenario.user.altitudeFt, 364);
  EXPECT_TRUE(scenario.user.onGround);
  EXPECT_GT(scenario.user.wingspanFt, 100);
  // The sample stands on the ground, so its ground altitude is taken from the user aircraft's
  // altitude.
  EXPECT_DOUBLE_EQ(scenario.groundAltitudeFt, 364);
  // The sample has no unixTime member, so the optional stays empty.
  EXPECT_FALSE(scenario.unixTime);
}

TEST(SimemuScenario, MembersLeftOutKeepTheSamplesValues) {
  TempFolder folder;
  writeFile(folder.path() / "s.json",
            R"({"user": {"lat": 40.6413, "lon": -73.7781, "alt": 13}, "unixTime": 1709294400,
                "traffic": [{"title": "Heli", "tail": "N1", "type": "helicopter", "lat": 40.7, "lon": -73.8}]})");
  const auto scenario = loadScenario(folder.path() / "s.json");
  EXPECT_DOUBLE_EQ(scenario.user.latitude, 40.6413);
  EXPECT_EQ(scenario.user.atcType, "A320");
  // The user keeps the sample's onGround, so the ground altitude follows the new altitude of 13
  // ft.
  EXPECT_DOUBLE_EQ(scenario.groundAltitudeFt, 13);
  EXPECT_EQ(scenario.unixTime, 1709294400);
  ASSERT_EQ(scenario.traffic.size(), 1u);
  // The "helicopter" type string becomes the helicopter object type; entries without a type would
  // be aircraft.
  EXPECT_EQ(scenario.traffic[0].type, SIMCONNECT_SIMOBJECT_TYPE_HELICOPTER);
  EXPECT_EQ(scenario.traffic[0].tail, "N1");
}

TEST(SimemuScenario, ModelLoadsGoByTailNumberThenByTitleAndOthersLoadAtOnce) {
  TempFolder folder;
  writeFile(folder.path() / "s.json",
            R"({"modelLoads": {"titles": {"Sample Airbus A320 Condor": 90, "Sample Boeing 777F FedEx": null},
                               "tails": {"CFG123": null, "DLH4AB": 2.5}}})");
  const auto loads = loadScenario(folder.path() / "s.json").modelLoads;
  EXPECT_EQ(loads.secondsFor("Sample Airbus A320 Condor", "CFG7"), 90.0);
  EXPECT_EQ(loads.secondsFor("Sample Boeing 777F FedEx", "FDX5"), std::nullopt);
  // A tail number's entry wins over its title's: CFG123 is null, so it never loads, although its
  // title is listed at 90 seconds.
  EXPECT_EQ(loads.secondsFor("Sample Airbus A320 Condor", "CFG123"), std::nullopt);
  // In the same way, DLH4AB's 2.5 seconds override the title's null.
  EXPECT_EQ(loads.secondsFor("Sample Boeing 777F FedEx", "DLH4AB"), 2.5);
  // Neither the tail nor the title is listed, so the load takes 0 seconds and happens at once.
  EXPECT_EQ(loads.secondsFor("Sample Airbus A320 Lufthansa", "DLH5"), 0.0);
  // The sample scenario's loads leave this title loading at once.
  EXPECT_EQ(loadScenario(sampleFile).modelLoads.secondsFor("Sample Boeing 777F FedEx", "FDX5"), 0.0);
}

TEST(SimemuScenario, ABadFileIsRefusedNamingTheFault) {
  TempFolder folder;
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"user": {"lat": "north"}})", "user.lat has the wrong type"},
      {R"({"traffic": [{"type": "boat"}]})", "traffic[0].type must be"},
      {R"({"traffic": {}})", "traffic is not a list"},
      {R"({"user": )", "not JSON"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"modelLoads": [90]})", "modelLoads is not an object"},
      {R"({"modelLoads": {"titles": ["A320"]}})", "modelLoads.titles is not an object"},
      {R"({"modelLoads": {"tails": {"DLH4AB": "slow"}}})", "modelLoads.tails.DLH4AB must be seconds"},
      {R"({"modelLoads": {"titles": {"A320": -1}}})", "modelLoads.titles.A320 must be seconds"},
  };
  // Each case must throw a runtime_error whose message contains the expected fault. A file that
  // loads without throwing is reported as a failure naming its content.
  for (const auto& [content, reason] : cases) {
    writeFile(folder.path() / "bad.json", content);
    try {
      loadScenario(folder.path() / "bad.json");
      ADD_FAILURE() << content;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
  // A file that cannot be opened is refused as well.
  EXPECT_THROW(loadScenario(folder.path() / "missing.json"), std::runtime_error);
}

TEST(SimemuTitleList, TitlesAreTrimmedAndCommentsSkipped) {
  TempFolder folder;
  // CRLF endings, surrounding spaces, a comment line and a blank line are expected to leave just
  // the two titles.
  writeFile(folder.path() / "refused.txt", "# not installed\r\n  Airbus A320 Broken  \r\n\r\nBoeing 737 Gone\n");
  EXPECT_EQ(loadTitleList(folder.path() / "refused.txt"),
            (std::set<std::string>{"Airbus A320 Broken", "Boeing 737 Gone"}));
  EXPECT_THROW(loadTitleList(folder.path() / "missing.txt"), std::runtime_error);
}

}  // namespace
}  // namespace cvl::simemu
