// The report printed through a real CUPS scheduler, the way the README tells
// a user to: ROLLCALL_LPT1='|lpr -P text -l' to a raw queue for a text
// printer, and ROLLCALL_LPT1='|lpr -o cpi=12 -o lpi=7' with
// ROLLCALL_CHARSET=UTF-8 to a queue that renders text to PDF. Each test starts
// its own scheduler in a scratch folder; the printer is a listener of the test
// on 127.0.0.1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/sample_users.h"
#include "printing/bounded_command.h"
#include "printing/byte_listener.h"
#include "printing/font_glyphs.h"
#include "printing/private_cups.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ByteListener;
using testing::CommandOptions;
using testing::CommandResult;
using testing::PrivateCups;
using testing::RunCommand;
using testing::ScopedTempDir;

constexpr const char* kPdfDriver =
    "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr std::chrono::seconds kJobTime{60};
// PDF without a PJL wrapper, on A4: narrower than Letter, so the text
// filter's defaults would wrap the report's 80-column lines.
const std::vector<std::string> kPdfQueue = {
    "-P", kPdfDriver, "-o", "emit-jcl-default=false", "-o", "PageSize=A4"};

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = testing::MissingSpoolerPrograms();
    if (!missing.empty()) {
      GTEST_SKIP() << "the printing tests need what is not installed here:"
                   << missing;
    }
    cups_.emplace(dir_ / "cups");
    ASSERT_EQ(cups_->failure(), "");
  }

  void TearDown() override {
    if (HasFailure() && cups_) {
      std::cerr << "cupsd error_log:\n" << cups_->errorLog() << "\n";
    }
    cups_.reset();
  }

  // A queue whose device is the test's listener; the default destination,
  // so that a plain `lpr` prints on it. Call it in ASSERT_NO_FATAL_FAILURE:
  // without the queue every later step would wait out its time.
  void addQueue(const std::string& name, std::vector<std::string> driver) {
    std::vector<std::string> command = {
        "lpadmin",
        "-p",
        name,
        "-E",
        "-v",
        "socket://127.0.0.1:" + std::to_string(printer_.port()) +
            "/?snmp=false&contimeout=10"};
    command.insert(command.end(), driver.begin(), driver.end());
    const CommandResult added = cups_->client(command);
    ASSERT_EQ(added.exitStatus, 0) << added.output;
    const CommandResult chosen = cups_->client({"lpadmin", "-d", name});
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.output;
  }

  // Runs the program on `board` with these settings; its exit status.
  int list(const fs::path& board,
           std::vector<std::pair<std::string, std::string>> settings) {
    CommandOptions options;
    options.workingDirectory = board;
    options.environment = std::move(settings);
    options.environment.push_back(cups_->serverSetting());
    options.timeout = kJobTime;
    const CommandResult run = RunCommand({ROLLCALL_BINARY}, options);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    return run.exitStatus;
  }

  // Runs a command line of the README in `board` with the shell, the
  // program found on PATH as `rollcall`. Call it in ASSERT_NO_FATAL_FAILURE:
  // a job that was never queued would be waited for in vain.
  void recipe(const fs::path& board, const std::string& commandLine) {
    CommandOptions options;
    options.workingDirectory = board;
    const char* path = std::getenv("PATH");
    options.environment = {
        {"PATH", fs::path(ROLLCALL_BINARY).parent_path().string() + ":" +
                     (path ? path : "/usr/bin:/bin")},
        cups_->serverSetting()};
    options.timeout = kJobTime;
    const CommandResult run =
        RunCommand({"/bin/sh", "-c", commandLine}, options);
    ASSERT_EQ(run.exitStatus, 0) << commandLine << "\n" << run.output;
  }

  // The bytes the printer gets, as a printer path that is a plain file
  // receives them.
  std::string printerBytes(const fs::path& board, const std::string& charset) {
    // A printer path is never created.
    const fs::path file = dir_ / "printer.bytes";
    board::WriteFile(file, "");
    list(board,
         {{"ROLLCALL_LPT1", file.string()}, {"ROLLCALL_CHARSET", charset}});
    return board::ReadFile(file);
  }

  // The job that the queue sends to the printer; none when the queue did
  // not finish it.
  std::optional<std::string> printed(const std::string& queue) {
    if (!cups_->waitForQueue(queue, kJobTime.count())) {
      ADD_FAILURE() << "the job did not finish";
      return std::nullopt;
    }
    return printer_.nextJob(kJobTime);
  }

  fs::path sampleBoard() {
    const fs::path board = dir_ / "board";
    board::WriteBoard(board, board::SampleUsers());
    return board;
  }

  ScopedTempDir dir_;
  ByteListener printer_;
  std::optional<PrivateCups> cups_;
};

TEST_F(SpoolerTest, RawQueueReceivesTheReportsBytes) {
  ASSERT_NO_FATAL_FAILURE(addQueue("text", {}));
  const fs::path board = sampleBoard();
  const std::string expected = printerBytes(board, "CP437");
  ASSERT_NE(expected.find("Page 7"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(
      recipe(board, "ROLLCALL_LPT1='|lpr -P text -l' rollcall"));
  const std::optional<std::string> job = printed("text");
  ASSERT_TRUE(job.has_value()) << "nothing reached the printer";
  EXPECT_EQ(*job, expected);

  ASSERT_NO_FATAL_FAILURE(
      recipe(board, "rollcall /F:USERS.LST && lpr -P text -l USERS.LST"));
  const std::optional<std::string> fromFile = printed("text");
  ASSERT_TRUE(fromFile.has_value()) << "nothing reached the printer";
  EXPECT_EQ(*fromFile, board::ReadFile(board / "USERS.LST"));
}

// ---- The rendered form ----

std::vector<std::string> Split(const std::string& text,
                               const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end;
       (end = text.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Lines as a page shows them: trailing spaces dropped, and no empty lines
// above the first or below the last text.
std::vector<std::string> Shown(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (std::string line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    shown.push_back(line);
  }
  while (!shown.empty() && shown.back().empty()) shown.pop_back();
  std::size_t first = 0;
  while (first < shown.size() && shown[first].empty()) ++first;
  shown.erase(shown.begin(), shown.begin() + first);
  return shown;
}

class PdfPages {
 public:
  PdfPages(const fs::path& pdf, std::map<char32_t, char32_t> glyphs)
      : pdf_(pdf), glyphs_(std::move(glyphs)) {}

  int count() const {
    const CommandResult info = RunCommand({"pdfinfo", pdf_.string()});
    const std::size_t at = info.output.find("Pages:");
    if (info.exitStatus != 0 || at == std::string::npos) return -1;
    return std::stoi(info.output.substr(at + 6));
  }

  // The text of page n (from 1), in the characters it shows.
  std::vector<std::string> page(int n) const {
    const std::string number = std::to_string(n);
    const CommandResult text = RunCommand({"pdftotext", "-layout", "-f", number,
                                           "-l", number, pdf_.string(), "-"});
    EXPECT_EQ(text.exitStatus, 0) << text.output;
    std::string shown =
        testing::Utf8(testing::TranslateGlyphs(text.output, glyphs_));
    if (!shown.empty() && shown.back() == '\f') shown.pop_back();
    return Shown(Split(shown, "\n"));
  }

 private:
  fs::path pdf_;
  std::map<char32_t, char32_t> glyphs_;
};

// A section of the report as pdftotext gives it back. The few characters
// whose glyph numbers are those of white space (tab to carriage return, and
// space) cannot come back, since the font has no map back to text:
// pdftotext gives a space for some and leaves others out. They are compared
// as spaces; here they only ever end a line (the rule of asterisks, the
// password mask) or stand between words (an apostrophe).
std::vector<std::string> AsExtracted(
    const std::string& section, const std::map<char32_t, char32_t>& glyphs) {
  std::set<char32_t> blank;
  for (const char32_t glyph : {9, 10, 11, 12, 13, 32}) {
    if (const auto found = glyphs.find(glyph); found != glyphs.end()) {
      blank.insert(found->second);
    }
  }
  std::u32string text;
  for (const std::string& line : Split(section, "\r\n")) {
    for (const char32_t c : testing::Utf8Characters(line)) {
      text.push_back(blank.count(c) ? U' ' : c);
    }
    text.push_back(U'\n');
  }
  return Shown(Split(testing::Utf8(text), "\n"));
}

// The font that the spooler's text filter embeds: fontconfig's monospace.
std::map<char32_t, char32_t> TextFilterGlyphs() {
  const CommandResult font =
      RunCommand({"fc-match", "-f", "%{file}", "monospace"});
  if (font.exitStatus != 0) return {};
  return testing::GlyphCharacters(font.output);
}

// Checks that the PDF `job` shows `report` page for page. Before the first
// form feed the report holds the banner and the total, then a section for
// every report page; what follows the closing form feed holds no text and
// may or may not take a sheet of its own.
void ExpectPagesOf(const std::string& report, const std::string& job,
                   const fs::path& pdfFile,
                   const std::map<char32_t, char32_t>& glyphs) {
  ASSERT_EQ(job.rfind("%PDF-", 0), 0u) << job.substr(0, 200);
  board::WriteFile(pdfFile, job);
  PdfPages pdf(pdfFile, glyphs);
  std::vector<std::string> sections = Split(report, "\f");
  ASSERT_EQ(Shown(Split(sections.back(), "\r\n")).size(), 0u);
  sections.pop_back();
  const int pages = pdf.count();
  ASSERT_TRUE(pages == static_cast<int>(sections.size()) ||
              pages == static_cast<int>(sections.size()) + 1)
      << pages << " PDF pages for " << sections.size() << " report pages";
  for (std::size_t i = 0; i < sections.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::vector<std::string> want = AsExtracted(sections[i], glyphs);
    const std::vector<std::string> got = pdf.page(static_cast<int>(i + 1));
    if (i > 0) {
      ASSERT_FALSE(got.empty());
      EXPECT_TRUE(got[0].starts_with("ROLLCALL: Corvane Utility Program"));
      EXPECT_TRUE(got[0].ends_with("Page " + std::to_string(i))) << got[0];
    }
    // Line for line: no entry line wrapped, no page split.
    EXPECT_EQ(got, want);
  }
  if (pages > static_cast<int>(sections.size())) {
    EXPECT_TRUE(pdf.page(pages).empty());
  }
}

TEST_F(SpoolerTest, RenderedQueuePrintsEveryReportPageOnOnePdfPage) {
  ASSERT_NO_FATAL_FAILURE(addQueue("pdf", kPdfQueue));
  const std::map<char32_t, char32_t> glyphs = TextFilterGlyphs();
  ASSERT_FALSE(glyphs.empty()) << "no character map in the monospace font";
  const fs::path board = sampleBoard();

  ASSERT_NO_FATAL_FAILURE(
      recipe(board,
             "ROLLCALL_CHARSET=UTF-8 ROLLCALL_LPT1='|lpr -o cpi=12 -o lpi=7' "
             "rollcall"));
  const std::optional<std::string> job = printed("pdf");
  ASSERT_TRUE(job.has_value()) << "nothing reached the printer";
  {
    SCOPED_TRACE("through the printer");
    ExpectPagesOf(printerBytes(board, "UTF-8"), *job, dir_ / "job.pdf", glyphs);
  }

  ASSERT_NO_FATAL_FAILURE(
      recipe(board,
             "ROLLCALL_CHARSET=UTF-8 rollcall /F:USERS.LST && "
             "lpr -o cpi=12 -o lpi=7 USERS.LST"));
  const std::optional<std::string> fromFile = printed("pdf");
  ASSERT_TRUE(fromFile.has_value()) << "nothing reached the printer";
  {
    SCOPED_TRACE("from a file");
    ExpectPagesOf(board::ReadFile(board / "USERS.LST"), *fromFile,
                  dir_ / "file.pdf", glyphs);
  }
}

TEST_F(SpoolerTest, RenderedQueueShowsCodePage437Names) {
  ASSERT_NO_FATAL_FAILURE(addQueue("pdf", kPdfQueue));
  const std::map<char32_t, char32_t> glyphs = TextFilterGlyphs();
  ASSERT_FALSE(glyphs.empty()) << "no character map in the monospace font";

  const fs::path board = dir_ / "board";
  board::WriteBoard(board, {board::RecordBuilder()
                                .userName("FRAN\x80OIS M\x9A"
                                          "LLER")
                                .address("Kr\x84mergasse 3, Gr\x81n"),
                            board::RecordBuilder().userName("\xA5"
                                                            "ANDU ARA\xA4"
                                                            "A")});
  ASSERT_NO_FATAL_FAILURE(
      recipe(board,
             "ROLLCALL_CHARSET=UTF-8 ROLLCALL_LPT1='|lpr -o cpi=12 -o lpi=7' "
             "rollcall"));
  const std::optional<std::string> job = printed("pdf");
  ASSERT_TRUE(job.has_value()) << "nothing reached the printer";
  board::WriteFile(dir_ / "job.pdf", *job);
  PdfPages pdf(dir_ / "job.pdf", glyphs);

  std::string text;
  for (const std::string& line : pdf.page(2)) text += line + "\n";
  EXPECT_NE(text.find("User Name: FRAN\u00C7OIS M\u00DCLLER"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Address: Kr\u00E4mergasse 3, Gr\u00FCn"),
            std::string::npos);
  EXPECT_NE(text.find("User Name: \u00D1ANDU ARA\u00F1A"), std::string::npos);
}

}  // namespace
}  // namespace rollcall
