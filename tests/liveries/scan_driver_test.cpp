#include "liveries/scan_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/sim_choice.h"
#include "app/status_line.h"
#include "foundation/settings_catalogue.h"
#include "foundation/settings_file.h"
#include "foundation/text_encoding.h"
#include "foundation/user_error.h"
#include "liveries/liveries_processed.h"
#include "liveries/livery_scan.h"
#include "liveries/livery_tables.h"
#include "liveries/scanned_liveries_file.h"
#include "refdata/data_file_sealing.h"
#include "scan_fixture.h"
#include "sceneryscan/scan_throttle.h"
#include "support/few_open_files.h"
#include "support/scan_tasks.h"

namespace cvl {
namespace {

namespace fs = std::filesystem;
using test::liveryTexts;
using test::readFile;
using Texts = std::vector<std::string>;

class ScanDriver : public test::LiveryScanTest {
 protected:
  void TearDown() override {
    msfs2020Mode = true;
    liveriesProcessed = false;
    AirlineIndex.clear();
    for (auto& titles : ModelTitles) {
      titles.clear();
    }
    test::LiveryScanTest::TearDown();
  }

  // A folder of the program folder holding one aircraft.cfg of one KLM A320 livery per title.
  fs::path liveryFolder(const std::string& name, const Texts& titles = {}) const {
    const auto path = folder() / name;
    fs::create_directories(path);
    for (const auto& title : titles) {
      write(fs::path{name} / title / "aircraft.cfg",
            fmt::format("[General]\nicao_type_designator = A320\n[fltsim.0]\ntitle = {}\nicao_airline = KLM\n", title));
    }
    return path;
  }

  // The titles written to LiveriesScanned.xml, in file order.
  static Texts writtenTitles() {
    gf_readScannedLiveries();
    Texts titles;
    for (const auto& livery : ScannedLiveries) {
      titles.push_back(livery.title);
    }
    ScannedLiveries.clear();
    return titles;
  }

  // A Community folder below the program folder with a package of the user's own, as a zip made on another system
  // leaves it: `name` stands in the package's name, a livery folder's, a texture folder's and a file's, and in the
  // folder of an aircraft.cfg whose section misses its title (a report line that names the folder). The install path.
  fs::path userPackage(const std::string& root, const std::string& name) const {
    const auto airplanes = fs::path{root} / "Community" / ("user-aitraffic-" + name) / "SimObjects" / "Airplanes";
    const std::string general{"[General]\nicao_type_designator = A320\n[fltsim.0]\nicao_airline = KLM\n"};
    write(airplanes / ("A320 " + name) / "aircraft.cfg", general + "title = KLM One\n");
    write(airplanes / ("A320 " + name) / ("texture." + name) / ("fuselage " + name + ".dds"), "");
    write(airplanes / "A320 plain" / "aircraft.cfg", general + "title = KLM Two\n");
    write(airplanes / ("A320 untitled " + name) / "aircraft.cfg", general);
    return folder() / root;
  }

  // Every report file of the scan, with its text.
  static std::map<std::string, std::string> reportFiles() {
    std::map<std::string, std::string> reports;
    for (const auto& entry : fs::recursive_directory_iterator(outputFolder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".txt") {
        reports[entry.path().filename().string()] = readFile(entry.path());
      }
    }
    return reports;
  }

  test::ScopedEnvironment config_{"XDG_CONFIG_HOME", (fs::current_path() / "config").string()};
};

TEST_F(ScanDriver, TheFindersTakeThePackagesInTheChosenOrderAndUserTrafficLast) {
  const auto community = folder() / "Community";
  // Several packages of one kind, made in no particular order: the first by name is taken, on any file system.
  for (const char* name : {"aig-aitraffic-oci-beta", "x_CVT_aig-aitraffic-oci", "fsltl-traffic-base-f",
                           "fsltl-traffic-base-2", "fsltl-traffic-base", "fsltl-traffic-base-x", "fsltl-traffic-base-b",
                           "justflight-fstraffic-module", "IVAO_MTL", "user-aitraffic-mine", "unrelated"}) {
    fs::create_directories(community / name);
  }
  LiveryFolders folders;
  lf_autoScanAIPackages(community, folders);
  EXPECT_EQ(folders, (LiveryFolders{community / "aig-aitraffic-oci-beta", community / "fsltl-traffic-base",
                                    community / "justflight-fstraffic-module", community / "IVAO_MTL",
                                    community / "user-aitraffic-mine"}));
  EXPECT_NE(log().find(fmt::format("Automatic AIG scan found folder: '{}'\n",
                                   (community / "aig-aitraffic-oci-beta").string())),
            std::string::npos);

  for (const auto& [choice, expected] :
       {std::pair{"MTL", LiveryFolders{community / "IVAO_MTL", community / "user-aitraffic-mine"}},
        std::pair{"JF, AIG", LiveryFolders{community / "justflight-fstraffic-module",
                                           community / "aig-aitraffic-oci-beta", community / "user-aitraffic-mine"}}}) {
    AI_PACKAGE_SELECTOR.value = std::string{choice};
    folders.clear();
    lf_autoScanAIPackages(community, folders);
    EXPECT_EQ(folders, expected) << choice;
  }
  AI_PACKAGE_SELECTOR.value = std::string{"AIG,FSLTL"};
  EXPECT_THROW(lf_autoScanAIPackages(community, folders), std::runtime_error);
}

TEST_F(ScanDriver, ManualFoldersMustExist) {
  lfolder1.value = liveryFolder("one").string();
  lfolder2.value = (folder() / "missing").string();
  LiveryFolders folders;
  try {
    lf_checkLfolders(folders);
    ADD_FAILURE() << "a missing folder is the user's to mend";
  } catch (const UserErrorException& failure) {
    EXPECT_STREQ(failure.what(), "243: the path pointed to by parameter 'lfolder2' does not exist, see Log.txt!");
  }
  EXPECT_NE(log().find(fmt::format("==> lfolder2: '{}' does not exist\n", (folder() / "missing").string())),
            std::string::npos);
  lfolder2.value = std::string{};
  folders.clear();
  lf_checkLfolders(folders);
  EXPECT_EQ(folders, (LiveryFolders{folder() / "one"}));
}

TEST_F(ScanDriver, PrioritizedAirlinesAndTypesKeepOnlyTheirFirstFolder) {
  write("plain.txt", "");
  const LiveryFolders folders{folder() / "missing", liveryFolder("first", {"KLM One"}), folder() / "plain.txt",
                              liveryFolder("second", {"KLM Two", "KLM Three"})};
  ASSERT_EQ(lf_scanLiveryFolders(folders), LiveryScanEnd::saved);
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One"}));
  const auto text = log();
  for (const auto& line : {(folder() / "missing").string() + " does not exist, skipped!",
                           (folder() / "plain.txt").string() + " is not a folder name, skipped!",
                           "1 liverie found in " + (folder() / "first").string(),
                           "2 liveries found in " + (folder() / "second").string(), std::string{"3 in total"}}) {
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
  }

  LIG_PRIORITIZE.value = false;
  ASSERT_EQ(lf_scanLiveryFolders(folders), LiveryScanEnd::saved);
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One", "KLM Three", "KLM Two"}));
}

TEST_F(ScanDriver, TheEleventhFolderSharesTheTenthPriorityAndMissingFoldersTakeNone) {
  LiveryFolders tenAndEleven;
  LiveryFolders missingFirst{folder() / "missing"};
  for (int index = 1; index <= 9; ++index) {
    tenAndEleven.push_back(liveryFolder(fmt::format("empty{}", index)));
    if (index < 9) {
      missingFirst.push_back(tenAndEleven.back());
    }
  }
  for (auto* folders : {&tenAndEleven, &missingFirst}) {
    folders->push_back(liveryFolder("tenth", {"KLM Tenth"}));
    folders->push_back(liveryFolder("eleventh", {"KLM Eleventh"}));
  }
  ASSERT_EQ(lf_scanLiveryFolders(tenAndEleven), LiveryScanEnd::saved);
  EXPECT_EQ(writtenTitles(), (Texts{"KLM Eleventh", "KLM Tenth"}));
  ASSERT_EQ(lf_scanLiveryFolders(missingFirst), LiveryScanEnd::saved);
  EXPECT_EQ(writtenTitles(), (Texts{"KLM Tenth"}));
}

TEST_F(ScanDriver, AFruitlessScanKeepsThePreviousLiveriesFile) {
  write(scannedLiveriesPath, "previous");
  mainWindow.liveryCount = 5;
  EXPECT_EQ(lf_scanLiveryFolders({liveryFolder("empty")}), LiveryScanEnd::nothingFound);
  EXPECT_EQ(mainWindow.liveryCount.load(), 0U);
  EXPECT_EQ(readFile(scannedLiveriesPath), "previous");

  LIG_AUTOMATIC.value = false;
  lfolder0.value = liveryFolder("empty").string();
  try {
    gf_scanLiveries();
    ADD_FAILURE() << "nothing found";
  } catch (const UserErrorException& failure) {
    EXPECT_STREQ(failure.what(), "53: no liveries found");
  }
  EXPECT_TRUE(SCAN_LIVERIES.value) << "the next start-up scans again";
}

TEST_F(ScanDriver, AutomaticModeWithoutCommunityFolderFindsNoPackages) {
  MSFS_INSTALL_PATH.value = (folder() / "packages").string();
  try {
    gf_scanLiveries();
    ADD_FAILURE() << "no packages";
  } catch (const UserErrorException& failure) {
    EXPECT_EQ(std::string{failure.what()}.substr(0, 4), "43: ");
  }
  EXPECT_TRUE(SCAN_LIVERIES.value);
}

TEST_F(ScanDriver, AStopEndsTheScanWithoutWritingAndTheScanStaysDue) {
  LIG_AUTOMATIC.value = false;
  lfolder0.value = liveryFolder("one", {"KLM One"}).string();
  stopRequested = true;
  EXPECT_EQ(lf_scanLiveryFolders({folder() / "one"}), LiveryScanEnd::stopped);
  EXPECT_FALSE(fs::exists(scannedLiveriesPath));
  EXPECT_TRUE(ScannedLiveries.empty());
  gf_scanLiveries();
  EXPECT_TRUE(SCAN_LIVERIES.value);

  // The next scan is not troubled by what the stopped one left.
  stopRequested = false;
  ASSERT_EQ(lf_scanLiveryFolders({folder() / "one"}), LiveryScanEnd::saved);
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One"}));
}

TEST_F(ScanDriver, AScanStoppedInTheMiddleSaysSoAndRunsAgainAtTheNextStart) {
  LIG_AUTOMATIC.value = false;
  lfolder0.value = liveryFolder("one", {"KLM One", "KLM Two"}).string();
  hardwareThreads = 1;
  // The only task slot is held by a reader stuck in its read: the walk waits for a slot at its first file.
  std::promise<void> release;
  gf_startScanTask([go = release.get_future().share()] { go.wait(); });
  auto scan = std::async(std::launch::async, gf_scanLiveries);
  std::this_thread::sleep_for(std::chrono::milliseconds{100});  // time enough for the walk to reach its first file
  stopRequested = true;
  const bool ended = scan.wait_for(std::chrono::seconds{30}) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the stop waited for the stuck reader";
  release.set_value();
  scan.get();
  test::waitForScanTasks();

  EXPECT_NO_THROW(gf_processScannedLiveries()) << "no error 51 for the file the stopped scan did not write";
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_FALSE(fs::exists(scannedLiveriesPath));
  const auto text = log();
  EXPECT_NE(text.find("Liveries scan stopped, it runs again at the next start\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("found in"), std::string::npos) << "no count of a part of the folder";
}

TEST_F(ScanDriver, ALiveriesFileThatCannotBeSavedSaysWhyAndKeepsTheScanDue) {
  LIG_AUTOMATIC.value = false;
  lfolder0.value = liveryFolder("one", {"KLM One"}).string();
  write(scannedLiveriesPath / "in the way", "");  // a folder no file can replace
  const std::string why{"output/LiveriesScanned.xml could not be saved (Is a directory), the liveries scan stays due"};

  // A first scan leaves no liveries to go on with: the error line says why, not that the file is missing.
  try {
    gf_scanLiveries();
    ADD_FAILURE() << "no liveries to go on with";
  } catch (const UserErrorException& failure) {
    EXPECT_EQ(failure.what(), why);
  }
  EXPECT_EQ(gf_statusText(), why);
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_TRUE(fs::exists(scannedLiveriesPath / "in the way"));
  const auto text = log();
  EXPECT_EQ(text.find("liveries in output/LiveriesScanned.xml"), std::string::npos);
  EXPECT_NE(text.find("==> " + why + "\n"), std::string::npos) << text;
}

TEST_F(ScanDriver, NamesThatAreNotUtf8AreScannedByTheirBytesAndShownEscaped) {
  MSFS_INSTALL_PATH.value = userPackage("plain", "Cafe").string();
  gf_scanLiveries();
  const auto plainTitles = writtenTitles();
  ASSERT_EQ(plainTitles, (Texts{"KLM One", "KLM Two"}));

  const std::string latin1{"Caf\xe9"};
  MSFS_INSTALL_PATH.value = userPackage("latin1", latin1).string();
  EXPECT_NO_THROW(gf_scanLiveries());
  EXPECT_EQ(writtenTitles(), plainTitles);
  const auto text = log();
  EXPECT_TRUE(gf_isUtf8(text, false)) << text;
  const auto package = fmt::format("{}/latin1/Community/user-aitraffic-Caf\\xe9", folder().string());
  EXPECT_NE(text.find(fmt::format("Automatic user-aitraffic scan found folder: '{}'\n", package)), std::string::npos)
      << text;
  EXPECT_NE(text.find(fmt::format("2 liveries found in {}\n", package)), std::string::npos);
  const auto reports = reportFiles();
  ASSERT_TRUE(reports.contains("IncompleFltsimSections.txt"));
  EXPECT_NE(reports.at("IncompleFltsimSections.txt").find("A320 untitled Caf\\xe9"), std::string::npos);
  for (const auto& [name, report] : reports) {
    EXPECT_TRUE(gf_isUtf8(report, false)) << name;
  }
}

// An add-on manager links packages into the Community folder, and a link may lead back up.
TEST_F(ScanDriver, AFolderReachedAgainByALinkIsSearchedOnceWithOneLine) {
  MSFS_INSTALL_PATH.value = userPackage("tree", "Cafe").string();
  gf_scanLiveries();
  const auto treeTitles = writtenTitles();
  const auto treeReports = reportFiles();

  const auto loop = folder() / "tree/Community/user-aitraffic-Cafe/SimObjects/Airplanes/A320 plain/back";
  fs::create_directory_symlink("..", loop);
  gf_scanLiveries();
  EXPECT_EQ(writtenTitles(), treeTitles);
  EXPECT_EQ(reportFiles(), treeReports);
  const auto text = log();
  const std::string passedOver = fmt::format("==> liveries search passed over {}: ", loop.string());
  EXPECT_NE(text.find(passedOver + "a folder searched before, reached again by a link\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("passed over"), text.rfind("passed over")) << "one line";
}

// A walk that a failure ends early (too many open files below a deep folder, a package whose status cannot be read)
// says so and leaves the scan due; the liveries it found are used until it has run again.
TEST_F(ScanDriver, AWalkEndedByAFailureSaysSoAndTheScanStaysDue) {
  const auto community = folder() / "sim" / "Community";
  liveryFolder("sim/Community/justflight-aircraft-traffic-fleet", {"KLM One"});
  auto deep = community / "aig-aitraffic-oci";
  for (int level = 0; level < 30; ++level) {
    deep /= "d";
  }
  fs::create_directories(deep);
  fs::create_directories(folder() / "config" / "Corvalen");
  gf_initParameters();  // the settings file of a start, SCAN_LIVERIES on
  MSFS_INSTALL_PATH.value = (folder() / "sim").string();
  const auto savedScanLiveries = [] {
    return readFile(parametersPath()).find(R"(name="SCAN_LIVERIES" value="true")") != std::string::npos;
  };

  {
    const test::FewOpenFiles fewFiles{8};
    gf_scanLiveries();
  }
  const std::string incomplete = "Liveries scan incomplete in " + (community / "aig-aitraffic-oci").string() + ": ";
  EXPECT_NE(log().find("==> " + incomplete + "Too many open files; it runs again at the next start\n"),
            std::string::npos)
      << log();
  EXPECT_TRUE(gf_statusText().starts_with(incomplete)) << gf_statusText();
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_TRUE(savedScanLiveries());
  EXPECT_EQ(log().find("liveries scan ends"), std::string::npos) << "not called done";
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One"}));

  // A package that cannot even be looked at (a link to itself) costs only itself.
  fs::create_directory_symlink("fsltl-traffic-base", community / "fsltl-traffic-base");
  const std::size_t logged = log().size();
  EXPECT_NO_THROW(gf_scanLiveries());
  const std::string unreadable = "Liveries scan incomplete in " + (community / "fsltl-traffic-base").string() + ": ";
  EXPECT_NE(log().find("==> " + unreadable + "Too many levels of symbolic links", logged), std::string::npos) << log();
  EXPECT_TRUE(gf_statusText().starts_with(unreadable)) << gf_statusText();
  EXPECT_TRUE(savedScanLiveries());
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One"}));

  // Finding nothing then is no sign that there are no liveries: the earlier file stays, and without one the error
  // line names the failure.
  fs::remove_all(community / "justflight-aircraft-traffic-fleet");
  EXPECT_NO_THROW(gf_scanLiveries());
  EXPECT_EQ(writtenTitles(), (Texts{"KLM One"}));
  fs::remove(scannedLiveriesPath);
  try {
    gf_scanLiveries();
    ADD_FAILURE() << "no liveries to go on with";
  } catch (const UserErrorException& failure) {
    EXPECT_TRUE(std::string{failure.what()}.starts_with(unreadable)) << failure.what();
  }
  EXPECT_TRUE(savedScanLiveries());
}

// A scan that runs again in the same process (a restart while the scan is due) is built into the livery tables of the
// new cycle.
TEST_F(ScanDriver, AScanThatRunsAgainAfterARestartIsBuiltIntoTheLiveryTables) {
  LIG_AUTOMATIC.value = false;
  lfolder0.value = liveryFolder("one", {"KLM One"}).string();
  gf_scanLiveries();
  gf_processScannedLiveries();
  ASSERT_EQ(mainWindow.liveryCount.load(), 1U);

  liveryFolder("one", {"KLM Two"});
  SCAN_LIVERIES.value = true;
  gf_scanLiveries();
  gf_processScannedLiveries();
  EXPECT_EQ(mainWindow.liveryCount.load(), 2U);
  EXPECT_EQ(log().find("Processing scanned liveries skipped"), std::string::npos) << log();
}

// The sample AI package of the source tree with the sample reference data, scanned automatically and built into the
// livery tables as a start-up does.
TEST_F(ScanDriver, TheSamplePackageScansIntoTheLiveryTables) {
  test::LiveryScanTest::TearDown();  // the sample's own reference data instead of the small tables
  const auto sample = test::sampleDataFolder();
  fs::create_directories(inputFolder);
  gf_writeSealedDataFile(dbaseEncPath, readFile(sample / "dbase.xml"));
  gf_writeSealedDataFile(aigRegcodesEncPath, readFile(sample / "AIG-regcodes.xml"));
  fs::copy(sample / "my_regcodes", myRegcodesFolder);
  ASSERT_TRUE(gf_readDbase());
  MSFS_INSTALL_PATH.value = (sample / "aipackage").string();

  gf_scanLiveries();
  EXPECT_FALSE(SCAN_LIVERIES.value);
  const auto text = log();
  EXPECT_NE(text.find("liveries scan automatic starts"), std::string::npos);
  EXPECT_NE(text.find("Automatic IVAO_MTL scan found folder: "), std::string::npos);
  EXPECT_NE(text.find("Automatic user-aitraffic scan found folder: "), std::string::npos);
  EXPECT_NE(text.find("liveries scan ends"), std::string::npos);
  EXPECT_EQ(readFile(fixesReportPath),
            fmt::format("Model fix: B77F found in {} changed into B77L\n",
                        (sample / "aipackage/Community/user-aitraffic-sample/SimObjects/Airplanes/Sample_B77F/"
                                  "aircraft.cfg")
                            .string()));

  gf_processScannedLiveries();
  EXPECT_EQ(mainWindow.liveryCount.load(), 21U);
  const auto airlineTitles = [](const std::string& airline, const std::string& type) {
    Texts titles;
    for (const auto& stored : AirlineIndex.at(airline).at(type)) {
      titles.push_back(stored.title + (stored.cargo ? " (cargo)" : ""));
    }
    return titles;
  };
  EXPECT_EQ(airlineTitles("DLH", "A320"),
            (Texts{"Sample Airbus A320 Lufthansa", "Sample Airbus A320 Lufthansa Fanhansa"}));
  EXPECT_EQ(airlineTitles("DLH", "A20N"),
            (Texts{"Sample Airbus A320neo Lufthansa", "Sample Airbus A320neo Lufthansa Star Livery"}));
  EXPECT_EQ(airlineTitles("DLH", "A321"), (Texts{"Sample Airbus A321 Lufthansa"}));
  EXPECT_EQ(airlineTitles("AUA", "A320"), (Texts{"A320 AUA Sample Austrian"}));
  EXPECT_EQ(airlineTitles("GEC", "B77L"), (Texts{"Sample Boeing 777F Lufthansa Cargo (cargo)"}));
  EXPECT_EQ(airlineTitles("PVT", "C172"), (Texts{"Sample Cessna 172 Private White"}));
  EXPECT_FALSE(AirlineIndex.contains("ZZZ")) << "the generic livery is listed as not to be used";
  EXPECT_EQ(ModelTitles.at(cargoTitles).at("B77L").size(), 2U);
  EXPECT_TRUE(liveriesProcessed);

  // A restart empties the header's count; the next start-up keeps the tables and shows their count again.
  gf_resetMainWindow();
  gf_processScannedLiveries();
  EXPECT_EQ(mainWindow.liveryCount.load(), 21U);
}

}  // namespace
}  // namespace cvl
