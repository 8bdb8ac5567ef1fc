/*
 * Tests the program's entry point in three areas: reading the production switches from the command
 * line, and the early exits of gf_programMain and lf_appMain. A second running copy returns -1
 * before writing any file. A log file that cannot be opened returns 1 with a message on stderr. A
 * settings folder that cannot be created returns 1 with the failure written to Log.txt.
 */
#include "app/entry_point.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "foundation/log.h"
#include "platform/single_instance.h"
#include "support/temp_folder.h"

namespace cvl::test {
namespace {

namespace fs = std::filesystem;

// The production switches the command line leaves: nothing given, or given with its value.
struct Production {
  bool given;
  bool value;
  friend bool operator==(const Production&, const Production&) = default;
};

// Both globals are reset first, because lf_readCommandLine writes them only when a switch is
// present. Without the reset, the result of an earlier call would leak into a call with no
// switches. argv[0] is the program name, so the switches start at index 1.
Production readSwitches(std::initializer_list<const char*> arguments) {
  productionGiven = false;
  productionValue = false;
  std::vector<const char*> argv{"./corvalen"};
  argv.insert(argv.end(), arguments);
  lf_readCommandLine(static_cast<int>(argv.size()), argv.data());
  return {productionGiven, productionValue};
}

TEST(EntryPointTest, ProductionSwitchesAreReadWithoutCaseAndTheLastOneCounts) {
  // Matching ignores case and accepts both the "--" and "/" prefixes. "--no-production" sets given
  // to true and value to false.
  EXPECT_EQ(readSwitches({}), (Production{false, false}));
  EXPECT_EQ(readSwitches({"--production"}), (Production{true, true}));
  EXPECT_EQ(readSwitches({"/PRODUCTION"}), (Production{true, true}));
  EXPECT_EQ(readSwitches({"--No-Production"}), (Production{true, false}));
  // When switches conflict, the one given last wins, whichever it is.
  EXPECT_EQ(readSwitches({"--production", "--no-production"}), (Production{true, false}));
  EXPECT_EQ(readSwitches({"/no-production", "--production"}), (Production{true, true}));
  // A wrong ending, no prefix, or a single dash is not a switch, so all three leave both flags
  // false.
  EXPECT_EQ(readSwitches({"--productions", "production", "-production"}), (Production{false, false}));
}

// Each case claims the guard in its own runtime folder: the claim lasts as long as the process.
class ProgramMainTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: runtime_ exists before XDG_RUNTIME_DIR points at it,
  // and program_ exists before it becomes the current folder. They are destroyed in reverse order,
  // so the current folder is restored before program_ is removed.
  TempFolder runtime_;
  ScopedEnvironment runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  TempFolder program_;
  ScopedCurrentFolder current_{program_.path()};
};

TEST_F(ProgramMainTest, ASecondCopyEndsAtOnceWithoutWritingAnything) {
  // The test claims the guard itself, with the same name and folder, so gf_programMain finds a
  // first copy already running.
  ASSERT_EQ(platform::claimSingleInstance("Local\\$CRVL$", program_.path()), platform::InstanceClaim::first);
  const char* argv[] = {"./corvalen"};

  EXPECT_EQ(gf_programMain(1, argv), -1);
  // The program folder stays empty: the check runs before the log or any setting is written.
  EXPECT_TRUE(fs::is_empty(program_.path()));
}

TEST_F(ProgramMainTest, ALogThatCannotBeOpenedEndsTheProgramWithAFailureCode) {
  // A folder named Log.txt sits where the log file must be created, so opening the log fails.
  fs::create_directories("Log.txt");  // a folder where the file must go
  const char* argv[] = {"./corvalen"};

  testing::internal::CaptureStderr();
  EXPECT_EQ(gf_programMain(1, argv), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Corvalen: "), std::string::npos);
}

TEST_F(ProgramMainTest, ASettingsFolderThatCannotBeMadeIsASetUpFailure) {
  TempFolder users;
  // The config path is a plain file, so the settings folder below it cannot be created.
  writeFile(users.path() / "config", "a file, not a folder");
  ScopedEnvironment config{"XDG_CONFIG_HOME", (users.path() / "config").string()};
  // lf_appMain is called directly with the log already open, so its failure can be read back from
  // Log.txt after the flush.
  gf_openLog();
  const char* argv[] = {"./corvalen"};

  testing::internal::CaptureStderr();
  EXPECT_EQ(lf_appMain(1, argv), 1);
  // The captured stderr is only read to end the capture; this test checks the log instead.
  testing::internal::GetCapturedStderr();
  gf_flushLog();
  EXPECT_NE(readFile("Log.txt").find("Failed to create directory: "), std::string::npos);
  gf_closeLog();
}

}  // namespace
}  // namespace cvl::test
