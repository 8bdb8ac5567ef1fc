/*
 * Turns an aircraft.cfg file into liveries, one for each usable [fltsim.N] section.
 * lf_searchLiveriesinFile reads the lines through lf_readCfgLines, strips value comments, has
 * lf_checkFltsimSections vet the section numbers and asks for the model. lf_procesFltSimSections
 * then cuts the lines into sections with lf_forEachFltsimSection. Each section loses its trailing
 * comment lines and goes to lf_sectionLivery, which gathers the keys in lf_readSectionKeys, fills
 * a missing airline in lf_deriveAirline and builds the livery. Most problems go to report lists
 * instead of stopping the file; exceptions are logged and rethrown.
 */
#include "liveries/aircraft_cfg.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/ac_category.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/text_files.h"
#include "liveries/dont_use_titles.h"
#include "liveries/fltsim_lines.h"
#include "liveries/livery_title_set.h"
#include "liveries/model_derivation.h"
#include "liveries/scan_reports.h"
#include "refdata/dbase_queries.h"
#include "refdata/registration_lookup.h"

namespace cvl {
namespace {

constexpr std::size_t expectedLines = 4096;
constexpr std::size_t expectedSectionLines = 48;
// A header number above this rejects the whole file in lf_checkFltsimSections.
constexpr std::int32_t highestSectionNumber = 10000;
// A '[' among the first characters of a line opens another section, such as [General].
constexpr std::size_t sectionBracketColumns = 6;
// A title ending in this text becomes a generic livery, whatever its icao_airline says.
constexpr std::string_view stubSuffix{"-STUB"};

// What the section reader needs to know of the file and the section.
struct SectionContext {
  std::uint32_t folderPriority;
  const std::string& model;
  const std::filesystem::path& path;
  const std::filesystem::path& folder;
  const std::string& header;
};

// The keys of a section as read so far; empty means not read yet.
struct SectionKeys {
  std::string title;
  std::string airline;
  std::string parkingTypes;
  std::string registration;
};

// Only the first six characters are searched. "  [General]" has its '[' at column 2 and ends the
// section, while "title=[x]" has it at column 6 and does not.
bool lf_opensOtherSection(std::string_view line) {
  return line.substr(0, sectionBracketColumns).find('[') != std::string_view::npos;
}

// A title naming either of these models drops the section as soon as the title is read.
bool lf_isExcludedModelTitle(std::string_view title) {
  return title.find("FenixA320") != std::string_view::npos || title.find("PMDG 737") != std::string_view::npos;
}

void lf_reportContextSection(const SectionContext& context, std::string_view what) {
  lf_reportSection(context.folder, context.header, what);
}

// Takes the section's airline code; false when the section is to be dropped without a report.
bool lf_takeAirline(std::string code, const SectionContext& context, SectionKeys& keys) {
  gf_trimCommaList(code);
  // A fourth letter X or C is cut off, so "RYRX" becomes "RYR" before the check.
  if (code.size() == 4 && (code[3] == 'X' || code[3] == 'C')) {
    code.resize(3);
  }
  keys.airline = code;
  if (lf_isLiveryAirline(code)) {
    return true;
  }
  // "RFO" drops the section without any report; the airline stays set, so no missing-airline line
  // follows. Any other failing code is reported and cleared but keeps the section, so
  // lf_sectionLivery reports it as missing and lf_deriveAirline may fill it.
  if (code == "RFO") {
    return false;
  }
  lf_reportInvalidAirline(code, context.path, context.header);
  keys.airline.clear();
  return true;
}

// Reads the keys of the section line by line; false when the section is dropped.
bool lf_readSectionKeys(const CfgLines& section, const SectionContext& context, SectionKeys& keys) {
  std::string value;
  // Each key is taken only while its field is still empty, and a later line with the same key
  // drops the section. After an invalid icao_airline has been cleared, a second icao_airline line
  // is read afresh rather than counted as a duplicate.
  for (const auto& line : section) {
    if (keys.title.empty() && lf_matchTitleLine(line, value)) {
      keys.title = gf_trim(value);
      if (lf_isExcludedModelTitle(keys.title)) {
        return false;
      }
    } else if (lf_matchTitleLine(line, value)) {
      lf_reportContextSection(context, "has more than one title key");
      return false;
    } else if (keys.airline.empty() && lf_matchIcaoAirline(line, value)) {
      if (!lf_takeAirline(value, context, keys)) {
        return false;
      }
    } else if (!keys.airline.empty() && line.find("icao_airline") != std::string::npos) {
      lf_reportContextSection(context, "has more than one icao_airline key");
      return false;
    } else if (keys.parkingTypes.empty() && lf_matchParkingTypes(line, value)) {
      gf_trimCommaList(value);
      keys.parkingTypes = gf_asciiUpper(value);
    } else if (!keys.parkingTypes.empty() && lf_hasParkingTypesKey(line)) {
      lf_reportContextSection(context, "has more than one atc_parking_types key");
      return false;
    } else if (keys.registration.empty() && lf_matchAtcIdLine(line, value)) {
      // The value is cut at the first ';'. When there is none, find gives npos and min keeps the
      // whole value.
      value.resize(std::min(value.size(), value.find(';')));
      if (!lf_validAtcId(value, keys.registration)) {
        // An invalid atc_id is reported, but the section is kept, without a registration.
        lf_addIncompleteSectionLine(fmt::format("invalid atc_id={} in: {}", value, keys.title));
        keys.registration.clear();
      }
    } else if (!keys.registration.empty() && lf_hasAtcIdKey(line)) {
      lf_addIncompleteSectionLine(
          fmt::format("{}, {}, has more than one atc_id key", gf_pathShown(context.folder), context.header));
      return false;
    }
  }
  return true;
}

// A section without airline: the airline of its registration, else a private owner; a heavy model without either is
// refused. False when the section gives no livery.
bool lf_deriveAirline(const SectionContext& context, SectionKeys& keys) {
  // Worked cases: a registration whose database record has an airline gives that airline. A
  // registration with no such record gives the private airline, or nothing for a heavy model. No
  // registration gives the private airline and whatever gf_findShortRegIn finds in the title, or
  // nothing for a heavy model.
  const bool heavy = gf_aircraftCategory(context.model) == AcCategory::Heavy;
  const auto sectionText = fmt::format("'{}' '{}'", gf_pathShown(context.folder), context.header);
  if (!keys.registration.empty()) {
    if (auto airline = lf_airlineOfRegistration(keys.registration)) {
      keys.airline = std::move(*airline);
      return true;
    }
    if (heavy) {
      lf_addIncompleteSectionLine(sectionText + " has no airline and regcode not in dbase");
      return false;
    }
    keys.airline = privateAirline;
    return true;
  }
  if (heavy) {
    lf_addIncompleteSectionLine(sectionText + " has no airline and no regcode info");
    return false;
  }
  keys.airline = privateAirline;
  keys.registration = gf_findShortRegIn(keys.title).value_or(std::string{});
  return true;
}

LiveryList lf_sectionLivery(const SectionContext& context, const CfgLines& section) {
  SectionKeys keys;
  const bool kept = lf_readSectionKeys(section, context, keys);
  // This check comes before the kept test, so a section dropped for another reason still gets this
  // report when no airline had been read by then.
  if (keys.airline.empty()) {
    lf_addIncompleteSectionLine(fmt::format("{} {} icao_airline is missing, or it has invalid info ",
                                            gf_pathShown(context.path), context.header));
  }
  if (!kept) {
    return {};
  }
  if (keys.title.empty()) {
    lf_reportContextSection(context, "misses title");
    return {};
  }
  if (keys.title.size() >= stubSuffix.size() && keys.title.ends_with(stubSuffix)) {
    keys.airline = genericAirline;
  }
  // Listed titles are dropped without a report, after the stub rule has run.
  if (DontUseTitles.contains(keys.title)) {
    return {};
  }
  // A generic livery carries no registration, also when its airline came from a -STUB title.
  if (keys.airline == genericAirline) {
    keys.registration.clear();
  }
  if (keys.airline.empty() && !lf_deriveAirline(context, keys)) {
    return {};
  }
  // The types were uppercased when read. "CARGO,MIL_CARGO" counts as cargo; "GATE,CARGO" does not.
  const bool cargo =
      keys.parkingTypes.find("CARGO") != std::string::npos && keys.parkingTypes.find("GATE") == std::string::npos;
  auto livery =
      lf_makeLiveryData(context.folderPriority, keys.airline, context.model, !cargo, keys.title, keys.registration);
  // lf_makeLiveryData returns an empty title when the title is taken already, which is reported as
  // such.
  if (livery.title.empty()) {
    lf_reportContextSection(context, fmt::format("title '{}' already exists", keys.title));
    return {};
  }
  return {std::move(livery)};
}

}  // namespace

void lf_forEachFltsimSection(const CfgLines& lines, const std::function<bool(std::string_view)>& endsSection,
                             const std::function<void(CfgLines&&)>& process) {
  CfgLines section;
  section.reserve(expectedSectionLines);
  bool inSection = false;
  // A section is handed on only when a header opened it. It is cleared either way, because a
  // moved-from vector's content is unspecified. Lines before the first header, or after a closing
  // line and before the next header, belong to no section.
  const auto handOver = [&] {
    if (inSection && !section.empty()) {
      process(std::move(section));
    }
    section.clear();
  };
  for (const auto& line : lines) {
    // A header line closes the open section and becomes the first line of the new one, which
    // lf_procesFltSimSection later uses as the header.
    if (!lf_matchFltsimHeader(line).empty()) {
      handOver();
      inSection = true;
      section.push_back(line);
    } else if (endsSection(line)) {
      handOver();
      inSection = false;
    } else if (inSection) {
      section.push_back(line);
    }
  }
  // This hands on the last section when the file ends without another header or closing line.
  handOver();
}

void lf_dropTrailingComments(CfgLines& section) {
  // Only lines at the end are removed; comment lines inside the section stay.
  while (!section.empty() && (section.back().empty() || section.back().starts_with("//"))) {
    section.pop_back();
  }
}

// logNoEncoding lets the caller choose where the no-encoding message goes. noneFound means the
// file could not be opened.
std::optional<CfgLines> lf_readCfgLines(const std::filesystem::path& path, void (*logNoEncoding)(std::string_view)) {
  const auto charset = gf_detectCharset(path);
  if (charset == Charset::noneFound) {
    logNoEncoding(fmt::format("! No text encoding detected for {}", gf_pathShown(path)));
    return std::nullopt;
  }
  CfgLines lines;
  lines.reserve(expectedLines);
  if (!gf_readTextFile(charset, path, lines)) {
    gf_log(fmt::format("! Failed reading {}", gf_pathShown(path)));
    return std::nullopt;
  }
  return lines;
}

void lf_reportSection(const std::filesystem::path& folder, std::string_view header, std::string_view what) {
  lf_addIncompleteSectionLine(fmt::format("{} {} {}", gf_pathShown(folder), header, what));
}

bool lf_isLiveryAirline(std::string_view airline) {
  return airline == genericAirline || gf_isIcaoAirline(airline);
}

std::optional<std::string> lf_airlineOfRegistration(std::string_view registration) {
  auto record = gf_findDbaseRecord(registration);
  if (!record || record->airl.empty()) {
    return std::nullopt;
  }
  return std::move(record->airl);
}

void lf_reportInvalidAirline(std::string_view airline, const std::filesystem::path& path, std::string_view header) {
  InvalidAirlineCodes.add(fmt::format("{:12} in {} ", airline, gf_pathShown(path)) + std::string{header});
}

bool lf_checkFltsimSections(const CfgLines& lines, const std::filesystem::path& path) {
  bool anyHeader = false;
  bool numberTooHigh = false;
  for (const auto& line : lines) {
    const auto number = lf_matchFltsimHeader(line);
    if (number.empty()) {
      continue;
    }
    std::int32_t value = 0;
    // The whole text must parse. "12a" leaves end short of the text and "99999999999" overflows
    // int32; either one ends the check with false at once.
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (failure != std::errc{} || end != number.data() + number.size()) {
      gf_logFlagged(fmt::format("fltsim num {} incorrect", gf_excerpt(line)));
      return false;
    }
    anyHeader = true;
    numberTooHigh = numberTooHigh || value > highestSectionNumber;
  }
  // A file with no header is listed and passed on. No section forms from it later, so it yields no
  // liveries.
  if (!anyHeader) {
    CfgFilesWithoutFltsim.add(gf_pathShown(path));
    return true;
  }
  // One number above the limit rejects the file, but only after every header has been parsed.
  if (numberTooHigh) {
    lf_addInvalidCfgLine(fmt::format("{} contains a [fltsim.x] section with a number < 0 or > {}", gf_pathShown(path),
                                     highestSectionNumber));
    return false;
  }
  return true;
}

LiveryList lf_procesFltSimSections(std::uint32_t folderPriority, const CfgLines& lines, const std::string& model,
                                   const std::filesystem::path& path, const std::filesystem::path& folder) {
  LiveryList liveries;
  lf_forEachFltsimSection(lines, lf_opensOtherSection, [&](CfgLines&& section) {
    liveries.splice(liveries.end(), lf_procesFltSimSection(folderPriority, std::move(section), model, path, folder));
  });
  return liveries;
}

LiveryList lf_procesFltSimSection(std::uint32_t folderPriority, CfgLines section, const std::string& model,
                                  const std::filesystem::path& path, const std::filesystem::path& folder) {
  try {
    lf_dropTrailingComments(section);
    if (section.empty()) {
      return {};
    }
    // The header refers to the section's first line, so the section must not change while the
    // context is in use.
    const SectionContext context{folderPriority, model, path, folder, section.front()};
    return lf_sectionLivery(context, section);
  } catch (const std::exception& failure) {
    gf_log(fmt::format("Exception in lf_procesFltSimSection: {}, file: {}", failure.what(), gf_pathShown(path)));
    throw;
  }
}

LiveryList lf_searchLiveriesinFile(std::uint32_t folderPriority, const std::filesystem::path& path) {
  try {
    std::error_code failure;
    // An error from exists is treated like a missing file: no liveries and no log line.
    if (!std::filesystem::exists(path, failure)) {
      return {};
    }
    auto lines = lf_readCfgLines(path, gf_log);
    if (!lines) {
      return {};
    }
    // Add-on makers note things after values ("icao_airline = RYR ; Ryanair"); no value of this reader holds them.
    std::for_each(lines->begin(), lines->end(), lf_dropValueComment);
    if (!lf_checkFltsimSections(*lines, path)) {
      return {};
    }
    const auto model = lf_getModelOfCfg(path, *lines);
    if (model.empty()) {
      return {};
    }
    // The file's parent folder is passed on for the section reports.
    return lf_procesFltSimSections(folderPriority, *lines, model, path, path.parent_path());
  } catch (const std::exception& failure) {
    gf_log(fmt::format("! Exception in lf_searchLiveriesinFile {}: {}", gf_pathShown(path), failure.what()));
    throw;
  }
}

}  // namespace cvl
