#include "sceneryscan/addon_airport_scan.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/exit_reasons.h"
#include "app/main_window.h"
#include "app/status_line.h"
#include "app/worker_thread.h"
#include "bglgen/bgl_writer.h"
#include "foundation/constants.h"
#include "foundation/settings_catalogue.h"
#include "foundation/text_encoding.h"
#include "generated_file.h"
#include "scan_fixture.h"
#include "sceneryscan/scan_log.h"
#include "sceneryscan/scan_throttle.h"
#include "sceneryscan/tblo_archive.h"
#include "support/few_open_files.h"
#include "support/other_users_file.h"
#include "support/scan_tasks.h"
#include "support/unwritable_folders.h"

namespace cvl::test {
namespace {

namespace fs = std::filesystem;

class AddonAirportScanTest : public SceneryScanTest {
 protected:
  AddonAirportScanTest() {
    fs::create_directories(root() / "Community");
    fs::create_directories(root() / "Official");
    fs::create_directories(roaming() / "Corvalen");  // the settings folder
    MSFS_INSTALL_PATH.value = root().string();
    MSFS_2024_INSTALL_PATH.value = root().string();
    SCAN_AIRPORTS.value = true;
    hardwareThreads = 4;
    scanSlotsInUse = 0;
  }
  ~AddonAirportScanTest() override {
    MSFS_INSTALL_PATH.value = std::string{};
    MSFS_2024_INSTALL_PATH.value = std::string{};
    stopRequested = false;
    tbloReady = 0;
    hardwareThreads = 0;
    scanSlotsInUse = 0;
    mainWindow.resetDisplayValues();
  }

  fs::path root() const { return folder() / "sim"; }
  fs::path community() const { return root() / "Community"; }

  // A BGL file with one airport of one gate.
  static std::string airportFile(const std::string& ident) {
    bglgen::Parking gate;
    gate.latitude = 50.0;
    gate.longitude = 8.5;
    bglgen::Airport airport;
    airport.ident = ident;
    airport.parkings = {gate};
    return bglgen::airportsFile({airport});
  }
  // An airport of gates numbered from 1.
  static bglgen::Airport airportOfGates(const std::string& ident, std::uint32_t gates) {
    bglgen::Airport airport;
    airport.ident = ident;
    for (std::uint32_t number = 1; number <= gates; ++number) {
      bglgen::Parking gate;
      gate.number = number;
      gate.latitude = 50.0 + number * 0.001;
      gate.longitude = 8.5;
      airport.parkings.push_back(gate);
    }
    return airport;
  }
  // A BGL file with one airport of gates numbered from 1.
  static std::string airportFileOfGates(const std::string& ident, std::uint32_t gates) {
    return bglgen::airportsFile({airportOfGates(ident, gates)});
  }
  std::string scanLogFile() const { return readFile(folder() / "output" / "info" / "AirportsScanLog.txt"); }
};

TEST_F(AddonAirportScanTest, Msfs2020ScansOfficialThenCommunity) {
  gf_scanAddonAirports();

  EXPECT_EQ(scanLogFile(), fmt::format("Scanning for addon  airports in {}\nScanning for addon  airports in {}\n",
                                       (root() / "Official").string(), community().string()));
  EXPECT_TRUE(
      logHas("\n++++++++++++++++++++++++ airports scan automatic  starts +++++++++++++++++++++++++++++\n"
             "The scan will search 2 folders\n"));
  EXPECT_TRUE(logHas("-------------------------- airports scan ends    ----------------------------\n\n"));
}

TEST_F(AddonAirportScanTest, AnEmptyScanWarnsSwitchesItselfOffAndLeavesNoTbloFolder) {
  msfs2020Mode = false;
  put("airports/my_simaddon/EGLL.xml", "unpacked by the data update");
  put("airports/my_thirdparty/EDDF.xml", "from the previous scan");

  gf_scanAddonAirports();

  EXPECT_EQ(scanLogFile(), fmt::format("Scanning for addon  airports in {}\n", community().string()));
  EXPECT_TRUE(logHas("The scan will search 1 folder\n"));
  EXPECT_EQ(gf_statusText(), "Warning: Scan has not found any add-on airports");
  EXPECT_FALSE(SCAN_AIRPORTS.value);
  EXPECT_NE(readFile(roaming() / "Corvalen" / "parameters.xml").find(R"(name="SCAN_AIRPORTS" value="false")"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(tbloFolder));
  EXPECT_TRUE(fs::exists("airports/my_simaddon/EGLL.xml"));
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDDF.xml"));
}

TEST_F(AddonAirportScanTest, MissingFoldersAndFilesAreReportedAndSkipped) {
  fs::remove(root() / "Official");
  put(community() / "not-a-folder", "");
  lf_scanFolders({root() / "Official", community() / "not-a-folder", fs::path{}});
  EXPECT_EQ(gf_statusText(), (community() / "not-a-folder").string() + " is not a folder name, skipped!");
  EXPECT_TRUE(logHas((root() / "Official").string() + " does not exist, skipped!\n"));
  EXPECT_TRUE(scanLog().empty());
}

TEST_F(AddonAirportScanTest, TheWalkFiltersFilesAndPackages) {
  put(community() / "pkg" / "scenery" / "AIRPORT.BGL", airportFile("EGLL"));
  put(community() / "pkg" / "Statics" / "a.bgl", airportFile("EDDF"));
  put(community() / "pkg" / "statics" / "b.bgl", airportFile("EDFB"));
  put(community() / "pkg" / "_heliports" / "c.bgl", airportFile("LOWW"));
  put(community() / "my-aircraft-hangar" / "d.bgl", airportFile("KMCI"));
  put(community() / "pkg" / "e.txt", airportFile("KMCI"));

  lf_scanFolderForAirports(community());

  for (const auto* code : {"EGLL", "EDDF"}) {
    EXPECT_TRUE(fs::exists(fs::path{"airports/my_thirdparty"} / (std::string{code} + ".xml"))) << code;
  }
  for (const auto* code : {"EDFB", "LOWW", "KMCI"}) {
    EXPECT_FALSE(fs::exists(fs::path{"airports/my_thirdparty"} / (std::string{code} + ".xml"))) << code;
  }
}

TEST_F(AddonAirportScanTest, ExclusionsLookBelowTheScannedFolderAndAtThePathsLength) {
  const fs::path scanned{"/home/aircraft-fan/sim/Community"};
  EXPECT_FALSE(lf_isExcludedPath(scanned / "northwind-eddf", scanned));
  EXPECT_TRUE(lf_isExcludedPath(scanned / "my-AIRCRAFT-hangar", scanned));
  EXPECT_TRUE(lf_isExcludedPath(scanned / "pkg" / "SimObjects", scanned));
  EXPECT_TRUE(lf_isExcludedPath(scanned / "fsltl-traffic-base", scanned));

  const auto base = scanned / "p";
  const auto lengthOf = [&](std::size_t units) { return base / std::string(units - base.string().size() - 1, 'x'); };
  EXPECT_FALSE(lf_isExcludedPath(lengthOf(249), scanned));
  EXPECT_TRUE(lf_isExcludedPath(lengthOf(250), scanned));
  // A character beyond the basic plane counts twice.
  EXPECT_TRUE(lf_isExcludedPath(lengthOf(248).string() + "\xF0\x9F\x9B\xAB", scanned));
  EXPECT_FALSE(lf_isExcludedPath(lengthOf(248).string() + "\xC3\xA9", scanned));
}

TEST_F(AddonAirportScanTest, LinkedPackagesAreScannedAndALinkBackUpIsNotFollowed) {
  put(folder() / "library" / "pkg" / "a.bgl", airportFile("EGLL"));
  fs::create_directory_symlink(folder() / "library" / "pkg", community() / "pkg");
  fs::create_directory_symlink(community(), community() / "loop");

  lf_scanFolderForAirports(community());

  EXPECT_TRUE(fs::exists("airports/my_thirdparty/EGLL.xml"));
  const auto lines = scanLog();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Generated EGLL.xml: 1 position"), 1);  // not again through "loop"
}

TEST_F(AddonAirportScanTest, ALinkThatCannotBeFollowedIsSkippedAndTheWalkGoesOn) {
  const std::vector<std::string> codes{"EGLL", "EDDF", "EDFB", "LOWW", "KMCI"};
  for (const auto& code : codes) {
    put(community() / ("pkg-" + code) / "scenery" / "a.bgl", airportFile(code));
  }
  fs::create_symlink("self", community() / "self");
  fs::create_symlink("ring-b", community() / "ring-a");
  fs::create_symlink("ring-a", community() / "ring-b");

  lf_scanFolderForAirports(community());

  for (const auto& code : codes) {
    EXPECT_TRUE(fs::exists(fs::path{"airports/my_thirdparty"} / (code + ".xml"))) << code;
  }
  const auto lines = scanLog();
  for (const char* link : {"self", "ring-a", "ring-b"}) {
    const auto skipped = fmt::format("===>  airports search skipped {}: ", (community() / link).string());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&skipped](const std::string& line) { return line.starts_with(skipped); }),
              1)
        << link;
  }
}

TEST_F(AddonAirportScanTest, AStopEndsTheWalkAtTheNextEntry) {
  // Packages without airports: a walk that looked at the stop only before an airport file would go through them all,
  // noting every link it cannot follow.
  for (int package = 0; package < 100; ++package) {
    const auto folder = community() / fmt::format("pkg{}", package);
    put(folder / "scenery" / "objects.bgl", "no airport here");
    fs::create_symlink("self", folder / "self");
  }
  put(community() / "pkg" / "a.bgl", airportFile("EGLL"));
  stopRequested = true;

  lf_scanFolderForAirports(community());

  EXPECT_EQ(scanLog(), (std::vector<std::string>{"Scanning for addon  airports in " + community().string()}));
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EGLL.xml"));
}

TEST_F(AddonAirportScanTest, AReaderTheLiveryScanLeftAtWorkDoesNotHoldTheScan) {
  std::promise<void> release;
  gf_startScanTask([go = release.get_future().share()] { go.wait(); });
  put(community() / "pkg" / "a.bgl", airportFile("EDFB"));

  auto scan = std::async(std::launch::async, gf_scanAddonAirports);
  const bool ended = scan.wait_for(std::chrono::seconds{30}) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the scan waited for a task not its own";
  release.set_value();
  scan.get();
  test::waitForScanTasks();
  EXPECT_TRUE(fs::exists("airports/my_thirdparty/EDFB.xml"));
  EXPECT_FALSE(SCAN_AIRPORTS.value);
}

TEST_F(AddonAirportScanTest, ACompleteScanReplacesOnlyTheFilesOfALinkedFolder) {
  const auto linked = folder() / "my airports";
  put(linked / "EDDF.xml", "from the previous scan");
  put(linked / "mine" / "notes.txt", "kept by the user");
  fs::create_directories("airports");
  fs::create_directory_symlink(linked, "airports/my_thirdparty");
  put(community() / "pkg" / "a.bgl", airportFile("EDFB"));

  gf_scanAddonAirports();

  EXPECT_TRUE(fs::is_symlink("airports/my_thirdparty"));
  EXPECT_TRUE(fs::exists(linked / "EDFB.xml"));
  EXPECT_FALSE(fs::exists(linked / "EDDF.xml"));
  EXPECT_EQ(readFile(linked / "mine" / "notes.txt"), "kept by the user");
  EXPECT_EQ(std::distance(fs::directory_iterator("airports"), fs::directory_iterator{}), 2)
      << "my_simaddon and my_thirdparty only";
}

TEST_F(AddonAirportScanTest, AStopKeepsTheScanDueAndTheAirportFoldersAsTheyWere) {
  put("airports/my_simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
  put("airports/my_thirdparty/EDDF.xml", "from the previous scan");
  put("airports/my_thirdparty/mine/notes.txt", "kept by the user");
  put(community() / "pkg" / "a.bgl", airportFile("EDFB"));
  stopRequested = true;

  gf_scanAddonAirports();

  EXPECT_TRUE(SCAN_AIRPORTS.value);
  EXPECT_FALSE(fs::exists(roaming() / "Corvalen" / "parameters.xml"));
  EXPECT_EQ(readFile("airports/my_simaddon/EGLL.txt"), "archive/simaddon/EGLL.xml\n");
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_EQ(std::distance(fs::directory_iterator("airports/my_thirdparty"), fs::directory_iterator{}), 2);
  EXPECT_FALSE(fs::exists(tbloFolder));

  // The next scan runs to its end and replaces the files it fills; the user's own folder stays.
  stopRequested = false;
  gf_scanAddonAirports();
  EXPECT_FALSE(SCAN_AIRPORTS.value);
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_TRUE(fs::exists("airports/my_thirdparty/EDFB.xml"));
  EXPECT_EQ(readFile("airports/my_thirdparty/mine/notes.txt"), "kept by the user");
  EXPECT_EQ(std::distance(fs::directory_iterator("airports"), fs::directory_iterator{}), 2)
      << "my_simaddon and my_thirdparty only";
}

// The folders the scan fills are set aside before it starts. When one cannot be (a file in it the user may not read, a
// folder he may not write, no room for the copy), the scan is skipped: it stays due, and every folder stays as it was.
TEST_F(AddonAirportScanTest, AFolderThatCannotBeSetAsideSkipsTheScanAndLeavesEveryFolderAsItWas) {
  const auto putAirportFolders = [] {
    put("airports/my_simaddon/EGLL.txt", "archive/simaddon/EGLL.xml\n");
    put("airports/my_thirdparty/EDDF.xml", "from the previous scan");
  };
  // The line ends with the system's reason; a full disk's depends on how the copy met it (no space, or an
  // input/output error), so that case takes any.
  const auto expectSkippedAsItWas = [this](const std::string& reasonStart) {
    const std::size_t logged = log().size();
    EXPECT_NO_THROW(gf_scanAddonAirports());
    EXPECT_TRUE(SCAN_AIRPORTS.value);
    EXPECT_FALSE(fs::exists(roaming() / "Corvalen" / "parameters.xml"));
    EXPECT_EQ(readFile("airports/my_simaddon/EGLL.txt"), "archive/simaddon/EGLL.xml\n");
    EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
    EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDFB.xml"));
    EXPECT_EQ(std::distance(fs::directory_iterator("airports"), fs::directory_iterator{}), 2)
        << "my_simaddon and my_thirdparty only";
    const std::string skipped = "Airports scan skipped, airports/my_thirdparty left as it was (" + reasonStart;
    EXPECT_NE(log().find("==> " + skipped, logged), std::string::npos) << log();
    EXPECT_TRUE(gf_statusText().starts_with(skipped)) << gf_statusText();
    EXPECT_FALSE(fs::exists(tbloFolder));
    mainWindow.resetDisplayValues();
  };
  putAirportFolders();
  put(community() / "pkg" / "a.bgl", airportFile("EDFB"));
  {
    SCOPED_TRACE("a file the user may not read");
    put("airports/my_thirdparty/LOWW.xml", "kept to himself");
    const UnreadableFile keptToHimself{"airports/my_thirdparty/LOWW.xml"};
    if (keptToHimself.available()) {
      expectSkippedAsItWas("Permission denied)");
      EXPECT_TRUE(logHas("==> airports/my_thirdparty/LOWW.xml could not be read (Permission denied)\n"));
    }
  }
  fs::remove("airports/my_thirdparty/LOWW.xml");
  {
    SCOPED_TRACE("a folder the user may not write");
    const ReadOnlyFolder readOnly{"airports/my_thirdparty"};
    if (readOnly.available()) {
      expectSkippedAsItWas(readOnly.reason() + ")");
    }
  }
  {
    SCOPED_TRACE("a disk with no room for the copy");
    const SmallDisk full{"airports", 64 * 1024};
    if (full.available()) {
      putAirportFolders();
      put("airports/my_thirdparty/KMCI.xml", std::string(40 * 1024, 'x'));
      expectSkippedAsItWas("");
    }
  }

  // Mended, the next start scans.
  gf_scanAddonAirports();
  EXPECT_FALSE(SCAN_AIRPORTS.value);
  EXPECT_TRUE(fs::exists("airports/my_thirdparty/EDFB.xml"));
}

// A start with sudo leaves the folders it made to root, empty: no file in them tells that the user may not write
// them, and the scan must not take what it cannot write for airports it did not find. Nor must a file it could not
// write (here a folder holds the name, or the disk has no room for it) pass for one: the airport keeps the earlier
// scan's file.
TEST_F(AddonAirportScanTest, AFolderOrFileTheScanCannotWriteKeepsItDueAndIsNamedWithItsReason) {
  put(community() / "pkg" / "a.bgl", airportFile("EDFB"));
  std::size_t logged = 0;  // the length of the log before the scan the checks look at
  const auto expectDueAndNamed = [this, &logged](const std::string& named) {
    const auto scanLines = log().substr(logged);
    EXPECT_TRUE(SCAN_AIRPORTS.value);
    EXPECT_EQ(scanLines.find("Scan has not found any add-on airports"), std::string::npos) << scanLines;
    EXPECT_EQ(scanLines.find("Airports scan successful"), std::string::npos) << scanLines;
    EXPECT_NE(scanLines.find("==> " + named), std::string::npos) << scanLines;
    EXPECT_TRUE(gf_statusText().starts_with(named)) << gf_statusText();
    EXPECT_THAT(filesIn("airports"), testing::UnorderedElementsAre("my_simaddon", "my_thirdparty"));
    mainWindow.resetDisplayValues();
  };
  // The scan log's folder is one the scan fills as well.
  for (const std::string folder : {"airports/my_thirdparty", "output/info"}) {
    SCOPED_TRACE("an empty " + folder + " of another user's");
    fs::create_directories(folder);
    const OtherUsersFile rootsFolder{folder, fs::perms::others_read | fs::perms::others_exec};
    if (rootsFolder.available()) {
      gf_scanAddonAirports();
      expectDueAndNamed("Airports scan skipped, " + folder + " left as it was (Permission denied)");
      EXPECT_TRUE(fs::is_empty("airports/my_thirdparty"));
    }
  }
  {
    SCOPED_TRACE("a disk with no room for an airport's new file");
    const SmallDisk full{"airports/my_thirdparty", 64 * 1024};
    if (full.available()) {
      put(community() / "pkg" / "a.bgl", bglgen::airportsFile({airportOfGates("EDFB", 1), airportOfGates("LOWW", 1)}));
      gf_scanAddonAirports();
      const auto earlierEdfb = readFile("airports/my_thirdparty/EDFB.xml");
      // An update of the package gives EDFB more stands than the disk has room for.
      put(community() / "pkg" / "a.bgl",
          bglgen::airportsFile({airportOfGates("EDFB", 3000), airportOfGates("LOWW", 2)}));
      SCAN_AIRPORTS.value = true;
      logged = log().size();
      gf_scanAddonAirports();
      expectDueAndNamed(
          "Airports scan incomplete in airports/my_thirdparty: EDFB.xml could not be written (No space left on "
          "device)");
      ASSERT_TRUE(fs::exists("airports/my_thirdparty/EDFB.xml")) << "the earlier scan's file comes back";
      EXPECT_EQ(readFile("airports/my_thirdparty/EDFB.xml"), earlierEdfb);
      const auto loww = readGenerated("airports/my_thirdparty/LOWW.xml");
      ASSERT_TRUE(loww);
      EXPECT_EQ(loww->ids(), (std::vector<std::string>{"g1", "g2"})) << "this scan's";
    }
  }
  {
    SCOPED_TRACE("a file that cannot be written");
    fs::create_directories("airports/my_thirdparty/EDFB.xml");
    gf_scanAddonAirports();
    expectDueAndNamed(
        "Airports scan incomplete in airports/my_thirdparty: EDFB.xml could not be written (Is a directory)");
  }
}

TEST_F(AddonAirportScanTest, TheSampleCommunityIsLinkedGeneratedAndArchived) {
  fs::copy(SAMPLE_COMMUNITY_DIR, community(), fs::copy_options::recursive);

  gf_scanAddonAirports();

  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.txt"), "archive/thirdparty/Northwind%20Sceneries/EDDF.xml\n");
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDDF.xml"));
  const auto edfb = readGenerated("airports/my_thirdparty/EDFB.xml");
  ASSERT_TRUE(edfb);
  EXPECT_EQ(edfb->parameters.at("publisher"), "Skylark Studios");
  EXPECT_EQ(edfb->ids(), (std::vector<std::string>{"helipad1", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(edfb->parameters.at("altitude"), "397");
  EXPECT_EQ(tbloReady, 1U);
  EXPECT_TRUE(fs::exists(tbloFolder / tbloZipPath));
  EXPECT_TRUE(logHas("Airports scan successful\n"));
  EXPECT_NE(gf_statusText(), "Warning: Scan has not found any add-on airports");
  const auto scanLogText = scanLogFile();
  EXPECT_NE(scanLogText.find("publisher 'Northwind Sceneries' found\n"), std::string::npos);
  EXPECT_NE(scanLogText.find("from manifest.json: manufacturer 'Skylark Studios' => publisher 'Skylark Studios'\n"),
            std::string::npos);
  EXPECT_NE(scanLogText.find("Generated EDFB.xml: 5 positions, of which 1 helipad\n"), std::string::npos);
}

// A zip made on another system gives names that are not UTF-8 (Latin-1 here): a name is bytes, and every such file,
// folder and package is taken as any other.
TEST_F(AddonAirportScanTest, NamesThatAreNotUtf8AreTakenByTheirBytesAndShownEscaped) {
  put(community() / "northwind-eddf" / "manifest.json", R"({"manufacturer": "Skylark Studios"})");
  put(community() / "northwind-eddf" / "scenery" / "a\xe9roport.bgl", airportFile("EDDF"));
  put(community() / "northwind-eddf" / "texture" / "caf\xe9.dds", "");
  put(community() / "northwind-eddf" / "\xe9t\xe9" / "notes.txt", "");
  put(community() / "caf\xe9-egll" / "scenery" / "a.bgl", airportFile("EGLL"));
  put(community() / "pkg-edfb" / "scenery" / "a.bgl", airportFile("EDFB"));

  gf_scanAddonAirports();

  for (const auto* code : {"EDDF", "EGLL", "EDFB"}) {
    EXPECT_TRUE(fs::exists(fs::path{"airports/my_thirdparty"} / (std::string{code} + ".xml"))) << code;
  }
  const auto eddf = readGenerated("airports/my_thirdparty/EDDF.xml");
  ASSERT_TRUE(eddf);
  EXPECT_EQ(eddf->parameters.at("publisher"), "Skylark Studios");
  const auto egll = readFile("airports/my_thirdparty/EGLL.xml");
  EXPECT_TRUE(gf_isUtf8(egll, false));
  EXPECT_NE(egll.find("caf\\xe9-egll"), std::string::npos) << egll;
  const auto scanLogText = scanLogFile();
  EXPECT_TRUE(gf_isUtf8(scanLogText, false)) << scanLogText;
  EXPECT_NE(scanLogText.find("a\\xe9roport.bgl"), std::string::npos) << scanLogText;
  EXPECT_TRUE(gf_isUtf8(log(), false)) << log();
  EXPECT_TRUE(logHas("Airports scan successful\n"));
  EXPECT_FALSE(SCAN_AIRPORTS.value);
}

// A walk that a failure ends early (here too many open files for a deep folder) leaves the airports of the earlier
// scan that it did not find again, says so, and the scan stays due.
TEST_F(AddonAirportScanTest, AWalkEndedByAFailureKeepsTheEarlierAirportsAndTheScanDue) {
  put("airports/my_thirdparty/EDDF.xml", "from the previous scan");
  put(root() / "Official" / "pkg" / "a.bgl", airportFile("LOWW"));
  auto deep = community() / "deep";
  for (int level = 0; level < 30; ++level) {
    deep /= "d";
  }
  fs::create_directories(deep);

  {
    const FewOpenFiles fewFiles{8};
    gf_scanAddonAirports();
  }

  EXPECT_TRUE(fs::exists("airports/my_thirdparty/LOWW.xml"));
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_TRUE(SCAN_AIRPORTS.value);
  EXPECT_FALSE(logHas("Airports scan successful")) << log();
  const std::string incomplete = "Airports scan incomplete in " + community().string();
  EXPECT_TRUE(logHas("==> " + incomplete)) << log();
  EXPECT_TRUE(gf_statusText().starts_with(incomplete)) << gf_statusText();

  // A Community folder that cannot even be looked at (a link to itself) is walked no further.
  fs::remove_all(community());
  fs::create_directory_symlink("Community", community());
  const std::size_t logged = log().size();
  gf_scanAddonAirports();
  EXPECT_EQ(readFile("airports/my_thirdparty/EDDF.xml"), "from the previous scan");
  EXPECT_NE(log().find("==> " + incomplete, logged), std::string::npos) << log();
  EXPECT_TRUE(SCAN_AIRPORTS.value);
}

// After a walk that a failure ended early, an earlier airport file comes back only for a package the walk did not
// reach and that still holds the airport, and only when no package loaded later has given the airport its file: not
// for a package since removed, nor for one the walk passed, and an airport in two packages keeps the file of the
// package loaded last.
TEST_F(AddonAirportScanTest, AfterAWalkEndedByAFailureOnlyAirportsOfPackagesItDidNotReachComeBack) {
  for (const auto* name : {"pkg-1", "pkg-2", "pkg-3", "pkg-4"}) {
    fs::create_directory(community() / name);
  }
  std::vector<fs::path> walkOrder;  // the order in which the walk meets the packages
  for (const auto& entry : fs::directory_iterator(community())) {
    walkOrder.push_back(entry.path());
  }
  const auto& passed = walkOrder[0];
  const auto& deep = walkOrder[1];
  const auto& unreached = walkOrder[2];
  const auto& removed = walkOrder[3];
  put(passed / "a.bgl", airportFile("EDFB"));
  put(unreached / "a.bgl", airportFileOfGates("EDDF", 2));
  put(unreached / "b.bgl", airportFile("LOWW"));
  put(removed / "a.bgl", airportFile("KMCI"));
  put(root() / "Official" / "pkg-eddf" / "a.bgl", airportFileOfGates("EDDF", 3));  // loaded before Community
  auto chain = deep;
  for (int level = 0; level < 30; ++level) {
    chain /= "d";
  }
  fs::create_directories(chain);
  gf_scanAddonAirports();
  for (const auto* code : {"EDFB", "EDDF", "LOWW", "KMCI"}) {
    ASSERT_TRUE(fs::exists(fs::path{"airports/my_thirdparty"} / (std::string{code} + ".xml"))) << code;
  }

  fs::remove_all(removed);
  put(passed / "a.bgl", airportFile("EGLL"));  // an update of the package: it holds another airport now
  SCAN_AIRPORTS.value = true;
  {
    const FewOpenFiles fewFiles{8};
    gf_scanAddonAirports();
  }

  ASSERT_TRUE(logHas("==> Airports scan incomplete in " + community().string())) << log();
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/KMCI.xml")) << "its package was removed";
  EXPECT_FALSE(fs::exists("airports/my_thirdparty/EDFB.xml")) << "the walk passed its package";
  EXPECT_TRUE(fs::exists("airports/my_thirdparty/LOWW.xml")) << "the walk did not reach its package";
  const auto eddf = readGenerated("airports/my_thirdparty/EDDF.xml");
  ASSERT_TRUE(eddf);
  EXPECT_EQ(eddf->ids(), (std::vector<std::string>{"g1", "g2"})) << "the package loaded last";
  EXPECT_TRUE(SCAN_AIRPORTS.value);
}

// Two packages with the same airport: the simulator shows the one it loads last (the later folder, then the later
// package name), and so does every scan, whichever decoding ends last.
TEST_F(AddonAirportScanTest, TheSameAirportInTwoPackagesIsThatOfThePackageLoadedLast) {
  put(root() / "Official" / "zz-eddf" / "a.bgl", airportFileOfGates("EDDF", 3));
  // The package loaded before is the larger, so that its decoding ends last.
  put(community() / "eddf-a" / "a.bgl", airportFileOfGates("EDDF", 1000));
  put(community() / "eddf-b" / "a.bgl", airportFileOfGates("EDDF", 2));

  for (int scan = 0; scan < 3; ++scan) {
    gf_scanAddonAirports();
    const auto eddf = readGenerated("airports/my_thirdparty/EDDF.xml");
    ASSERT_TRUE(eddf);
    EXPECT_EQ(eddf->ids(), (std::vector<std::string>{"g1", "g2"})) << "scan " << scan;
    EXPECT_NE(scanLogFile().find(fmt::format("EDDF: kept the one of {}, loaded after {}\n",
                                             (community() / "eddf-b" / "a.bgl").string(),
                                             (community() / "eddf-a" / "a.bgl").string())),
              std::string::npos)
        << scanLogFile();
  }
}

}  // namespace
}  // namespace cvl::test
