#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "foundation/constants.h"

// output/AirportFileSources.dat: for each airport file of the user's airport folders that the add-on airport scan
// wrote, the BGL file it came from. Each entry is the airport's code and the path's bytes, each ended by a NUL byte,
// so that any name (one with a line break, one that is not UTF-8) comes back as it was.
namespace cvl {

inline const std::filesystem::path airportSourcesPath{outputFolder / "AirportFileSources.dat"};

using AirportSources = std::map<std::string, std::filesystem::path>;

// What the file holds; nothing when it is missing or cannot be read. A cut-off last entry is left out.
AirportSources lf_readAirportSources();

// Replaces the file (through a temporary file beside it); Log.txt says so when that fails.
void lf_writeAirportSources(const AirportSources& sources);

// Removes the file: the folders are about to change, and a kill before the next write leaves no record rather than a
// wrong one.
void lf_removeAirportSources();

}  // namespace cvl
