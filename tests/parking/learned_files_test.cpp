/*
 * Tests for reading and saving learned park-position files. Each reading test writes an
 * airport-file XML at the learned path, reads it with lf_readLearned over the two stands that the
 * fixture's airport file gives, and checks the stands, the options, the settings and the log lines
 * that result. Each saving test sets the global parking state (parkAirportFile, parkPositions,
 * learnedUpdates, apfHandmade) and calls gf_saveLearnedApf. It then parses the written file with
 * pugixml, or reads it back with lf_readLearned. Some tests need a small mounted disk or a
 * read-only folder, and they skip when the host cannot provide it.
 */
#include "parking/learned_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "airport_files_fixture.h"
#include "app/status_line.h"
#include "parking/quality_factors.h"
#include "support/unwritable_folders.h"

namespace cvl {
namespace {

using test::apfParameter;
using test::apfXml;
using test::writeFile;

class LearnedFiles : public test::AirportFiles {
 protected:
  // Two stands as the airport file gives them; A1 with an option of its own.
  static std::vector<ParkPos> airportStands() {
    std::vector<ParkPos> stands;
    stands.emplace_back("A1", std::vector<StandOption>{fileOption()}, StandPlace{50.03, 8.57, 0.0}, 30.0, false, false,
                        false);
    stands.emplace_back("A2", std::vector<StandOption>{}, StandPlace{50.04, 8.57, 0.0}, 30.0, false, false, false);
    return stands;
  }
  // A1's only option as the airport file holds it. Saving leaves it out of the learned file, so a
  // stand that holds nothing else is not written.
  static StandOption fileOption() { return test::wednesdayOption(1, HalfHourSet{0b11}, "", 1); }
  // Returns null when no stand has the id. The tests dereference the result directly, so they rely
  // on the stand being present.
  static const ParkPos* standNamed(const std::vector<ParkPos>& stands, const std::string& id) {
    const auto found =
        std::find_if(stands.begin(), stands.end(), [&id](const ParkPos& stand) { return stand.id == id; });
    return found == stands.end() ? nullptr : &*found;
  }
  // Reads the learned file written with that version over the airport's stands.
  std::vector<ParkPos> readLearned(const std::string& version, const std::string& parameters,
                                   const std::string& stands) {
    // The version goes into the file's header; reading compares it with 11.10.0 to decide whether
    // options are taken.
    writeFile(path_, apfXml(parameters, stands, version));
    std::vector<ParkPos> read = airportStands();
    bool handmade = false;
    // "Frankfurt" is checked against the learned file's airport_name parameter; a different name
    // only logs a warning.
    lf_readLearned(path_, ParkAirportFile{"Frankfurt", "stock", 364}, read, handmade);
    // None of these files has a handmade parameter, so the stands read must stay merged into the
    // airport file's stands.
    EXPECT_FALSE(handmade);
    return read;
  }

  // The same path that lf_learnedPathOf gives for EDDF with the "stock" publisher.
  const std::filesystem::path path_{"airports/learned/stock/EDDF.xml"};
  // Holds cases that reading must accept or refuse. It has corrections to A1 and A2, an option
  // that repeats A1's hours, a bad day, empty hours, an unknown stand X9, a valid hand-made stand
  // M1, a hand-made stand reusing A2's id, and a hand-made M2 with radius 0.
  const std::string learnedStands_ =
      "<parkpos id=\"A1\" radius_change=\"true\" radius=\"50\">"
      "<opt reg=\"D-AIBA\" day=\"3\" hh=\"4:6\" cs=\"CLH1:CLH2\"/>"
      "<opt reg=\"D-AIBA\" day=\"3\" hh=\"6:8\"/>"
      "<opt reg=\"\" airl=\"DLH\" type=\"A320\" day=\"9\" hh=\"4\"/>"
      "<opt reg=\"\" airl=\"DLH\" type=\"A320\" day=\"2\" hh=\"\"/>"
      "</parkpos>"
      "<parkpos id=\"A2\" cargo_change=\"true\" cargo=\"true\"/>"
      "<parkpos id=\"X9\"><opt reg=\"D-AIBA\" day=\"3\" hh=\"4\"/></parkpos>"
      "<parkpos id=\"M1\" manual=\"true\" latitude=\"50.05\" longitude=\"8.58\" radius=\"20\">"
      "<opt reg=\"\" airl=\"EWG\" type=\"A319\" day=\"5\" hh=\"20:30\"/></parkpos>"
      "<parkpos id=\"A2\" manual=\"true\" latitude=\"50.05\" longitude=\"8.58\" radius=\"20\"/>"
      "<parkpos id=\"M2\" manual=\"true\" latitude=\"50.05\" longitude=\"8.58\" radius=\"0\"/>";
};

TEST_F(LearnedFiles, ReadingAndSavingFindTheSameFileByPublisher) {
  EXPECT_EQ(lf_learnedPathOf("EDDF", "stock"), "airports/learned/stock/EDDF.xml");
  EXPECT_EQ(lf_learnedPathOf("EDDF", "simaddon"), "airports/learned/simaddon/EDDF.xml");
  // The publisher is URL-decoded and its slash dropped, giving one folder name under thirdparty.
  EXPECT_EQ(lf_learnedPathOf("EDDF", "Big%20Airports/Inc"), "airports/learned/thirdparty/Big Airports Inc/EDDF.xml");
  EXPECT_EQ(lf_learnedPathOf("EDDF", ""), "airports/learned/thirdparty/EDDF.xml");
  EXPECT_EQ(lf_learnedPathOf("EDDF", " .. "), "airports/learned/thirdparty/EDDF.xml")
      << "a publisher cannot lead out of the learned folder";
  // Without an ICAO code there is no path at all, so callers get an empty string.
  EXPECT_EQ(lf_learnedPathOf("", "stock"), "");
}

TEST_F(LearnedFiles, ACurrentFileAddsItsCorrectionsStandsAndOptionsOnce) {
  const auto stands = readLearned("11.10.0", apfParameter("airport_name", "Frankfurt"), learnedStands_);
  // A1, A2 and the hand-made M1; X9, the second A2 and M2 add no stand.
  ASSERT_EQ(stands.size(), 3U);
  const ParkPos& a1 = *standNamed(stands, "A1");
  EXPECT_TRUE(a1.radius_change);
  // Radius is kept in nautical miles: 50 m read from the file is 50/1852 nm, so multiplying back
  // gives 50.
  EXPECT_NEAR(a1.radius * 1852.0, 50.0, 1e-9);
  // Of the four learned options only "4:6" survives. "6:8" shares reg, day and half hour 6 with
  // it, day 9 is out of range, and hh="" sets no bit.
  ASSERT_EQ(a1.options.size(), 2U) << "the overlapping twin, the bad day and the empty hours are left out";
  const StandOption& learned = a1.options[1];
  // The read option follows the airport file's option, whose id is 1, so it gets id 2.
  EXPECT_EQ(learned.id, 2U);
  EXPECT_EQ(learned.origin, 0U);
  // The airline comes from the first callsign, CLH1, whose first three letters are CLH.
  EXPECT_EQ(learned.airline, "CLH");
  EXPECT_EQ(learned.callsign2, "CLH2");
  // hh="4:6" sets half hours 4, 5 and 6: bits 4 to 6 give 0b1110000.
  EXPECT_EQ(learned.hh.to_ulong(), 0b1110000UL);
  const ParkPos& a2 = *standNamed(stands, "A2");
  EXPECT_TRUE(a2.cargo && a2.cargo_change);
  EXPECT_FALSE(a2.manual) << "a hand-made stand of an existing id is refused";
  const ParkPos& m1 = *standNamed(stands, "M1");
  EXPECT_TRUE(m1.manual);
  ASSERT_EQ(m1.options.size(), 1U);
  EXPECT_EQ(m1.options[0].origin, 0U);

  const std::string log = logText();
  EXPECT_NE(log.find("learned stand X9 in airports/learned/stock/EDDF.xml not found?"), std::string::npos);
  EXPECT_NE(log.find("==> manually created standid A2 already exists in"), std::string::npos);
  EXPECT_NE(log.find("==> manually created standid M2 misses correct attributes in"), std::string::npos);
  // Logged for the option with hh="", which is then skipped.
  EXPECT_NE(log.find("==> empty bit set"), std::string::npos);
}

TEST_F(LearnedFiles, AFileOfAnOlderVersionKeepsCorrectionsAndHandMadeStandsButNoOptions) {
  const auto stands = readLearned("11.9.5", apfParameter("airport_name", "Other name"), learnedStands_);
  ASSERT_EQ(stands.size(), 3U);
  const ParkPos& a1 = *standNamed(stands, "A1");
  EXPECT_TRUE(a1.radius_change);
  // Only the airport file's option remains: options for existing stands are dropped from an older
  // file. M1 below still keeps its own option.
  EXPECT_EQ(a1.options.size(), 1U);
  EXPECT_TRUE(standNamed(stands, "A2")->cargo_change);
  EXPECT_EQ(standNamed(stands, "M1")->options.size(), 1U);
  const std::string log = logText();
  EXPECT_NE(log.find("older CRVL version than 11.10.0"), std::string::npos);
  EXPECT_NE(log.find("Warning: learned file airport name: 'Other name' differs from archived file airport name: "
                     "'Frankfurt'"),
            std::string::npos);
}

TEST_F(LearnedFiles, TheSettingsOfTheAirportAreApplied) {
  // Set to a different value first, so the check proves the file's RANGE of 60 is applied.
  RANGE.value = 40;
  readLearned("11.10.3",
              apfParameter("RANGE", "60") + apfParameter("AUTO_RANGE", "false") + apfParameter("MAX_LIVE_SEL", "75") +
                  apfParameter("MAX_FIT", "9") + apfParameter("WEEK", "true") +
                  apfParameter("INITIAL_LOAD_ONLY", "true"),
              "");
  EXPECT_EQ(RANGE.value, 60) << "the manual range is the one of the file";
  EXPECT_FALSE(AUTO_RANGE.value);
  EXPECT_EQ(MAX_LIVE_SEL.value, 75);
  EXPECT_EQ(MAX_FIT.value, 9);
  // MAX_FIT_FL is derived from MAX_FIT when the file is read, and the log line states the same
  // decimal hours.
  EXPECT_FLOAT_EQ(MAX_FIT_FL.value, 5.0F);
  EXPECT_TRUE(WEEK.value);
  EXPECT_TRUE(INITIAL_LOAD_ONLY.value);
  // The file omits parking_percentage, and reading sets it to 30.
  EXPECT_EQ(parking_percentage.value, 30) << "absent: 30";
  EXPECT_NE(logText().find(": 9 (max number of half hours, is 5.0 hrs decimal)"), std::string::npos);
}

TEST_F(LearnedFiles, AHandmadeFileReplacesTheStands) {
  writeFile(path_, apfXml(apfParameter("handmade", "true"),
                          "<parkpos id=\"H1\" latitude=\"50.05\" longitude=\"8.58\" radius=\"20\">"
                          "<opt reg=\"\" airl=\"EWG\" type=\"A319\" day=\"5\" hh=\"20:30\"/></parkpos>"));
  std::vector<ParkPos> stands = airportStands();
  bool handmade = false;
  // An empty ParkAirportFile leaves nothing for the name check to compare.
  lf_readLearned(path_, ParkAirportFile{}, stands, handmade);
  EXPECT_TRUE(handmade);
  // With handmade true, the file's stands replace both stands from the airport file instead of
  // merging into them.
  ASSERT_EQ(stands.size(), 1U);
  EXPECT_EQ(stands[0].id, "H1");
  EXPECT_EQ(stands[0].options.size(), 1U);
}

TEST_F(LearnedFiles, AFileThatCannotBeUsedWholeIsKeptAsAGeneration) {
  const auto stands = [this](const std::string& content) {
    writeFile(path_, content);
    // Each case removes the generation first, so the checks below see only the copy that this read
    // made.
    std::filesystem::remove("airports/learned/stock/EDDF0.xml");
    std::vector<ParkPos> read = airportStands();
    bool handmade = false;
    lf_readLearned(path_, ParkAirportFile{}, read, handmade);
    return read;
  };
  // Truncated XML cannot load, so the airport stands stay as they were and the file is copied byte
  // for byte to EDDF0.xml.
  EXPECT_EQ(stands("<root><parkpositions>").size(), 2U);
  EXPECT_EQ(test::readFile("airports/learned/stock/EDDF0.xml"), "<root><parkpositions>");
  EXPECT_NE(logText().find("EDDF.xml found, but could not be loaded, saved as *.0.xml"), std::string::npos);

  stands("<root><parkpositions/></root>");
  EXPECT_TRUE(std::filesystem::exists("airports/learned/stock/EDDF0.xml")) << "a file without header";

  // A handmade file with a duplicated stand id is refused whole, rather than partly used.
  const std::string broken = apfXml(apfParameter("handmade", "true"), "<parkpos id=\"H1\"/><parkpos id=\"H1\"/>");
  EXPECT_EQ(stands(broken).size(), 2U) << "the airport file's stands stay";
  EXPECT_EQ(test::readFile("airports/learned/stock/EDDF0.xml"), broken);
}

// The copy that would keep what the reading left out finds the disk full: the earlier generation keeps its bytes, and
// a save while the disk is still full leaves the file as it is. The first save that finds room keeps the file as its
// generation and saves what was learned in the visit. The next park airport's file is saved as usual.
TEST_F(LearnedFiles, AFileThatCannotBeKeptAsAGenerationIsNotSavedWithoutWhatItsReadingLeftOut) {
  const std::filesystem::path folder = path_.parent_path();
  // A 64 KiB filesystem, so that the filler below leaves no room for the generation copy.
  const test::SmallDisk disk{folder, 64 * 1024};
  if (!disk.available()) {
    GTEST_SKIP() << "mounting a small disk needs root";
  }
  // An earlier generation whose bytes the failed copy must not change.
  writeFile(folder / "EDDF0.xml", "the generation before");
  // Larger than the earlier generation, with a registration in Latin-1, which is not clean UTF-8.
  const std::string learned =
      apfXml(apfParameter("airport_name", "Frankfurt"),
             "<!--" + std::string(8 * 1024, 'x') + "--><parkpos id=\"A2\"><opt reg=\"D-AIB\xE4\" day=\"3\" hh=\"4\"/>" +
                 "<opt reg=\"D-AIBA\" day=\"3\" hh=\"6\"/></parkpos>");
  writeFile(path_, learned);
  // Fills the disk, so copying the 8 KiB learned file to EDDF0.xml fails.
  std::ofstream(folder / "filler", std::ios::binary) << std::string(64 * 1024, 'f');

  parkAirportFile = ParkAirportFile{"Frankfurt", "stock", 364};
  parkPositions = airportStands();
  bool handmade = false;
  // The Latin-1 registration is left out by the reading, so the file now holds more than the
  // stands in memory.
  lf_readLearned(path_, parkAirportFile, parkPositions, handmade);
  EXPECT_EQ(test::readFile(folder / "EDDF0.xml"), "the generation before");
  // An option learned during the visit; learnedUpdates of 1 marks that there is something to save.
  parkPositions[1].options.push_back(test::wednesdayOption(3, HalfHourSet{0b1100000000}, "D-AIQB"));
  learnedUpdates = 1;

  gf_saveLearnedApf();
  // Saving now would drop the Latin-1 option for good, and the generation could not be written, so
  // the file stays unchanged.
  EXPECT_TRUE(test::readFile(path_) == learned) << "the file is not saved without the Latin-1 option";
  EXPECT_THAT(test::filesIn(folder), testing::UnorderedElementsAre("EDDF.xml", "EDDF0.xml", "filler"));
  const std::string log = logText();
  EXPECT_NE(log.find("==> copy airports/learned/stock/EDDF.xml -> airports/learned/stock/EDDF0.xml failed: "),
            std::string::npos);
  EXPECT_NE(log.find("==> learned 'airports/learned/stock/EDDF.xml' is not saved: keeping it as *.0.xml failed, and "
                     "saving it would lose what its reading left out\n"),
            std::string::npos)
      << log;

  // With room on the disk, the next save first copies the unchanged learned file to EDDF0.xml and
  // then writes the new file.
  std::filesystem::remove(folder / "filler");
  gf_saveLearnedApf();
  EXPECT_TRUE(test::readFile(folder / "EDDF0.xml") == learned);
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(path_.c_str()));
  // The Latin-1 option is not among them; it survives only in the generation.
  EXPECT_EQ(saved.select_nodes("//parkpos[@id='A2']/opt").size(), 2U) << "D-AIBA read, D-AIQB learned in the visit";
  EXPECT_TRUE(saved.select_node("//opt[@reg='D-AIBA']"));
  EXPECT_TRUE(saved.select_node("//opt[@reg='D-AIQB']"));

  gf_resetParkAirport();
  // Another airport: the failure held for EDDF must not block saving EDDK.xml.
  currentParkAirport = AirportList[1];
  gf_saveLearnedApf();
  EXPECT_TRUE(std::filesystem::exists(folder / "EDDK.xml"));
}

TEST_F(LearnedFiles, SavingKeepsOnlyWhatTheAirportFileDoesNotHold) {
  parkAirportFile = ParkAirportFile{"Frankfurt", "", 364};
  parkPositions = airportStands();
  // A copy of A1's file option on A2. The airport file does not hold it for A2, so it counts as
  // learned.
  parkPositions[1].options.push_back(fileOption());
  parkPositions[1].options.back().origin = 0;
  parkPositions[1].options.back().id = 1;
  learnedUpdates = 1;
  gf_saveLearnedApf();
  // A successful save clears the update count.
  EXPECT_EQ(learnedUpdates, 0);
  const std::filesystem::path saved = "airports/learned/thirdparty/EDDF.xml";
  ASSERT_TRUE(std::filesystem::exists(saved)) << "an empty publisher saves in the thirdparty folder";
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(saved.c_str()));
  EXPECT_FALSE(document.select_node("//parkpos[@id='A1']")) << "it held only the airport file's option";
  EXPECT_EQ(document.select_nodes("//parkpos[@id='A2']/opt").size(), 1U);
  EXPECT_NE(logText().find(" 'airports/learned/thirdparty/EDDF.xml' saved with 1 update"), std::string::npos);

  std::vector<ParkPos> again = airportStands();
  bool handmade = false;
  lf_readLearned(saved, parkAirportFile, again, handmade);
  EXPECT_EQ(again[1].options.size(), 1U);
  // A1 keeps its option from the airport file, even though the learned file has no entry for A1.
  EXPECT_EQ(again[0].options.size(), 1U);
}

// Every park airport the user leaves saves its learned file. One that cannot be saved (its folder another user's, a
// full disk) names its reason in Log.txt and on the status line once, and again when the reason comes back after a
// save that worked; every visit lost still has its line.
TEST_F(LearnedFiles, AFileThatCannotBeSavedNamesItsReasonOncePerReason) {
  parkAirportFile = ParkAirportFile{"Frankfurt", "stock", 364};
  parkPositions = airportStands();
  const std::string notSaved = "saving 'airports/learned/stock/EDDF.xml' did not succeed";
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // Moves on one character at a time, so overlapping occurrences are counted too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++found;
    }
    return found;
  };
  // Two rounds show that the reason is named again once a save in between has worked.
  for (int round = 0; round < 2; ++round) {
    {
      const test::ReadOnlyFolder readOnly{learnedStockFolder};
      if (!readOnly.available()) {
        GTEST_SKIP() << "no way to make a folder read-only here";
      }
      const std::string withReason = notSaved + " (" + readOnly.reason() + ")";
      const std::size_t logged = logText().size();
      gf_saveLearnedApf();
      // The second failed save must log only the short line without the reason, and no second
      // "==>" line.
      gf_saveLearnedApf();
      const std::string log = logText().substr(logged);
      EXPECT_EQ(count(log, "==> "), 1U) << log;
      EXPECT_EQ(count(log, withReason + "\n"), 1U) << log;
      EXPECT_EQ(count(log, notSaved + "\n"), 1U) << log;
      EXPECT_EQ(gf_statusText(), withReason);
      // Clears the status line so the next round can show the reason again.
      mainWindow.resetDisplayValues();
    }
    // The folder is writable again once readOnly goes out of scope, so this save writes the file.
    gf_saveLearnedApf();
    EXPECT_TRUE(std::filesystem::exists(path_));
  }
}

// The stand search sets aside (id 0) the options of aircraft it finds already present until the next adjustment.
TEST_F(LearnedFiles, OptionsSetAsideByTheStandSearchAreSavedAndReadBack) {
  parkAirportFile = ParkAirportFile{"Frankfurt", "stock", 364};
  parkPositions = airportStands();
  // Id 0 marks options set aside by the stand search. Both must be saved although neither has an
  // id yet.
  parkPositions[1].options = {test::wednesdayOption(0, HalfHourSet{0b1100}, "D-AIBA"),
                              test::wednesdayOption(2, HalfHourSet{0b110000}, "D-AIQB")};
  gf_saveLearnedApf();

  std::vector<ParkPos> again = airportStands();
  bool handmade = false;
  lf_readLearned(path_, parkAirportFile, again, handmade);
  ASSERT_EQ(again[1].options.size(), 2U);
  EXPECT_EQ(again[1].options[0].reg, "D-AIBA");
  // Reading gives the set-aside option a regular id, starting from 1 on a stand without options
  // from the airport file.
  EXPECT_EQ(again[1].options[0].id, 1U);
  EXPECT_EQ(again[1].options[1].reg, "D-AIQB");
}

TEST_F(LearnedFiles, AHandmadeAirportSavesEveryStandWithItsQuality) {
  apfHandmade = true;
  parkAirportFile = ParkAirportFile{"Frankfurt", "stock", 364};
  parkPositions = airportStands();
  gf_saveLearnedApf();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(path_.c_str()));
  EXPECT_STREQ(document.select_node("//parameter[@name='handmade']").node().attribute("value").value(), "true");
  // A handmade file also carries the airport's altitude from parkAirportFile.
  EXPECT_STREQ(document.select_node("//parameter[@name='altitude']").node().attribute("value").value(), "364");
  EXPECT_STREQ(document.select_node("//parameter[@name='Qf_real']").node().attribute("value").value(), "32");
  // Coordinates are written with six decimals.
  EXPECT_STREQ(document.select_node("//parkpos[@id='A2']").node().attribute("latitude").value(), "50.040000");
  EXPECT_EQ(document.select_nodes("//parkpos[@id='A1']/opt").size(), 1U);

  // Options the stand search set aside are saved, so they count in the quality the file states.
  parkPositions[1].options.push_back(test::wednesdayOption(0, HalfHourSet{0b1111}, "D-AIQB"));
  StandOption soft = test::wednesdayOption(0, HalfHourSet{0b1}, "D-AIBA");
  // A set-aside option with real set to 0, so that it counts toward Qf_soft rather than Qf_real.
  soft.real = 0;
  parkPositions[0].options.push_back(soft);
  gf_saveLearnedApf();
  // Reset before reading, so the handmade parameter comes only from the file.
  apfHandmade = false;
  ASSERT_TRUE(document.load_file(path_.c_str()));
  // Left empty: a handmade file supplies every stand itself.
  std::vector<ParkPos> again;
  bool handmade = false;
  lf_readLearned(path_, parkAirportFile, again, handmade);
  ASSERT_EQ(again.size(), 2U);
  const QualityFactors readBack = gf_computeQualityFactors(again);
  // The quality computed from the stands read back matches the Qf values the file states.
  EXPECT_EQ(readBack.Qf_real, 63);
  EXPECT_EQ(document.select_node("//parameter[@name='Qf_real']").node().attribute("value").as_int(), readBack.Qf_real);
  EXPECT_EQ(document.select_node("//parameter[@name='Qf_soft']").node().attribute("value").as_int(), readBack.Qf_soft);
}

}  // namespace
}  // namespace cvl
