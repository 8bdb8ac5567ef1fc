/*
 * Turns the aircraft.cfg files of IVAO model folders into liveries. lf_searchLiveriesinIVAOFile
 * takes the model code from the path, reads and checks the lines, and splits them into sections.
 * For each section lf_ivaoSectionLivery reads its keys, checks its texture folder, title and
 * airline, and has lf_makeLiveryData build the livery. A section that fails a check gives a livery
 * with an empty title, which lf_procesIVAOFltSimSections drops, and most such failures leave a
 * report line.
 */
#include "liveries/mtl_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "foundation/log.h"
#include "foundation/strings.h"
#include "liveries/dont_use_titles.h"
#include "liveries/fltsim_lines.h"
#include "liveries/livery_title_set.h"
#include "liveries/model_derivation.h"
#include "liveries/scan_reports.h"

namespace cvl {
namespace {

// Only the first four characters of the model folder's suffix become the model code; a shorter
// suffix is used whole.
constexpr std::size_t modelCodeLength = 4;
constexpr std::string_view modelFolderPrefix{"IVAO_"};
constexpr std::string_view blanks{" \t\n\v\f\r"};
// Models whose liveries write a W after the model code in their titles.
constexpr std::array<std::string_view, 5> wingletModelFolders{"IVAO_B738WLfa", "IVAO_B739WLfa", "IVAO_A320wCFM",
                                                              "IVAO_A320wIAE", "IVAO_A319fIAEw"};

// ASCII letters, digits and underscore only, so a folder suffix or airline with any other
// character fails lf_isWord.
bool lf_isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool lf_isWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), lf_isWordChar);
}

bool lf_equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && lf_startsWithNoCase(a, b);
}

// The <model> of a path ending in <package>\SimObjects\Airplanes\IVAO_<model>\aircraft.cfg, with a package folder
// IVAO_MTL or ivao_x-csl (in any case) and something before it; either separator counts.
std::optional<std::string_view> lf_ivaoModelFolderCode(std::string_view path) {
  // Example: C:\X\IVAO_MTL\SimObjects\Airplanes\IVAO_B738WLfa\aircraft.cfg gives the tail
  // aircraft.cfg, IVAO_B738WLfa, Airplanes, SimObjects, IVAO_MTL, leaves C:\X in path and returns
  // B738WLfa. A path with fewer than five separators gives nothing.
  std::array<std::string_view, 5> tail;  // the last five path elements, the file name first
  for (auto& element : tail) {
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos) {
      return std::nullopt;
    }
    element = path.substr(separator + 1);
    path = path.substr(0, separator);
  }
  const auto [file, modelFolder, airplanes, simObjects, package] = tail;
  // The path must keep something before the package folder, and a suffix that is empty or holds
  // any non-word character fails.
  const bool matches = !path.empty() && lf_equalsNoCase(file, "aircraft.cfg") &&
                       lf_startsWithNoCase(modelFolder, modelFolderPrefix) &&
                       lf_isWord(modelFolder.substr(modelFolderPrefix.size())) &&
                       lf_equalsNoCase(airplanes, "Airplanes") && lf_equalsNoCase(simObjects, "SimObjects") &&
                       (lf_equalsNoCase(package, "IVAO_MTL") || lf_equalsNoCase(package, "ivao_x-csl"));
  if (!matches) {
    return std::nullopt;
  }
  return modelFolder.substr(modelFolderPrefix.size());
}

bool lf_isWingletModelFolder(const std::filesystem::path& folder) {
  // A case-sensitive substring test on the whole path, so a longer folder name that contains one
  // of these names counts too.
  const auto text = folder.string();
  return std::any_of(wingletModelFolders.begin(), wingletModelFolders.end(),
                     [&](std::string_view name) { return text.find(name) != std::string::npos; });
}

// The airline a title names right after the model code (and the W of a winglet model), blanks allowed between:
// three word characters as written in the title.
std::optional<std::string> lf_airlineFromTitle(std::string_view title, const std::string& model, bool winglets) {
  const auto prefix = winglets ? model + "W" : model;
  if (!lf_startsWithNoCase(title, prefix)) {
    return std::nullopt;
  }
  auto rest = title.substr(prefix.size());
  // Skips leading blanks; when the rest is all blanks, find_first_not_of gives npos and the min
  // clears the whole view.
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(blanks)));
  // Example: model B738 with winglets and the title "B738W  ABC 100" leaves "ABC 100" and gives
  // ABC. A line break anywhere after the three characters gives nothing.
  if (rest.size() < 3 || !lf_isWord(rest.substr(0, 3)) || rest.find_first_of("\n\r", 3) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string{rest.substr(0, 3)};
}

// The keys of an IVAO section as read so far; empty means not read yet.
struct IvaoSectionKeys {
  std::string title;
  std::string parkingTypes;
  std::string registration;
  std::string texture;
};

// Reads the keys of the section line by line; false when the section gives no livery.
bool lf_readIvaoSectionKeys(const CfgLines& section, const std::filesystem::path& folder, IvaoSectionKeys& keys) {
  // Callers pass only non-empty sections, so front() is the header line.
  const auto& header = section.front();
  std::string value;
  for (const auto& line : section) {
    // Each line takes only the first branch that matches, so a title, parking or atc_id line is
    // never read as a texture line.
    if (keys.title.empty() && lf_matchTitleLine(line, value)) {
      keys.title = gf_trim(value);
      // The trimmed title is shorter only when trimming removed something, and only then is it
      // logged.
      if (keys.title.size() < value.size()) {
        gf_log(fmt::format("removed spaces around title '{}' --> '{}'", gf_excerpt(value), gf_excerpt(keys.title)));
      }
    } else if (lf_matchTitleLine(line, value)) {
      lf_reportSection(folder, header, "has more than one title key");
      return false;
    } else if (keys.parkingTypes.empty() && lf_matchParkingTypes(line, value)) {
      gf_trimCommaList(value);
      keys.parkingTypes = gf_asciiUpper(value);
    } else if (!keys.parkingTypes.empty() && lf_hasParkingTypesKey(line)) {
      lf_reportSection(folder, header, "has more than one atc_parking_types key");
      return false;
    } else if (keys.registration.empty() && lf_matchAtcIdLine(line, value)) {
      // A rejected atc_id is logged with the title read so far, empty when atc_id comes first, and
      // whatever lf_validAtcId left in the registration is cleared; the section goes on.
      if (!lf_validAtcId(value, keys.registration)) {
        lf_addIncompleteSectionLine(fmt::format("invalid atc_id={} in {}", value, keys.title));
        keys.registration.clear();
      }
    } else if (!keys.registration.empty() && lf_hasAtcIdKey(line)) {
      lf_addIncompleteSectionLine(fmt::format("{}, {}, has more than one atc_id key", gf_pathShown(folder), header));
      return false;
    } else if (keys.texture.empty()) {
      // The first matching line wins; later texture lines are ignored, not reported.
      lf_matchTextureLine(line, keys.texture);
    }
  }
  return true;
}

// A texture folder whose status cannot be read (a name too long, say) counts as missing: it costs only its section.
bool lf_textureFolderExists(const std::filesystem::path& textureFolder) {
  // is_directory with an error_code gives false instead of throwing.
  std::error_code failure;
  return std::filesystem::is_directory(textureFolder, failure);
}

// The section's airline: named in the title, else the airline of its registration. Nothing (and a report line) when
// it has none or names an unknown one.
std::optional<std::string> lf_sectionAirline(IvaoSectionKeys& keys, const std::string& model,
                                             const std::filesystem::path& path, const std::filesystem::path& folder,
                                             const std::string& header) {
  // The folder decides whether the W of a winglet model must follow the model code in the title.
  if (auto airline = lf_airlineFromTitle(keys.title, model, lf_isWingletModelFolder(folder))) {
    if (!lf_isLiveryAirline(*airline)) {
      lf_reportInvalidAirline(*airline, path, header);
      return std::nullopt;
    }
    // A generic-airline livery keeps no registration.
    if (*airline == genericAirline) {
      keys.registration.clear();
    }
    return airline;
  }
  const auto missing = fmt::format("misses airlinecode in title: {}", keys.title);
  if (keys.registration.empty()) {
    lf_reportSection(folder, header, missing + ", and no regcode");
    return std::nullopt;
  }
  // Used only when the title names no airline; an unknown registration is reported and gives
  // nothing.
  auto airline = lf_airlineOfRegistration(keys.registration);
  if (!airline) {
    lf_reportSection(folder, header, fmt::format("{}, and regcode unknown {}", missing, keys.registration));
  }
  return airline;
}

LiveryData lf_ivaoSectionLivery(std::uint32_t folderPriority, const CfgLines& section, const std::string& model,
                                const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto& header = section.front();
  IvaoSectionKeys keys;
  if (!lf_readIvaoSectionKeys(section, folder, keys)) {
    return {};
  }
  // An empty texture key makes the folder plain "texture.". This check runs before the title
  // check, so a section with a missing texture folder is reported for that alone.
  const auto textureFolder = folder / ("texture." + keys.texture);
  if (!lf_textureFolderExists(textureFolder)) {
    lf_reportSection(textureFolder, header, "does not exist");
    return {};
  }
  if (keys.title.empty()) {
    lf_reportSection(folder, header, "misses title");
    return {};
  }
  // Titles on the do-not-use list are dropped without a report.
  if (DontUseTitles.contains(keys.title)) {
    return {};
  }
  const auto airline = lf_sectionAirline(keys, model, path, folder, header);
  if (!airline) {
    return {};
  }
  // An empty title in the result means the title was already taken; the livery is still returned
  // and the caller drops it.
  auto livery = lf_makeLiveryData(folderPriority, *airline, model, true, keys.title, keys.registration);
  if (livery.title.empty()) {
    lf_reportSection(folder, header, "title already exists: " + keys.title);
  }
  return livery;
}

}  // namespace

std::string lf_modelFromIvaoPath(const std::filesystem::path& path) {
  const auto pathText = path.string();
  const auto code = lf_ivaoModelFolderCode(pathText);
  if (!code) {
    // A path outside the IVAO layout is reported with a blank code.
    lf_reportInvalidModel("  ", path);
    return {};
  }
  // Example: IVAO_B738WLfa gives B738, which lf_resolveModelCode then keeps, fixes or rejects.
  return lf_resolveModelCode(std::string{code->substr(0, modelCodeLength)}, path);
}

LiveryList lf_procesIVAOFltSimSections(std::uint32_t folderPriority, const CfgLines& lines, const std::string& model,
                                       const std::filesystem::path& path, const std::filesystem::path& folder) {
  LiveryList liveries;
  // The splitter gets a predicate that accepts any line containing '['.
  const auto anyBracket = [](std::string_view line) { return line.find('[') != std::string_view::npos; };
  lf_forEachFltsimSection(lines, anyBracket, [&](CfgLines&& section) {
    auto livery = lf_procesIVAOFltSimSection(folderPriority, std::move(section), model, path, folder);
    if (!livery.title.empty()) {
      liveries.push_back(std::move(livery));
    }
  });
  return liveries;
}

LiveryData lf_procesIVAOFltSimSection(std::uint32_t folderPriority, CfgLines section, const std::string& model,
                                      const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Trailing comments go first so the emptiness test sees the section as it will be read, since
  // lf_ivaoSectionLivery takes its header from front().
  lf_dropTrailingComments(section);
  if (section.empty()) {
    return {};
  }
  return lf_ivaoSectionLivery(folderPriority, section, model, path, folder);
}

LiveryList lf_searchLiveriesinIVAOFile(std::uint32_t folderPriority, const std::filesystem::path& path) {
  try {
    const auto model = lf_modelFromIvaoPath(path);
    // An empty model has already been reported, so the file is not read at all.
    if (model.empty()) {
      return {};
    }
    const auto lines = lf_readCfgLines(path, gf_logFlagged);
    // A file that cannot be read, or whose sections fail the check, gives no liveries.
    if (!lines || !lf_checkFltsimSections(*lines, path)) {
      return {};
    }
    // The parent is the model folder, where the texture folders are looked for and the winglet
    // test looks.
    return lf_procesIVAOFltSimSections(folderPriority, *lines, model, path, path.parent_path());
  } catch (const std::exception& failure) {
    // Logs with the file's path, then rethrows so that whoever runs the reader still gets the
    // failure.
    gf_log(fmt::format("! Exception in lf_searchLiveriesinIVAOFile {}: {}", gf_pathShown(path), failure.what()));
    throw;
  } catch (...) {
    gf_log(fmt::format("! Unknown exception in lf_searchLiveriesinIVAOFile {}", gf_pathShown(path)));
    throw;
  }
}

}  // namespace cvl
