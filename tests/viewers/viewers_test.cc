// The export's workbook and web page read back by the programs people open
// them with: openpyxl and LibreOffice Calc for the xlsx, headless Chromium
// for the html (its document after the page's script, with and without a
// view in the address, a screenshot and a printout). Each program runs in a
// scratch folder of its own, its profile and home in it. Where one is not
// installed the tests skip, naming the Debian packages to install.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "board/sample_users.h"
#include "export/export_row.h"
#include "export/text_writers.h"
#include "export/xlsx_writer.h"
#include "support/memory_sink.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::ProcessResult;
using testing::ScopedTempDir;

const std::string kExport = EXPORT_BINARY;
const std::string kHere = VIEWER_CHECKERS;
// Debian's own interpreter, which sees Debian's python3-openpyxl.
const std::string kPython = "/usr/bin/python3";
const std::string kChromium = "/usr/bin/chromium";
const std::string kCalc = "/usr/bin/soffice";

// A command run by /bin/sh in `dir` with `home` as its home, ended after
// five minutes whatever it does.
ProcessResult Shell(const fs::path& dir, const std::string& command) {
  testing::ProcessOptions options;
  options.workingDirectory = dir;
  options.environment = {{"HOME", (dir / "home").string()},
                         {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
                         {"XDG_CACHE_HOME", (dir / "home/.cache").string()}};
  fs::create_directories(dir / "home");
  return testing::RunProcess("/usr/bin/timeout",
                             {"-k", "10", "300", "/bin/sh", "-c", command},
                             options);
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The reason to skip when a program is missing, naming what to install.
std::string Missing(bool openpyxl, bool calc, bool chromium) {
  std::string missing;
  auto need = [&](bool wanted, const std::string& probe,
                  const std::string& package) {
    if (!wanted) return;
    if (Shell(fs::temp_directory_path(), probe + " >/dev/null 2>&1")
            .exitStatus == 0) {
      return;
    }
    missing += (missing.empty() ? "" : " ") + package;
  };
  need(openpyxl, kPython + " -c 'import openpyxl'", "python3-openpyxl");
  need(calc, "test -x " + kCalc, "libreoffice-calc-nogui");
  need(chromium, "test -x " + kChromium, "chromium");
  need(chromium, "command -v pdftotext && command -v pdfinfo", "poppler-utils");
  if (missing.empty()) return missing;
  return "needs " + missing + " (apt-get install --no-install-recommends " +
         missing + ")";
}

#define REQUIRE_VIEWERS(openpyxl, calc, chromium)                  \
  do {                                                             \
    const std::string missing = Missing(openpyxl, calc, chromium); \
    if (!missing.empty()) GTEST_SKIP() << missing;                 \
  } while (false)

// Headless Chromium on `page` with `action` (--dump-dom, --screenshot=...),
// in a new empty profile; the sandbox is left out only for root, which it
// refuses to run under.
ProcessResult Browse(const fs::path& dir, const std::string& page,
                     const std::string& action) {
  static int profiles = 0;
  const fs::path profile = dir / ("profile" + std::to_string(++profiles));
  std::string command =
      kChromium +
      " --headless --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update"
      " --disable-sync --virtual-time-budget=5000 --user-data-dir=" +
      Quoted(profile.string());
  if (::geteuid() == 0) command += " --no-sandbox";
  command += " " + action + " " + Quoted("file://" + page) + " 2>/dev/null";
  return Shell(dir, command);
}

ProcessResult Export(const fs::path& dir, const std::string& arguments) {
  return Shell(dir, kExport + " " + arguments);
}

// Texts that a spreadsheet would take for something else, markup, every
// byte value in every text field, and dates at the 1900 date system's edge
// (the birth rule gives 18xx when the last call was in 1969).
std::vector<RecordBuilder> TrickyUsers() {
  std::vector<RecordBuilder> users = {
      RecordBuilder()
          .userName("=HYPERLINK(\"http://x\",\"y\") Smith")
          .address("TRUE")
          .phone("0123456789")
          .lastOn("01-01-69")
          .birthDate("12-31-70")
          .securityLevel(10),
      RecordBuilder()
          .userName("<script>alert(1)</script> &amp; \"Q\" 'x'")
          .address("1/2/3")
          .phone("0012")
          .lastOn("01-01-69")
          .birthDate("02-28-00")
          .securityLevel(20),
      RecordBuilder()
          .userName("Ann Smithers")
          .address("123456789012345678901234567890")
          .phone("1E5")
          .lastOn("01-01-69")
          .birthDate("03-01-00")
          .securityLevel(20),
      RecordBuilder()
          .userName("Bob +1 -2 @3")
          .address("'quoted' <b>&lt;</b>")
          .phone("=1+1")
          .lastOn("13-45-99")
          .birthDate("xx")
          .securityLevel(30),
  };
  for (int r = 0; r < 32; ++r) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(r * 8 + i);
    users.push_back(RecordBuilder()
                        .userName("A" + bytes + " Z" + bytes)
                        .address(bytes + bytes)
                        .phone(bytes)
                        .lastOn(bytes)
                        .birthDate(bytes)
                        .securityLevel(static_cast<std::int16_t>(r % 4 * 10))
                        .timesOn(static_cast<std::int16_t>(r + 1)));
  }
  return users;
}

struct Columns {
  const char* name;
  std::string option;  // added to the export's command line
};

const Columns kColumnChoices[] = {
    {"Every", ""},
    {"Public", "--public"},
    {"Chosen", "--columns phone,last_on_iso,name,security_level,birth_date"},
};

// The board in `dir` exported as `format` with the columns `columns`, and
// as JSON Lines (rows.jsonl with those columns, all.jsonl with every one)
// for the checks to compare with.
void ExportBesideItsRows(const fs::path& dir, const std::string& format,
                         const std::string& columns) {
  for (const std::string& arguments :
       {"-b board " + format + " " + columns,
        "-b board -f jsonl -o rows.jsonl " + columns,
        std::string("-b board -f jsonl -o all.jsonl")}) {
    const ProcessResult run = Export(dir, arguments);
    ASSERT_EQ(run.exitStatus, 0) << arguments << "\n" << run.output;
  }
}

class XlsxViewerTest : public ::testing::TestWithParam<Columns> {};

TEST_P(XlsxViewerTest, OpenpyxlReadsTheTypesTheHeaderAndTheSummary) {
  REQUIRE_VIEWERS(true, false, false);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", TrickyUsers());
  const std::string before = board::ReadFile(dir / "board/users/PXUSERS.DAT");
  ASSERT_NO_FATAL_FAILURE(ExportBesideItsRows(
      dir.path(), "-f xlsx -o users.xlsx", GetParam().option));
  const ProcessResult checked =
      Shell(dir.path(), kPython + " " + kHere +
                            "/check_xlsx.py users.xlsx rows.jsonl all.jsonl " +
                            std::to_string(kSheetRows));
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;
  EXPECT_EQ(board::ReadFile(dir / "board/users/PXUSERS.DAT"), before);
}

TEST_P(XlsxViewerTest, LibreOfficeShowsTheTextsOfTheCsvAndTheDatesAsDates) {
  REQUIRE_VIEWERS(false, true, false);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", TrickyUsers());
  const std::string columns = GetParam().option;
  for (const std::string& arguments :
       {"-b board -f xlsx -o users.xlsx " + columns,
        "-b board -o users.csv " + columns,
        "-b board -f jsonl -o rows.jsonl " + columns}) {
    const ProcessResult run = Export(dir.path(), arguments);
    ASSERT_EQ(run.exitStatus, 0) << arguments << "\n" << run.output;
  }
  // Comma-separated, quoted with ", in UTF-8, from the first row.
  const std::string calc =
      kCalc + " --headless --norestore --nolockcheck -env:UserInstallation=" +
      Quoted("file://" + (dir / "office").string()) + " --convert-to ";
  for (const std::string& format :
       {std::string("'csv:Text - txt - csv (StarCalc):44,34,76,1'"),
        std::string("fods")}) {
    const ProcessResult converted =
        Shell(dir.path(), calc + format + " --outdir calc users.xlsx");
    ASSERT_EQ(converted.exitStatus, 0) << converted.output;
  }
  const ProcessResult checked = Shell(
      dir.path(), kPython + " " + kHere +
                      "/check_calc.py calc/users.csv users.csv calc/users.fods "
                      "rows.jsonl");
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;
}

INSTANTIATE_TEST_SUITE_P(Columns, XlsxViewerTest,
                         ::testing::ValuesIn(kColumnChoices),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

ExportRow RowNumber(int record) {
  ExportRow row;
  row.record = record;
  row.name = "User " + std::to_string(record);
  row.lastName = std::to_string(record);
  row.securityLevel = record % 3 * 10;
  row.lastOn = "06-30-91";
  row.lastOnIso = record % 4 == 0 ? std::optional<std::string>()
                                  : std::optional<std::string>("1991-06-30");
  return row;
}

TEST(XlsxSheetsTest, RowsPastASheetsRowsGoOnUsersTwoAndOn) {
  REQUIRE_VIEWERS(true, false, false);
  ScopedTempDir dir;
  const ExportColumns columns = {ExportColumn::kRecord, ExportColumn::kName,
                                 ExportColumn::kLastOnIso};
  testing::MemorySink rows;
  testing::MemorySink all;
  {
    XlsxWriter workbook((dir / "users.xlsx").string(), "users.xlsx", columns,
                        4);
    JsonLinesWriter chosen(rows, columns);
    JsonLinesWriter every(all);
    for (int record = 1; record <= 10; ++record) {
      const ExportRow row = RowNumber(record);
      workbook.writeRow(row, record);
      chosen.writeRow(row, record);
      every.writeRow(row, record);
    }
    workbook.finish();
    chosen.finish();
    every.finish();
  }
  board::WriteFile(dir / "rows.jsonl", rows.bytes);
  board::WriteFile(dir / "all.jsonl", all.bytes);
  const ProcessResult checked =
      Shell(dir.path(), kPython + " " + kHere +
                            "/check_xlsx.py users.xlsx rows.jsonl all.jsonl 4");
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;
  EXPECT_NE(
      Shell(dir.path(),
            kPython + " -c 'import openpyxl; print(openpyxl.load_workbook("
                      "\"users.xlsx\").sheetnames)'")
          .output.find("['Users', 'Users (2)', 'Users (3)', 'Summary']"),
      std::string::npos);
}

// ---- The web page ----------------------------------------------------------

const char* const kViews[] = {
    "",
    "sort=last_on_iso&q=smith",
    "sort=-name",
    "sort=last_on",
    "sort=-birth_date",
    "sort=security_level&q=%3Cscript",
    "sort=-times_on",
    "sort=phone",
    "sort=address&q=%26amp",
    "q=%E2%98%BA",
};

class HtmlViewerTest : public ::testing::TestWithParam<Columns> {};

TEST_P(HtmlViewerTest, ChromiumShowsTheRowsInEachViewsOrderAndFilter) {
  REQUIRE_VIEWERS(false, false, true);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", TrickyUsers());
  const std::string before = board::ReadFile(dir / "board/users/PXUSERS.DAT");
  ASSERT_NO_FATAL_FAILURE(ExportBesideItsRows(
      dir.path(), "-f html -o users.html", GetParam().option));
  // Without script the page is the file itself: every row, none hidden.
  const std::string check = kPython + " " + kHere + "/check_html.py ";
  const ProcessResult unscripted =
      Shell(dir.path(), check + "users.html rows.jsonl all.jsonl '' plain");
  EXPECT_EQ(unscripted.exitStatus, 0) << unscripted.output;
  for (const char* view : kViews) {
    SCOPED_TRACE(view);
    const std::string page = (dir / "users.html").string() + "#" + view;
    const ProcessResult dumped =
        Browse(dir.path(), page, "--dump-dom > dom.html");
    ASSERT_EQ(dumped.exitStatus, 0) << dumped.output;
    const ProcessResult checked = Shell(
        dir.path(), check + "dom.html rows.jsonl all.jsonl " + Quoted(view));
    EXPECT_EQ(checked.exitStatus, 0) << checked.output;
  }
  EXPECT_EQ(board::ReadFile(dir / "board/users/PXUSERS.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Columns, HtmlViewerTest,
                         ::testing::ValuesIn(kColumnChoices),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

// Whether `png` is a picture `width` by `height` with more than a few
// colours in it (a blank or failed page has one or two).
std::string PictureProblem(const fs::path& dir, const fs::path& png, int width,
                           int height) {
  const ProcessResult checked = Shell(
      dir, kPython + " " + kHere + "/check_picture.py " + Quoted(png.string()) +
               " " + std::to_string(width) + " " + std::to_string(height));
  return checked.exitStatus == 0 ? std::string() : checked.output;
}

TEST(HtmlPictureTest, AScreenshotIsThePageAndTheReadmeShowsOne) {
  REQUIRE_VIEWERS(false, false, true);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", board::SampleUsers());
  ASSERT_EQ(
      Export(dir.path(), "-b board -f html --public -o users.html").exitStatus,
      0);
  const ProcessResult shot = Browse(dir.path(), (dir / "users.html").string(),
                                    "--window-size=1200,900 --screenshot=" +
                                        Quoted((dir / "page.png").string()));
  ASSERT_EQ(shot.exitStatus, 0) << shot.output;
  EXPECT_EQ(PictureProblem(dir.path(), dir / "page.png", 1200, 900), "");
  EXPECT_EQ(PictureProblem(dir.path(), README_PICTURE, 1200, 900), "");
}

TEST(HtmlAccessibilityTest, AScreenReaderMeetsATableOfEveryUser) {
  REQUIRE_VIEWERS(false, false, true);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", board::SampleUsers());
  ASSERT_EQ(
      Export(dir.path(), "-b board -f html --public -o users.html").exitStatus,
      0);
  const ProcessResult checked =
      Shell(dir.path(),
            kPython + " " + kHere + "/check_accessibility.py users.html " +
                std::to_string(board::SampleUsers().size()) + " 12");
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;
}

TEST(HtmlPrintTest, EveryPrintedPageRepeatsTheHeaderRow) {
  REQUIRE_VIEWERS(false, false, true);
  ScopedTempDir dir;
  board::WriteBoard(dir / "board",
                    board::GeneratedUsers(300, board::NameOrder::kScattered));
  ASSERT_EQ(Export(dir.path(), "-b board -f html -o users.html").exitStatus, 0);
  const ProcessResult printed =
      Browse(dir.path(), (dir / "users.html").string(),
             "--no-pdf-header-footer --print-to-pdf=" +
                 Quoted((dir / "users.pdf").string()));
  ASSERT_EQ(printed.exitStatus, 0) << printed.output;
  const int pages = std::stoi(
      Shell(dir.path(), "pdfinfo users.pdf | sed -n 's/^Pages: *//p'").output);
  EXPECT_GE(pages, 3);
  // The last column's name is on every page; each user's row is whole on
  // one line (its record and its name together), once.
  EXPECT_EQ(
      Shell(dir.path(), "for p in $(seq " + std::to_string(pages) +
                            "); do pdftotext -layout -f $p -l $p users.pdf - | "
                            "grep -c 'k_downloaded.*birth_date_iso'; done | "
                            "grep -cx 1")
          .output,
      std::to_string(pages) + "\n");
  EXPECT_EQ(Shell(dir.path(),
                  "pdftotext -layout users.pdf - | grep -cE "
                  "'^ *[0-9]+ +[A-Z][a-z]+ [A-Z][a-z]+ '")
                .output,
            "300\n");
}

}  // namespace
}  // namespace rollcall
