/*
 * Finds the model code of an aircraft.cfg from its lines. The first line with an icao type
 * designator decides it; only when no line has one does a base_container value that names a key of
 * StockModelTypes stand in. Either code then goes through lf_resolveModelCode, which keeps a known
 * type, swaps in a TypeFixes replacement and logs a fix line, or reports the code as invalid and
 * gives an empty string, which means no model.
 */
#include "liveries/model_derivation.h"

#include <fmt/format.h>

#include <algorithm>

#include "foundation/log.h"
#include "foundation/strings.h"
#include "liveries/fltsim_lines.h"
#include "liveries/scan_reports.h"
#include "refdata/aircraft_database.h"

namespace cvl {

// Built once at static initialisation. Lookups are exact, so a base_container value must match a
// key in case and spelling after its first three characters.
const StockModelTable StockModelTypes = lf_initStockModelTypes();

namespace {

// The relative prefix "..\" of a base_container value, which points from the package to the stock aircraft.
constexpr std::size_t relativePrefixLength = 3;

}  // namespace

StockModelTable lf_initStockModelTypes() {
  return {{"Asobo_FlightDesignCT", "FDCT"},
          {"Asobo_Longitude", "C700"},
          {"Asobo_VL3", "VL3"},
          {"Asobo_Savage_Cub", "SAVG"},
          {"Asobo_Savage_ShockUltra", "SAVG"},
          {"Asobo_XCub", "CC19"},
          {"Asobo_Pitts", "PTS2"},
          {"Asobo_SR22", "SR22"},
          {"Asobo_Icon", "A5"},
          {"Asobo_TBM930", "TBM9"},
          {"Asobo_KingAir350", "B350"},
          {"Asobo_E330", "E300"},
          {"Asobo_DV20", "DV20"},
          {"Asobo_DR400", "DR40"},
          {"Asobo_DA62", "DA62"},
          {"Asobo_DA40_TDI", "DA40"},
          {"Asobo_DA40_NG", "DA40"},
          {"Asobo_Cap10C", "CP10"},
          {"Asobo_CJ4", "C25C"},
          {"Asobo_C152", "C152"},
          {"Asobo_C152_Aerobat", "C152"},
          {"Asobo_C172sp_AS1000", "C172"},
          {"Asobo_C172sp_classic", "C172"},
          {"Asobo_Bonanza_G36", "BE36"},
          {"Asobo_Baron_G58", "B58T"},
          {"Asobo_B747_8i", "B748"},
          {"Asobo_B787_10", "B78X"},
          {"Asobo_208B_GRAND_CARAVAN_EX", "C208"},
          {"Asobo_A320_NEO", "A20N"},
          {"FlyByWire_A320_NEO", "A20N"}};
}

std::string lf_matchBaseContainer(std::string_view line) {
  const auto value = lf_matchKeyValue(line, "base_container");
  if (!value || value->size() < relativePrefixLength + 1) {
    return {};
  }
  const auto stock = StockModelTypes.find(value->substr(relativePrefixLength));
  return stock == StockModelTypes.end() ? std::string{} : gf_asciiUpper(stock->second);
}

void lf_reportInvalidModel(std::string_view code, const std::filesystem::path& path) {
  // The code is padded to sixteen columns so that the report lines line up.
  InvalidModelCodes.add(fmt::format("{:16} in {}", code, gf_pathShown(path)));
}

std::string lf_resolveModelCode(const std::string& code, const std::filesystem::path& path) {
  if (KnownTypes.contains(code)) {
    return code;
  }
  // The TypeFixes replacement is returned as stored, with no further check against KnownTypes.
  if (const auto fix = TypeFixes.find(code); fix != TypeFixes.end()) {
    lf_addFixLine(fmt::format("Model fix: {} found in {} changed into {}", code, gf_pathShown(path), fix->second));
    return fix->second;
  }
  lf_reportInvalidModel(code, path);
  return {};
}

std::string lf_getModelOfCfg(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    // Only the first line with a type designator counts, even when its code then resolves to
    // nothing.
    if (auto code = lf_matchTypeDesignator(line); !code.empty()) {
      return lf_resolveModelCode(code, path);
    }
  }
  return lf_modelFixes(path, lines);
}

std::string lf_modelFixes(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    if (auto code = lf_matchBaseContainer(line); !code.empty()) {
      return lf_resolveModelCode(code, path);
    }
  }
  const auto pathText = gf_pathShown(path);
  // Paths containing either of these two names get no missing-line report, yet they still get no
  // model.
  if (pathText.find("pmdg-aircraft-7") == std::string::npos && pathText.find("fnx-aircraft-3") == std::string::npos) {
    lf_addInvalidCfgLine("Line icao_type_designator= is missing in [General] section of " + pathText);
  }
  return {};
}

}  // namespace cvl
