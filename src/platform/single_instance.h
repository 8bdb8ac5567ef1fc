#pragma once

#include <filesystem>
#include <string_view>

// One running copy of the program per user session and per program folder. The named guard becomes a lock on a file
// named after it in $XDG_RUNTIME_DIR (else the temporary folder), and the program folder is locked itself, whoever
// starts the program there (sudo clears $XDG_RUNTIME_DIR); the locks are held until the process ends, however it
// ends.
namespace cvl::platform {

enum class InstanceClaim {
  first,           // this process holds the guard now
  alreadyRunning,  // another process holds it
};

// Claims the guard and the program folder without waiting. A lock that cannot be had at all (the lock file cannot be
// made, the folder cannot be opened) does not stop the program: it counts as first.
InstanceClaim claimSingleInstance(std::string_view guardName, const std::filesystem::path& programFolder);

// The lock file of a guard: its name with every character other than letters, digits, '.', '-' and '_' made '_'.
std::filesystem::path singleInstanceLockFile(std::string_view guardName);

}  // namespace cvl::platform
