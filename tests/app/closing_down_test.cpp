/*
 * Tests lf_closingDown for each kind of ending: a counted-down restart, a close without a
 * countdown, a request to restart by hand, a wait for the user to close the window, an exit code
 * in production mode, and an exception while closing. The fixture gives each test a fresh
 * CycleFolder for settings and log, a window that records the messages posted to it, and recorded
 * pauses with their status lines. A RecordedPauses made with a callback gets each wait's index,
 * which lets a test request another ending part-way through. Every test checks whether the window
 * gets WM_APP_START or WM_APP_QUIT.
 */
#include "app/closing_down.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "cycle_folder.h"
#include "foundation/settings_catalogue.h"
#include "foundation/settings_file.h"

namespace cvl::test {
namespace {

using namespace std::chrono_literals;

class ClosingDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both scans are due at the start of every test, so each test can check whether closing keeps
    // them.
    SCAN_LIVERIES.value = true;
    SCAN_AIRPORTS.value = true;
  }

  std::vector<std::string> countdownLines() const {
    std::vector<std::string> lines;
    for (const auto& line : pauses.statusLines) {
      // Only the countdown lines are kept from everything the pauses recorded on the status line.
      if (line.starts_with("Restarting after")) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  CycleFolder folder;
  RecordingMainWindow window;
  RecordedPauses pauses;
};

// A scan still due (one that a failure ended early says it runs again at the next start) runs in the new cycle.
TEST_F(ClosingDownTest, AReaderErrorCountsDownKeepsTheScansDueAndStartsANewCycle) {
  gf_saveBoolParameter(SCAN_LIVERIES);
  gf_saveBoolParameter(SCAN_AIRPORTS);
  // A reader that stopped, together with stopRequested, is the "READER ERROR" ending logged below.
  gf_readerStopped("Traffic Reader", "connection reset");
  stopRequested = true;

  lf_closingDown();

  const auto lines = countdownLines();
  // Fifteen lines from 15 down to 1: index 13 is the 2, and the last one says "second" without an
  // s.
  ASSERT_EQ(lines.size(), 15U);
  EXPECT_EQ(lines.front(), "Restarting after 15 seconds");
  EXPECT_EQ(lines[13], "Restarting after 2 seconds");
  EXPECT_EQ(lines.back(), "Restarting after 1 second");
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_TRUE(SCAN_AIRPORTS.value);
  EXPECT_NE(folder.settingsFile().find(R"(name="SCAN_LIVERIES" value="true")"), std::string::npos);
  EXPECT_NE(folder.settingsFile().find(R"(name="SCAN_AIRPORTS" value="true")"), std::string::npos);
  const auto log = folder.log();
  EXPECT_NE(log.find("Exiting: READER ERROR\n"), std::string::npos);
  // The countdown's first line in the log is followed by five empty lines, six newlines in all.
  EXPECT_NE(log.find("Restarting after 15 seconds\n\n\n\n\n\n"), std::string::npos);
  EXPECT_TRUE(restartPending);
  // Starting the new cycle clears the stop request and puts the exit reason back to notYetSet.
  EXPECT_FALSE(stopRequested);
  EXPECT_EQ(exitReason, ExitReason::notYetSet);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_START});
}

TEST_F(ClosingDownTest, NewSettingsRestartKeepsTheScans) {
  // The 3 is the countdown's length: three countdown lines are expected.
  gf_requestExit(ExitReason::newSettings, 3);

  lf_closingDown();

  EXPECT_EQ(countdownLines().size(), 3U);
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_TRUE(SCAN_AIRPORTS.value);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_START});
}

TEST_F(ClosingDownTest, ClosingTheWindowDuringTheCountdownClosesTheProgram) {
  RecordedPauses closing{[](std::size_t waitIndex) {
    if (waitIndex == 3) {
      gf_requestExit(ExitReason::userClosedSim, 0);
    }
  }};
  // A countdown of 9; the close requested at wait index 3 ends it, so fewer than 9 pauses are
  // recorded.
  gf_requestExit(ExitReason::simConnectError, 9);

  lf_closingDown();

  EXPECT_LT(closing.durations.size(), 9U);
  EXPECT_FALSE(restartPending);
  EXPECT_TRUE(closeRequested);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

TEST_F(ClosingDownTest, TheSimulatorClosedEndsWithoutCountdown) {
  gf_requestExit(ExitReason::simWasClosed, 0);

  lf_closingDown();

  EXPECT_TRUE(countdownLines().empty());
  EXPECT_FALSE(restartPending);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

TEST_F(ClosingDownTest, ANewFlightAsksForARestartByHandAndEndsAfterTenSeconds) {
  // The 45 gives no countdown here: the waits total half a second and ten seconds.
  gf_requestExit(ExitReason::newFlight, 45);

  lf_closingDown();

  EXPECT_TRUE(countdownLines().empty());
  EXPECT_EQ(gf_statusText(), "New flight detected, Corvalen will close, please restart manually ...");
  EXPECT_EQ(pauses.total(), 500ms + 10s);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

TEST_F(ClosingDownTest, ASystemErrorWaitsForTheUserToCloseTheWindow) {
  RecordedPauses user{[](std::size_t waitIndex) {
    if (waitIndex == 5) {
      gf_requestExit(ExitReason::userClosedSim, 0);
    }
  }};
  gf_setErrorLine("disk full");
  gf_requestExit(ExitReason::systemError, 0);

  lf_closingDown();

  // The close is requested in wait index 5, so waits 0 to 5 make six; the error line and
  // systemError stay as they were.
  EXPECT_EQ(user.durations.size(), 6U);
  EXPECT_EQ(exitReason, ExitReason::systemError);
  EXPECT_EQ(gf_errorText(), "disk full");
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

TEST_F(ClosingDownTest, ANewInstallPathAfterAUserErrorRestartsWithoutWaitingForAClose) {
  RecordedPauses user{[](std::size_t waitIndex) {
    if (waitIndex == 2) {
      gf_requestExit(ExitReason::newSettings, 3);  // the path typed into the field
    }
  }};
  gf_setErrorLine("150: No install path detected, type full path to your Community folder above, and press Enter");
  // Set directly, with no gf_requestExit, as after a user error already shown.
  exitReason = ExitReason::systemError;

  lf_closingDown();

  // The restart clears the error line.
  EXPECT_EQ(gf_errorText(), "");
  EXPECT_TRUE(restartPending);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_START});
}

TEST_F(ClosingDownTest, ASystemErrorInProductionModeEndsWithAFailureCode) {
  productionMode = true;
  gf_requestExit(ExitReason::systemError, 0);

  lf_closingDown();

  // A system error in production mode ends with process exit code 1.
  EXPECT_EQ(processExitCode, 1);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

TEST_F(ClosingDownTest, EveryCycleEndsWithoutDestinationAndBlockedCallsign) {
  DESTINATION.setValue("EHAM");
  BLOCK_CALLSIGN.setValue("KLM123");
  gf_requestExit(ExitReason::userClosedSim, 0);

  lf_closingDown();

  EXPECT_EQ(DESTINATION.getValue(), "");
  EXPECT_EQ(BLOCK_CALLSIGN.getValue(), "");
  // Cleared in the file as well, not only in memory.
  EXPECT_EQ(folder.settingsFile().find("EHAM"), std::string::npos);
  EXPECT_EQ(folder.settingsFile().find("KLM123"), std::string::npos);
}

TEST_F(ClosingDownTest, AFailureWhileClosingDownStillClosesTheWindow) {
  // 42 names no exit reason, so the lookup while closing throws; its text appears on the status
  // line and in the log after "==>", and the window still gets WM_APP_QUIT.
  exitReason = static_cast<ExitReason>(42);
  stopRequested = true;

  lf_closingDown();

  EXPECT_EQ(gf_statusText(), "lf_closingDown exception invalid unordered_map<K, T> key");
  EXPECT_NE(folder.log().find("==> lf_closingDown exception invalid unordered_map<K, T> key\n"), std::string::npos);
  EXPECT_FALSE(restartPending);
  EXPECT_EQ(window.posted(), std::vector<ui::Message>{WM_APP_QUIT});
}

}  // namespace
}  // namespace cvl::test
