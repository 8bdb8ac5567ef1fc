/*
 * Collects, from any thread under one mutex, the airport files a scan failed to write, grouped by
 * folder and system reason. Noting a file either opens a group, keeping its name, or counts one
 * more into a group already met. Taking the groups turns each into an UnfinishedWalk with a ready
 * sentence and empties the list, so a scan must take them once at its end, and forgetting them at
 * its start keeps an earlier scan's failures out.
 */
#include "sceneryscan/unwritten_airport_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "foundation/log.h"
#include "foundation/utilities.h"

namespace cvl {
namespace {

// One group: the first file noted keeps its shown name, and more counts the files noted after it;
// A.xml, B.xml and C.xml failing alike in one folder give first "A.xml" and more 2.
struct UnwrittenFiles {
  std::filesystem::path folder;
  std::string reason;
  std::string first;
  std::size_t more = 0;
};

std::mutex unwrittenMutex;
std::vector<UnwrittenFiles> unwrittenFiles;

std::string lf_told(const UnwrittenFiles& files) {
  if (files.more == 0) {
    return fmt::format("{} could not be written ({})", files.first, files.reason);
  }
  return fmt::format("{} and {} more airport file{} could not be written ({})", files.first, files.more,
                     gf_pluralSSize(files.more), files.reason);
}

}  // namespace

void lf_forgetUnwrittenAirportFiles() {
  const std::lock_guard lock{unwrittenMutex};
  unwrittenFiles.clear();
}

void lf_noteUnwrittenAirportFile(const std::filesystem::path& file, const std::error_code& reason) {
  const std::lock_guard lock{unwrittenMutex};
  const auto folder = file.parent_path();
  const auto reasonText = reason.message();
  // Both folder and reason text must match: two files in one folder failing for different reasons
  // make two entries.
  const auto same = std::find_if(unwrittenFiles.begin(), unwrittenFiles.end(), [&](const UnwrittenFiles& files) {
    return files.folder == folder && files.reason == reasonText;
  });
  if (same == unwrittenFiles.end()) {
    // A new group starts with more at 0, so its sentence names the single file alone.
    unwrittenFiles.push_back({folder, reasonText, gf_pathShown(file.filename())});
  } else {
    ++same->more;
  }
}

std::vector<UnfinishedWalk> lf_takeUnwrittenAirportFiles() {
  const std::lock_guard lock{unwrittenMutex};
  std::vector<UnfinishedWalk> told;
  for (const auto& files : unwrittenFiles) {
    told.push_back({files.folder, lf_told(files)});
  }
  // Cleared under the same lock as the copy, so a file noted meanwhile lands either in this result
  // or in the next one, never in both or neither.
  unwrittenFiles.clear();
  return told;
}

}  // namespace cvl
