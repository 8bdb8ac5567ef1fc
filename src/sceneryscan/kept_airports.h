#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sceneryscan/unfinished_walks.h"

// Which package's file an airport keeps when several packages hold it. The simulator shows the airport of the package
// it loads last, the later of the scanned folders and within one the later package name, so the scan keeps that
// package's file whichever decoding ends last, and its scan log says which one was kept. Each scan records which BGL
// file gave each airport its file (sceneryscan/airport_sources_file.h); after a walk that a failure ended early, an
// earlier file is weighed against that record.
namespace cvl {

// Starts a scan of these folders, given in the order the simulator loads them: no airport has a file yet. Reads what
// the last scan recorded. Worker thread.
void lf_beginKeptAirports(const std::vector<std::filesystem::path>& folders);

enum class KeptAirportFile { written, writeFailed, anotherKept };

// Writes the airport's file with `write` unless a package loaded later has given the airport its file in this scan, or
// could not be given it; the file that a package loaded before gave it goes first. Files of airports are written one
// at a time. Any thread.
KeptAirportFile lf_writeKeptAirportFile(const std::string& code, const std::filesystem::path& bglPath,
                                        const std::filesystem::path& file, const std::function<bool()>& write);

// The walk has met this BGL file: the package is not one it failed to reach. Worker thread.
void lf_noteBglFileReached(const std::filesystem::path& bglPath);

// After walks that these failures ended early, whether the earlier scan's file of the airport comes back: when this
// scan could not write the airport's file, or when the BGL file it came from is still there (or cannot be looked at),
// in a folder whose walk ended early, where the walk did not reach it, and no package loaded later gave the airport
// its file in this scan. When it comes back, the
// file this scan gave the airport goes. An earlier file of a scan that left no record comes back when this scan gave
// the airport no file. Worker thread, once every task of the scan has ended.
bool lf_takeEarlierAirportBack(const std::string& code, const std::vector<UnfinishedWalk>& unfinished);

// Records the BGL file of each airport file in the folders now: this scan's, and the earlier ones that came back.
void lf_recordAirportSources();

}  // namespace cvl
