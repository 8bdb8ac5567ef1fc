#pragma once

#include <filesystem>
#include <vector>

// Files and folders of another user in the program folder, which this user may not write: a start with sudo leaves
// them there, root's (its Log.txt, and the folders it made). The start says so once, with the remedy.
namespace cvl {

// Logs one flagged line naming Log.txt when this start set it aside as another user's, and each of the folders that
// belongs to another user and refuses this one a new file (with the system's reason), followed by the command that
// gives them all to this user. Nothing when there is none, and nothing again while the same ones are found.
void gf_tellFilesOfAnotherUser(const std::vector<std::filesystem::path>& folders);

}  // namespace cvl
