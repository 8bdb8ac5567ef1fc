/*
 * Runs a shell command through popen and collects what it prints and whether it exited with status
 * 0. Also finds the project's scripts from the sample data folder.
 */
#include "support/script_run.h"

#include <array>
#include <cstdio>
#include <memory>

#include "support/sample_data.h"

namespace cvl::test {
namespace {

struct PipeCloser {
  void operator()(std::FILE* pipe) const { ::pclose(pipe); }
};

}  // namespace

ScriptRun runShellCommand(const std::string& command) {
  std::unique_ptr<std::FILE, PipeCloser> pipe{::popen(command.c_str(), "r")};
  ScriptRun run;
  std::array<char, 256> chunk{};
  // If popen failed, the loop is skipped and the run stays unsucceeded. Output longer than 255
  // characters arrives in several chunks.
  while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) {
    run.output += chunk.data();
  }
  // The pipe is released first so the deleter does not close it a second time. pclose gives the
  // wait status, which is 0 only for exit status 0.
  run.succeeded = pipe && ::pclose(pipe.release()) == 0;
  return run;
}

std::filesystem::path projectScript(std::string_view name) {
  // The scripts folder sits two levels above the sample data folder.
  return sampleDataFolder().parent_path().parent_path() / "scripts" / name;
}

}  // namespace cvl::test
