/*
 * Tests the main window's status band: a status message, an error line that takes precedence over
 * it, and per-file notices held behind the message. Each test opens the window through the
 * MainWindowTest fixture, drives the gf_ setters, and then checks one of three outputs. These are
 * the calls painted at (3, 455) as gathered by paintAll and textAt, the Log.txt text from logBody,
 * or standard output captured by gtest. Widths are measured the headless way, so the checks on
 * cutting and counting come down to byte counts against lineRoom. Shared state lives in
 * mainWindow's fields and in stopRequested, and some tests set it from several threads.
 */
#include "app/status_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <ranges>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/painting.h"
#include "foundation/text_encoding.h"
#include "main_window_fixture.h"
#include "platform/ui/painter.h"

namespace cvl::test {
namespace {

using StatusLine = MainWindowTest;

// Without a display each byte is reckoned as wide as the font's widest character.
int headlessWidth(std::string_view text) {
  // Opens a paint on no window only to measure. At the 13 pixels a byte stated further down, "abc"
  // measures 39.
  return ui::beginPaint(ui::noHandle).textWidth(text);
}

// The line starts 3 pixels in from the left edge and keeps as much plain band before the right one.
constexpr int lineRoom = mainWindowWidth - 2 * 3;

TEST_F(StatusLine, AMessageIsLoggedOnlyWhenAskedAndNotEmpty) {
  openMainWindow();
  // The second argument asks for the message to go to Log.txt. The next call does not ask, so only
  // this one is logged.
  gf_setStatusLine("Reading dbase ...", true);
  gf_setStatusLine("Checking versions ...", false);
  EXPECT_EQ(gf_statusText(), "Checking versions ...");

  // An empty text is not logged even when asked. It clears the message: its stamp goes back to 0
  // and no text is painted over the green band.
  gf_setStatusLine("", true);
  EXPECT_EQ(logBody(), "Reading dbase ...\n");
  EXPECT_EQ(mainWindow.statusSetAt, 0U);
  const auto calls = paintAll();
  EXPECT_EQ(fillOf(calls, rcStatusLine), green);
  EXPECT_FALSE(textAt(calls, 3, 455));
}

// A standing error wins over the status message. Setting a status is neither stored nor logged,
// even with logging asked.
TEST_F(StatusLine, WhileAnErrorStandsStatusMessagesAreDroppedWithoutATrace) {
  openMainWindow();
  gf_setStatusLine("Reading dbase ...", false);
  gf_setErrorLine("SimConnect failed");
  gf_setStatusLine("Checking versions ...", true);
  // Clearing the status does not touch the error line, and the band stays red with the error
  // painted.
  gf_clearStatusLine();

  EXPECT_EQ(gf_errorText(), "SimConnect failed");
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_EQ(logBody(), "Error SimConnect failed\n");
  const auto calls = paintAll();
  EXPECT_EQ(fillOf(calls, rcStatusLine), red);
  EXPECT_EQ(textAt(calls, 3, 455)->text, "SimConnect failed");
}

TEST_F(StatusLine, EmptyingTheErrorTextThenClearingEndsTheErrorState) {
  openMainWindow();
  gf_setErrorLine("SimConnect failed");
  {
    // The fields are shared with setters that may run on other threads, so the test edits them
    // under the window's mutex.
    const std::lock_guard lock{mainWindow.mutex};
    mainWindow.errorText.clear();
  }
  // With the error text empty, this clear ends the error state, so the next status is accepted and
  // the band turns green.
  gf_clearStatusLine();
  gf_setStatusLine("Restarting after 3 seconds", false);

  const auto calls = paintAll();
  EXPECT_EQ(fillOf(calls, rcStatusLine), green);
  EXPECT_EQ(textAt(calls, 3, 455)->text, "Restarting after 3 seconds");
}

TEST_F(StatusLine, AMessageStandsForTwentyFiveBeatsAndAReplacementStartsAgain) {
  openMainWindow();
  gf_setStatusLine("first", false);
  // The stamp is 1 here although no beat has been counted, since 0 stands for no message.
  EXPECT_EQ(mainWindow.statusSetAt, 1U) << "set before the first beat";
  for (int beat = 1; beat <= 24; ++beat) {
    gf_countStatusSecond();
  }
  EXPECT_EQ(gf_statusText(), "first");
  gf_countStatusSecond();
  EXPECT_EQ(mainWindow.statusSeconds, 25U);
  EXPECT_EQ(gf_statusText(), "first");
  gf_countStatusSecond();
  // Set with stamp 1, the message is gone once the counter reaches 1 + 25 = 26.
  EXPECT_EQ(gf_statusText(), "") << "cleared when the counter reaches 26";

  gf_setStatusLine("second", false);
  for (int beat = 0; beat < 3; ++beat) {
    gf_countStatusSecond();
  }
  // A replacement restarts the span: "third" stands 24 beats after it is set and goes on the 25th.
  // The 3 beats that "second" had used do not carry over.
  gf_setStatusLine("third", false);
  for (int beat = 0; beat < 24; ++beat) {
    gf_countStatusSecond();
  }
  EXPECT_EQ(gf_statusText(), "third");
  gf_countStatusSecond();
  EXPECT_EQ(gf_statusText(), "");

  gf_setErrorLine("lost");
  for (int beat = 0; beat < 100; ++beat) {
    gf_countStatusSecond();
  }
  EXPECT_EQ(gf_errorText(), "lost") << "the error line never times out";
}

TEST_F(StatusLine, HeldNoticesStandAfterTheMessageOneForEachFileUntilReleased) {
  openMainWindow();
  gf_setStatusLine("Reading dbase ...", true);
  // Notices are keyed by file. The call returns true for a new file or a changed text.
  EXPECT_TRUE(gf_holdStatusNotice("input/AIG-regcodes.enc", "aig update failed"));
  EXPECT_TRUE(gf_holdStatusNotice("input/dbase.enc", "dbase update failed"));
  // The same file with the same text returns false and adds nothing.
  EXPECT_FALSE(gf_holdStatusNotice("input/AIG-regcodes.enc", "aig update failed"));
  EXPECT_EQ(gf_statusText(), "Reading dbase ... | aig update failed | dbase update failed");
  gf_setStatusLine("Scanning for liveries ...", true);
  // A new text for a file already held replaces its notice in place, so the aig notice keeps its
  // first position.
  EXPECT_TRUE(gf_holdStatusNotice("input/AIG-regcodes.enc", "input/AIG-regcodes.enc is damaged"));
  EXPECT_EQ(gf_statusText(), "Scanning for liveries ... | input/AIG-regcodes.enc is damaged | dbase update failed");
  // Clearing the message leaves the held notices standing on their own.
  gf_clearStatusLine();
  EXPECT_EQ(gf_statusText(), "input/AIG-regcodes.enc is damaged | dbase update failed");
  EXPECT_EQ(logBody(), "Reading dbase ...\nScanning for liveries ...\n") << "the holder logs its notices itself";

  // Releasing does not drop the notices at once: they are still painted, and the next status set
  // replaces them.
  gf_releaseStatusNotices();
  const auto calls = paintAll();
  EXPECT_EQ(textAt(calls, 3, 455)->text, "input/AIG-regcodes.enc is damaged | dbase update failed");
  gf_setStatusLine("Waiting for MSFS 2020 ...", false);
  EXPECT_EQ(gf_statusText(), "Waiting for MSFS 2020 ...");
}

// Without a display every byte is reckoned as wide as the font's widest character, 13 pixels: a line holds 67 bytes
// between its margins.
TEST_F(StatusLine, NoticesThatWouldRunPastTheRightEdgeAreCountedForLogTxt) {
  // Here "Reading ... | airports failed | aig failed | dbase failed" is 57 bytes and fits whole.
  // Counting the third would cost " | and 1 more failure, see Log.txt", 34 bytes after the 42
  // before it, which makes 76.
  openMainWindow();
  gf_setStatusLine("Reading ...", true);
  gf_holdStatusNotice("input/airports.enc", "airports failed");
  gf_holdStatusNotice("input/AIG-regcodes.enc", "aig failed");
  gf_holdStatusNotice("input/dbase.enc", "dbase failed");
  const auto shown = [this] { return textAt(paintAll(), 3, 455)->text; };
  EXPECT_EQ(shown(), "Reading ... | airports failed | aig failed | dbase failed")
      << "all of them fit, though two of them and the count of the third would not";

  gf_holdStatusNotice("input/dbase.enc", "dbase update to 2.0.0 failed");
  // The longer dbase notice makes 73 bytes. Keeping airports and counting the other two gives 29 +
  // 35 = 64 bytes.
  EXPECT_EQ(shown(), "Reading ... | airports failed | and 2 more failures, see Log.txt");
  gf_setStatusLine("Reading dbase ...", true);
  // A 17-byte message plus airports and the count of two would make 70 bytes, so all three are
  // counted in 43.
  EXPECT_EQ(shown(), "Reading dbase ... | 3 failures, see Log.txt");
  gf_setStatusLine(std::string(60, 'm'), false);
  // The count " | 3 failures, see Log.txt" takes 26 bytes, leaving 41 for the message: 38 'm' and
  // "...".
  EXPECT_EQ(shown(), std::string(38, 'm') + "... | 3 failures, see Log.txt")
      << "a message that leaves no room for the count gives way at its end";
  EXPECT_EQ(gf_statusText(), std::string(60, 'm') + " | airports failed | aig failed | dbase update to 2.0.0 failed");
}

// The parts of a painted line: the message (when there is one), then the held notices and the count, if any.
struct LineParts {
  // Empty when the line was parsed as having no message.
  std::string message;
  std::vector<std::string> notices;
  // The number read from the count piece, or 0 when the line has none.
  std::size_t counted = 0;
  // True only when the count is the last piece. Any notice after it sets this back to false.
  bool countLast = false;
};

// Splits on " | ". For example, "Reading dbase ... | 3 failures, see Log.txt" with a message gives
// that message, counted 3, countLast true and no notices.
LineParts partsOf(std::string_view line, bool withMessage) {
  // Group 1 matches the "and N more" form, shown after some notices. Group 2 matches the bare
  // count, shown when no notice fits.
  static const std::regex countText{R"((?:and (\d+) more|(\d+)) failures?, see Log\.txt)"};
  LineParts parts;
  std::size_t index = 0;
  for (const auto piece : std::views::split(line, std::string_view{" | "})) {
    const std::string text{piece.begin(), piece.end()};
    std::smatch count;
    // The increment runs for every piece, so only the first piece can be taken as the message.
    if (index++ == 0 && withMessage) {
      parts.message = text;
    } else if (std::regex_match(text, count, countText)) {
      parts.counted = std::stoul(count[1].matched ? count[1].str() : count[2].str());
      parts.countLast = true;
    } else {
      parts.notices.push_back(text);
      parts.countLast = false;
    }
  }
  return parts;
}

TEST_F(StatusLine, TheWholeLineCountIncludedStaysInsideTheWindowForShortAndLongMessages) {
  openMainWindow();
  const std::vector<std::pair<std::string, std::string>> failures{{"input/airports.enc", "airports update failed"},
                                                                  {"input/AIG-regcodes.enc", "aig update failed"},
                                                                  {"input/dbase.enc", "dbase update failed"}};
  const auto shown = [this] {
    const auto painted = textAt(paintAll(), 3, 455);
    return painted ? painted->text : std::string{"(nothing painted)"};
  };
  // Captures what is mirrored to standard output so that it stays quiet. It is printed only if the
  // test fails.
  testing::internal::CaptureStdout();  // where each line is mirrored without a visible window
  for (const bool held : {false, true}) {
    if (held) {
      for (const auto& [file, failure] : failures) {
        gf_holdStatusNotice(file, failure);
      }
      gf_setStatusLine("Waiting for RealTraffic ...", true);
      // Here 27 bytes of message plus the first notice and the count of two would make 87 bytes,
      // so all three are counted.
      EXPECT_EQ(shown(), "Waiting for RealTraffic ... | 3 failures, see Log.txt");
    }
    // The count is 26 bytes, or 338 pixels, so with notices held a message fits whole up to 41
    // bytes: 41 "w" or 13 "€".
    const int countWidth = held ? headlessWidth(" | 3 failures, see Log.txt") : 0;

    // A character beyond ASCII is reckoned by its bytes. An empty message with nothing held paints no line at all.
    for (const std::string_view character : {"w", "\u20ac"}) {
      // With notices held, an empty message still paints the count. Without them it paints nothing
      // and shown would give "(nothing painted)", so the sweep starts at 1.
      for (std::size_t characters = held ? 0 : 1; characters <= 160; ++characters) {
        std::string message;
        for (std::size_t count = 0; count < characters; ++count) {
          message += character;
        }
        SCOPED_TRACE(testing::Message() << characters << " times " << character << (held ? ", notices held" : ""));
        gf_setStatusLine(message, false);
        const std::string line = shown();
        EXPECT_LE(headlessWidth(line), lineRoom) << line;
        // A "€" takes 3 bytes, so a cut at a byte instead of a character would fail this check.
        EXPECT_TRUE(gf_isUtf8(line, false));
        const LineParts parts = partsOf(line, !message.empty());
        if (headlessWidth(message) + countWidth <= lineRoom) {
          EXPECT_EQ(parts.message, message) << "a message that leaves room for the count is shown whole";
        } else {
          EXPECT_TRUE(parts.message.ends_with("...") &&
                      message.starts_with(parts.message.substr(0, parts.message.size() - 3)))
              << "as much of the message's start as leaves room for the count comes first: " << line;
          // The cut keeps as much as fits: one more character, 13 pixels for "w" or 39 for "€",
          // would run past the room.
          EXPECT_GT(headlessWidth(line) + headlessWidth(character), lineRoom)
              << "the cut gives up no character that fits: " << line;
        }
        // The count ends the line exactly when some held notice is not shown, and no count appears
        // when nothing is held.
        EXPECT_EQ(parts.countLast, parts.notices.size() < (held ? failures.size() : 0U)) << line;
        // Every held notice is either shown or counted, never both and never lost.
        EXPECT_EQ(parts.notices.size() + parts.counted, held ? failures.size() : 0U) << line;
        for (std::size_t notice = 0; notice < parts.notices.size(); ++notice) {
          // Shown notices keep the order in which their files were first held.
          EXPECT_EQ(parts.notices[notice], failures[notice].second);
        }
      }
    }
  }
  const std::string mirrored = testing::internal::GetCapturedStdout();
  if (HasFailure()) {
    std::cout << mirrored;  // the failures among them
  }
}

// Either line fits the window: a long text is cut at its end, and Log.txt and the terminal have it whole. An error set
// from another thread reaches the band the same way, and one that differs from the last only past the cut is still a
// new error to the terminal.
TEST_F(StatusLine, ALongLineIsCutAtTheWindowsEdgeWhileLogTxtAndTheTerminalHaveItWhole) {
  openMainWindow();
  const auto painted = [this] { return textAt(paintAll(), 3, 455)->text; };
  const std::string status = "callsign '" + std::string(300, 'x') + "' is not valid";
  testing::internal::CaptureStdout();
  gf_setStatusLine(status, true);
  // Standard output gets the whole text, 325 bytes.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), status + "\n");
  // 68 bytes would not fit, so 64 bytes and "..." make the 67 that do.
  EXPECT_EQ(painted(), status.substr(0, 64) + "...") << "with no held notice behind it too";

  std::string euros;
  for (int euro = 0; euro < 20; ++euro) {
    euros += "\u20ac";
  }
  const std::string sharedStart =
      "cannot copy: Permission denied [airports/" + euros + ".xml] [airports/my_thirdparty.unfinished/" + euros;
  const std::string error = sharedStart + ".xml]";
  const std::string nextError = sharedStart + ".bgl]";
  testing::internal::CaptureStdout();
  // The error is set from another thread and joined before painting, so the band must show it like
  // one set on the test thread.
  std::thread{[&error] { gf_setErrorLine(error); }}.join();
  const std::string shownError = painted();
  gf_setErrorLine(nextError);
  gf_setErrorLine(nextError);
  const std::string mirrored = testing::internal::GetCapturedStdout();

  EXPECT_LE(headlessWidth(shownError), lineRoom) << shownError;
  EXPECT_TRUE(shownError.ends_with("...")) << shownError;
  EXPECT_TRUE(error.starts_with(shownError.substr(0, shownError.size() - 3))) << shownError;
  EXPECT_GT(headlessWidth(shownError) + headlessWidth("\u20ac"), lineRoom)
      << "as much of the error as the window shows, never half a character";
  EXPECT_TRUE(gf_isUtf8(shownError, false));
  // Both errors share their start past the cut, so their painted lines are equal although the
  // texts differ.
  EXPECT_EQ(painted(), shownError) << "the errors differ only past the cut";
  EXPECT_EQ(gf_errorText(), nextError);
  // The terminal gets each error that differs from the last. The repeated nextError is written
  // only once.
  EXPECT_EQ(mirrored, "Error " + error + "\nError " + nextError + "\n") << "each new error once";
  // Log.txt, unlike the terminal, records every error set, including the repeat.
  EXPECT_EQ(logBody(), status + "\nError " + error + "\nError " + nextError + "\nError " + nextError + "\n");

  gf_setErrorLine("SimConnect failed");
  EXPECT_EQ(painted(), "SimConnect failed");
}

// Both lines are one line of the window: a line break or another control character in a text is painted as a blank,
// never as a glyph of its own.
TEST_F(StatusLine, NoControlCharacterReachesThePaintedLine) {
  openMainWindow();
  const auto painted = [this] { return textAt(paintAll(), 3, 455)->text; };
  gf_setStatusLine("Parking adjustments: 0 to be removed, 1 to be added\n", false);
  // The trailing line break becomes one blank, which is why the separator later follows two
  // blanks.
  EXPECT_EQ(painted(), "Parking adjustments: 0 to be removed, 1 to be added ");
  gf_holdStatusNotice("airports/my_thirdparty", "a\tb\r\n c");
  // Each of tab, carriage return and line feed becomes one blank: "a\tb\r\n c" paints as "a b
  // c".
  EXPECT_EQ(painted(), "Parking adjustments: 0 to be removed, 1 to be added  | a b   c");
  mainWindow.resetDisplayValues();
  gf_setErrorLine("line one\nline two\x1b[31m\u0085\u2028end");
  // One blank stands for each character, not each byte: ESC, the 2-byte U+0085 and the 3-byte
  // U+2028 each give a single blank.
  EXPECT_EQ(painted(), "line one line two [31m  end");
}

// Log.txt and the terminal have a status or error text whole, its control characters and stray bytes escaped as in
// Log.txt's other outside texts: a typed or received text can neither begin a line of its own nor drive the terminal.
TEST_F(StatusLine, LogTxtAndTheTerminalShowControlCharactersEscaped) {
  openMainWindow();
  testing::internal::CaptureStdout();
  gf_setStatusLine("callsign 'AB\nCD\x1b[31m\xff' is not valid", true);
  gf_holdStatusNotice("airports/my_thirdparty", "airports/my\tthirdparty left as it was");
  gf_setErrorLine("cannot copy [airports/\r\u0085x.xml]");
  const std::string mirrored = testing::internal::GetCapturedStdout();

  const std::string status = "callsign 'AB\\nCD\\x1b[31m\\xff' is not valid\n";
  const std::string error = "Error cannot copy [airports/\\r\\u0085x.xml]\n";
  // The mirrored notice is its text, not its file. Its tab is escaped like the status and error
  // texts.
  EXPECT_EQ(mirrored, status + "airports/my\\tthirdparty left as it was\n" + error);
  // Log.txt gets no notice from the holder, only the status and the error.
  EXPECT_EQ(logBody(), status + error);
}

// A long text of stray bytes shows as many replacement characters as the window's width holds, then "...".
TEST_F(StatusLine, ALongTextOfStrayBytesIsCutAfterAllThatFit) {
  openMainWindow();
  const auto painted = [this] { return textAt(paintAll(), 3, 455)->text; };
  const std::string stray(300, '\x80');
  // Each stray byte is painted as U+FFFD, 3 bytes or 39 pixels, so the status shows 21 of them and
  // "...", 66 bytes in all.
  gf_setStatusLine(stray, false);
  const std::string status = painted();
  // After the 12-byte prefix, 17 replacement characters and "..." make 66 bytes, and an 18th would
  // make 69.
  gf_setErrorLine("cannot read " + stray);
  const std::string error = painted();

  for (const std::string& line : {status, error}) {
    EXPECT_TRUE(line.ends_with("\uFFFD\uFFFD...")) << line;
    EXPECT_LE(headlessWidth(line), lineRoom) << line;
    EXPECT_GT(headlessWidth(line) + headlessWidth("\uFFFD"), lineRoom) << "as many of them as fit: " << line;
  }
  EXPECT_THAT(error, testing::StartsWith("cannot read \uFFFD"));
}

// A window font paints a combining mark over the character before it, taking no width of its own.
class MarksTakeNoWidthPainter final : public ui::Painter {
 public:
  MarksTakeNoWidthPainter() : ui::Painter(ui::Rect{0, 0, mainWindowWidth, mainWindowHeight}) {}
  void fillRect(const ui::Rect&, ui::Colour) override {}
  void line(int, int, int, int, ui::Colour) override {}
  // Records each painted text so the test can find the message among them.
  void text(int, int, std::string_view utf8, ui::Colour) override { texts.emplace_back(utf8); }
  // One font size per byte, except that each 2-byte U+0301 counts as nothing. "e" followed by
  // 400,000 marks therefore measures as one character.
  int textWidth(std::string_view utf8) const override {
    int width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
      const bool mark = utf8.substr(at, 2) == combiningAcute;
      width += mark ? 0 : ui::fontSize;
      at += mark ? 2 : 1;
    }
    return width;
  }

  static constexpr std::string_view combiningAcute = "\u0301";
  std::vector<std::string> texts;
};

// However narrow a text measures, the window is given no more of it than the cut line holds: an X server refuses a
// text of hundreds of kilobytes in one request, and the program would end.
TEST_F(StatusLine, AMessageOfMarksWithoutWidthIsBoundedAsACutOneIs) {
  openMainWindow();
  std::string marks = "e";
  // The message is 800,001 bytes yet measures one character wide, so width alone would never cut
  // it.
  for (int mark = 0; mark < 400'000; ++mark) {
    marks += MarksTakeNoWidthPainter::combiningAcute;
  }
  for (const bool held : {false, true}) {
    if (held) {
      gf_holdStatusNotice("input/dbase.enc", "dbase update failed");
    }
    gf_setStatusLine(marks, false);
    MarksTakeNoWidthPainter painter;
    // Paints through the test painter instead of the headless one, so the marks take no width
    // while the band is laid out.
    lf_paintMainWindow(painter);
    const auto painted =
        std::ranges::find_if(painter.texts, [](const std::string& text) { return text.starts_with("e\u0301\u0301"); });
    ASSERT_NE(painted, painter.texts.end());
    // The bound depends on the window width alone, not on the size of the message.
    EXPECT_LE(painted->size(), 2U * static_cast<std::size_t>(lineRoom) + 64U) << (held ? "notices held" : "");
    EXPECT_TRUE(gf_isUtf8(*painted, false));
  }
}

TEST_F(StatusLine, WhileStoppingLinesAreShownButNotLogged) {
  openMainWindow();
  // While stopping, lines are still stored and shown, but nothing goes to Log.txt, whether or not
  // it was asked.
  stopRequested = true;
  gf_setStatusLine("Exiting ...", true);
  EXPECT_EQ(gf_statusText(), "Exiting ...");
  gf_setErrorLine("late failure");
  EXPECT_EQ(gf_errorText(), "late failure");
  EXPECT_EQ(logBody(), "");
}

TEST_F(StatusLine, LinesSetOnOtherThreadsReachTheBandWhole) {
  openMainWindow();
  const std::vector<std::string> texts{"Scanning liveries in folder one of many ...", "Reading airports ...",
                                       "No traffic in this region?"};
  std::atomic<bool> done{false};
  std::vector<std::thread> reporters;
  for (const auto& text : texts) {
    // Each thread keeps setting its own text until told to stop, racing the paints below.
    reporters.emplace_back([&done, &text] {
      while (!done) {
        gf_setStatusLine(text, false);
      }
    });
  }
  for (int paint = 0; paint < 100; ++paint) {
    const auto shown = textAt(paintAll(), 3, 455);
    if (shown) {
      // Every paint shows one of the texts whole, never a mix of two.
      ASSERT_THAT(shown->text, testing::AnyOfArray(texts));
    }
  }
  done = true;
  for (auto& reporter : reporters) {
    reporter.join();
  }
  gf_setStatusLine("last", false);
  // Pumps the window's messages, so the latest paint recorded for its handle must carry the last
  // text.
  ui::pumpMessages();
  EXPECT_EQ(textAt(ui::paintRecords(mainWindow.hwnd).back().calls, 3, 455)->text, "last");
}

TEST_F(StatusLine, WithoutAVisibleWindowEachNewLineIsWrittenOnceToStandardOutput) {
  openMainWindow();
  testing::internal::CaptureStdout();
  gf_setStatusLine("Reading dbase ...", true);
  // The repeat of the same line is not written again.
  gf_setStatusLine("Reading dbase ...", true);
  gf_clearStatusLine();
  gf_setErrorLine("lost");
  // Dropped while the error stands, this status reaches standard output no more than the band.
  gf_setStatusLine("dropped", false);
  const std::string written = testing::internal::GetCapturedStdout();

  EXPECT_EQ(written, "Reading dbase ...\nError lost\n");
}

}  // namespace
}  // namespace cvl::test
