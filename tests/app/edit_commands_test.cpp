/*
 * Tests the edit-field commands through the fixture's enter() helper, then reads back what each
 * entry changed: the option's value in memory, the settings file via storedString, the control's
 * text, the status line, the log and the flags the worker thread reads. Callsign and destination
 * entries are upper-cased before they are checked. A rejected entry puts the field's previous
 * value back. Destination changes reach parkAirports only when gf_serveUserCommandRequests runs.
 * Install-path entries must lead to a folder that holds Community, and an accepted one requests a
 * restart.
 */
#include "app/edit_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "foundation/text_encoding.h"

namespace cvl::test {
namespace {

using testing::HasSubstr;

using EditCommands = CommandTest;

// The field starts empty, so the rejected "abc" gives the field an empty text back. The accepted
// "klm123" is stored as KLM123, both in memory and in the settings file.
TEST_F(EditCommands, ABlockedCallsignIsStoredInCapitalsAndARejectedOneGivesTheFieldItsValueBack) {
  enter(BLOCK_CALLSIGN, "abc");
  EXPECT_EQ(gf_statusText(), "callsign 'abc' is not valid");
  EXPECT_EQ(ui::text(BLOCK_CALLSIGN.hwnd), "");

  enter(BLOCK_CALLSIGN, "klm123");
  EXPECT_EQ(BLOCK_CALLSIGN.value, "KLM123");
  EXPECT_EQ(storedString("BLOCK_CALLSIGN"), "KLM123");
  EXPECT_EQ(ui::text(BLOCK_CALLSIGN.hwnd), "KLM123");
  EXPECT_TRUE(ui::isEnabled(unblockButton.hwnd));
  // exchange(false) reads the flag and clears it in one step, so the EXPECT_FALSE below sees only
  // what the repeated and the too-long entries did.
  EXPECT_TRUE(blockRequested.exchange(false));
  EXPECT_EQ(gf_statusText(), "");

  // The repeat is compared after upper-casing, so "klm123" matches the stored KLM123 and is
  // reported as already set instead of being stored again.
  enter(BLOCK_CALLSIGN, "klm123");
  EXPECT_EQ(gf_statusText(), "callsign 'KLM123' was already set ...");
  // A rejected entry must not clear the block that is in force, so the field shows the stored
  // KLM123 again.
  enter(BLOCK_CALLSIGN, "toolongcallsign");
  EXPECT_EQ(ui::text(BLOCK_CALLSIGN.hwnd), "KLM123");
  EXPECT_FALSE(blockRequested);

  // Emptying the field lifts the block. The message goes to both the status line and the log, the
  // unblock button is disabled, and a new block request is raised for the worker.
  enter(BLOCK_CALLSIGN, "");
  EXPECT_EQ(BLOCK_CALLSIGN.value, "");
  EXPECT_EQ(gf_statusText(), "no more blocking of live aircraft 'KLM123'");
  EXPECT_THAT(logBody(), HasSubstr("no more blocking of live aircraft 'KLM123'"));
  EXPECT_FALSE(ui::isEnabled(unblockButton.hwnd));
  EXPECT_TRUE(blockRequested);
}

// The lookup of DLH44 is running when the same callsign is blocked, so the lookup field is emptied
// and disabled.
TEST_F(EditCommands, BlockingTheLookedUpCallsignEndsTheLookup) {
  setLookedUpCallsign("DLH44");
  enter(BLOCK_CALLSIGN, "dlh44");
  EXPECT_EQ(BLOCK_CALLSIGN.value, "DLH44");
  EXPECT_EQ(CALLSIGN_2_OBJECTID.value, "");
  EXPECT_FALSE(ui::isEnabled(CALLSIGN_2_OBJECTID.hwnd));
}

// LFPG is the previous destination and is not in AirportList. parkAirports starts with EGLL only,
// which lets the test show when the worker reorders it.
TEST_F(EditCommands, AKnownDestinationIsStoredAndTheWorkerPutsItFirst) {
  AirportList = {Airport{"EGLL", "LHR", 51.47, -0.45, 83.0, 1}, Airport{"EHAM", "AMS", 52.31, 4.76, -11.0, 1}};
  parkAirports = {ParkAirport{"EGLL", "", 51.47, -0.45, 0.0}};
  DESTINATION.value = std::string{"LFPG"};

  enter(DESTINATION, "eham");
  EXPECT_EQ(DESTINATION.value, "EHAM");
  EXPECT_EQ(storedString("DESTINATION"), "EHAM");
  EXPECT_EQ(gf_statusText(), "New destination: EHAM");
  // The reread button stays disabled while a destination is set; it is enabled again only once the
  // destination is emptied, as the test below shows.
  EXPECT_FALSE(ui::isEnabled(rereadButton.hwnd));
  // Entering the destination only hands the request over. The list changes on the worker's side
  // alone, so it still holds EGLL here.
  EXPECT_EQ(parkAirports.front().code, "EGLL") << "the list belongs to the worker";

  // Serving the request puts a new entry for EHAM at the head. The entry is built from its
  // AirportList record (latitude 52.31) with no reserved stand, so the list grows from 1 to 2.
  gf_serveUserCommandRequests();
  ASSERT_EQ(parkAirports.size(), 2U);
  EXPECT_EQ(parkAirports.front().code, "EHAM");
  EXPECT_DOUBLE_EQ(parkAirports.front().latitude, 52.31);
  EXPECT_EQ(parkAirports.front().reservedStand, "");

  // EGLL is already in the list, so it moves to the head rather than being added twice; the size
  // stays 2.
  enter(DESTINATION, "egll");
  gf_serveUserCommandRequests();
  ASSERT_EQ(parkAirports.size(), 2U) << "an airport of the list moves to the head";
  EXPECT_EQ(parkAirports.front().code, "EGLL");

  // Typed in capitals, EGLL equals the value stored a moment before and is refused as already set.
  enter(DESTINATION, "EGLL");
  EXPECT_EQ(gf_statusText(), "destination 'EGLL' was already set ...");
}

// DESTINATION is set in memory only, so the settings file never gets a key and storedString stays
// empty throughout.
TEST_F(EditCommands, ARejectedDestinationLeavesTheSettingAndTheFieldAsTheyWere) {
  AirportList = {Airport{"EHAM", "AMS", 52.31, 4.76, -11.0, 1}};
  DESTINATION.value = std::string{"EHAM"};

  // A code of three letters fails the form check, and the field shows EHAM again.
  enter(DESTINATION, "EHA");
  EXPECT_EQ(gf_statusText(), "destination 'EHA' is not valid");
  EXPECT_EQ(ui::text(DESTINATION.hwnd), "EHAM");
  // ZZZZ has the right form but is not in AirportList. The message quotes it upper-cased, and the
  // value in memory stays EHAM.
  enter(DESTINATION, "zzzz");
  EXPECT_EQ(gf_statusText(), "destination 'ZZZZ' is unknown ...");
  EXPECT_EQ(DESTINATION.value, "EHAM");
  EXPECT_EQ(storedString("DESTINATION"), std::nullopt);
}

// Emptying the destination clears it in memory and enables reread, but the settings file keeps
// EHAM for the next start.
TEST_F(EditCommands, AnEmptiedDestinationIsForgottenInMemoryOnly) {
  AirportList = {Airport{"EHAM", "AMS", 52.31, 4.76, -11.0, 1}};
  enter(DESTINATION, "EHAM");
  enter(DESTINATION, "");
  EXPECT_EQ(DESTINATION.value, "");
  EXPECT_EQ(storedString("DESTINATION"), "EHAM");
  EXPECT_EQ(gf_statusText(), "destination set to empty");
  EXPECT_TRUE(ui::isEnabled(rereadButton.hwnd));

  // The EHAM request is still pending when the destination is emptied, so serving requests leaves
  // parkAirports empty rather than adding EHAM.
  gf_serveUserCommandRequests();
  EXPECT_TRUE(parkAirports.empty()) << "a destination emptied before the worker served it";
}

// Makes sim/Community as a valid install folder and other/ as an existing folder without
// Community, both below the test's current folder.
class InstallPath : public EditCommands {
 protected:
  void SetUp() override {
    EditCommands::SetUp();
    simFolder = std::filesystem::current_path() / "sim";
    std::filesystem::create_directories(simFolder / "Community");
    std::filesystem::create_directories(std::filesystem::current_path() / "other");
  }
  std::filesystem::path simFolder;
};

// With msfs2020Mode off, the path goes under the 2024 key and the 2020 key stays absent. The
// install-path error line is cleared, and a stop with ExitReason::newSettings and a delay of 3
// seconds is requested.
TEST_F(InstallPath, TheFolderThatHoldsCommunityIsStoredForTheChosenSimulatorAndTheRunRestarts) {
  msfs2020Mode = false;
  gf_setErrorLine("150: No install path detected");

  enter(ALL_INSTALL_PATH, simFolder.string());
  EXPECT_EQ(storedString("MSFS_2024_INSTALL_PATH"), simFolder.string());
  EXPECT_EQ(storedString("MSFS_INSTALL_PATH"), std::nullopt);
  EXPECT_EQ(gf_errorText(), "");
  EXPECT_EQ(gf_statusText(), "Community path found, Corvalen will restart ...");
  EXPECT_EQ(exitReason, ExitReason::newSettings);
  EXPECT_EQ(restartDelaySeconds, 3);
}

// A stop is already pending with readerError and 15 seconds. Entering the Community folder itself
// stores its parent, and the restart does not overwrite the pending reason or delay.
TEST_F(InstallPath, TheCommunityFolderItselfStoresItsParent) {
  gf_requestExit(ExitReason::readerError, 15);

  enter(ALL_INSTALL_PATH, (simFolder / "Community").string());
  EXPECT_EQ(MSFS_INSTALL_PATH.value, simFolder.string());
  EXPECT_EQ(exitReason, ExitReason::readerError) << "the pending stop keeps its reason";
  EXPECT_EQ(restartDelaySeconds, 15);
}

TEST_F(InstallPath, APathWithoutCommunityIsRejectedAndAnEmptyOneEmptiesTheSetting) {
  enter(ALL_INSTALL_PATH, (std::filesystem::current_path() / "other").string());
  EXPECT_EQ(gf_statusText(), "This path exists but is not a path to Community ...");

  // With a trailing "/", the path is not taken as the Community folder even though that folder
  // exists.
  enter(ALL_INSTALL_PATH, (simFolder / "Community").string() + "/");
  EXPECT_EQ(gf_statusText(), "This path exists but is not a path to Community ...") << "a trailing separator";

  const std::string missing = (std::filesystem::current_path() / "missing").string();
  // A path that does not exist gets its own message, quoting the path. Nothing is stored and no
  // stop is requested.
  enter(ALL_INSTALL_PATH, missing);
  EXPECT_EQ(gf_statusText(), "This install path does not exist: " + missing);
  EXPECT_EQ(MSFS_INSTALL_PATH.value, "");
  EXPECT_FALSE(stopRequested);

  // The stored path is set in memory first, so the empty entry has a value to clear. It writes an
  // empty string under the key.
  MSFS_INSTALL_PATH.value = simFolder.string();
  enter(ALL_INSTALL_PATH, "");
  EXPECT_EQ(storedString("MSFS_INSTALL_PATH"), "") << "an empty path empties the setting, without a restart";
  EXPECT_FALSE(stopRequested);
}

// The folder name holds a byte that is not valid UTF-8. The field shows that byte as a backslash
// escape. Entering the escaped text maps it back, so the raw bytes are what gets stored. The log
// stays valid UTF-8.
TEST_F(InstallPath, AStoredPathWhoseNameIsNotUtf8ShowsEscapedAndEnterKeepsIt) {
  const auto latin1 = std::filesystem::current_path() / "Caf\xe9";
  std::filesystem::create_directories(latin1 / "Community");
  MSFS_INSTALL_PATH.value = latin1.string();
  ALL_INSTALL_PATH.value = latin1.string();
  gf_setStringControlText(ALL_INSTALL_PATH);
  const auto shown = (std::filesystem::current_path() / "Caf").string() + "\\xe9";
  EXPECT_EQ(ui::text(ALL_INSTALL_PATH.hwnd), shown);

  enter(ALL_INSTALL_PATH, shown);
  EXPECT_EQ(storedString("MSFS_INSTALL_PATH"), latin1.string());
  EXPECT_EQ(gf_statusText(), "Community path found, Corvalen will restart ...");
  EXPECT_TRUE(gf_isUtf8(logBody(), false));
}

// Both the absolute and the relative form are refused: neither leaves a folder name before the
// first Community. Each refusal logs an exception from lf_newSimPath.
TEST_F(InstallPath, ACommunityPathWithoutAFolderBeforeItsFirstCommunityStoresNothing) {
  const auto misleading = std::filesystem::current_path() / "Communityold" / "Community";
  std::filesystem::create_directories(misleading);
  enter(ALL_INSTALL_PATH, misleading.string());
  enter(ALL_INSTALL_PATH, "Communityold/Community");

  EXPECT_EQ(MSFS_INSTALL_PATH.value, "");
  EXPECT_FALSE(stopRequested);
  const std::string log = logBody();
  EXPECT_THAT(log, HasSubstr("==> lf_editSubclassProc exception lf_newSimPath"));
  // find and rfind return different positions only if lf_newSimPath appears in the log at least
  // twice, once for each entry.
  EXPECT_NE(log.find("lf_newSimPath"), log.rfind("lf_newSimPath")) << "both refused";
}

}  // namespace
}  // namespace cvl::test
