#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/script_run.h"
#include "support/temp_folder.h"

// A demo run with sudo leaves files of root's in the demo's folders, which the user's next demo can neither replace
// nor remove: the demo stops before it starts and says how to give them back.
namespace cvl::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

void giveTo(const fs::path& folder, uid_t user) {
  ASSERT_EQ(::chown(folder.c_str(), user, user), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), user, user), 0);
  }
}

class DemoFolders : public testing::Test {
 protected:
  DemoFolders() {
    fs::create_directories(build_ / "CMakeFiles");
    fs::create_directories(program_ / "airports");
    fs::create_directories(community_ / "user-aitraffic-sample");
    writeFile(community_ / "user-aitraffic-sample" / "aircraft.cfg", "");
  }

  // The folders' check as the user nobody, whose folders they are unless given to another.
  ScriptRun checkAsTheUser() const {
    return runShellCommand("cd / && setpriv --reuid=" + std::to_string(nobody) + " --regid=" + std::to_string(nobody) +
                           " --clear-groups bash '" + projectScript("demo-folders").string() + "' '" + build_.string() +
                           "' '" + program_.string() + "' '" + home_.string() + "' 2>&1");
  }

  TempFolder demo_;
  fs::path build_ = demo_.path() / "build";
  fs::path program_ = demo_.path() / "program";
  fs::path home_ = demo_.path() / "home";
  fs::path community_ = home_ / "packages" / "Community";
};

TEST_F(DemoFolders, FilesOfRootsStopTheDemoWithTheCommandThatGivesThemBack) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "laying out files of another user needs root";
  }
  for (const auto& folder : {build_, program_, home_}) {
    giveTo(folder, nobody);
  }
  EXPECT_EQ(checkAsTheUser().output, "");

  giveTo(community_, 0);  // replaced by a demo run with sudo
  const ScriptRun run = checkAsTheUser();
  EXPECT_FALSE(run.succeeded);
  EXPECT_EQ(run.output, "demo: files of another user (a demo run with sudo leaves root's) are in:\n  " +
                            home_.string() +
                            "\ndemo: the demo can neither replace nor remove them. Give them back to your user, then "
                            "start the demo again:\n  sudo chown -R nobody: " +
                            home_.string() + "\n");
}

}  // namespace
}  // namespace cvl::test
