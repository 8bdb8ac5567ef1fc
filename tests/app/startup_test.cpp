/*
 * Tests the start-up: preparing the folders, the update and version checks, and reading the data,
 * all inside a CycleFolder program folder. lf_prepareFolders makes the program's folders and deals
 * with what an interrupted scan or update left behind. When a copy was set aside, it is given back
 * in place of what the killed run wrote. A copy of what the folder still holds is removed. When a
 * copy cannot be given back, its files stay where they are and the log says why. lf_startUp runs
 * the whole sequence: folders, version check, downloads, data files, install path and range. Some
 * failures end up on the status line, others as exceptions.
 */
#include "app/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <gsl/util>
#include <map>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/run_loop.h"
#include "app/sim_choice.h"
#include "cycle_folder.h"
#include "foundation/constants.h"
#include "foundation/settings_catalogue.h"
#include "foundation/settings_file.h"
#include "foundation/text_encoding.h"
#include "foundation/user_error.h"
#include "foundation/zip_archive.h"
#include "liveries/livery_scan.h"
#include "platform/ui/controls.h"
#include "sceneryscan/folders_before_scan.h"
#include "support/unreadable_file.h"
#include "support/unwritable_folders.h"

namespace cvl::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Logged whenever the version check runs and the site has no version file. Its absence in the log
// shows that the check was skipped.
constexpr std::string_view versionCheckFailed = "Downloading version info from my web site failed!";

class StartUpTest : public ::testing::Test {
 protected:
  CycleFolder folder;
};

TEST_F(StartUpTest, OnlyATrailingCommunityFolderIsStrippedAndSaved) {
  // Each call sets the path, strips it, and returns what the option then holds. A stripped path is
  // also saved to the settings file.
  const auto stripped = [](std::string path) {
    MSFS_INSTALL_PATH.value = std::move(path);
    lf_stripCommunitySuffix(MSFS_INSTALL_PATH);
    return MSFS_INSTALL_PATH.getValue();
  };
  EXPECT_EQ(stripped(R"(D:\MSFS\Community)"), R"(D:\MSFS)");
  EXPECT_NE(folder.settingsFile().find(R"(value="D:\MSFS")"), std::string::npos);
  EXPECT_EQ(stripped("/games/msfs/Community"), "/games/msfs");
  // Only the last Community is stripped; an earlier folder of that name stays.
  EXPECT_EQ(stripped(R"(D:\Community\Sim\Community)"), R"(D:\Community\Sim)");
  // Only a separator comes before Community, so nothing is left.
  EXPECT_EQ(stripped(R"(\Community)"), "");

  // The settings file as saved so far. The cases below strip nothing, so the file must stay the
  // same.
  const auto saved = folder.settingsFile();
  EXPECT_EQ(stripped(R"(D:\Community\Sim)"), R"(D:\Community\Sim)");
  // Without a separator in front, "Community" and "MyCommunity" are not a trailing Community
  // folder.
  EXPECT_EQ(stripped("Community"), "Community");
  EXPECT_EQ(stripped("/games/MyCommunity"), "/games/MyCommunity");
  EXPECT_EQ(folder.settingsFile(), saved);
}

TEST_F(StartUpTest, ProgramFoldersAreMadeAndOldRegcodeGenerationsRemoved) {
  fs::create_directories("output");
  // The numbered files are earlier generations and are removed; the current file stays.
  writeFile("input/AIG-regcodes0.xml", "old");
  writeFile("input/AIG-regcodes00.xml", "older");
  writeFile("input/AIG-regcodes.xml", "current");

  lf_prepareFolders();

  for (const char* made :
       {"output/info", "output/errors", "airports/learned/stock", "airports/learned/simaddon",
        "airports/learned/thirdparty", "airports/my_simaddon", "airports/my_thirdparty", "input/my_regcodes"}) {
    EXPECT_TRUE(fs::is_directory(made)) << made;
  }
  EXPECT_FALSE(fs::exists("input/AIG-regcodes0.xml"));
  EXPECT_FALSE(fs::exists("input/AIG-regcodes00.xml"));
  EXPECT_TRUE(fs::exists("input/AIG-regcodes.xml"));
}

TEST_F(StartUpTest, TheAirportFoldersAKilledScanSetAsideComeBackBeforeAnythingReadsThem) {
  fs::create_directories("airports/my_simaddon");
  fs::create_directories("airports/my_thirdparty/mine");
  writeFile("airports/my_simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  writeFile("airports/my_thirdparty/EDDF.xml", "from the previous scan");
  writeFile("airports/my_thirdparty/mine/notes.txt", "kept by the user");
  // An MSFS 2020 scan set both folders aside, wrote a part of its files and was killed.
  gf_setFolderAside(mySimAddonFolder);
  gf_setFolderAside(myThirdPartyFolder);
  writeFile("airports/my_thirdparty/EDFB.xml", "written by the killed scan");
  // The next start is for 2024, yet both copies are given back, my_simaddon included.
  msfs2020Mode = false;  // the next start is for MSFS 2024, which fills my_thirdparty only

  lf_prepareFolders();

  EXPECT_EQ(readFile("airports/my_simaddon/EGLL.txt"), "archive/simaddon/EGLL.xml\n");
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_EQ(readFile("airports/my_thirdparty/mine/notes.txt"), "kept by the user");
  // The copy replaces the folder's contents, so the file the killed scan wrote is gone.
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDFB.xml"));
  std::vector<std::string> airportFolders;
  for (const auto& entry : fs::directory_iterator("airports")) {
    airportFolders.push_back(entry.path().filename().string());
  }
  std::sort(airportFolders.begin(), airportFolders.end());
  EXPECT_EQ(airportFolders, (std::vector<std::string>{"learned", "my_simaddon", "my_thirdparty"}))
      << "no set-aside copy remains";
  msfs2020Mode = true;
}

TEST_F(StartUpTest, AWholeFolderAnOlderVersionSetAsideComesBackWhole) {
  // An older version moved each folder aside whole, subfolders included, and a linked folder as the link; its scan
  // was killed after it had written into fresh folders.
  fs::create_directories("airports/my_thirdparty_before_scan/mine");
  // The older layout keeps the whole my_thirdparty, subfolder included, under the _before_scan
  // name.
  writeFile("airports/my_thirdparty_before_scan/EDDF.xml", "from the previous scan");
  writeFile("airports/my_thirdparty_before_scan/mine/notes.txt", "kept by the user");
  fs::create_directories("airports/my_thirdparty");
  writeFile("airports/my_thirdparty/EDFB.xml", "written by the killed scan");
  fs::create_directories("elsewhere/simaddon");
  writeFile("elsewhere/simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  // The simaddon copy is a link to a folder elsewhere, and no my_simaddon exists.
  fs::create_directory_symlink(fs::absolute("elsewhere/simaddon"), "airports/my_simaddon_before_scan");
  // my_simaddon itself is gone: a kill came after the folder was removed, before its copy took its place.

  lf_prepareFolders();

  // The fresh my_thirdparty is replaced by its copy, which drops EDFB.xml.
  EXPECT_THAT(filesIn("airports/my_thirdparty"), UnorderedElementsAre("EDDF.xml", "mine"));
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_EQ(readFile("airports/my_thirdparty/mine/notes.txt"), "kept by the user");
  // The link comes back as a link to the same target, and the files behind it are untouched.
  EXPECT_TRUE(fs::is_symlink("airports/my_simaddon"));
  EXPECT_EQ(fs::read_symlink("airports/my_simaddon"), fs::absolute("elsewhere/simaddon"));
  EXPECT_EQ(readFile("elsewhere/simaddon/EGLL.txt"), "archive/simaddon/EGLL.xml\n");
  EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));
}

TEST_F(StartUpTest, AScanKilledWhileItSetTheFoldersAsideLeavesThemAsTheyWere) {
  fs::create_directories("airports/my_simaddon");
  fs::create_directories("airports/my_thirdparty");
  writeFile("airports/my_simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  writeFile("airports/my_thirdparty/EDDF.xml", "from the previous scan");
  writeFile("airports/my_thirdparty/EGLL.xml", "from the previous scan");
  // my_simaddon was set aside; the copy of my_thirdparty was half made when the process was killed.
  gf_setFolderAside(mySimAddonFolder);
  // An .unfinished copy is incomplete, so it is dropped and my_thirdparty keeps all its files.
  fs::create_directories("airports/my_thirdparty_before_scan.unfinished");
  fs::copy_file("airports/my_thirdparty/EDDF.xml", "airports/my_thirdparty_before_scan.unfinished/EDDF.xml");

  lf_prepareFolders();

  EXPECT_EQ(readFile("airports/my_simaddon/EGLL.txt"), "archive/simaddon/EGLL.xml\n");
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_EQ(readFile("airports/my_thirdparty/EGLL.xml"), "from the previous scan");
  // Exactly three entries remain: no copy and no .unfinished folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("airports"), fs::directory_iterator{}), 3)
      << "learned, my_simaddon and my_thirdparty only";
}

TEST_F(StartUpTest, WhatAKilledUpdateLeftBehindIsRemoved) {
  // The sealed data file from the fixture; the .download leftovers beside it must not replace or
  // damage it.
  const auto sealedDbase = readFile("input/dbase.enc");
  for (const char* leftover :
       {"input/dbase.enc.3.download", "input/airports.enc.0.download.xml", "input/AIG-regcodes.enc.xml",
        "versions.json.12.download", "my_simaddon2024.zip.1.download", "my_simaddon2024.zip",
        "setup_Corvalen_d_v11.10.4.zip"}) {
    writeFile(leftover, "partial");
  }
  // These two names look close to leftovers but are kept, as the checks below show.
  writeFile("input/notes.download.txt", "the user's");
  writeFile("setup_Corvalen_d_v11.10.4.zip.txt", "the user's");
  // Killed while the new simaddon files were moved in from the unzipped folder, the old ones set aside.
  fs::create_directories("airports/my_simaddon/mine");
  writeFile("airports/my_simaddon/EHAM.txt", "old EHAM");
  writeFile("airports/my_simaddon/mine/notes.txt", "kept by the user");
  // The old simaddon files are set aside. One new file is already moved in and another still waits
  // in the unzipped folder.
  gf_setFolderAside(mySimAddonFolder);
  fs::create_directories("airports/my_simaddon_unzipped");
  writeFile("airports/my_simaddon_unzipped/EDDF.txt", "new EDDF");
  writeFile("airports/my_simaddon/EDDM.txt", "new EDDM");

  lf_prepareFolders();

  // Only the real data files, the user's file and my_regcodes remain in input/.
  EXPECT_THAT(filesIn("input"), UnorderedElementsAre("dbase.enc", "airports.enc", "notes.download.txt", "my_regcodes"));
  EXPECT_EQ(readFile("input/dbase.enc"), sealedDbase);
  EXPECT_FALSE(fs::exists("versions.json.12.download"));
  for (const char* leftover :
       {"my_simaddon2024.zip.1.download", "my_simaddon2024.zip", "setup_Corvalen_d_v11.10.4.zip"}) {
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
  }
  EXPECT_TRUE(fs::exists("setup_Corvalen_d_v11.10.4.zip.txt"));
  // The set-aside copy comes back. The new EDDM.txt goes, and so does the unzipped folder with
  // EDDF.txt.
  EXPECT_THAT(filesIn("airports/my_simaddon"), UnorderedElementsAre("EHAM.txt", "mine"));  // the old files are back
  EXPECT_EQ(readFile("airports/my_simaddon/mine/notes.txt"), "kept by the user");
  EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));

  // Killed after the new files were in place, before the unzipped folder went: the files in place stay.
  fs::create_directories("airports/my_simaddon_unzipped");
  lf_prepareFolders();
  EXPECT_THAT(filesIn("airports/my_simaddon"), UnorderedElementsAre("EHAM.txt", "mine"));
  EXPECT_FALSE(fs::exists("airports/my_simaddon_unzipped"));
}

// The maker's site offers simaddon 1.2.0, a zip of one airport.
void offerSimAddonUpdate(const CycleFolder& folder) {
  // Version 1.2.0 of simaddon is offered, so an update is due.
  writeFile(folder.sitePath() / "versions.json",
            R"({"msfs": {"major": 11, "minor": 10, "patch": 3}, "simaddon": {"major": 1, "minor": 2, "patch": 0}})");
  fs::create_directories(folder.sitePath() / "mysimaddon24");
  auto zip = ZipArchive::create(folder.sitePath() / "mysimaddon24" / "my_simaddon2024.zip");
  zip.add("EDDF.cfg", "archive/simaddon/EDDF.xml\n");
  // An ASSERT in a void helper ends only the helper when it fails; the calling test goes on.
  ASSERT_TRUE(zip.close());
}

// An MSFS 2024 user whose airports/my_simaddon cannot be written, with a newer simaddon zip on the site.
TEST(StartUpSimAddonTest, AnUpdateThatCannotWriteTheSimaddonFolderStopsNoLaterStart) {
  CycleFolder folder{true, R"(<parameter name="SIM_CHOICE" value="MSFS 2024"/>)"};
  // The test's settings choose 2024, which switches msfs2020Mode off; the guard switches it back
  // for the tests that follow.
  const auto backTo2020 = gsl::finally([] { msfs2020Mode = true; });
  fs::create_directories("airports/my_simaddon");
  writeFile("airports/my_simaddon/EDDM.txt", "archive/simaddon/EDDM.xml\n");
  offerSimAddonUpdate(folder);
  const ReadOnlyFolder readOnly{"airports/my_simaddon"};
  if (!readOnly.available()) {
    GTEST_SKIP() << "no way to make a folder read-only here";
  }

  // The update cannot write the folder. It logs its failure, keeps no copy, and leaves EDDM.txt
  // alone.
  lf_startUp();

  EXPECT_NE(folder.log().find("==> simaddon update to 1.2.0 failed, airports/my_simaddon left as it was\n"),
            std::string::npos)
      << folder.log();
  EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));
  EXPECT_THAT(filesIn("airports/my_simaddon"), ElementsAre("EDDM.txt"));

  // With the site down, a second start must neither throw nor leave an error line, and the files
  // stay intact.
  fs::remove(folder.sitePath() / "versions.json");  // the next start finds the site down
  EXPECT_NO_THROW(lf_startUp());
  EXPECT_EQ(readFile("airports/my_simaddon/EDDM.txt"), "archive/simaddon/EDDM.xml\n");
  EXPECT_EQ(gf_errorText(), "");
}

// Every entry below the folder, links not followed: a file with its bytes, a link with its target text, a folder.
std::map<std::string, std::string> entriesBelow(const fs::path& folder) {
  // A map keeps the names sorted, so two listings compare equal however the directory iteration
  // ordered them.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto name = entry.path().lexically_relative(folder).string();
    // is_symlink is checked first because is_directory follows the link. A link to a folder would
    // otherwise be listed as a folder, and a link that leads nowhere would be read as a file.
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = "file " + readFile(entry.path());
    }
  }
  return entries;
}

// An MSFS 2024 user who keeps links in airports/my_simaddon, with a newer simaddon zip on the site.
TEST(StartUpSimAddonTest, LinksInTheSimaddonFolderStayTheLinksTheyWere) {
  CycleFolder folder{true, R"(<parameter name="SIM_CHOICE" value="MSFS 2024"/>)"};
  const auto backTo2020 = gsl::finally([] { msfs2020Mode = true; });
  fs::create_directories("airports/my_simaddon/mine");
  writeFile("airports/my_simaddon/EDDM.txt", "archive/simaddon/EDDM.xml\n");
  writeFile("airports/my_simaddon/mine/notes.txt", "kept by the user");
  // Covers every kind of link: relative to a file, absolute to a file, to a folder, and one that
  // leads nowhere.
  fs::create_symlink("mine/notes.txt", "airports/my_simaddon/NOTES.txt");
  fs::create_directories("elsewhere");
  writeFile("elsewhere/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  fs::create_symlink(fs::absolute("elsewhere/EGLL.txt"), "airports/my_simaddon/EGLL.txt");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "airports/my_simaddon/shared");
  fs::create_symlink("gone.txt", "airports/my_simaddon/GONE.txt");
  const auto asItWas = entriesBelow("airports/my_simaddon");
  offerSimAddonUpdate(folder);

  {
    const ReadOnlyFolder readOnly{"airports/my_simaddon"};
    if (!readOnly.available()) {
      GTEST_SKIP() << "no way to make a folder read-only here";
    }
    // Two starts in a row both fail to update. Each must leave every link as it was and remove any
    // copy it made.
    for (int start = 0; start < 2; ++start) {
      lf_startUp();
      EXPECT_EQ(entriesBelow("airports/my_simaddon"), asItWas);
      EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"))
          << "the copy of what the folder still holds goes";
    }
    EXPECT_NE(folder.log().find("==> simaddon update to 1.2.0 failed, airports/my_simaddon left as it was\n"),
              std::string::npos);
    // Each failed update keeps no copy of its own, so no give-back step can fail.
    EXPECT_EQ(folder.log().find("Could not give back"), std::string::npos) << folder.log();
  }

  // Writable again, the update is killed after it set the files aside and put its own in: the next start, with the
  // site down, gives back every file and link.
  gf_setFolderAside(mySimAddonFolder);
  writeFile("airports/my_simaddon/EDDF.txt", "archive/simaddon/EDDF.xml\n");
  fs::remove(folder.sitePath() / "versions.json");
  lf_startUp();
  EXPECT_EQ(entriesBelow("airports/my_simaddon"), asItWas);
  EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));
}

// A kill while the folder's files were being taken out, or put back, can leave a link there whose file is gone, under a
// name the copy holds: the next start gives the folder back whole all the same.
TEST_F(StartUpTest, ALinkAKillLeftLeadingNowhereIsGivenBackAsItWas) {
  fs::create_directories("airports/my_simaddon");
  writeFile("airports/my_simaddon/EDDM.txt", "archive/simaddon/EDDM.xml\n");
  fs::create_symlink("EDDM.txt", "airports/my_simaddon/MUC.txt");
  const auto asItWas = entriesBelow("airports/my_simaddon");
  gf_setFolderAside(mySimAddonFolder);
  // The link comes back before its file did, as a kill midway would leave it: it leads nowhere,
  // under a name the copy also holds.
  fs::create_symlink("EDDM.txt", "airports/my_simaddon/MUC.txt");  // back before its file, when the kill came

  // Two runs show that the first leaves nothing the second would trip over.
  for (int start = 0; start < 2; ++start) {
    lf_prepareFolders();
    EXPECT_EQ(entriesBelow("airports/my_simaddon"), asItWas);
    EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));
  }
  EXPECT_EQ(folder.log().find("Could not give back"), std::string::npos) << folder.log();
}

// An MSFS 2024 user with a file in airports/my_simaddon, and a newer simaddon zip on the site.
class SimAddonUpdateAtStartUp : public ::testing::Test {
 protected:
  // Members are built before the constructor body runs, so these files go into the CycleFolder
  // created by member folder.
  SimAddonUpdateAtStartUp() {
    fs::create_directories("airports/my_simaddon");
    writeFile("airports/my_simaddon/EDDM.txt", "archive/simaddon/EDDM.xml\n");
    offerSimAddonUpdate(folder);
  }
  ~SimAddonUpdateAtStartUp() override { msfs2020Mode = true; }

  CycleFolder folder{true, R"(<parameter name="SIM_CHOICE" value="MSFS 2024"/>)"};
};

// Another file there is kept by another user to himself: the update cannot set the folder's files aside, says which
// file it could not read, and leaves the folder as it was with no copy beside it.
TEST_F(SimAddonUpdateAtStartUp, AFileInTheSimaddonFolderTheUserMayNotReadIsNamedAndTheFolderStaysWhole) {
  // The unreadable file makes setting the folder aside fail before any file is moved.
  writeFile("airports/my_simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  const UnreadableFile keptToHimself{"airports/my_simaddon/EGLL.txt"};
  if (!keptToHimself.available()) {
    GTEST_SKIP() << "no way to make a file unreadable here";
  }

  lf_startUp();

  const auto log = folder.log();
  // The log names the file that could not be read, then the update's failure.
  EXPECT_NE(log.find("==> airports/my_simaddon/EGLL.txt could not be read (Permission denied)\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("==> simaddon update to 1.2.0 failed, airports/my_simaddon left as it was\n"), std::string::npos);
  EXPECT_THAT(filesIn("airports"), UnorderedElementsAre("learned", "my_simaddon", "my_thirdparty"));
  EXPECT_THAT(filesIn("airports/my_simaddon"), UnorderedElementsAre("EDDM.txt", "EGLL.txt"));
  EXPECT_EQ(readFile("airports/my_simaddon/EDDM.txt"), "archive/simaddon/EDDM.xml\n");
}

TEST_F(StartUpTest, FilesSetAsideThatCannotBeGivenBackStayAndTheStartUpGoesOn) {
  fs::create_directories("airports/my_simaddon");
  writeFile("airports/my_simaddon/EDDF.txt", "archive/simaddon/EDDF.xml\n");
  const ReadOnlyFolder readOnly{"airports/my_simaddon"};
  if (!readOnly.available()) {
    GTEST_SKIP() << "no way to make a folder read-only here";
  }
  const auto setAside = fs::path{"airports/my_simaddon_before_scan"};
  // Setting a read-only folder aside throws filesystem_error and must not leave a copy behind.
  EXPECT_THROW(gf_setFolderAside(mySimAddonFolder), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(setAside)) << "a scan that cannot write the folder leaves no copy";

  // A copy of what the folder still holds, left by an older version's failed update: it goes.
  fs::create_directories(setAside);
  writeFile(setAside / "EDDF.txt", "archive/simaddon/EDDF.xml\n");
  // This copy holds only what the folder already holds, so it is dropped even though the folder is
  // read-only.
  EXPECT_NO_THROW(lf_prepareFolders());
  EXPECT_FALSE(fs::exists(setAside));

  // Files the folder no longer holds: they stay where they are, and the log says why and where.
  fs::create_directories(setAside);
  writeFile(setAside / "EDDM.txt", "archive/simaddon/EDDM.xml\n");
  EXPECT_NO_THROW(lf_prepareFolders());
  EXPECT_EQ(readFile(setAside / "EDDM.txt"), "archive/simaddon/EDDM.xml\n");
  EXPECT_EQ(readFile("airports/my_simaddon/EDDF.txt"), "archive/simaddon/EDDF.xml\n");
  EXPECT_NE(folder.log().find("==> Could not give back airports/my_simaddon_before_scan to airports/my_simaddon: " +
                              readOnly.reason() + "; its files stay there\n"),
            std::string::npos)
      << folder.log();
}

TEST_F(StartUpTest, AFileInPlaceOfAProgramFolderIsAnError) {
  // A file named airports blocks making the folders, and the error is thrown instead of passed
  // over.
  writeFile("airports", "not a folder");
  EXPECT_THROW(lf_prepareFolders(), fs::filesystem_error);
}

TEST_F(StartUpTest, AFullStartUpChecksVersionsReadsTheDataAndLooksForRealTraffic) {
  lf_startUp();

  // The test site has no version file, so the check fails and is only logged; the start-up goes
  // on.
  EXPECT_NE(folder.log().find(versionCheckFailed), std::string::npos);
  EXPECT_TRUE(dataFilesLoaded);
  // The install path found is the fixture's, and the install-path option is set to it.
  EXPECT_EQ(ALL_INSTALL_PATH.getValue(), folder.installPath().string());
  EXPECT_FALSE(realTrafficDetected);
  EXPECT_EQ(gf_statusText(), "RealTraffic not detected at this PC");
  // The start-up sets weekTimeNow away from zero.
  EXPECT_NE(weekTimeNow.load(), 0U);
  EXPECT_FALSE(gf_stopping());
}

TEST_F(StartUpTest, UpdateFailuresStayOnTheStatusLineThroughTheStartUp) {
  // Newer versions of both data files are offered, but their files are not sealed, so neither
  // installs.
  writeFile(folder.sitePath() / "versions.json",
            R"({"msfs": {"major": 11, "minor": 10, "patch": 3}, "aig": {"major": 2, "minor": 0, "patch": 0},
                "dbase": {"major": 2, "minor": 0, "patch": 0}})");
  fs::create_directories(folder.sitePath() / "11");
  writeFile(folder.sitePath() / "11" / "AIG-regcodes.enc", "not sealed");
  writeFile(folder.sitePath() / "11" / "dbase.enc", "not sealed");

  lf_startUp();

  const std::string aigFailure = "aig update to 2.0.0 failed, input/AIG-regcodes.enc not installed";
  const std::string dbaseFailure = "dbase update to 2.0.0 failed, input/dbase.enc left as it was";
  // Each failure is appended to the status line after " | ", and none is overwritten by later
  // start-up messages.
  EXPECT_EQ(gf_statusText(), "RealTraffic not detected at this PC | " + aigFailure + " | " + dbaseFailure);
  EXPECT_NE(folder.log().find("==> " + aigFailure + "\n"), std::string::npos) << folder.log();
  EXPECT_NE(folder.log().find("==> " + dbaseFailure + "\n"), std::string::npos);
  EXPECT_TRUE(dataFilesLoaded);  // the start-up went on with the file there
}

TEST(StartUpRangeTest, TheStoredRadiusIsInUseFromTheStart) {
  // Automatic range is off, so the stored radius of 10 is used as it is.
  CycleFolder folder{true, R"(<parameter name="RANGE" value="10"/><parameter name="AUTO_RANGE" value="0"/>)"};

  lf_startUp();

  EXPECT_EQ(RANGE.value, 10);
  EXPECT_DOUBLE_EQ(rangeNm.load(), 10.0);
  // 10 nautical miles × 1852 metres = 18520 metres.
  EXPECT_EQ(rangeMetres.load(), 18520);
}

TEST_F(StartUpTest, RealTrafficCountsAsInstalledWhenItsJarExists) {
  // A jar file in the roaming folder is enough to count the traffic program as installed.
  fs::create_directories(folder.roamingFolder() / "InsideSystems");
  writeFile(folder.roamingFolder() / "InsideSystems" / "RealTraffic.jar", "");

  lf_startUp();

  EXPECT_TRUE(realTrafficDetected);
  EXPECT_EQ(gf_statusText(), "RealTraffic detected at this PC");
}

TEST_F(StartUpTest, ARestartedCycleSkipsTheVersionCheck) {
  // A pending restart runs the cycle again without a new version check, so the failure message is
  // never logged.
  restartPending = true;
  lf_startUp();
  EXPECT_EQ(folder.log().find(versionCheckFailed), std::string::npos);
}

TEST_F(StartUpTest, ProductionModeEndsTheProgramAfterAFullStartUp) {
  // In production mode the start-up requests a close with userClosedSim and returns before the
  // traffic-program check, so that check leaves nothing in the log.
  productionMode = true;

  lf_startUp();

  EXPECT_TRUE(closeRequested);
  EXPECT_TRUE(stopRequested);
  EXPECT_EQ(exitReason, ExitReason::userClosedSim);
  EXPECT_EQ(folder.log().find("RealTraffic"), std::string::npos);
}

TEST_F(StartUpTest, WithoutAnyInstallPathTheUserIsAskedToTypeOne) {
  // The settings hold no install path, and the fixture's folders give none to find.
  writeFile(folder.settingsFolder() / "parameters.xml", "<root><parameters/></root>");
  try {
    lf_startUp();
    FAIL() << "the start-up went on without an install path";
  } catch (const UserErrorException& failure) {
    EXPECT_STREQ(failure.what(),
                 "150: No install path detected, type full path to your Community folder above, and press Enter");
  }
}

// A user's folders made on a system of another encoding: the simulator found in a home folder whose name is not
// UTF-8 is stored, its liveries are scanned, and Log.txt names the folders escaped.
TEST_F(StartUpTest, ASimulatorInAHomeFolderWhoseNameIsNotUtf8IsStoredAndScanned) {
  const TempFolder users;
  // The home folder's name holds a byte that is not valid UTF-8, and the settings folder below it
  // holds an empty settings file.
  const auto roaming = users.path() / "Jos\xe9" / "config";
  const ScopedEnvironment config{"XDG_CONFIG_HOME", roaming.string()};
  const auto packages = roaming / "Microsoft Flight Simulator" / "Packages";
  fs::create_directories(packages / "Official");
  // The simulator is laid out as a package folder below the settings folder, with the fixture's
  // Community folder copied in.
  fs::copy(folder.installPath() / "Community", packages / "Community", fs::copy_options::recursive);
  fs::create_directories(roaming / "Corvalen");
  writeFile(roaming / "Corvalen" / "parameters.xml", "<root><parameters/></root>");

  lf_startUp();
  EXPECT_EQ(MSFS_INSTALL_PATH.getValue(), packages.string());
  // Reading the settings again, as the next start does, returns the same raw path.
  gf_initParameters();
  EXPECT_EQ(MSFS_INSTALL_PATH.getValue(), packages.string()) << "as the next start reads it";
  gf_scanLiveries();
  // After the scan, SCAN_LIVERIES reads false.
  EXPECT_FALSE(SCAN_LIVERIES.value);

  const auto text = folder.log();
  EXPECT_TRUE(gf_isUtf8(text, false)) << text;
  const auto shown = (users.path() / "Jos").string() + "\\xe9/config";
  // The log shows the byte escaped, in the same form the install-path field uses, so the log stays
  // UTF-8.
  EXPECT_NE(text.find("from '" + shown + "/Corvalen/parameters.xml'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Steam packages:" + shown + "/Microsoft Flight Simulator/Packages\n"), std::string::npos);
}

TEST_F(StartUpTest, UnreadableDataFilesFailAndAreReadAgainByTheNextCycle) {
  // A sealed file whose XML is cut off, so reading it fails.
  gf_writeSealedDataFile("input/dbase.enc", "<root><aircrafts>");

  EXPECT_THROW(
      {
        try {
          lf_startUp();
        } catch (const std::runtime_error& failure) {
          EXPECT_STREQ(failure.what(), "input/dbase.enc is damaged and will be downloaded again at the next start");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(dataFilesLoaded);

  // With a sealed copy of the sample data, the next start-up reads it and loads the data.
  gf_writeSealedDataFile("input/dbase.enc", readFile(sampleDataFolder() / "dbase.xml"));
  lf_startUp();
  EXPECT_TRUE(dataFilesLoaded);
}

// The controls of the settings the table of working states depends on, on a headless window.
class EnableControlsTest : public StartUpTest {
 protected:
  void SetUp() override {
    // A window with a procedure that handles nothing, enough to host the controls.
    window_ = ui::createWindow({"CRVL", {0, 0, 880, 516}, [](auto...) { return ui::LResult{0}; }});
    bind(RANGE, ui::ControlKind::comboBox);
    bind(AR_ABOVE_HEIGHT, ui::ControlKind::comboBox);
    bind(parking_percentage, ui::ControlKind::comboBox);
    bind(MAX_FIT_FL, ui::ControlKind::comboBox);
    bind(unblockButton, ui::ControlKind::pushButton);
    bind(nowButton, ui::ControlKind::pushButton);
  }
  void TearDown() override {
    // The controls are globals; their handles are cleared so no later test uses a control of a
    // destroyed window.
    for (OptionControl* control : bound_) {
      control->hwnd = ui::noHandle;
    }
    ui::destroyWindow(window_);
  }

  void bind(OptionControl& control, ui::ControlKind kind) {
    // Each control gets the id of its option and an empty text, and is recorded for TearDown.
    control.hwnd = ui::createControl(window_, {kind, control.controlId, {0, 0, 100, 20}, "", true, 100, {}});
    bound_.push_back(&control);
  }

 private:
  // Built before SetUp runs, so the window and controls are created on the headless backend. The
  // setting is undone after TearDown.
  ScopedEnvironment headless_{"CORVALEN_UI", "headless"};
  ui::Handle window_ = ui::noHandle;
  std::vector<OptionControl*> bound_;
};

TEST_F(EnableControlsTest, TheRangeControlsFollowAutoRange) {
  // With automatic range on, the fixed radius is disabled and the height above which it applies is
  // enabled. Turned off, the two swap.
  AUTO_RANGE.value = true;
  lf_enableControls();
  EXPECT_FALSE(ui::isEnabled(RANGE.hwnd));
  EXPECT_TRUE(ui::isEnabled(AR_ABOVE_HEIGHT.hwnd));

  AUTO_RANGE.value = false;
  lf_enableControls();
  EXPECT_TRUE(ui::isEnabled(RANGE.hwnd));
  EXPECT_FALSE(ui::isEnabled(AR_ABOVE_HEIGHT.hwnd));
}

TEST_F(EnableControlsTest, ParkingControlsStartDisabledWithTheirStartValues) {
  // MAX_FIT, INITIAL_LOAD_ONLY and BLOCK_CALLSIGN are set so the outcome does not depend on
  // earlier tests.
  MAX_FIT.value = 9;
  INITIAL_LOAD_ONLY.value = false;
  BLOCK_CALLSIGN.value = std::string{};

  lf_enableControls();

  EXPECT_FALSE(ui::isEnabled(parking_percentage.hwnd));
  // The percentage starts at 30, and the selected combo item agrees with it.
  EXPECT_EQ(parking_percentage.value, 30);
  const auto percentages = ui::comboItems(parking_percentage.hwnd);
  EXPECT_EQ(percentages.at(static_cast<std::size_t>(ui::comboSelectedIndex(parking_percentage.hwnd))), "30");
  EXPECT_FALSE(ui::isEnabled(MAX_FIT_FL.hwnd));
  // The hours run from 0.5 to 24.0, and 5.0 is selected as the start value.
  const auto hours = ui::comboItems(MAX_FIT_FL.hwnd);
  EXPECT_EQ(hours.front(), "0.5");
  EXPECT_EQ(hours.back(), "24.0");
  EXPECT_EQ(MAX_FIT_FL.value, 5.0F);
  EXPECT_EQ(hours.at(static_cast<std::size_t>(ui::comboSelectedIndex(MAX_FIT_FL.hwnd))), "5.0");
  EXPECT_FALSE(ui::isEnabled(nowButton.hwnd));
  // No callsign is blocked, so the unblock button is disabled.
  EXPECT_FALSE(ui::isEnabled(unblockButton.hwnd));
}

}  // namespace
}  // namespace cvl::test
