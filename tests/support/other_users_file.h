#pragma once

#include <filesystem>

// A file (or folder) that another user laid out, as users meet it: owned by someone else, with only what the
// permission bits grant everyone else left to this user. Permission bits do not stop root, so while a test runs as
// root its thread gives up, for as long as the file is held, the capabilities that let root read and write any file;
// other threads keep theirs. Where that is not allowed, available() is false and the test skips.
// The file is held open, so its owner and mode are given back wherever it has gone meanwhile: the program under test
// may rename it (set it aside as an older generation, say).
namespace cvl::test {

class OtherUsersFile {
 public:
  // othersMay: what the file's permission bits grant users other than its owner (read, write, execute for a folder).
  OtherUsersFile(const std::filesystem::path& file, std::filesystem::perms othersMay);
  ~OtherUsersFile();
  OtherUsersFile(const OtherUsersFile&) = delete;
  OtherUsersFile& operator=(const OtherUsersFile&) = delete;

  bool available() const { return locked_; }

 private:
  int handle_ = -1;
  unsigned permissions_ = 0;
  unsigned owner_ = 0;
  unsigned group_ = 0;
  bool ownerChanged_ = false;
  bool capabilitiesDropped_ = false;
  bool locked_ = false;
};

// A file the user may not read (a folder: that he may neither list nor search).
class UnreadableFile : public OtherUsersFile {
 public:
  explicit UnreadableFile(const std::filesystem::path& file) : OtherUsersFile(file, std::filesystem::perms::none) {}
};

// For a child process about to start the program, as the last step before the exec: keeps from the program the
// rights to any file that the calling thread had given up for an OtherUsersFile, which the exec of a program as root
// would give back (it takes them from the bounding set). Only calls that are safe after a fork.
void keepFileRightsGivenUpAcrossExec();

}  // namespace cvl::test
