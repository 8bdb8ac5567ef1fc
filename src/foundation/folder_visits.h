#pragma once

#include <filesystem>
#include <set>

// The folders a walk of the user's folders has entered, by their real place: add-on managers link packages into the
// Community folder, and a link may lead back up or to a package the walk reaches by another name as well.
namespace cvl {

class FolderVisits {
 public:
  // Whether the walk enters the folder now: not when it entered the same real folder before under any name, nor when
  // the folder's real place cannot be found (a link that leads nowhere).
  bool enterFirstTime(const std::filesystem::path& folder);

 private:
  std::set<std::filesystem::path> entered_;
};

}  // namespace cvl
