/*
 * Builds the "<scan> scan incomplete" notice for a walk that stopped early and reports it twice:
 * with a short title on the status line, and flagged in the log with its consequence.
 */
#include "sceneryscan/unfinished_walks.h"

#include <fmt/format.h>

#include "app/status_line.h"
#include "foundation/log.h"

namespace cvl {

std::string gf_unfinishedWalkNotice(std::string_view scan, const UnfinishedWalk& walk) {
  return fmt::format("{} scan incomplete in {}: {}", scan, gf_pathShown(walk.folder), walk.failure);
}

void gf_reportUnfinishedWalk(std::string_view scan, const UnfinishedWalk& walk, std::string_view consequence) {
  // Built once so the status line and the log carry the same text.
  const auto incomplete = gf_unfinishedWalkNotice(scan, walk);
  gf_holdStatusNotice(fmt::format("{} scan incomplete", scan), incomplete);
  gf_logFlagged(fmt::format("{}; {}", incomplete, consequence));
}

}  // namespace cvl
