/*
 * Tests the start-up's version check, gf_checkVersions, against a local server that plays the
 * maker's site. The check reads versions.json, compares each entry with a stored version setting,
 * and fetches newer, missing or damaged data files into input/. When a download is broken or
 * stopped, or when input/ or its files cannot be read or written, the installed file and its
 * stored version stay as they were. VersionCheck clears the scan flags first, and DataFileUpdate
 * adds a sample site offering 2.0.0 of three data files. Each test then looks at what the server
 * was asked for, the files in input/, the stored settings, the log and the status line, and at the
 * error texts of the start-up readers gf_readDbase, gf_readAirports and gf_decryptAigRegcodes.
 */
#include "refdata/version_check.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <gsl/util>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/exit_reasons.h"
#include "app/sim_choice.h"
#include "app/status_line.h"
#include "foundation/settings_catalogue.h"
#include "refdata/aircraft_database.h"
#include "refdata/airports_database.h"
#include "refdata/data_file_check.h"
#include "refdata/data_file_sealing.h"
#include "refdata/program_folder.h"
#include "refdata/registration_files.h"
#include "refdata/site_folder.h"
#include "support/other_users_file.h"
#include "support/unwritable_folders.h"

namespace cvl {
namespace {

using test::readFile;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

// site, server, log, requested(), stopRequested, inputFolder and versionsJsonPath, used by the
// tests below, come from ProgramWithSite.
class VersionCheck : public test::ProgramWithSite {
 protected:
  VersionCheck() {
    // The output folder is made before every test, so that the code under test finds it in place.
    std::filesystem::create_directory("output");
    // Both scan flags start off, so that a test can see whether the check turned one on
    // (SCAN_LIVERIES turns true after the liveries entry is handled).
    SCAN_LIVERIES.value = false;
    SCAN_AIRPORTS.value = false;
  }
};

// Covers each way an entry can compare: newer on the site, equal but missing, equal with nothing
// to scan, equal and present, and a key the check does not know.
TEST_F(VersionCheck, NewerOrMissingDataIsFetchedAndEqualDataIsLeftAlone) {
  site.layOutSample();
  site.versions({{"msfs", "11.10.3"},
                 {"airports", "2.0.0"},
                 {"aig", "3.1.0"},
                 {"liveries", "1.0.0"},
                 {"addons", "1.0.0"},
                 {"dbase", "0.0.0"},
                 {"unknown", "9.9.9"}});
  // An equal version does not stop the fetch while input/airports.enc does not exist.
  AIRPORTS_VERSION.value = "2.0.0";  // equal, but the file is missing
  // 3.0.9 is older than the site's 3.1.0, so the old "old" bytes are replaced and AIG_VERSION
  // moves to 3.1.0.
  AIG_VERSION.value = "3.0.9";
  test::writeFile("input/AIG-regcodes.enc", "old");
  // dbase.enc is sealed from the sample, so it is intact, and an empty stored version counts as
  // 0.0.0, equal to the site's, so it is neither fetched nor rewritten.
  gf_writeSealedDataFile("input/dbase.enc", readFile(test::sampleDataFolder() / "dbase.xml"));
  const auto installedDbase = readFile("input/dbase.enc");  // DBASE_VERSION empty: 0.0.0, equal to the site's
  // An equal liveries version without scan data leads to no download, but it logs "liveries
  // updated" and turns SCAN_LIVERIES on.
  LIV_SCAN_VERSION.value = "1.0.0";                         // equal, but there is no scan data
  ADDONS_SCAN_VERSION.value = "1.0.0";                      // equal: no scan, whatever is missing

  EXPECT_TRUE(gf_checkVersions());

  // Only versions.json and the two stale files are asked for, in this order; dbase is not.
  EXPECT_THAT(requested(), ElementsAre("/versions.json", "/11/airports.enc", "/11/AIG-regcodes.enc"));
  EXPECT_TRUE(readFile("input/airports.enc") == readFile(site.path() / "11/airports.enc"));
  EXPECT_TRUE(readFile("input/AIG-regcodes.enc") == readFile(site.path() / "11/AIG-regcodes.enc"));
  EXPECT_TRUE(readFile("input/dbase.enc") == installedDbase);
  EXPECT_EQ(AIG_VERSION.getValue(), "3.1.0");
  EXPECT_EQ(DBASE_VERSION.getValue(), "");
  EXPECT_TRUE(SCAN_LIVERIES.value);
  EXPECT_FALSE(SCAN_AIRPORTS.value);
  // The downloaded versions.json is not left on disk after the check.
  EXPECT_FALSE(std::filesystem::exists(versionsJsonPath));
  // The new values reach the stored settings, not only the in-memory parameters.
  EXPECT_EQ(test::storedSetting("AIG_VERSION"), "3.1.0");
  EXPECT_EQ(test::storedSetting("SCAN_LIVERIES"), "true");

  const auto logged = log.body();
  EXPECT_THAT(logged, HasSubstr("msfs program version at web = 11.10.3\nmsfs version up-to-date\n"));
  // With msfs2020Mode as the fixture leaves it, no simaddon line is logged (compare
  // WhatTheSiteDoesNotOfferIsNotFound).
  EXPECT_THAT(logged, Not(HasSubstr("simaddon")));
  EXPECT_THAT(logged, HasSubstr("airports updated to 2.0.0\n"));
  EXPECT_THAT(logged, HasSubstr("aig updated to 3.1.0\n"));
  EXPECT_THAT(logged, HasSubstr("liveries updated to 1.0.0\n"));
  EXPECT_THAT(logged, HasSubstr("addons version up-to-date\n"));
  EXPECT_THAT(logged, HasSubstr("dbase version up-to-date\n"));
}

// A 500 answer for the newer dbase does not make the check fail: it still returns true, logs the
// failed URL, and neither the file nor DBASE_VERSION changes.
TEST_F(VersionCheck, AFailedDownloadKeepsTheFileAndTheStoredVersion) {
  site.versions({{"msfs", "11.10.3"}, {"dbase", "5.0.0"}});
  DBASE_VERSION.value = "4.0.0";
  test::writeFile("input/dbase.enc", "old");
  server.answerStatus("/11/dbase.enc", 500);

  EXPECT_TRUE(gf_checkVersions());

  EXPECT_EQ(readFile("input/dbase.enc"), "old");
  EXPECT_EQ(DBASE_VERSION.getValue(), "4.0.0");
  EXPECT_THAT(log.body(), HasSubstr(fmt::format("==> Downloading '{}' failed !\n", server.url("11/dbase.enc"))));
  EXPECT_THAT(log.body(), Not(HasSubstr("dbase updated")));
}

// The maker's site made by datatool from the sample data, offering version 2.0.0 of every data file, and a program
// folder that holds version 1.0.0 of each, sealed from the same sample.
class DataFileUpdate : public VersionCheck {
 protected:
  // One data file as the check sees it: key is its name in versions.json and in the log lines,
  // name is its file name in input/ and under 11/ on the site, and stored refers to its version
  // setting.
  struct DataFile {
    std::string key;
    std::string name;
    StringParameter& stored;

    // The plain XML sample has the same stem as the sealed file, so "dbase.enc" maps to dbase.xml
    // in the sample folder.
    std::filesystem::path plainSample() const {
      return test::sampleDataFolder() / std::filesystem::path{name}.replace_extension(".xml");
    }
    // The leading slash matches requested(); callers drop it with substr(1) before passing the
    // path to server.url.
    std::string urlPath() const { return "/11/" + name; }
    std::filesystem::path installed() const { return inputFolder / name; }
  };

  DataFileUpdate() {
    site.layOutSample();
    // All three data files are offered at 2.0.0, so any stored 1.0.0 is due for an update.
    site.versions({{"msfs", "11.10.3"}, {"airports", "2.0.0"}, {"aig", "2.0.0"}, {"dbase", "2.0.0"}});
  }

  // Installs intact files at 1.0.0, one below the site, so the next check tries to fetch all
  // three; setValue also stores the setting, which the tests read back with storedSetting.
  void installVersionOne() {
    for (const auto& file : files) {
      gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
      file.stored.setValue("1.0.0");
    }
  }

  // The order airports, aig, dbase is the order the status notices appear in, and tests below pick
  // files[1] as aig and files[2] as dbase.
  std::array<DataFile, 3> files{{{"airports", "airports.enc", AIRPORTS_VERSION},
                                 {"aig", "AIG-regcodes.enc", AIG_VERSION},
                                 {"dbase", "dbase.enc", DBASE_VERSION}}};
};

TEST_F(DataFileUpdate, ABrokenDownloadKeepsTheGoodFileAndItsVersionUntilTheSiteIsRepaired) {
  // Each misbehaviour is applied to every file in turn. The last one seals well-formed bytes whose
  // XML is only half there, so the seal holds but the content cannot be used.
  const std::vector<std::pair<std::string, std::function<void(const DataFile&)>>> misbehaviours{
      {"more bytes than announced", [this](const DataFile& file) { server.sendMoreThanAnnounced(file.urlPath()); }},
      {"closed early without a length",
       [this](const DataFile& file) { server.closeEarlyWithoutLength(file.urlPath()); }},
      {"an HTML page with 200", [this](const DataFile& file) { server.answerHtmlPage(file.urlPath()); }},
      {"sealed XML cut short",
       [this](const DataFile& file) {
         const auto plain = readFile(file.plainSample());
         // For a 1000-byte sample this seals bytes 0 to 499 and puts them on the site in place of
         // the good file.
         site.file("11/" + file.name, gf_sealDataBytes(plain.substr(0, plain.size() / 2)));
       }},
  };
  // The good site bytes are saved before any misbehaviour overwrites them, so that each pass can
  // restore them at its end.
  std::map<std::string, std::string> onSite;
  for (const auto& file : files) {
    onSite[file.name] = readFile(site.path() / "11" / file.name);
  }
  for (const auto& [what, misbehave] : misbehaviours) {
    SCOPED_TRACE(what);
    gf_releaseStatusNotices();  // each pass is a start of its own, and the last one's run has started
    // The previous pass's repair left 2.0.0 installed, so version one is laid out again to make
    // every file due.
    installVersionOne();
    std::map<std::string, std::string> installed;
    for (const auto& file : files) {
      installed[file.name] = readFile(file.installed());
      misbehave(file);
    }
    // Only the log written after this point belongs to the pass, so earlier passes cannot satisfy
    // the checks below.
    const auto logStart = log.body().size();

    EXPECT_TRUE(gf_checkVersions());

    const auto logged = log.body().substr(logStart);
    for (const auto& file : files) {
      // The bytes must be exactly those of version one; a partly written or replaced file fails
      // here.
      EXPECT_TRUE(readFile(file.installed()) == installed[file.name]) << file.name << " was replaced";
      EXPECT_EQ(file.stored.getValue(), "1.0.0") << file.key;
      EXPECT_EQ(test::storedSetting(file.stored.key), "1.0.0") << file.key;
      // All four misbehaviours are reported the same way, as content that is not usable, whatever
      // the transport did.
      EXPECT_THAT(logged, HasSubstr(fmt::format("Download error: 'content not usable' for {}\n",
                                                server.url(file.urlPath().substr(1)))));
      EXPECT_THAT(logged, HasSubstr(fmt::format("==> {} update to 2.0.0 failed, {} left as it was\n", file.key,
                                                file.installed().string())));
    }
    EXPECT_THAT(logged, Not(HasSubstr("updated to")));
    // Notices are joined with " | " in the order of files, one for each failed update.
    EXPECT_EQ(gf_statusText(),
              "airports update to 2.0.0 failed, input/airports.enc left as it was | aig update to 2.0.0 failed, "
              "input/AIG-regcodes.enc left as it was | dbase update to 2.0.0 failed, input/dbase.enc left as it was");
    // No partial download or plain .xml is left behind in input/.
    EXPECT_THAT(test::filesIn(inputFolder), UnorderedElementsAre("airports.enc", "AIG-regcodes.enc", "dbase.enc"));

    for (const auto& file : files) {
      // The server stops misbehaving and the site gets its good file back, so the second check
      // must fetch and install all three.
      server.repair(file.urlPath());
      site.file("11/" + file.name, onSite[file.name]);
    }
    EXPECT_TRUE(gf_checkVersions());
    for (const auto& file : files) {
      EXPECT_TRUE(readFile(file.installed()) == onSite[file.name]) << file.name << " was not updated";
      EXPECT_EQ(test::storedSetting(file.stored.key), "2.0.0") << file.key;
      EXPECT_THAT(log.body(), HasSubstr(fmt::format("{} updated to 2.0.0\n", file.key)));
    }
  }
}

// The stopper thread waits until the server holds the dbase download open, then requests a stop;
// the result of gf_checkVersions is not checked here.
TEST_F(DataFileUpdate, AStopDuringADataFilesDownloadIsNoFailureOfTheSite) {
  installVersionOne();
  const DataFile& dbase = files[2];
  const auto installed = readFile(dbase.installed());
  server.stall(dbase.urlPath());
  const auto logStart = log.body().size();
  std::thread stopper{[this] {
    server.waitUntilStalled();
    stopRequested = true;
  }};
  gf_checkVersions();
  stopper.join();

  const auto logged = log.body().substr(logStart);
  // A stop is logged as "stopped"; neither the log since the start nor the status line uses the
  // word "failed".
  EXPECT_THAT(logged, HasSubstr(fmt::format("Download of {} stopped\n", server.url(dbase.urlPath().substr(1)))));
  EXPECT_THAT(logged, Not(HasSubstr("failed")));
  EXPECT_EQ(gf_statusText().find("failed"), std::string::npos) << gf_statusText();
  EXPECT_TRUE(readFile(dbase.installed()) == installed);
  EXPECT_EQ(test::storedSetting(dbase.stored.key), "1.0.0");
}

// The text the start-up's reading of the data file ends with, as the error line shows it; empty when it reads.
std::string startUpReadError(const std::function<bool()>& read) {
  // A reader that returns false gives "not read", and one that throws gives its message, so tests
  // can compare the exact text a reader ends with.
  try {
    return read() ? "" : "not read";
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

TEST_F(DataFileUpdate, AFileDamagedOnDiskIsFetchedAgainByTheFirstStartThatReachesTheSite) {
  // Each file is sealed at the site's version, then one bit (0x04) of its middle byte is flipped
  // so the seal no longer holds, and the server answers an HTML page, so only the damage makes the
  // check fetch, and that first fetch fails.
  for (const auto& file : files) {
    gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
    file.stored.setValue("2.0.0");  // as the site's
    auto bytes = readFile(file.installed());
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x04);
    test::writeFile(file.installed(), bytes);
    server.answerHtmlPage(file.urlPath());
  }
  // gf_forgetAirports runs when the test ends, however it ends, because gf_readAirports is called
  // below.
  const auto forgetAirports = gsl::finally([] { gf_forgetAirports(); });

  // The first start reaches no data file: each damaged one stays and is named where the start-up reads it.
  EXPECT_TRUE(gf_checkVersions());
  for (const auto& file : files) {
    EXPECT_THAT(log.body(),
                HasSubstr(fmt::format("==> {} is damaged, downloading it again\n", file.installed().string())));
  }
  // gf_readDbase throws the damage text; gf_readAirports throws the same text with a "88: "
  // prefix.
  EXPECT_EQ(startUpReadError(gf_readDbase),
            "input/dbase.enc is damaged and will be downloaded again at the next start");
  EXPECT_EQ(startUpReadError(gf_readAirports),
            "88: input/airports.enc is damaged and will be downloaded again at the next start");
  EXPECT_FALSE(gf_decryptAigRegcodes());
  // Airports and dbase report their failed repair, while AIG's notice is the damage text from
  // gf_decryptAigRegcodes.
  EXPECT_EQ(gf_statusText(),
            "airports repair failed, input/airports.enc is still damaged | input/AIG-regcodes.enc is damaged and will "
            "be downloaded again at the next start | dbase repair failed, input/dbase.enc is still damaged")
      << "one notice for each file: the damaged file stands in place of its failed fetch";
  EXPECT_THAT(log.body(), HasSubstr("==> input/AIG-regcodes.enc is damaged and will be downloaded again at the next "
                                    "start\n"));
  EXPECT_THAT(log.body(), HasSubstr("==> dbase repair failed, input/dbase.enc is still damaged\n"));

  // The next start reaches the site: every file is fetched again and the start-up reads them.
  for (const auto& file : files) {
    // From here on the server sends the real files.
    server.repair(file.urlPath());
  }
  EXPECT_TRUE(gf_checkVersions());
  for (const auto& file : files) {
    EXPECT_TRUE(readFile(file.installed()) == readFile(site.path() / "11" / file.name)) << file.name;
    EXPECT_EQ(test::storedSetting(file.stored.key), "2.0.0") << file.key;
    // A repair at the same version is logged as a repair with that version, and never as an
    // update.
    EXPECT_THAT(log.body(), HasSubstr(fmt::format("{} repaired with {} 2.0.0\n", file.installed().string(), file.key)));
  }
  EXPECT_THAT(log.body(), Not(HasSubstr("update to"))) << "the version did not change";
  EXPECT_EQ(startUpReadError(gf_readDbase), "");
  EXPECT_EQ(startUpReadError(gf_readAirports), "");
  ASSERT_TRUE(gf_decryptAigRegcodes());
  std::vector<RegcodesEntry> entries;
  // The repaired AIG file decrypts and its entries can be read.
  EXPECT_TRUE(gf_readAIGRegcodes(entries));
}

// What the start-up says of a data file whose plain text cannot be written beside it in input/.
std::string notWrittenText(std::string_view file, const std::string& reason) {
  // {0} is used twice, so notWrittenText("dbase", r) names both input/dbase.enc and
  // input/dbase.xml.
  return fmt::format("input/{0}.enc could not be read: cannot write input/{0}.xml ({1})", file, reason);
}

// A folder that cannot take a plain file says nothing of the data files in it: they are neither fetched again nor
// called damaged, and the start-up names what failed, where and why.
TEST_F(DataFileUpdate, IntactFilesInAReadOnlyFolderAreNotFetchedAgainNorCalledDamaged) {
  // Intact files at the site's version, so nothing is due and nothing may be fetched.
  for (const auto& file : files) {
    gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
    file.stored.setValue("2.0.0");  // as the site's
  }
  const auto installed = readFile(files[2].installed());
  const test::ReadOnlyFolder readOnly{inputFolder};
  // When the folder cannot be made read-only here, the test is skipped instead of passing for the
  // wrong reason.
  if (!readOnly.available()) {
    GTEST_SKIP() << "no way to make a folder read-only here";
  }

  EXPECT_TRUE(gf_checkVersions());

  // Only versions.json is asked for: failing to write the plain text is not taken as damage.
  EXPECT_THAT(requested(), ElementsAre("/versions.json"));
  EXPECT_THAT(log.body(), Not(HasSubstr("damaged")));
  EXPECT_EQ(startUpReadError(gf_readDbase), notWrittenText("dbase", readOnly.reason()));
  EXPECT_EQ(startUpReadError(gf_readAirports), "88: " + notWrittenText("airports", readOnly.reason()));
  EXPECT_FALSE(gf_decryptAigRegcodes());
  EXPECT_EQ(gf_statusText(), notWrittenText("AIG-regcodes", readOnly.reason()));
  // The sealed dbase keeps its bytes.
  EXPECT_TRUE(readFile(files[2].installed()) == installed);
}

// Data files another user laid out in input/ say nothing of their contents: they are neither fetched again nor called
// damaged, and the start-up names the file and the system's reason.
TEST_F(DataFileUpdate, FilesTheUserMayNotReadAreNotFetchedAgainNorCalledDamaged) {
  // The UnreadableFile objects are kept in the vector for the whole test, so every file stays
  // unreadable while the check and the readers run.
  std::vector<std::unique_ptr<test::UnreadableFile>> unreadable;
  for (const auto& file : files) {
    gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
    file.stored.setValue("2.0.0");  // as the site's
    unreadable.push_back(std::make_unique<test::UnreadableFile>(file.installed()));
    // The test is skipped at the first file that cannot be made unreadable.
    if (!unreadable.back()->available()) {
      GTEST_SKIP() << "no way to make a file unreadable here";
    }
  }
  const auto notRead = [](std::string_view file) {
    return fmt::format("input/{}.enc could not be read (Permission denied)", file);
  };

  EXPECT_TRUE(gf_checkVersions());

  EXPECT_THAT(requested(), ElementsAre("/versions.json"));
  EXPECT_THAT(log.body(), Not(HasSubstr("damaged")));
  // The log keeps the decryptor's own message with the system's reason.
  EXPECT_THAT(log.body(), HasSubstr("gf_streamDecrypt exception: Could not open input file: input/dbase.enc "
                                    "(Permission denied)\n"));
  EXPECT_EQ(startUpReadError(gf_readDbase), notRead("dbase"));
  EXPECT_EQ(startUpReadError(gf_readAirports), "88: " + notRead("airports"));
  EXPECT_FALSE(gf_decryptAigRegcodes());
  EXPECT_EQ(gf_statusText(), notRead("AIG-regcodes"));
  // Nothing is added to input/: no plain .xml and no fresh download.
  EXPECT_THAT(test::filesIn(inputFolder), UnorderedElementsAre("airports.enc", "AIG-regcodes.enc", "dbase.enc"));
}

// An input/ the user may not search says nothing of the files in it: none is fetched, and the check and every reader
// name the folder as they name a file the user may not read.
TEST_F(DataFileUpdate, AnInputFolderTheUserMayNotSearchIsNamedAndNothingIsFetched) {
  for (const auto& file : files) {
    gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
    file.stored.setValue("2.0.0");  // as the site's
  }
  // The folder itself is made unsearchable this time, not the files in it.
  const test::UnreadableFile keptToHimself{inputFolder};
  if (!keptToHimself.available()) {
    GTEST_SKIP() << "no way to keep a folder from the user here";
  }
  const std::string notRead = "input/ could not be read (Permission denied)";

  // Unlike the cases above, gf_checkVersions itself throws here, after it has fetched
  // versions.json.
  EXPECT_EQ(startUpReadError(gf_checkVersions), notRead);

  EXPECT_THAT(requested(), ElementsAre("/versions.json"));
  EXPECT_EQ(startUpReadError(gf_readDbase), notRead);
  EXPECT_EQ(startUpReadError(gf_readAirports), notRead);
  EXPECT_EQ(startUpReadError(gf_decryptAigRegcodes), notRead);
  // The message names input/ in the program's own words, without the library's "filesystem error"
  // text.
  EXPECT_THAT(log.body(), Not(HasSubstr("filesystem error")));
}

TEST_F(DataFileUpdate, IntactFilesOnAFullDiskAreNotFetchedAgainNorCalledDamaged) {
  // Room for the three data files and the plain text of the smaller two, not for the plain dbase.
  const test::SmallDisk disk{inputFolder, 400 * 1024};
  // Without root no small disk can be mounted, so the test is skipped.
  if (!disk.available()) {
    GTEST_SKIP() << "mounting a small disk needs root";
  }
  for (const auto& file : files) {
    gf_writeSealedDataFile(file.installed(), readFile(file.plainSample()));
    file.stored.setValue("2.0.0");
  }
  const auto forgetAirports = gsl::finally([] { gf_forgetAirports(); });

  // The files are intact and at 2.0.0, so a full disk must not make the check fetch any of them.
  EXPECT_TRUE(gf_checkVersions());

  EXPECT_THAT(requested(), ElementsAre("/versions.json"));
  EXPECT_THAT(log.body(), Not(HasSubstr("damaged")));
  EXPECT_EQ(startUpReadError(gf_readDbase), notWrittenText("dbase", "No space left on device"));
  // The airports read succeeds in the room left, and only the dbase plain text fails for lack of
  // space.
  EXPECT_EQ(startUpReadError(gf_readAirports), "");
  EXPECT_TRUE(gf_decryptAigRegcodes());
  // After the reads, the AIG plain text is the only .xml left in input/.
  EXPECT_THAT(test::filesIn(inputFolder),
              UnorderedElementsAre("airports.enc", "AIG-regcodes.enc", "AIG-regcodes.xml", "dbase.enc"));
}

// The start-up warns about a title repeated in a row and uses the rest of the file; the update takes it as it is.
TEST_F(DataFileUpdate, AnAigFileThatRepeatsATitleIsInstalledAndKept) {
  auto plain = readFile(files[1].plainSample());
  const auto firstLivery = plain.find("<livery ");
  // Takes the first livery line together with its newline: with firstLivery at 100 and the newline
  // at 150, it takes 51 characters, 100 to 150, and inserting them at 100 repeats that line once.
  const auto repeated = plain.substr(firstLivery, plain.find('\n', firstLivery) + 1 - firstLivery);
  plain.insert(firstLivery, repeated);
  site.file("11/AIG-regcodes.enc", gf_sealDataBytes(plain));

  // The update does not reject the repeated title: the file is installed byte for byte and stored
  // as 2.0.0.
  EXPECT_TRUE(gf_checkVersions());
  ASSERT_TRUE(std::filesystem::exists(files[1].installed()));
  EXPECT_TRUE(readFile(files[1].installed()) == readFile(site.path() / "11/AIG-regcodes.enc"));
  EXPECT_EQ(test::storedSetting("AIG_VERSION"), "2.0.0");
  EXPECT_THAT(log.body(), HasSubstr("aig updated to 2.0.0\n"));

  // A second check finds the version equal and the file intact, so over both checks the AIG file
  // is asked for once.
  EXPECT_TRUE(gf_checkVersions());
  const auto paths = requested();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/11/AIG-regcodes.enc"), 1) << "an equal file is kept";
}

TEST_F(VersionCheck, WhatTheSiteDoesNotOfferIsNotFound) {
  site.versions({{"msfs", "11.10.3"}, {"airports", "1.0.0"}});
  // rawVersions replaces the entries site.versions laid out, so airports is "not found" here. Its
  // entry has no patch, aig's major is a string, liveries is an array, dbase has a negative minor,
  // and addons and simaddon are absent.
  site.rawVersions(R"({"msfs": {"major": 11, "minor": 10.7, "patch": true}, "airports": {"major": 1, "minor": 0},
                      "aig": {"major": "1", "minor": 0, "patch": 0}, "liveries": [1, 0, 0],
                      "dbase": {"major": 4, "minor": -1, "patch": 0}})");
  // With msfs2020Mode false the check also looks for simaddon, which is why simaddon is in the
  // list below.
  msfs2020Mode = false;

  EXPECT_TRUE(gf_checkVersions());

  // Nothing readable was offered, so nothing but versions.json is fetched.
  EXPECT_THAT(requested(), ElementsAre("/versions.json"));
  const auto logged = log.body();
  // 11.10.1: a floating number is cut, a boolean counts as 1.
  EXPECT_THAT(logged, HasSubstr("msfs program version at web = 11.10.1\nmsfs version up-to-date\n"));
  for (const char* key : {"simaddon", "airports", "aig", "liveries", "addons", "dbase"}) {
    EXPECT_THAT(logged, HasSubstr(fmt::format("==> {} version not found\n", key)));
  }
  // The negative minor gets its own line, besides dbase's "not found".
  EXPECT_THAT(logged, HasSubstr("versions.json: dbase is not a version of three numbers\n"));  // a negative one
}

TEST_F(VersionCheck, ATopLevelThatIsNoObjectHasNoVersions) {
  // A JSON array at the top has no keys, so every entry is reported as not found, and the check
  // still returns true.
  site.rawVersions("[1, 2, 3]");
  EXPECT_TRUE(gf_checkVersions());
  const auto logged = log.body();
  for (const char* key : {"msfs", "airports", "aig", "liveries", "addons", "dbase"}) {
    EXPECT_THAT(logged, HasSubstr(fmt::format("==> {} version not found\n", key)));
  }
  EXPECT_THAT(logged, Not(HasSubstr("simaddon")));
}

TEST_F(VersionCheck, AMalformedOrMissingVersionsFileLetsTheStartUpGoOn) {
  // Truncated JSON stops the whole check with one log line, and the broken versions.json is not
  // kept.
  site.rawVersions(R"({"msfs": {"major": 11,)");
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_THAT(log.body(), HasSubstr("==> versions.json is not valid JSON, no updates checked\n"));
  EXPECT_FALSE(std::filesystem::exists(versionsJsonPath));

  // A 404 for versions.json is logged as a failed download, and the start-up still goes on.
  server.answerStatus("/versions.json", 404);
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_THAT(log.body(), HasSubstr("==> Downloading version info from my web site failed!\n"));
  // Both attempts reach the server: the truncated file and the 404.
  EXPECT_THAT(requested(), ElementsAre("/versions.json", "/versions.json"));
}

}  // namespace
}  // namespace cvl
