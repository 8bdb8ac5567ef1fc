/*
 * Tests the main window: where it opens and what it saves of its position, what happens when the
 * settings file cannot be read, how close requests and stop signals are handled, and painting of
 * values changed on other threads. Most cases open the window on the headless backend through the
 * fixture. They read back the window rectangle, the paint records, the log and the settings file.
 * The last case runs a whole cycle from the start message and checks that the message loop ends
 * with code 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <gsl/util>
#include <optional>
#include <regex>
#include <thread>

#include "app/status_line.h"
#include "app/worker_thread.h"
#include "cycle_folder.h"
#include "main_window_fixture.h"
#include "platform/ui/user_input.h"
#include "support/unreadable_file.h"
#include "support/unwritable_folders.h"

namespace cvl::test {
namespace {

using MainWindowPosition = MainWindowTest;
using MainWindowProcedure = MainWindowTest;

// Builds the two parameter entries that writeParameters puts into a settings file.
std::string positionEntries(std::string_view x, std::string_view y) {
  return fmt::format(R"(<parameter name="MAIN_WINDOW_X" value="{}"/><parameter name="MAIN_WINDOW_Y" value="{}"/>)", x,
                     y);
}

TEST_F(MainWindowPosition, OpensAtTheStoredPositionAndSavesNothingForAValueInsideTheRange) {
  writeParameters(positionEntries("123", "29999"));
  const std::string before = readFile(parametersFile());

  const ui::Handle hwnd = openMainWindow();

  // The window is 880 by 516, placed at the stored position. The file is unchanged because a valid
  // stored position is not written back.
  EXPECT_EQ(ui::windowRect(hwnd), (ui::Rect{123, 29999, 123 + 880, 29999 + 516}));
  EXPECT_EQ(readFile(parametersFile()), before);
}

TEST_F(MainWindowPosition, ValuesAtTheEdgeOfTheRangeFallBackToTheDefaultsAndAreSaved) {
  // 99999 and -30000 are refused as positions, so the defaults 400 and 20 are used and written
  // back to the file.
  writeParameters(positionEntries("99999", "-30000"));

  const ui::Handle hwnd = openMainWindow();

  EXPECT_EQ(ui::windowRect(hwnd)->left, 400);
  EXPECT_EQ(ui::windowRect(hwnd)->top, 20);
  EXPECT_EQ(storedInt("MAIN_WINDOW_X"), 400);
  EXPECT_EQ(storedInt("MAIN_WINDOW_Y"), 20);
}

TEST_F(MainWindowPosition, MissingFileOpensAtTheDefaultsWithoutCreatingIt) {
  const ui::Handle hwnd = openMainWindow();

  // Without a file, the window opens at 400,20 with the default size of 880 by 516 (right edge
  // 1280, bottom 536). Reading the settings does not create the file.
  EXPECT_EQ(ui::windowRect(hwnd), (ui::Rect{400, 20, 1280, 536}));
  EXPECT_FALSE(std::filesystem::exists(parametersFile()));
}

TEST_F(MainWindowPosition, UnreadableFileIsSetAsideAndTheWindowOpensAtTheDefaults) {
  // The XML is cut off, so loading fails. The file is renamed to parameters0.xml with its bytes
  // intact, and the log says so.
  writeFile(parametersFile(), "<root><parameters><parameter name=\"MAIN_WINDOW_X\" value=\"9\"");

  const ui::Handle hwnd = openMainWindow();

  EXPECT_EQ(ui::windowRect(hwnd)->left, 400);
  EXPECT_EQ(ui::windowRect(hwnd)->top, 20);
  EXPECT_FALSE(std::filesystem::exists(parametersFile()));
  EXPECT_EQ(readFile(settingsFolder() / "parameters0.xml"),
            "<root><parameters><parameter name=\"MAIN_WINDOW_X\" value=\"9\"");
  EXPECT_THAT(logBody(), testing::HasSubstr("==> " + parametersFile().string() +
                                            " failed to load, syntax error?\n --> saved as 0.xml,  file removed\n"));
}

// The unreadable file may hold the user's settings in a form this version cannot read: where it cannot be kept as
// parameters0.xml, neither the window nor the settings read at the start remove or replace it, though a fresh file
// of defaults would fit in the page left free. The next save that finds room keeps it and writes the settings anew.
TEST_F(MainWindowPosition, AnUnreadableFileThatCannotBeKeptOnAFullDiskIsLeftAsItWas) {
  // A 64 KiB disk mounted on the settings folder lets the test fill it almost completely.
  const SmallDisk disk{settingsFolder(), 64 * 1024};
  if (!disk.available()) {
    GTEST_SKIP() << "mounting a small disk needs root";
  }
  // More than 8 KiB of comment makes the unreadable file too large to copy into the room left.
  const std::string unreadable = "<root><parameters><!--" + std::string(8 * 1024, 'x') + "--><parameter name=\"RANGE\"";
  writeFile(parametersFile(), unreadable);
  const auto filler = settingsFolder() / "filler";
  // The filler takes all 64 KiB and is then shortened by 4096 bytes, leaving room for a fresh file
  // of defaults but not for a copy of the unreadable one.
  std::ofstream(filler, std::ios::binary) << std::string(64 * 1024, 'f');
  std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 4096);

  // Both readers, the window and the start-up settings read, must fail to keep the file and leave
  // it in place, without removing it or creating a new one.
  openMainWindow();
  gf_initParameters();

  EXPECT_TRUE(readFile(parametersFile()) == unreadable) << "the file keeps its bytes";
  EXPECT_THAT(filesIn(settingsFolder()), testing::UnorderedElementsAre("filler", "parameters.xml"));
  const std::string log = logBody();
  EXPECT_THAT(log,
              testing::HasSubstr("==> " + parametersFile().string() +
                                 " failed to load, syntax error?\n --> left as it was, saving it as 0.xml failed\n"));
  EXPECT_THAT(log, testing::HasSubstr("==> " + parametersFile().string() +
                                      " is left as it was, saving it as parameters0.xml failed; the settings stay in "
                                      "memory only\n"));
  EXPECT_THAT(log, testing::Not(testing::AnyOf(testing::HasSubstr("file removed"), testing::HasSubstr("create new"))));

  // Removing the filler frees room. The next save then keeps the old file as parameters0.xml and
  // writes a new settings file holding RANGE.
  std::filesystem::remove(filler);
  RANGE.value = 65;
  gf_saveIntParameter(RANGE);
  EXPECT_TRUE(readFile(settingsFolder() / "parameters0.xml") == unreadable);
  EXPECT_EQ(storedInt("RANGE"), 65);
}

// A file left by a run as another user, which this one may not read: renaming it to parameters0.xml needs no right
// to read it, so it is set aside and the settings are kept in a file of this user's from then on.
TEST_F(MainWindowPosition, AFileThisUserMayNotReadIsSetAsideAndTheSettingsAreKeptAnew) {
  writeParameters(positionEntries("123", "456"));
  const std::string otherUsers = readFile(parametersFile());
  {
    // The file stays unreadable only inside this block; leaving the block restores the rights so
    // the test can read the results.
    const UnreadableFile keptToHimself{parametersFile()};
    if (!keptToHimself.available()) {
      GTEST_SKIP() << "a file root may not read needs the capabilities to be dropped";
    }
    const ui::Handle hwnd = openMainWindow();
    // The window cannot read the file, so it opens at the default left of 400 instead of the
    // stored 123.
    EXPECT_EQ(ui::windowRect(hwnd)->left, 400);
    gf_initParameters();
    RANGE.value = 65;
    gf_saveIntParameter(RANGE);
  }

  // The renamed file keeps the bytes of the other user's settings. The new file holds the saved
  // RANGE and defaults such as SCAN_LIVERIES.
  EXPECT_EQ(readFile(settingsFolder() / "parameters0.xml"), otherUsers);
  EXPECT_EQ(storedInt("RANGE"), 65);
  EXPECT_EQ(storedBool("SCAN_LIVERIES"), true);
  const std::string log = logBody();
  EXPECT_THAT(log, testing::HasSubstr(parametersFile().string() + " cannot be read (Permission denied)\n"));
  // A read refused by permissions is logged as such, not as a syntax error.
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("syntax error")));
  EXPECT_THAT(log, testing::HasSubstr(" --> saved as 0.xml,  file removed\n"));
  EXPECT_THAT(log, testing::HasSubstr(parametersFile().string() + " not found,  create new with default values:\n"));
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("left as it was")));
}

TEST_F(MainWindowPosition, QuitSavesWhereTheWindowStandsLogsTheTimeAndEndsTheLoop) {
  writeParameters(positionEntries("300", "200"));
  const ui::Handle hwnd = openMainWindow();
  // The window is moved away from the stored 300,200, so the save can only be where it now stands.
  ui::moveWindow(hwnd, 50, 60);

  ui::post(hwnd, WM_APP_QUIT);

  // pumpMessages returns the loop's exit code, 0, once the quit message is handled.
  EXPECT_EQ(ui::pumpMessages(), 0);
  EXPECT_EQ(storedInt("MAIN_WINDOW_X"), 50);
  EXPECT_EQ(storedInt("MAIN_WINDOW_Y"), 60);
  // The log gets a date line of the form "Mon Jan 01 12:00:00 2024", at the start of the log or
  // after a newline.
  EXPECT_TRUE(std::regex_search(logBody(), std::regex{R"((^|\n)\w{3} \w{3} \d\d \d\d:\d\d:\d\d \d{4}\n)"}))
      << logBody();
}

TEST_F(MainWindowPosition, QuitWhileMinimisedKeepsTheLastGoodPosition) {
  writeParameters(positionEntries("300", "200"));
  const ui::Handle hwnd = openMainWindow();
  // -32000 is the position a minimised window reports. Quitting ignores it, and the last good
  // position 300,200 stays stored.
  ui::moveWindow(hwnd, -32000, -32000);

  ui::post(hwnd, WM_APP_QUIT);

  EXPECT_EQ(ui::pumpMessages(), 0);
  EXPECT_EQ(storedInt("MAIN_WINDOW_X"), 300);
  EXPECT_EQ(storedInt("MAIN_WINDOW_Y"), 200);
}

TEST_F(MainWindowProcedure, TheCloseBoxRequestsTheEndButLeavesTheWindowOpen) {
  const ui::Handle hwnd = openMainWindow();

  // The close box is clicked twice. The second click comes after a stop with readerError was
  // requested.
  ui::user::closeBox(hwnd);
  ui::pumpMessages();
  gf_requestExit(ExitReason::readerError, 15);
  ui::user::closeBox(hwnd);
  ui::pumpMessages();

  // The close box only requests the end; the window stays open so the worker can finish first.
  EXPECT_TRUE(ui::isWindow(hwnd));
  EXPECT_TRUE(closeRequested);
  EXPECT_TRUE(stopRequested);
  // The click sets the reason to userClosedSim even with a readerError stop already pending.
  EXPECT_EQ(exitReason, ExitReason::userClosedSim);
  EXPECT_EQ(gf_statusText(), "Close window button clicked, closing Corvalen ...");
  // The close message goes to the status line only, not to the log.
  EXPECT_THAT(logBody(), testing::Not(testing::HasSubstr("Close window")));
}

// Ctrl+C in the terminal, or a stop from the system: there may be no window whose button could have been clicked.
TEST_F(MainWindowProcedure, AStopSignalClosesAsTheCloseBoxDoesAndSaysSo) {
  const ui::Handle hwnd = openMainWindow();
  // SIGUSR1 stands in for a stop from the terminal or the system. The finally guard restores its
  // default action after the test.
  ui::closeOnSignals(hwnd, {SIGUSR1});
  const auto defaultAction = gsl::finally([] { std::signal(SIGUSR1, SIG_DFL); });

  std::raise(SIGUSR1);
  ui::pumpMessages();

  EXPECT_TRUE(closeRequested);
  EXPECT_EQ(exitReason, ExitReason::userClosedSim);
  EXPECT_EQ(gf_statusText(), "Stop signal received, closing Corvalen ...");
}

TEST_F(MainWindowProcedure, AValueWrittenOnAnotherThreadShowsWhenItsBandIsRepainted) {
  openMainWindow();
  ui::pumpMessages();

  // The thread only writes the fields and marks the header band for repainting. The paint itself
  // happens later, when the main thread pumps messages.
  std::thread simulatorLink{[] {
    mainWindow.simNameText = std::string{"KittyHawk 11.2"};
    mainWindow.simConnectLamp = true;
    gf_invalidateBand(rcHeader);
  }};
  simulatorLink.join();
  ui::pumpMessages();

  const auto records = ui::paintRecords(mainWindow.hwnd);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().area, rcHeader);
  // The simulator name is looked for at position 5,35 in the calls of the last paint of the header
  // band.
  const auto simulator = textAt(records.back().calls, 5, 35);
  ASSERT_TRUE(simulator);
  EXPECT_EQ(simulator->text, "KittyHawk 11.2");
}

TEST_F(MainWindowProcedure, TextsReplacedWhileTheWindowPaintsAreNeverShownHalfWritten) {
  openMainWindow();
  mainWindow.parkedFileOk = true;
  const std::string first = "EGLL London Heathrow, stock airport file with learned stands";
  const std::string second = "KJFK";
  std::atomic<bool> done{false};
  // The thread keeps swapping a long and a short text until done is set. A copy torn between the
  // two would show a mix of both.
  std::thread parking{[&] {
    for (int round = 0; !done; ++round) {
      mainWindow.parkAirportText = round % 2 == 0 ? first : second;
      gf_invalidateBand(rcStaticParking);
    }
  }};

  // Two hundred full paints, each read at 5,399, must show one of the two texts whole. A paint
  // that draws no text there is skipped.
  for (int paint = 0; paint < 200; ++paint) {
    const auto shown = textAt(paintAll(), 5, 399);
    if (shown) {
      ASSERT_THAT(shown->text, testing::AnyOf(first, second));
    }
  }
  done = true;
  parking.join();
}

TEST_F(MainWindowProcedure, TheResetBeforeARestartBringsBackTheFirstPicture) {
  openMainWindow();
  // The picture of a newly opened window, kept to compare after the reset.
  const auto fresh = paintAll();
  mainWindow.simConnectLamp = true;
  mainWindow.userAcTitleText = std::string{"Cessna 172"};
  mainWindow.parkAirportText = std::string{"EHAM"};
  mainWindow.parkedFileOk = true;
  mainWindow.liveryCount = 42;
  mainWindow.rtLampDark = false;
  mainWindow.realTrafficLamp = true;
  mainWindow.trafficLamp = 1;
  mainWindow.liveAverageFit = 2.5F;
  gf_setErrorLine("lost");
  // The changed fields and the error line must change what is painted; otherwise the comparison
  // after the reset would prove nothing.
  ASSERT_NE(paintAll(), fresh);

  gf_resetMainWindow();

  EXPECT_EQ(paintAll(), fresh);
}

TEST(MainWindowCycle, TheStartMessageRunsACycleWhoseEndSavesThePositionAndQuitsTheLoop) {
  ::setenv("CORVALEN_UI", "headless", 0);
  if (ui::activeBackend() != ui::BackendKind::headless) {
    GTEST_SKIP() << "the headless backend is not in use";
  }
  // Passing false leaves out docs/, so the cycle stops at once with error 41 and waits for the
  // close box.
  CycleFolder folder{false};  // without docs/ the cycle stops at once with an error and waits for the close box
  // The third recorded pause (index 2) clicks the close box. Later pauses sleep 1 ms so the worker
  // does not spin until the window has handled the click.
  RecordedPauses pauses{[](std::size_t waitIndex) {
    if (waitIndex == 2) {
      ui::user::closeBox(mainWindow.hwnd);
    } else if (waitIndex > 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // until the window has seen the close box
    }
  }};
  ASSERT_TRUE(initInstance("Corvalen"));

  ui::post(mainWindow.hwnd, WM_APP_START);
  std::optional<int> exitCode;
  // Pumps up to 1000 times, 10 ms apart (about 10 seconds), until pumpMessages returns the exit
  // code.
  for (int wait = 0; wait < 1000 && !exitCode; ++wait) {
    exitCode = ui::pumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Waits for the worker threads before checking, so none is still writing the settings or the
  // error line.
  gf_waitForWorkers();

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(gf_errorText(), "41: Corvalen must be run from the Corvalen folder!");
  // Ending the cycle saved the default left of 400.
  EXPECT_THAT(folder.settingsFile(), testing::HasSubstr(R"(<parameter name="MAIN_WINDOW_X" value="400")"));
  // Destroys the window and resets the shared main-window state, so later tests start from a fresh
  // picture.
  ui::destroyWindow(mainWindow.hwnd);
  mainWindow.hwnd = ui::noHandle;
  ui::pumpMessages();
  gf_resetMainWindow();
}

}  // namespace
}  // namespace cvl::test
