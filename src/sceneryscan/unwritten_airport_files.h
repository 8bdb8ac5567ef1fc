#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

#include "sceneryscan/unfinished_walks.h"

// The airport files a scan could not write. A scan with one has not finished, whatever it found: an airport whose
// file is missing is no airport the scan did not find, and the earlier scan's file of it is as good as any.
namespace cvl {

// A new scan: none yet.
void lf_forgetUnwrittenAirportFiles();

// One more, with the system's reason. Any thread.
void lf_noteUnwrittenAirportFile(const std::filesystem::path& file, const std::error_code& reason);

// The files noted, one entry per folder and reason in the order first met: "EDFB.xml could not be written (reason)",
// or "EDFB.xml and 3 more airport files could not be written (reason)". They are forgotten.
std::vector<UnfinishedWalk> lf_takeUnwrittenAirportFiles();

}  // namespace cvl
