#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Which package's file an airport keeps when several packages hold it. The simulator shows the airport of the package
// it loads last, the later of the scanned folders and within one the later package name, so the scan keeps that
// package's file whichever decoding ends last, and its scan log says which one was kept.
namespace cvl {

// Starts a scan of these folders, given in the order the simulator loads them: no airport has a file yet.
void lf_beginKeptAirports(const std::vector<std::filesystem::path>& folders);

enum class KeptAirportFile { written, writeFailed, anotherKept };

// Writes the airport's file with `write` unless a package loaded later has given the airport its file in this scan;
// the file that a package loaded before gave it goes first. Files of airports are written one at a time. Any thread.
KeptAirportFile lf_writeKeptAirportFile(const std::string& code, const std::filesystem::path& bglPath,
                                        const std::filesystem::path& file, const std::function<bool()>& write);

}  // namespace cvl
