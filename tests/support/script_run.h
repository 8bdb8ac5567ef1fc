#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cvl::test {

// What a shell command printed (standard output and, with 2>&1 in the command, standard error) and whether it ended
// with status 0.
struct ScriptRun {
  std::string output;
  bool succeeded = false;
};

ScriptRun runShellCommand(const std::string& command);

// A script of the source tree's scripts/ folder, as an absolute path.
std::filesystem::path projectScript(std::string_view name);

}  // namespace cvl::test
