/*
 * Links an add-on airport found in a BGL file to an archive entry by writing a small redirect
 * file. lf_linkAirport runs gf_searchPublisher on the BGL path, then checks the code against the
 * simaddon airport set or the third-party list for the current sim mode. On a match,
 * lf_writeRedirect writes the archive name into mySimAddonFolder or myThirdPartyFolder.
 * lf_writeKeptAirportFile decides whether that write happens, and a failed write is logged and
 * noted.
 */
#include "sceneryscan/airport_linking.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "app/sim_choice.h"
#include "foundation/constants.h"
#include "foundation/log.h"
#include "foundation/text_files.h"
#include "parking/airport_file_lookup.h"
#include "refdata/aircraft_database.h"
#include "sceneryscan/file_status.h"
#include "sceneryscan/kept_airports.h"
#include "sceneryscan/publisher_search.h"
#include "sceneryscan/scan_log.h"
#include "sceneryscan/unwritten_airport_files.h"

namespace cvl {
namespace {

// Held for the whole of lf_linkAirport, so concurrent callers never interleave their publisher
// searches and redirect writes.
std::mutex linkMutex;

constexpr std::size_t icaoLength = 4;

// Only spaces are escaped, for example "Big Pub" becomes "Big%20Pub" in the third-party archive
// path.
std::string lf_escapedBlanks(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c == ' ' ? std::string{"%20"} : std::string(1, c);
  }
  return escaped;
}

// True only for non-empty text that is entirely one int32: "12" is true, while "12a", "" and
// "3000000000" (out of range) are false.
bool lf_isWholeInt32(std::string_view text) {
  std::int32_t number = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, number);
  return !text.empty() && failure == std::errc{} && stop == end;
}

// Writes the airport's redirect file unless a package loaded later holds the airport; whether the airport is settled:
// linked, or given its file by that package.
bool lf_writeRedirect(const std::filesystem::path& folder, const std::string& code, const std::string& archiveName,
                      const std::filesystem::path& bglPath, std::string_view linkedLine) {
  gf_createFolder(folder);
  const auto path = folder / gf_txtPathOf(code);
  std::error_code failure;
  // The writer stores the archive name as the file's content and records any error in failure for
  // the log line below.
  const auto written =
      lf_writeKeptAirportFile(code, bglPath, path, [&] { return gf_writeTextFile(archiveName, path, true, failure); });
  switch (written) {
    case KeptAirportFile::anotherKept:
      // Settled without a scan-log line, and addonScanSucceeded stays untouched.
      return true;
    case KeptAirportFile::writeFailed:
      lf_scanLog(fmt::format("{}Writing {} did not succeed ({})", "===> ", gf_pathShown(path), failure.message()));
      // Noted so that lf_scanAllFolders reports this airport as unfinished and the scan stays due.
      lf_noteUnwrittenAirportFile(path, failure);
      return false;
    case KeptAirportFile::written:
      break;
  }
  lf_scanLog(std::string{linkedLine});
  addonScanSucceeded = true;
  return true;
}

}  // namespace

std::atomic<bool> addonScanSucceeded{false};

std::optional<std::string> lf_existsAsSimaddon(const std::string& code) {
  if (SimAddonAirports.contains(code)) {
    return fmt::format("archive/{}/{}.xml", simaddonPublisher, code);
  }
  lf_scanLog(fmt::format("{} does not exist as simaddon", code));
  return std::nullopt;
}

bool lf_matchArptsEntry(const std::string& publisher, const std::string& code, const std::string& entry) {
  if (!entry.starts_with(code)) {
    return false;
  }
  // For code "EGLL", entry "EGLL12" leaves rest "12". A bare "EGLL" leaves "", which is flagged as
  // invalid but still matches.
  const std::string_view rest = entry.size() > icaoLength ? std::string_view{entry}.substr(icaoLength) : "";
  if (!lf_isWholeInt32(rest)) {
    gf_logFlagged(fmt::format("{} {} {} {}", publisher, code, entry, "invalid number"));
  }
  return true;
}

std::optional<std::string> lf_existsAsThirdparty(const std::string& publisher, const std::string& code) {
  // Several entries may share a publisher; each one is checked until one lists the code.
  const auto& thirdParties = msfs2020Mode ? ThirdParties20 : ThirdParties24;
  for (const auto& thirdParty : thirdParties) {
    if (thirdParty.pub != publisher) {
      continue;
    }
    const bool listed = std::any_of(thirdParty.arpts.begin(), thirdParty.arpts.end(), [&](const std::string& entry) {
      return lf_matchArptsEntry(publisher, code, entry);
    });
    if (listed) {
      return fmt::format("archive/thirdparty/{}/{}.xml", lf_escapedBlanks(publisher), code);
    }
  }
  lf_scanLog(fmt::format("thirdparty {} {} does not exist", publisher, code));
  return std::nullopt;
}

bool lf_linkAirport(ApfData& apf, const std::filesystem::path& bglPath) {
  const std::lock_guard lock{linkMutex};
  // The BGL path and the publisher fields are filled in even when linking then fails.
  apf.BGLpath = gf_pathShown(bglPath);
  auto found = gf_searchPublisher(bglPath);
  apf.publisher = std::move(found.publisher);
  apf.manufacturer = std::move(found.manufacturer);
  apf.creator = std::move(found.creator);
  if (apf.publisher.empty()) {
    return false;
  }
  if (apf.publisher == simaddonPublisher) {
    const auto archiveName = lf_existsAsSimaddon(apf.code);
    return archiveName &&
           lf_writeRedirect(mySimAddonFolder, apf.code, *archiveName, bglPath,
                            fmt::format("{} airport {} linked to {}", simaddonPublisher, apf.code, *archiveName));
  }
  const auto archiveName = lf_existsAsThirdparty(apf.publisher, apf.code);
  return archiveName && lf_writeRedirect(myThirdPartyFolder, apf.code, *archiveName, bglPath,
                                         fmt::format("thirdparty airport {} linked to {}", apf.code, *archiveName));
}

}  // namespace cvl
