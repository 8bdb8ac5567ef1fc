#include "sceneryscan/kept_airports.h"

#include <filesystem>

#include "scan_fixture.h"
#include "sceneryscan/airport_sources_file.h"

namespace cvl::test {
namespace {

namespace fs = std::filesystem;

using KeptAirportsTest = SceneryScanTest;

// The simulator shows an airport of two packages as the one it loads last. When the scan cannot write that package's
// file, the earlier scan's file comes back, whichever of the two packages the scan decodes first: the file of the
// package loaded before is not the airport the simulator shows.
TEST_F(KeptAirportsTest, TheFileThePackageLoadedLastCouldNotBeGivenIsTheEarlierOneInEitherOrder) {
  const auto community = folder() / "Community";
  const auto loadedBefore = community / "pkg-a" / "a.bgl";
  const auto loadedLast = community / "pkg-b" / "a.bgl";
  const fs::path file{"airports/my_thirdparty/EDFB.xml"};
  lf_writeAirportSources({{"EDFB", loadedLast}});
  const auto cannotWrite = [] { return false; };
  const auto writes = [] { return true; };

  for (const bool loadedLastFirst : {true, false}) {
    SCOPED_TRACE(loadedLastFirst ? "the package loaded last decoded first" : "the package loaded last decoded last");
    lf_beginKeptAirports({community});
    if (loadedLastFirst) {
      EXPECT_EQ(lf_writeKeptAirportFile("EDFB", loadedLast, file, cannotWrite), KeptAirportFile::writeFailed);
      EXPECT_EQ(lf_writeKeptAirportFile("EDFB", loadedBefore, file, writes), KeptAirportFile::anotherKept);
    } else {
      EXPECT_EQ(lf_writeKeptAirportFile("EDFB", loadedBefore, file, writes), KeptAirportFile::written);
      EXPECT_EQ(lf_writeKeptAirportFile("EDFB", loadedLast, file, cannotWrite), KeptAirportFile::writeFailed);
    }
    EXPECT_TRUE(lf_takeEarlierAirportBack("EDFB", {}));
  }
}

}  // namespace
}  // namespace cvl::test
