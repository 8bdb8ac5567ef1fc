/*
 * Tests the log module. Opening it moves earlier logs up one generation (Log.txt, Log0.txt,
 * Log00.txt, Log000.txt) and writes a header line. Writing adds one line per call, with the prefix
 * "", "==> " or ten spaces. The tests share the current folder and the log's open or closed state,
 * so each one opens and closes the log itself, either through OpenLog or through gf_openLog and
 * gf_closeLog. As the expected strings show, OpenLog's text() is the whole file and body() is the
 * part after the header.
 */
#include "foundation/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/exit_reasons.h"
#include "foundation/open_log.h"
#include "support/other_users_file.h"
#include "support/temp_folder.h"
#include "support/unwritable_folders.h"

namespace cvl {
namespace {

using test::OpenLog;
using test::readFile;
using test::ScopedCurrentFolder;
using test::TempFolder;
using test::writeFile;
using testing::_;
using testing::ElementsAre;

// Splits text at each '\n' into lines without their line feeds. Trailing text with no line feed is
// dropped and fails the expectation: "a\nb" gives {"a"}, with start 2 against size 3.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line feed";
  return lines;
}

// A start in the current folder that writes one line: the lines of its Log.txt.
std::vector<std::string> linesOfAStart() {
  gf_openLog();
  gf_log("this run");
  gf_closeLog();
  return linesOf(readFile("Log.txt"));
}

TEST(Log, StartsWithTheHeaderLineAlone) {
  const OpenLog log;
  // regex_match must cover the whole text, so any line written after the header fails this test.
  static const std::regex header(
      R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Okt|Nov|Dec) \d\d \d\d:\d\d:\d\d \d{4} )"
      R"(\(utc\) Corvalen version 11\.10\.3 for MSFS 2020/2024\n)");
  const auto text = log.text();
  EXPECT_TRUE(std::regex_match(text, header)) << text;
}

TEST(Log, DropsTextWhileClosed) {
  // Closing first makes the test independent of whatever an earlier test left open; the calls
  // below must neither throw nor reach the file opened afterwards.
  gf_closeLog();
  EXPECT_NO_THROW(gf_log("lost"));
  EXPECT_NO_THROW(gf_logFlagged("lost"));
  EXPECT_NO_THROW(gf_flushLog());
  const OpenLog log;
  EXPECT_EQ(log.body(), "");
}

TEST(Log, WritesTheThreeLineShapesUnchanged) {
  const OpenLog log;
  // Empty text still yields a line holding just its prefix. Embedded line feeds and UTF-8 bytes
  // are written as given.
  gf_log("");
  gf_logFlagged("");
  gf_logIndented("");
  gf_log("plain");
  gf_logFlagged("failed");
  gf_logIndented("detail");
  gf_logAndFlush("two\nlines");
  gf_log("utf-8 äø");
  EXPECT_EQ(log.body(), "\n==> \n          \nplain\n==> failed\n          detail\ntwo\nlines\nutf-8 äø\n");
}

TEST(Log, FlaggedLinesReachTheFileAtOnce) {
  const OpenLog log;
  gf_log("buffered");
  gf_logFlagged("now");
  // The file is read while the log is still open. The substr skips the header, and "buffered" is
  // present too, so a flagged line also pushes out what was buffered before it.
  const auto unflushed = readFile(log.folder() / "Log.txt");
  EXPECT_EQ(unflushed.substr(unflushed.find('\n') + 1), "buffered\n==> now\n");
}

TEST(Log, KeepsThreeOlderGenerations) {
  TempFolder folder;
  const ScopedCurrentFolder current(folder.path());
  writeFile(folder.path() / "Log.txt", "third run\n");
  writeFile(folder.path() / "Log0.txt", "second run\n");
  writeFile(folder.path() / "Log00.txt", "first run\n");
  // Four generations exist, so the oldest one, "forgotten", must be overwritten by the one above
  // it rather than kept.
  writeFile(folder.path() / "Log000.txt", "forgotten\n");
  gf_openLog();
  gf_log("fourth run");
  gf_closeLog();
  EXPECT_EQ(readFile(folder.path() / "Log000.txt"), "first run\n");
  EXPECT_EQ(readFile(folder.path() / "Log00.txt"), "second run\n");
  EXPECT_EQ(readFile(folder.path() / "Log0.txt"), "third run\n");
  const auto lines = linesOf(readFile(folder.path() / "Log.txt"));
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[1], "fourth run");
}

TEST(Log, MakesOnlyTheGenerationsThereIsSomethingFor) {
  TempFolder folder;
  const ScopedCurrentFolder current(folder.path());
  gf_openLog();
  // With no earlier Log.txt, this first start leaves nothing to rotate into Log0.txt.
  gf_closeLog();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log0.txt"));
  gf_openLog();
  gf_closeLog();
  // The second start rotates the first start's log, but Log00.txt stays absent because no Log0.txt
  // existed to move up.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Log0.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log00.txt"));
}

// Renaming needs no room on the disk: the previous start's log becomes Log0.txt where no copy of it fits, and the
// older ones move up as always.
TEST(Log, OnAFullDiskThePreviousStartsLogIsKept) {
  TempFolder folder;
  const auto disk = folder.path() / "disk";
  std::filesystem::create_directory(disk);
  // A 64 KiB disk. The filler written below takes all its room, so the 8 KiB previous log cannot
  // be copied, only renamed.
  const test::SmallDisk small{disk, 64 * 1024};
  if (!small.available()) {
    GTEST_SKIP() << "mounting a small disk needs root";
  }
  const ScopedCurrentFolder current(disk);
  const std::string previousStart = std::string(8 * 1024, 'p') + "\n";
  writeFile("Log.txt", previousStart);
  writeFile("Log0.txt", "second run\n");
  writeFile("Log00.txt", "first run\n");
  writeFile("Log000.txt", "forgotten\n");
  std::ofstream("filler", std::ios::binary) << std::string(64 * 1024, 'f');

  // The first line is the header, whatever its time stamp.
  EXPECT_THAT(linesOfAStart(), ElementsAre(_, "this run"));

  EXPECT_TRUE(readFile("Log0.txt") == previousStart);
  EXPECT_EQ(readFile("Log00.txt"), "second run\n");
  EXPECT_EQ(readFile("Log000.txt"), "first run\n");
}

// Where the previous start's log can be neither copied nor moved to Log0.txt, it is not emptied: this start's lines
// follow it.
TEST(Log, APreviousLogThatCannotBeKeptIsWrittenOnNotEmptied) {
  TempFolder folder;
  const ScopedCurrentFolder current(folder.path());
  writeFile("Log.txt", "previous run\n");
  // A non-empty folder sits at each generation's name, so neither a rename nor a copy can put the
  // previous log there.
  for (const char* generation : {"Log0.txt", "Log00.txt", "Log000.txt"}) {
    std::filesystem::create_directories(std::filesystem::path(generation) / "taken");
  }

  // The previous contents come first, then this start's header, then its line.
  EXPECT_THAT(linesOfAStart(), ElementsAre("previous run", _, "this run"));
}

// A start with sudo leaves a Log.txt of root's that the user may read but not write, or one he may not even read: a
// rename needs only the right to the folder, so it is set aside as Log0.txt, the older ones move up as always, and
// this start writes a Log.txt of its own.
TEST(Log, APreviousLogOfAnotherUserIsSetAsideAndThisStartWritesItsOwn) {
  // Two cases: other users may read the file, or may do nothing with it.
  for (const auto othersMay : {std::filesystem::perms::others_read, std::filesystem::perms::none}) {
    TempFolder folder;
    const ScopedCurrentFolder current(folder.path());
    writeFile("Log.txt", "run with sudo\n");
    writeFile("Log0.txt", "earlier run\n");
    {
      const test::OtherUsersFile rootsLog{"Log.txt", othersMay};
      if (!rootsLog.available()) {
        GTEST_SKIP() << "a file root may not write needs the capabilities to be dropped";
      }
      // The start runs while the file still belongs to the other user.
      EXPECT_THAT(linesOfAStart(), ElementsAre(_, "this run"));
    }

    EXPECT_EQ(readFile("Log0.txt"), "run with sudo\n");
    EXPECT_EQ(readFile("Log00.txt"), "earlier run\n");
  }
}

TEST(Log, OpeningFailsWithTheReasonWhenTheFileCannotBeCreated) {
  TempFolder folder;
  const ScopedCurrentFolder current(folder.path());
  // A folder named Log.txt makes creating the file fail, and the system's reason is put in the
  // message.
  std::filesystem::create_directory(folder.path() / "Log.txt");
  try {
    gf_openLog();
    FAIL() << "opened a folder as the log";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to write file Log.txt (Is a directory)");
  }
  // After the failed open the log is still closed, so text is dropped without throwing.
  EXPECT_NO_THROW(gf_log("dropped"));
}

// Only a program folder the user may not write stops the start, and the message says why.
TEST(Log, AProgramFolderThisUserMayNotWriteStopsTheStartWithItsReason) {
  TempFolder folder;
  const test::ReadOnlyFolder readOnly{folder.path()};
  if (!readOnly.available()) {
    GTEST_SKIP() << "no way to make a folder read-only here";
  }
  const ScopedCurrentFolder current(folder.path());  // inside the read-only mount, where root's folder is one
  try {
    gf_openLog();
    FAIL() << "opened a log in a folder the user may not write";
  } catch (const std::runtime_error& error) {
    // The expected reason comes from the read-only folder itself, since it depends on how the
    // folder was made read-only.
    EXPECT_EQ(error.what(), "Failed to write file Log.txt (" + readOnly.reason() + ")");
  }
}

TEST(Log, StopRequestSilencesOnlyTheUnlessClosingWriter) {
  const OpenLog log;
  gf_logUnlessClosing("running");
  // Either stopRequested or closeRequested silences gf_logUnlessClosing, while gf_log keeps
  // writing. Both flags are reset because they are global and later tests read them.
  stopRequested = true;
  gf_logUnlessClosing("stopping");
  gf_log("still written");
  stopRequested = false;
  closeRequested = true;
  gf_logUnlessClosing("closing");
  closeRequested = false;
  EXPECT_EQ(log.body(), "running\nstill written\n");
}

TEST(Log, LinesOfManyThreadsNeverInterleave) {
  const OpenLog log;
  constexpr int threadCount = 8;
  constexpr int linesPerThread = 400;
  std::set<std::string> expected;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < threadCount; ++thread) {
    // Each thread writes 200 copies of its own letter, cycling through the three line shapes.
    const std::string text = std::string(200, static_cast<char>('a' + thread));
    expected.insert(text);
    expected.insert("==> " + text);
    expected.insert("          " + text);
    threads.emplace_back([text] {
      for (int line = 0; line < linesPerThread; ++line) {
        switch (line % 3) {
          case 0:
            gf_log(text);
            break;
          case 1:
            gf_logFlagged(text);
            break;
          default:
            gf_logIndented(text);
            break;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  const auto lines = linesOf(log.body());
  // The exact count, together with each line matching one whole expected line, shows that no line
  // was split, merged or lost across threads.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(threadCount * linesPerThread));
  for (const auto& line : lines) {
    ASSERT_TRUE(expected.contains(line)) << line;
  }
}

}  // namespace
}  // namespace cvl
