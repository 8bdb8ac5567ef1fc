#include "sceneryscan/airport_sources_file.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "foundation/log.h"
#include "foundation/text_files.h"

namespace cvl {
namespace {

constexpr char entryEnd = '\0';

}  // namespace

AirportSources lf_readAirportSources() {
  std::ifstream file{airportSourcesPath, std::ios::binary};
  AirportSources sources;
  std::string code;
  std::string bglPath;
  while (std::getline(file, code, entryEnd) && std::getline(file, bglPath, entryEnd) && !file.eof()) {
    sources.insert_or_assign(code, std::filesystem::path{bglPath});
  }
  return sources;
}

void lf_writeAirportSources(const AirportSources& sources) {
  std::string bytes;
  for (const auto& [code, bglPath] : sources) {
    bytes += code + entryEnd + bglPath.native() + entryEnd;
  }
  std::error_code ignored;  // a folder that cannot be made leaves a file that cannot be written, which is told
  std::filesystem::create_directories(airportSourcesPath.parent_path(), ignored);
  if (!gf_writeTextFile(bytes, airportSourcesPath, false)) {
    gf_logFlagged(fmt::format("{} could not be written", gf_pathShown(airportSourcesPath)));
  }
}

void lf_removeAirportSources() {
  std::error_code ignored;  // the write that follows says when the folder takes no changes
  std::filesystem::remove(airportSourcesPath, ignored);
}

}  // namespace cvl
