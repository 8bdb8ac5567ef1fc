#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace cvl::test {
namespace {

constexpr std::string_view guard = "Local\\$CRVL$";
constexpr uid_t nobody = 65534;

// Where a copy looks for the user's guard: XDG_RUNTIME_DIR, or, without it (as under sudo), TMPDIR.
struct GuardPlace {
  const char* variable;
  std::string folder;
};

// Runs the claim in a child process, as the user given (else as the test's); the child then waits until the pipe
// closes before it ends, so that it holds the guard meanwhile.
struct ClaimingChild {
  pid_t pid = -1;
  int release = -1;
  platform::InstanceClaim claim{};
};

ClaimingChild claimInChild(const std::filesystem::path& programFolder, const GuardPlace& guardPlace,
                           std::optional<uid_t> user = std::nullopt) {
  int result[2];
  int release[2];
  EXPECT_EQ(::pipe(result), 0);
  EXPECT_EQ(::pipe(release), 0);
  ClaimingChild child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(release[1]);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv(guardPlace.variable, guardPlace.folder.c_str(), 1);
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) {
      ::_exit(1);
    }
    const char answer =
        platform::claimSingleInstance(guard, programFolder) == platform::InstanceClaim::first ? 'f' : 'a';
    [[maybe_unused]] auto written = ::write(result[1], &answer, 1);
    char ignored;
    [[maybe_unused]] auto read = ::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  ::close(result[1]);
  ::close(release[0]);
  char answer = 0;
  EXPECT_EQ(::read(result[0], &answer, 1), 1);
  ::close(result[0]);
  child.release = release[1];
  child.claim = answer == 'f' ? platform::InstanceClaim::first : platform::InstanceClaim::alreadyRunning;
  return child;
}

void end(ClaimingChild& child) {
  ::close(child.release);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
}

TEST(SingleInstance, ASecondProcessIsToldAtOnceAndTheGuardGoesWithTheFirst) {
  TempFolder runtime;
  const GuardPlace runtimeDir{"XDG_RUNTIME_DIR", runtime.path().string()};
  TempFolder programFolder;
  TempFolder otherProgramFolder;

  ClaimingChild first = claimInChild(programFolder.path(), runtimeDir);
  EXPECT_EQ(first.claim, platform::InstanceClaim::first);
  ClaimingChild second = claimInChild(otherProgramFolder.path(), runtimeDir);
  EXPECT_EQ(second.claim, platform::InstanceClaim::alreadyRunning);
  end(second);
  end(first);

  ClaimingChild after = claimInChild(otherProgramFolder.path(), runtimeDir);
  EXPECT_EQ(after.claim, platform::InstanceClaim::first);
  end(after);
}

// sudo clears XDG_RUNTIME_DIR, so that a copy started with it looks for the user's guard elsewhere: the program folder
// is held all the same, either way round, also against a user who may read the folder but not write it, and the copy
// of root's leaves nothing behind that holds off the user's next start.
TEST(SingleInstance, TheProgramFolderIsHeldWhoeverStartsIt) {
  TempFolder programFolder;
  TempFolder usersRuntime;
  TempFolder rootsTemporary;
  ClaimingChild usersCopy = claimInChild(programFolder.path(), {"XDG_RUNTIME_DIR", usersRuntime.path().string()});
  ASSERT_EQ(usersCopy.claim, platform::InstanceClaim::first);
  ClaimingChild withSudo = claimInChild(programFolder.path(), {"TMPDIR", rootsTemporary.path().string()});
  EXPECT_EQ(withSudo.claim, platform::InstanceClaim::alreadyRunning);
  end(withSudo);
  end(usersCopy);
  if (::geteuid() != 0) {
    GTEST_SKIP() << "a copy of another user's needs root";
  }

  withSudo = claimInChild(programFolder.path(), {"TMPDIR", rootsTemporary.path().string()});
  ASSERT_EQ(withSudo.claim, platform::InstanceClaim::first);
  usersCopy = claimInChild(programFolder.path(), {"XDG_RUNTIME_DIR", usersRuntime.path().string()}, nobody);
  EXPECT_EQ(usersCopy.claim, platform::InstanceClaim::alreadyRunning);
  end(usersCopy);
  end(withSudo);
  usersCopy = claimInChild(programFolder.path(), {"XDG_RUNTIME_DIR", usersRuntime.path().string()}, nobody);
  EXPECT_EQ(usersCopy.claim, platform::InstanceClaim::first);
  end(usersCopy);
}

TEST(SingleInstance, TheLockFileIsNamedAfterTheGuard) {
  TempFolder runtime;
  {
    ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path().string()};
    EXPECT_EQ(platform::singleInstanceLockFile(guard), runtime.path() / "Local__CRVL_.lock");
  }
  ScopedEnvironment noRuntimeDir{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedEnvironment temporary{"TMPDIR", runtime.path().string()};
  EXPECT_EQ(platform::singleInstanceLockFile(guard), runtime.path() / "Local__CRVL_.lock");
}

}  // namespace
}  // namespace cvl::test
