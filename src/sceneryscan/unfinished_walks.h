#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A walk of the user's folders that a failure ended before it reached every package (a folder whose status cannot be
// read, too many open files): what the livery scan and the add-on airport scan found is then not the whole
// installation, so neither is called done.
namespace cvl {

// The folder whose walk ended early, and the failure (escaped). The airport scan also reports so a folder that did not
// take the airport files it wrote.
struct UnfinishedWalk {
  std::filesystem::path folder;
  std::string failure;
};

// "<scan> scan incomplete in <folder>: <failure>".
std::string gf_unfinishedWalkNotice(std::string_view scan, const UnfinishedWalk& walk);

// That notice on the status line, held there until the run starts, and on Log.txt followed by what it means for the
// scan's files. Any thread.
void gf_reportUnfinishedWalk(std::string_view scan, const UnfinishedWalk& walk, std::string_view consequence);

}  // namespace cvl
