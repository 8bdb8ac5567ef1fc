/*
 * Reads whole text files into lists of UTF-8 lines and writes such lists back. A caller first asks
 * gf_detectCharset, and the Charset it returns picks the conversion in gf_readTextFile.
 * lf_readCharsetLines sends UTF-16 to gf_readBinaryFile, UTF-8 to gf_readFileToString and ANSI to
 * lf_readAnsiLines, and each of these ends in lf_splitLines. gf_readLines skips detection and
 * keeps the bytes as they are. Both writers go through lf_replaceFile, which shares one
 * process-wide counter for its temporary names.
 */
#include "foundation/text_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/status_line.h"
#include "foundation/text_encoding.h"

namespace cvl {
namespace {

constexpr std::string_view lf_utf8Mark = "\xEF\xBB\xBF";

// Only the first four bytes are looked at, in a fixed order: the UTF-8 mark first, then the
// little-endian signs, then the big-endian ones. For "A\0B\0", bytes 1 and 3 are zero, so it is
// unicode. For "\0A\0B", bytes 0 and 2 are zero, so it is unicodeBigEndian. With only two or three
// bytes a single zero is enough: "A\0" counts as little-endian. Fewer than two bytes give no
// answer.
std::optional<Charset> lf_charsetByLeadingBytes(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
  const auto b = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (n >= 3 && bytes.starts_with(lf_utf8Mark)) {
    return Charset::utf8WithBom;
  }
  if (n < 2) {
    return std::nullopt;
  }
  if (b(0) == 0xFF && b(1) == 0xFE) {
    return Charset::unicode;
  }
  if (b(1) == 0 && (n < 4 || b(3) == 0)) {
    return Charset::unicode;
  }
  if (b(0) == 0xFE && b(1) == 0xFF) {
    return Charset::unicodeBigEndian;
  }
  if (b(0) == 0 && (n < 4 || b(2) == 0)) {
    return Charset::unicodeBigEndian;
  }
  return std::nullopt;
}

// For the texts of read failures: a path whose bytes are not UTF-8 is shown byte by byte rather than refused.
std::string lf_pathText(const std::filesystem::path& path) {
  try {
    return gf_pathToUtf8(path);
  } catch (const std::runtime_error&) {
    return gf_ansiToUtf8(path.native());
  }
}

// This relies on the enumerator order. ansi through utf8WithoutBom are 0 to 4, so noneFound (5)
// and any value cast from another number are refused; reordering the enum changes this test.
bool lf_isKnownCharset(Charset charset) {
  return charset >= Charset::ansi && charset <= Charset::utf8WithoutBom;
}

// Add-on makers edit UTF-8 files in Windows-1252 editors and the other way round, so a file may hold both: each line
// that is UTF-8 stays as it is, any other line is converted. Encoded surrogates count as not UTF-8 here, so that every
// line read takes the strict conversions.
void lf_readAnsiLines(std::istream& stream, std::vector<std::string>& lines) {
  // The whole stream is split into lines first and converted afterwards, so each line is checked
  // as one unit.
  std::vector<std::string> ansiLines;
  ansiLines.reserve(2048);
  gf_readFileToString(stream, ansiLines);
  lines.reserve(lines.size() + ansiLines.size());
  for (auto& line : ansiLines) {
    lines.push_back(gf_isUtf8(line, false) ? std::move(line) : gf_ansiToUtf8(line));
  }
}

void lf_readCharsetLines(Charset charset, std::istream& stream, std::vector<std::string>& lines) {
  switch (charset) {
    case Charset::unicode:
    case Charset::unicodeBigEndian:
      gf_readBinaryFile(stream, lines, charset);
      break;
    case Charset::utf8WithBom:
      gf_readFileToString(stream, lines);
      if (!lines.empty() && lines.front().starts_with(lf_utf8Mark)) {
        lines.front().erase(0, lf_utf8Mark.size());
      }
      break;
    case Charset::utf8WithoutBom:
      gf_readFileToString(stream, lines);
      break;
    case Charset::ansi:
      lf_readAnsiLines(stream, lines);
      break;
    case Charset::noneFound:
      break;
  }
}

// The system's reason for a failure of a file stream, which leaves it in errno; an input/output error where it left
// none.
std::error_code lf_streamFailure() {
  return errno != 0 ? std::error_code{errno, std::generic_category()} : std::make_error_code(std::errc::io_error);
}

// Writes through a temporary file beside the target, so that a failed write never leaves a cut-off file behind.
bool lf_replaceFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                    std::error_code& failure) {
  // The counter is atomic and shared by every call, so two threads writing the same target get
  // different temporary names, such as "a.txt.0.tmp" and "a.txt.1.tmp".
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temporary = path;
  temporary += fmt::format(".{}.tmp", counter++);
  std::error_code ignored;
  {
    // errno is cleared so that lf_streamFailure reports what this open or this write left, not a
    // value from an earlier call.
    errno = 0;
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
      failure = lf_streamFailure();
      return false;
    }
    write(file);
    // Closing flushes the buffered text, and only after that does the stream state show whether
    // writing failed.
    file.close();
    if (!file) {
      failure = lf_streamFailure();
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  // The target is touched only here, after the new content was written whole; on failure the old
  // file stays and the temporary one goes.
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

const std::string& gf_charsetName(Charset charset) {
  // The lookup throws for any value outside the six enumerators; gf_readTextFile catches that
  // along with its own unknown-charset error.
  static const std::map<Charset, std::string> names = {
      {Charset::ansi, "ANSI"},
      {Charset::unicode, "Unicode"},
      {Charset::unicodeBigEndian, "Unicode_big_endian"},
      {Charset::utf8WithBom, "UTF8_with_BOM"},
      {Charset::utf8WithoutBom, "UTF8_without_BOM"},
      {Charset::noneFound, "none_found"},
  };
  const auto found = names.find(charset);
  if (found == names.end()) {
    throw std::out_of_range("invalid map<K, T> key");
  }
  return found->second;
}

Charset gf_detectCharset(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return Charset::noneFound;
  }
  // A file of three bytes sets eof and fail on this read, so the loop below reads nothing and
  // bytes already holds the whole file.
  std::string bytes(4, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (file.bad()) {
    return Charset::noneFound;  // opened but not readable, such as a folder
  }
  if (const auto charset = lf_charsetByLeadingBytes(bytes)) {
    return *charset;
  }
  // The whole file: add-on makers write plain ASCII headers above names such as "A\xE9rospatiale".
  std::array<char, 4096> chunk{};
  // The last short chunk fails the read but still has gcount bytes to append, so the loop stops
  // only on a read that returns nothing.
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) {
    return Charset::noneFound;
  }
  return gf_isUtf8(bytes, true) ? Charset::utf8WithoutBom : Charset::ansi;
}

std::vector<std::string>& gf_readLines(TextFile& textFile, std::size_t reserveHint) {
  // Cleared before the open so that a missing file keeps no lines from an earlier read.
  textFile.lines.clear();
  std::ifstream file(textFile.path, std::ios::binary);
  if (!file) {
    return textFile.lines;
  }
  textFile.lines.reserve(reserveHint);
  try {
    gf_readFileToString(file, textFile.lines);
  } catch (const std::exception&) {
    textFile.lines.clear();  // opened but not readable, such as a folder: as quiet as a missing file
  }
  return textFile.lines;
}

bool gf_readTextFile(Charset charset, const std::filesystem::path& path, std::vector<std::string>& lines) {
  lines.clear();
  try {
    // Checked inside the try so that this error reaches the status line the same way a failed
    // conversion does.
    if (!lf_isKnownCharset(charset)) {
      throw std::runtime_error(
          fmt::format("file {} has unknown charset: {}", lf_pathText(path), gf_charsetName(charset)));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      return false;
    }
    lf_readCharsetLines(charset, file, lines);
    return true;
  } catch (const std::exception& failure) {
    lines.clear();
    gf_setStatusLine(fmt::format("Read failed for '{}': {}", lf_pathText(path), failure.what()), true);
    return false;
  }
}

void gf_readFileToString(std::istream& stream, std::vector<std::string>& lines) {
  const std::string content{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (content.empty()) {
    stream.clear();
    stream.seekg(0);
    return;
  }
  lf_splitLines(content, lines);
}

void gf_readBinaryFile(std::istream& stream, std::vector<std::string>& lines, Charset orderWithoutMark) {
  // The size comes from seeking to the end, and clear() drops any flag that seek set before the
  // rewind. One byte or none gives no lines and no error.
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  stream.clear();
  stream.seekg(0);
  if (size < 2) {
    return;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  stream.read(bytes.data(), size);
  bytes.resize(static_cast<std::size_t>(stream.gcount()));

  std::string_view units = bytes;
  bool bigEndian = orderWithoutMark == Charset::unicodeBigEndian;
  // A mark overrides orderWithoutMark and is removed so that it does not become a character.
  if (units.starts_with("\xFF\xFE")) {
    bigEndian = false;
    units.remove_prefix(2);
  } else if (units.starts_with("\xFE\xFF")) {
    bigEndian = true;
    units.remove_prefix(2);
  }
  // The check runs after the mark is removed, so "\xFF\xFE" followed by three bytes is refused.
  if (units.size() % 2 != 0) {
    throw std::runtime_error("UTF-16 text with an odd number of bytes");
  }
  std::u16string wide(units.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto first = static_cast<unsigned char>(units[2 * i]);
    const auto second = static_cast<unsigned char>(units[2 * i + 1]);
    // Each byte pair forms one code unit. Bytes 0x41 0x00 give 0x0041 ('A') little-endian and
    // 0x4100 big-endian.
    wide[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  lf_splitLines(wide_to_utf8(wide), lines);
}

void lf_splitLines(std::string_view text, std::vector<std::string>& lines) {
  if (text.starts_with(lf_utf8Mark)) {
    text.remove_prefix(lf_utf8Mark.size());
  }
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only one carriage return is dropped, so "a\r\r\n" gives "a\r". "a\r\nb\n" gives "a" and "b"
    // with no empty line after it, while "a\n\nb" keeps its empty middle line.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
}

bool gf_writeTextFile(std::string_view text, const std::filesystem::path& path, bool addNewline) {
  std::error_code ignored;
  return gf_writeTextFile(text, path, addNewline, ignored);
}

bool gf_writeTextFile(std::string_view text, const std::filesystem::path& path, bool addNewline,
                      std::error_code& failure) {
  return lf_replaceFile(
      path,
      [&](std::ostream& out) {
        // The stream is binary, so each line feed is written as the single byte it is.
        out << text;
        if (addNewline) {
          out << '\n';
        }
      },
      failure);
}

bool gf_writeLines(const std::vector<std::string>& lines, const std::filesystem::path& path) {
  std::error_code ignored;
  return lf_replaceFile(
      path,
      [&](std::ostream& out) {
        for (const auto& line : lines) {
          // The last line gets a line feed as well. Reading the file back gives the same lines,
          // provided none holds a line feed or ends with a carriage return.
          out << line << '\n';
        }
      },
      ignored);
}

}  // namespace cvl
