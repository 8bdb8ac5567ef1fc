/*
 * Tests writing AI flight-plan files: their path under the settings folder named by object id, the
 * exact XML with IFR or VFR chosen by category, whole replacement on rewrite, escaping of route
 * codes, loading by the emulator, and removal of the folder. The FlightPlans fixture points
 * XDG_CONFIG_HOME at a temporary folder and creates the flight-plan folder. Its destructor clears
 * the global flightPlanFolder so the next test starts without one. A second fixture puts the
 * settings home under a folder name that is not UTF-8 and checks the error raised when the folder
 * cannot be created.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ac_identity.h"
#include "foundation/constants.h"
#include "link_fixture.h"
#include "simlink/flight_plan_file.h"
#include "simlink/flight_plan_folder.h"
#include "simlink/send_queues.h"
#include "simlink/sim_client_thread.h"
#include "simlink/sim_ids.h"
#include "support/temp_folder.h"
#include "support/unwritable_folders.h"

namespace cvl::test {
namespace {

// Sets only the origin, destination and category, the fields the plan uses.
AcIdentity identityOf(AcCategory category, std::string origin, std::string destination) {
  IdentityTexts texts;
  texts.origin = std::move(origin);
  texts.destination = std::move(destination);
  AcIdentity identity{texts};
  identity.category = category;
  return identity;
}

class FlightPlans : public LinkTest {
 protected:
  FlightPlans() { gf_createFlightPlanFolder(); }
  ~FlightPlans() override { flightPlanFolder.clear(); }

  // Writes at flightPlanFolder / gf_flightPlanPath(objectId) and fails the test if writing fails.
  std::filesystem::path written(std::uint32_t objectId, const AcIdentity& identity) const {
    const auto path = flightPlanFolder / gf_flightPlanPath(objectId);
    EXPECT_TRUE(gf_writeFlightPlan(path, identity));
    return path;
  }

  // Declared before config_, so the temporary folder exists when the variable is set to its path.
  TempFolder appData_;
  ScopedEnvironment config_{"XDG_CONFIG_HOME", appData_.path().string()};
};

TEST_F(FlightPlans, APlanHoldsExactlyTheRouteInTheFolderUnderTheObjectId) {
  const auto path = written(4711, identityOf(AcCategory::Heavy, "EDDF", "KJFK"));
  // Object id 4711 becomes 4711.pln under orig_dest in the settings folder.
  EXPECT_EQ(path, appData_.path() / "Corvalen" / "orig_dest" / "4711.pln");
  EXPECT_EQ(readFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SimBase.Document Type=\"AceXML\" version=\"4,3\">\n"
            "<FlightPlan.FlightPlan>\n"
            "<FPType>IFR</FPType>\n"
            "<DepartureID>EDDF</DepartureID>\n"
            "<DestinationID>KJFK</DestinationID>\n"
            "</FlightPlan.FlightPlan>\n"
            "</SimBase.Document>\n"
            "\n");
}

TEST_F(FlightPlans, OnlyJetsFlyByInstruments) {
  for (const auto category : {AcCategory::Buzjets, AcCategory::Large, AcCategory::Heavy}) {
    EXPECT_NE(readFile(written(1, identityOf(category, "EDDF", "EDDM"))).find("<FPType>IFR</FPType>"),
              std::string::npos);
  }
  for (const auto category : {AcCategory::Light, AcCategory::HighPerf, AcCategory::Rotorcraft}) {
    EXPECT_NE(readFile(written(1, identityOf(category, "EDDF", "EDDM"))).find("<FPType>VFR</FPType>"),
              std::string::npos);
  }
}

TEST_F(FlightPlans, ARewrittenPlanReplacesTheOldOneWholly) {
  written(77, identityOf(AcCategory::Large, "EGLL", "LFPG"));
  const auto path = written(77, identityOf(AcCategory::Light, "X", "Y"));
  EXPECT_EQ(readFile(path).find("EGLL"), std::string::npos);
  // No ".tmp" file is left beside the plan after the rewrite.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST_F(FlightPlans, CodesOfTheTrafficServiceCannotBreakTheXml) {
  const auto path = written(5, identityOf(AcCategory::Large, "<A&B>", "\"Q'"));
  const auto text = readFile(path);
  // Each of the five XML special characters comes out as its entity.
  EXPECT_NE(text.find("<DepartureID>&lt;A&amp;B&gt;</DepartureID>"), std::string::npos);
  EXPECT_NE(text.find("<DestinationID>&quot;Q&apos;</DestinationID>"), std::string::npos);
}

TEST_F(FlightPlans, TheSimulatorTakesTheWrittenPlan) {
  startEmulator();
  connect();
  gf_queueCreateRequest({{50.04, 8.58, 1364, 0, 0, 250, 0, 160}, "DLH4AB", "Airbus A320 Lufthansa", 4711000});
  frame();
  pump();
  // The queued creation is the only object, so it is objects[0].
  const std::uint32_t objectId = emulator->state()["objects"][0]["id"];
  const auto path = written(objectId, identityOf(AcCategory::Large, "ED&DF", "EDDM"));
  {
    // The lock keeps this call from overlapping other users of the shared SimConnect handle.
    const std::lock_guard lock{simConnectMutex};
    ASSERT_TRUE(SUCCEEDED(
        SimConnect_AISetAircraftFlightPlan(hSimConnect, objectId, path.string().c_str(), REQ_AI_FLIGHT_PLAN)));
  }
  pump();
  const auto plan = objectState(objectId)["flightPlan"];
  ASSERT_FALSE(plan.is_null());
  // The emulator reads &amp; back as &, so the code round-trips.
  EXPECT_EQ(plan["departure"], "ED&DF");
  EXPECT_EQ(plan["destination"], "EDDM");
  EXPECT_FALSE(logged("load flight plan failed"));
}

TEST_F(FlightPlans, TheFolderGoesAtTheEndAndAMissingOneIsNoFailure) {
  written(1, identityOf(AcCategory::Large, "A", "B"));
  EXPECT_TRUE(gf_removeFlightPlanFolder());
  EXPECT_FALSE(std::filesystem::exists(flightPlanFolder));
  // Removing a folder that is already gone still succeeds and logs nothing.
  EXPECT_TRUE(gf_removeFlightPlanFolder());
  EXPECT_FALSE(logged("gf_removeFlightPlanFolder"));
}

// A settings folder left by a start with sudo, under a home folder whose name is no UTF-8 (a Latin-1 é).
class UnwritableSettingsFolder : public ::testing::Test {
 protected:
  ~UnwritableSettingsFolder() override { flightPlanFolder.clear(); }

  TempFolder users_;
  // \xe9 is a Latin-1 byte, which is not valid UTF-8 on its own.
  std::filesystem::path config_ = users_.path() / "Caf\xe9" / ".config";
  ScopedEnvironment configHome_{"XDG_CONFIG_HOME", config_.string()};
};

TEST_F(UnwritableSettingsFolder, NamesTheFlightPlanFolderWithTheReason) {
  std::filesystem::create_directories(config_ / "Corvalen");
  const ReadOnlyFolder settings{config_ / "Corvalen"};
  // Without a folder that really refuses writes, the test cannot run.
  if (!settings.available()) {
    GTEST_SKIP() << "a read-only folder needs root or permissions that hold";
  }

  try {
    gf_createFlightPlanFolder();
    ADD_FAILURE() << "the flight-plan folder was made";
  } catch (const std::runtime_error& failure) {
    // The message shows the raw byte as the text \xe9 and adds the reason the folder could not be
    // written.
    EXPECT_EQ(failure.what(), fmt::format("{}/Caf\\xe9/.config/Corvalen/orig_dest could not be created ({})",
                                          users_.path().string(), settings.reason()));
  }
}

}  // namespace
}  // namespace cvl::test
