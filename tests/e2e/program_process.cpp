/*
 * Starts the program as a child process and ends it. The constructor builds argv and an
 * environment (the parent's, with the given overrides) before forking, so the child only changes
 * folder, optionally user, and execs. waitForExit polls waitpid through waitUntil, and the
 * destructor kills and reaps a child whose end waitForExit did not see.
 */
#include "program_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/other_users_file.h"

extern char** environ;

namespace cvl::test {
namespace {

constexpr auto pollInterval = std::chrono::milliseconds(50);

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text{*entry};
    // A parent variable is dropped when an override has its name, the text before '='; e.g.
    // "PATH=/bin" goes when overrides holds "PATH".
    if (!overrides.contains(text.substr(0, text.find('=')))) {
      entries.push_back(text);
    }
  }
  for (const auto& [name, value] : overrides) {
    entries.push_back(name + "=" + value);
  }
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) {
    pointers.push_back(text.data());
  }
  // execve needs the array ended by a null pointer; the pointers stay valid only while texts is
  // alive and unchanged.
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, before the exec: only calls that are safe after a fork.
bool becomeUser(const SystemUser& user) {
  // Groups are cleared and the gid set before setuid, because after setuid the process may no
  // longer change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment,
                               const std::optional<SystemUser>& user) {
  std::vector<std::string> argvTexts{"./corvalen"};
  argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envTexts = mergedEnvironment(environment);
  // Built before the fork, so the child allocates nothing.
  const auto argv = pointersTo(argvTexts);
  const auto envp = pointersTo(envTexts);
  const std::string folderText = folder.string();

  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error(std::string{"fork failed: "} + std::strerror(errno));
  }
  if (pid_ == 0) {
    // A failed chdir, user change or execve ends the child with status 127.
    if (::chdir(folderText.c_str()) == 0 && (!user || becomeUser(*user))) {
      keepFileRightsGivenUpAcrossExec();
      ::execve("./corvalen", argv.data(), envp.data());
    }
    ::_exit(127);
  }
}

ProgramProcess::~ProgramProcess() {
  if (!ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ProgramProcess::signal(int signalNumber) const {
  ::kill(pid_, signalNumber);
}

std::optional<int> ProgramProcess::waitForExit(std::chrono::seconds limit) {
  int status = 0;
  const bool exited = waitUntil(
      [&] {
        const pid_t result = ::waitpid(pid_, &status, WNOHANG);
        // With WNOHANG waitpid returns 0 while the child runs; only its pid means it was reaped.
        return result == pid_;
      },
      limit);
  if (!exited) {
    return std::nullopt;
  }
  // Set even for a signal death, so the destructor never kills a reaped pid.
  ended_ = true;
  return WIFEXITED(status) ? std::optional<int>{WEXITSTATUS(status)} : std::nullopt;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition runs at least once, even with a zero limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(pollInterval);
  }
  return true;
}

}  // namespace cvl::test
