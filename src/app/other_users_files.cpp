/*
 * Gathers the program's data folders that belong to another user and refuse this one a new file,
 * together with a Log.txt that was set aside as another user's, and logs them all as one flagged
 * line with a chown command. The line is built afresh on each call and handed to toldFiles, so the
 * same set of findings is not told twice in a row.
 */
#include "app/other_users_files.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "foundation/log.h"
#include "foundation/throttled_log.h"
#include "foundation/write_rights.h"

namespace cvl {
namespace {

// Every run cycle of the process looks again; the user hears of the same files once.
LineOnChange toldFiles;

// False when stat fails, so a missing or unreadable path never counts as another user's. The owner
// is compared with the effective user id, not the real one.
bool lf_isAnotherUsers(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && status.st_uid != ::geteuid();
}

std::vector<std::string> lf_filesOfAnotherUser(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::string> named;
  if (gf_logOfAnotherUserSetAside()) {
    named.emplace_back("Log.txt (set aside as Log0.txt)");
  }
  for (const auto& folder : folders) {
    // Both tests must hold. A folder this user owns but cannot write is left out, and so is
    // another user's folder that still accepts new files.
    if (const auto refusal = gf_folderWriteRefusal(folder); refusal && lf_isAnotherUsers(folder)) {
      named.push_back(fmt::format("{} ({})", gf_pathShown(folder), refusal.message()));
    }
  }
  return named;
}

}  // namespace

void gf_tellFilesOfAnotherUser(const std::vector<std::filesystem::path>& folders) {
  const auto named = lf_filesOfAnotherUser(folders);
  std::error_code unknown;
  const auto programFolder = std::filesystem::current_path(unknown);
  const std::string told =
      named.empty() ? std::string{}
                    : fmt::format(
                          "Files of another user in the program folder, which Corvalen may not write: {}; give "
                          "them to your user with sudo chown -R \"$USER\" \"{}\" (see Manual 5.1)",
                          fmt::join(named, ", "), gf_pathShown(programFolder));
  // toldFiles.changed sees the text before the emptiness test, so an empty result is also handed
  // to it on every call.
  if (toldFiles.changed(told) && !named.empty()) {
    gf_logFlagged(told);
  }
}

}  // namespace cvl
