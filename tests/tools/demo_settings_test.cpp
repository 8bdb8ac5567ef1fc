#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/other_users_file.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

// The demo lays out its user's settings file before Corvalen starts, and reads from it where the traffic service is to
// connect.
namespace cvl::test {
namespace {

// A settings file of the demo user's that names a port of its own.
class DemoSettings : public testing::Test {
 protected:
  DemoSettings() {
    std::filesystem::create_directories(settings().parent_path());
    writeFile(settings(), ownPort);
  }

  std::filesystem::path settings() const { return home_.path() / "config/Corvalen/parameters.xml"; }
  std::filesystem::path packages() const { return home_.path() / "packages"; }

  // Runs the demo's settings step as the user: root runs it without the rights that let it read any file.
  ScriptRun runDemoSettings() const {
    const std::string asUser = ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
    return runShellCommand(asUser + "bash '" + projectScript("demo-settings").string() + "' '" + settings().string() +
                           "' '" + packages().string() + "' 2>&1");
  }

  static constexpr const char* ownPort =
      R"(<root><parameters><parameter name="PORT_NUMBER" value="10800"/></parameters></root>)";

 private:
  TempFolder home_;
};

// A settings file left by a run as another user, which this one may not read: the demo sets it aside as Corvalen does
// and starts with a new one that names the packages folder, listening on the default port.
TEST_F(DemoSettings, AFileThisUserMayNotReadIsSetAsideAndANewOneIsWritten) {
  ScriptRun run;
  {
    const UnreadableFile keptToHimself{settings()};
    if (!keptToHimself.available()) {
      GTEST_SKIP() << "a file root may not read needs the capabilities to be dropped";
    }
    run = runDemoSettings();
  }
  const auto setAside = settings().parent_path() / "parameters0.xml";
  ASSERT_TRUE(run.succeeded) << run.output;
  EXPECT_EQ(run.output, "10747\n");
  EXPECT_EQ(readFile(setAside), ownPort);
  EXPECT_NE(readFile(settings()).find("value=\"" + packages().string() + "\""), std::string::npos);
}

TEST_F(DemoSettings, AReadableFileIsKeptWithItsPort) {
  const ScriptRun run = runDemoSettings();
  ASSERT_TRUE(run.succeeded) << run.output;
  EXPECT_EQ(run.output, "10800\n");
  EXPECT_EQ(readFile(settings()), ownPort);
  EXPECT_FALSE(std::filesystem::exists(settings().parent_path() / "parameters0.xml"));
}

}  // namespace
}  // namespace cvl::test
