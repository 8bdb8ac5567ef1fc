#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "foundation/strings.h"
#include "support/script_run.h"
#include "support/temp_folder.h"

// The manual the program folder holds, docs/Manual.pdf, is set from docs/MANUAL.md. Every code span and every path
// of the source must reach the PDF's text as written: a file name the user is to type or look for that comes out in
// italics without its underscore, broken at a hyphen or left out is worse than none.
namespace cvl::test {
namespace {

// One space for every run of white space; the typographic quotes and ellipsis the PDF sets as the source's plain ones.
std::string plainText(std::string text) {
  for (const auto& [typeset, plain] : std::vector<std::pair<std::string, std::string>>{
           {"\u201c", "\""}, {"\u201d", "\""}, {"\u2018", "'"}, {"\u2019", "'"}, {"\u2026", "..."}}) {
    for (auto at = text.find(typeset); at != std::string::npos; at = text.find(typeset, at + plain.size())) {
      text.replace(at, typeset.size(), plain);
    }
  }
  return std::regex_replace(text, std::regex{"\\s+"}, " ");
}

// The PDF's text without its page numbers ("-2-" on a line of its own).
std::string manualPdfText() {
  const ScriptRun run = runShellCommand(std::string{"pdftotext -enc UTF-8 '"} + CORVALEN_MANUAL_PDF + "' - 2>&1");
  EXPECT_TRUE(run.succeeded) << run.output;
  return plainText(std::regex_replace(run.output, std::regex{"\n\f?-\\d+-\n"}, "\n"));
}

std::vector<std::string> allMatches(const std::string& text, const std::regex& pattern, std::size_t group = 0) {
  std::vector<std::string> matches;
  for (auto match = std::sregex_iterator{text.begin(), text.end(), pattern}; match != std::sregex_iterator{}; ++match) {
    matches.push_back(plainText((*match)[static_cast<int>(group)].str()));
  }
  return matches;
}

const std::regex codeBlock{"```\\n([^`]*)```"};
const std::regex codeSpan{"`([^`]+)`"};

// The code spans and the code blocks.
std::vector<std::string> codePieces(const std::string& source) {
  auto pieces = allMatches(std::regex_replace(source, codeBlock, " "), codeSpan, 1);
  for (const auto& block : allMatches(source, codeBlock, 1)) {
    pieces.push_back(gf_trim(block));
  }
  return pieces;
}

// The paths of the running text (outside code spans): words with a slash or a file name's ending, and placeholders
// in angle brackets.
std::vector<std::string> runningTextPaths(const std::string& source) {
  const std::string runningText = std::regex_replace(std::regex_replace(source, codeBlock, " "), codeSpan, " ");
  auto paths = allMatches(runningText, std::regex{"[^\\s\"'(*]*[\\w.~]/([^\\s\"),;*]*\\w)?|"
                                                  "[\\w.-]+\\.(txt|xml|enc|zip|pdf|json|opt|cfg|jar)\\b"});
  const auto placeholders = allMatches(runningText, std::regex{"<[^<>\n]+>"});
  paths.insert(paths.end(), placeholders.begin(), placeholders.end());
  return paths;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The pieces that the PDF shows less often than the source names them: one set wrongly is missed although the same
// path is shown right elsewhere.
std::vector<std::string> shownTooRarely(const std::vector<std::string>& pieces, const std::string& source,
                                        const std::string& pdf) {
  std::vector<std::string> missing;
  for (const auto& piece : pieces) {
    const auto inSource = occurrences(source, piece);
    if (const auto inPdf = occurrences(pdf, piece); inPdf < inSource) {
      missing.push_back(fmt::format("{} ({} of {})", piece, inPdf, inSource));
    }
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  return missing;
}

TEST(ManualPdf, ShowsEveryCodeSpanAndPathOfItsSource) {
  const std::string source = readFile(CORVALEN_MANUAL_SOURCE);
  const std::string plainSource = plainText(source);
  const std::string pdf = manualPdfText();

  const auto spans = codePieces(source);
  const auto paths = runningTextPaths(source);
  ASSERT_GT(spans.size(), 50U);
  ASSERT_GT(paths.size(), 10U);
  EXPECT_THAT(shownTooRarely(spans, plainSource, pdf), testing::IsEmpty());
  EXPECT_THAT(shownTooRarely(paths, plainSource, pdf), testing::IsEmpty());
}

}  // namespace
}  // namespace cvl::test
