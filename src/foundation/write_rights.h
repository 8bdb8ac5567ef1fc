#pragma once

#include <filesystem>
#include <system_error>

// Whether this user may write a file or a folder, as the system answers when asked to write: whatever the permission
// bits, capabilities, access lists or a read-only mount decide. Asking changes nothing. A start with sudo leaves such
// files and folders, root's, in the user's program folder.
namespace cvl {

// Whether the system refuses this user the writing of the file.
bool gf_mayNotWrite(const std::filesystem::path& file);

// Why the system refuses this user a new file in the folder (another user's folder, a read-only disk, a missing
// folder); none when he may make one there. An empty folder of another user's has no file whose writing would fail,
// so the folder itself is asked.
std::error_code gf_folderWriteRefusal(const std::filesystem::path& folder);

}  // namespace cvl
