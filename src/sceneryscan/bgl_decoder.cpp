/*
 * Reads a BGL file as little-endian 32-bit words and passes each airport record it finds on to
 * lf_processAirportRecord. After the file header checks out, each section header is read. Airport
 * sections with short subsection headers give the word where their records start, and
 * lf_walkRecords steps through those records by their sizes. An airport record whose ICAO
 * identifier decodes and passes lf_isRealTrafficAirport is processed. Outside MSFS 2020 mode,
 * record 0x113 ends the whole file through lf_finishBglAirport. lf_hasAirportSection is a cheaper
 * test that reads only a few header words straight from disk.
 */
#include "sceneryscan/bgl_decoder.h"

#include <fmt/format.h>

#include <array>
#include <fstream>

#include "app/sim_choice.h"
#include "foundation/log.h"
#include "sceneryscan/bgl_airport_record.h"
#include "sceneryscan/bgl_identifiers.h"
#include "sceneryscan/bgl_words.h"
#include "sceneryscan/non_complying_airports.h"

namespace cvl {
namespace {

// File header: its size (0x38 bytes) in word 1, the section count in word 5; the section headers, five words each,
// follow it from word 14.
constexpr std::size_t headerBytes = 56;
// Five words per section header.
constexpr std::size_t sectionHeaderBytes = 20;
// The 14 header words plus at least one more.
constexpr std::size_t shortestFile = 15;  // words
constexpr std::uint32_t headerSize = 0x38;
constexpr std::size_t headerSizeWord = 1;
constexpr std::size_t sectionCountWord = 5;
constexpr std::size_t firstSectionWord = 14;
constexpr std::size_t sectionHeaderWords = 5;
// Byte 20 is word 5, the section count, read directly from the file in lf_hasAirportSection.
constexpr std::size_t sectionCountByte = 20;

// Section header: type, size flags, subsection count, offset of the first subsection header, total size. The records
// offset is word 2 of a subsection header.
constexpr std::uint32_t airportSectionType = 3;
constexpr std::size_t sizeFlagsWord = 1;
constexpr std::size_t subsectionOffsetWord = 3;
constexpr std::size_t recordsOffsetWord = 2;

// In MSFS 2024 scenery this record ends what the decoder can read of the file.
constexpr std::uint16_t endOfReadableRecordsId = 0x113;

constexpr std::size_t maxRecords = 5000;
constexpr std::size_t identifierWord = 10;

// Only sections with 16-byte subsection headers are read.
bool lf_hasShortSubsectionHeaders(std::uint32_t sizeFlags) {
  // Only bit 0x10000 decides: the expression is 0x40000 when that bit is clear and 0x50000 when it
  // is set. So flags 0 and 0x40000 pass, and 0x50000 fails.
  return ((sizeFlags & 0x10000U) | 0x40000U) == 0x40000U;
}

std::uint32_t lf_littleEndian(const std::array<char, 4>& bytes) {
  std::uint32_t value = 0;
  // Builds the word from the last byte to the first. Example: bytes 38 00 00 00 give 0x38.
  for (std::size_t byte = bytes.size(); byte-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[byte]);
  }
  return value;
}

// Seeks to the byte offset and reads four bytes; nothing when the read fails, for example past the
// end.
std::optional<std::uint32_t> lf_readWordAt(std::ifstream& file, std::uint64_t offset) {
  std::array<char, 4> bytes{};
  file.seekg(static_cast<std::streamoff>(offset));
  if (!file.read(bytes.data(), bytes.size())) {
    return std::nullopt;
  }
  return lf_littleEndian(bytes);
}

// The word where the section's records start; nothing when the section is not read.
std::optional<std::size_t> lf_airportRecordsStart(const BglWords& words, std::size_t sectionHeader) {
  if (words.word(sectionHeader) != airportSectionType ||
      !lf_hasShortSubsectionHeaders(words.word(sectionHeader + sizeFlagsWord))) {
    return std::nullopt;
  }
  // Both offsets are byte offsets, hence the division by 4. Example: a subsection offset of 0x100
  // is word 64, so the records offset is in word 66; if that word holds 0x200, the records start
  // at word 128.
  const std::size_t recordsOffset = words.word(sectionHeader + subsectionOffsetWord) / 4 + recordsOffsetWord;
  if (!words.has(recordsOffset)) {
    return std::nullopt;
  }
  // The start is not checked against the file here; lf_walkRecords tests it with words.has.
  return words.word(recordsOffset) / 4;
}

void lf_processAirport(const BglWords& words, std::size_t record, std::size_t sizeInWords,
                       const std::filesystem::path& bglPath) {
  // A record too short for its own header is no airport.
  if (sizeInWords < bglAirportHeaderWords || !words.has(record + bglAirportHeaderWords - 1)) {
    return;
  }
  // The packed ICAO identifier is in word 10 of the airport header.
  const auto identifier = lf_decodeIcao(words.word(record + identifierWord));
  if (!identifier.valid) {
    return;
  }
  const auto checked = lf_isRealTrafficAirport(identifier.text);
  if (checked.accepted()) {
    // The code passed on is the one lf_isRealTrafficAirport returns, not the decoded text.
    lf_processAirportRecord(record, words, sizeInWords, checked.code, bglPath);
  }
}

// WalkEnd::file stops the loop over the remaining sections in lf_processBglWords.
enum class WalkEnd { section, file };

WalkEnd lf_walkRecords(const BglWords& words, std::size_t position, const std::filesystem::path& bglPath) {
  for (std::size_t walked = 0; words.has(position); ++walked) {
    if (walked == maxRecords) {
      gf_logFlagged("   Error: Maximum loop iterations reached \u2014 possible corrupt BGL or malformed input.");
      return WalkEnd::section;
    }
    const auto id = words.recordId(position);
    // The id is tested before the size, so this record ends the file even when its size cannot be
    // read.
    if (id == endOfReadableRecordsId && !msfs2020Mode) {
      lf_finishBglAirport(bglPath);
      return WalkEnd::file;
    }
    const auto size = words.recordSizeInWords(position);
    if (!size) {
      return WalkEnd::section;
    }
    if (id == bglAirportRecordId) {
      // Only airport records of size 0 are logged; other records of size 0 end the section without
      // a log line.
      if (*size == 0) {
        gf_logFlagged(fmt::format("   Warning: decodeSizeAtBoundary returned {} at o2 = {}", *size, position));
        return WalkEnd::section;
      }
      lf_processAirport(words, position, *size, bglPath);
    }
    if (*size == 0) {
      return WalkEnd::section;
    }
    position += *size;
  }
  return WalkEnd::section;
}

}  // namespace

// Needs at least 57 bytes. The section count must fit the 20-byte headers after the 56-byte file
// header: a 1056-byte file allows at most 50 sections. Only the first word of each section header,
// its type, is read. Unlike lf_processBglWords, this does not check the header size word.
bool lf_hasAirportSection(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  file.seekg(0, std::ios::end);
  const auto end = file.tellg();
  if (end < static_cast<std::streamoff>(headerBytes + 1)) {
    return false;
  }
  const auto fileSize = static_cast<std::uint64_t>(end);
  const auto sections = lf_readWordAt(file, sectionCountByte);
  if (!sections || *sections == 0 || *sections > (fileSize - headerBytes) / sectionHeaderBytes) {
    return false;
  }
  for (std::uint64_t section = 0; section < *sections; ++section) {
    const auto type = lf_readWordAt(file, headerBytes + sectionHeaderBytes * section);
    if (!type) {
      return false;
    }
    if (*type == airportSectionType) {
      return true;
    }
  }
  return false;
}

void lf_processBglWords(const std::vector<std::uint32_t>& fileWords, const std::filesystem::path& bglPath) {
  const BglWords words{fileWords};
  // Word 1 must hold the header size 0x38, or the file is ignored.
  if (words.size() < shortestFile || words.word(headerSizeWord) != headerSize) {
    return;
  }
  const std::size_t sections = words.word(sectionCountWord);
  // Every section header must lie within the file's words before any of them is read.
  if (sections == 0 || firstSectionWord + sectionHeaderWords * sections > words.size()) {
    return;
  }
  for (std::size_t section = 0; section < sections; ++section) {
    const auto start = lf_airportRecordsStart(words, firstSectionWord + sectionHeaderWords * section);
    if (start && lf_walkRecords(words, *start, bglPath) == WalkEnd::file) {
      return;
    }
  }
}

void lf_processBGLfile(const std::filesystem::path& path) {
  try {
    std::vector<std::uint32_t> words;
    {
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        return;
      }
      words = lf_readBglWords(file);
    }
    lf_processBglWords(words, path);
  } catch (const std::exception& failure) {
    gf_logFlagged(fmt::format("Exception in lf_processBGLfile (std::ex): {} \u2014 {}", gf_pathShown(path),
                              gf_escaped(failure.what())));
    throw;
  } catch (...) {
    gf_logFlagged(fmt::format("Exception in lf_processBGLfile: {}", gf_pathShown(path)));
    throw;
  }
}

}  // namespace cvl
