#include "export/html_writer.h"

#include <algorithm>

#include "export/html_page_text.h"
#include "export/row_text.h"

namespace rollcall {
namespace {

// Room for everything in a row but its texts: tags and numbers.
constexpr std::size_t kRowFrame = 64;
constexpr std::size_t kCellFrame = 48;
constexpr std::int64_t kRowsPerGroup = 100;

// At most 6 * size bytes. The texts hold no control bytes (they are
// graphics), so only markup needs escaping.
char* Escaped(std::string_view text, char* to) {
  for (char c : text) {
    switch (c) {
      case '&':
        to = Put("&amp;", to);
        break;
      case '<':
        to = Put("&lt;", to);
        break;
      case '>':
        to = Put("&gt;", to);
        break;
      case '"':
        to = Put("&quot;", to);
        break;
      default:
        *to++ = c;
    }
  }
  return to;
}

std::string Escaped(std::string_view text) {
  std::string out(6 * text.size(), '\0');
  out.resize(static_cast<std::size_t>(Escaped(text, out.data()) - out.data()));
  return out;
}

// How the page's script sorts a column.
const char* SortType(ExportColumn column) {
  switch (column) {
    case ExportColumn::kName:
    case ExportColumn::kFirstName:
    case ExportColumn::kLastName:
      return "name";
    case ExportColumn::kLastOn:
    case ExportColumn::kBirthDate:
      return "stored-date";
    case ExportColumn::kLastOnIso:
    case ExportColumn::kBirthDateIso:
      return "date";
    default:
      return CellOf(ExportRow(), column).kind == ExportCell::Kind::kNumber
                 ? "number"
                 : "text";
  }
}

// The characters a column's cells take at most: the widths of the
// record's fields and of the numbers' types.
std::size_t WidestCell(ExportColumn column) {
  switch (column) {
    case ExportColumn::kRecord:
      return 10;
    case ExportColumn::kName:
    case ExportColumn::kFirstName:
    case ExportColumn::kLastName:
    case ExportColumn::kAddress:
      return 30;
    case ExportColumn::kPhone:
      return 12;
    case ExportColumn::kSecurityLevel:
    case ExportColumn::kTimesOn:
      return 6;
    case ExportColumn::kLastOn:
    case ExportColumn::kBirthDate:
      return 8;
    case ExportColumn::kLastOnIso:
    case ExportColumn::kBirthDateIso:
      return 10;
    default:
      return 11;
  }
}

// The rule that sets the columns of the rows' grids on screen: each as wide
// as its widest cell or its header with the sort mark.
std::string GridColumns(const ExportColumns& columns,
                        const std::vector<std::size_t>& widest) {
  std::string rule = "\n@media screen{table.users tr{grid-template-columns:";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::size_t width =
        std::max(widest[i], ColumnName(columns[i]).size() + 2);
    rule += "calc(" + std::to_string(width) + "ch + 1rem) ";
  }
  return rule + "}}";
}

// The ISO date a stored date's cell sorts by.
const std::optional<std::string>* IsoOfStored(const ExportRow& row,
                                              ExportColumn column) {
  if (column == ExportColumn::kLastOn) return &row.lastOnIso;
  if (column == ExportColumn::kBirthDate) return &row.birthDateIso;
  return nullptr;
}

// A bar chart of `counts` (label, count) as inline SVG, with a title for
// screen readers; each bar is labelled with its count.
template <class Counts>
std::string BarChart(const std::string& id, const std::string& title,
                     const Counts& counts) {
  constexpr int kBar = 16;
  constexpr int kGap = 4;
  constexpr int kLabel = 56;
  constexpr int kLength = 240;
  constexpr int kCount = 64;
  std::int64_t largest = 1;
  for (const auto& [label, count] : counts) largest = std::max(largest, count);
  const int height =
      std::max<int>(1, static_cast<int>(counts.size())) * (kBar + kGap);
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
      "aria-labelledby=\"" +
      id + "\" width=\"" + std::to_string(kLabel + kLength + kCount) +
      "\" height=\"" + std::to_string(height) + "\"><title id=\"" + id + "\">" +
      Escaped(title) + "</title>";
  int y = 0;
  for (const auto& [label, count] : counts) {
    const auto length = static_cast<int>(
        static_cast<double>(count) / static_cast<double>(largest) * kLength);
    const std::string middle = std::to_string(y + kBar - 4);
    for (const std::string& piece : {std::string("<text x=\""),
                                     std::to_string(kLabel - 6),
                                     std::string("\" y=\""),
                                     middle,
                                     std::string("\" text-anchor=\"end\">"),
                                     Escaped(label),
                                     std::string("</text><rect x=\""),
                                     std::to_string(kLabel),
                                     std::string("\" y=\""),
                                     std::to_string(y),
                                     std::string("\" width=\""),
                                     std::to_string(std::max(length, 1)),
                                     std::string("\" height=\""),
                                     std::to_string(kBar),
                                     std::string("\"/><text x=\""),
                                     std::to_string(kLabel + length + 4),
                                     std::string("\" y=\""),
                                     middle,
                                     std::string("\">"),
                                     std::to_string(count),
                                     std::string("</text>")}) {
      svg += piece;
    }
    y += kBar + kGap;
  }
  return svg + "</svg>";
}

template <class Counts>
std::string CountTable(const std::string& caption, const std::string& what,
                       const Counts& counts) {
  std::string table = "<details><summary>" + Escaped(caption) +
                      " as a table</summary><table class=\"counts\"><caption>" +
                      Escaped(caption) +
                      "</caption><thead><tr><th scope=\"col\">" + what +
                      "</th><th scope=\"col\">users</th></tr></thead><tbody>";
  for (const auto& [label, count] : counts) {
    table += "<tr><th scope=\"row\">" + Escaped(label) + "</th><td>" +
             std::to_string(count) + "</td></tr>";
  }
  return table + "</tbody></table></details>";
}

}  // namespace

HtmlWriter::HtmlWriter(ByteSink& sink, ExportColumns columns, ExportOrder order)
    : TextRows(sink),
      order_(order),
      columns_(std::move(columns)),
      widths_(columns_.size(), 1) {}

void HtmlWriter::start(std::int64_t rows) { writeHead(rows > kRowsShownWhole); }

void HtmlWriter::writeHead(bool inGroupsInSight) {
  if (headWritten_) return;
  headWritten_ = true;
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<title>Users of the board</title>\n<style>";
  head += kHtmlStyle;
  // On screen every row is a grid of the same columns: rows out of sight
  // are then not laid out at all, which a table of thousands of rows needs.
  // Until the widths of the cells written are known, at the end, the
  // columns are as wide as their fields can be.
  std::vector<std::size_t> widest;
  for (ExportColumn column : columns_) widest.push_back(WidestCell(column));
  head += GridColumns(columns_, widest);
  // Numbers line up at the right.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (std::strcmp(SortType(columns_[i]), "number") == 0) {
      const std::string place = std::to_string(i + 1);
      head += "\ntable.users td:nth-child(";
      head += place;
      head += "),table.users th:nth-child(";
      head += place;
      head += "){text-align:right}";
    }
  }
  head +=
      "\n</style>\n</head>\n<body>\n<main>\n<div id=\"top\">\n"
      "<h1>Users of the board</h1>\n"
      "<p id=\"controls\" hidden><label for=\"q\">Filter the rows</label>"
      "<input id=\"q\" type=\"search\" autocomplete=\"off\"> "
      "<output id=\"shown\" for=\"q\" aria-live=\"polite\"></output></p>\n"
      "</div>\n<div id=\"list\">\n<table class=\"users";
  head += inGroupsInSight ? " in-sight" : "";
  head +=
      "\">\n<caption>"
      "Every user, ";
  head += order_ == ExportOrder::kName ? "in the listing's name order"
                                       : "in the user file's order";
  head += "; a header sorts by its column</caption>\n<thead>\n<tr>";
  for (ExportColumn column : columns_) {
    head += "<th scope=\"col\" data-column=\"";
    head += ColumnName(column);
    head += "\" data-type=\"";
    head += SortType(column);
    head += "\">";
    head += ColumnName(column);
    head += "</th>";
  }
  head += "</tr>\n</thead>\n<tbody>\n";
  char* to = room(head.size());
  rowDone(Put(head, to));
}

void HtmlWriter::writeRow(const ExportRow& row, std::int64_t listingOrder) {
  writeHead(false);
  // Rows come in groups that the browser lays out only when in sight, each
  // at once: fewer pieces to look at than rows, small enough to be quick.
  if (summary_.users != 0 && summary_.users % kRowsPerGroup == 0) {
    rowDone(Put("</tbody>\n<tbody>\n", room(32)));
  }
  summary_.add(row);
  char* to =
      room(kRowFrame + columns_.size() * kCellFrame + 6 * TextBytes(row));
  to = Put("<tr data-o=\"", to);
  to = PutNumber(listingOrder, to);
  to = Put("\">", to);
  std::size_t* width = widths_.data();
  for (ExportColumn column : columns_) {
    const ExportCell cell = CellOf(row, column);
    const std::optional<std::string>* key = IsoOfStored(row, column);
    if (key != nullptr && *key) {
      to = Put("<td data-k=\"", to);
      to = Put(**key, to);
      to = Put("\">", to);
    } else {
      to = Put("<td>", to);
    }
    switch (cell.kind) {
      case ExportCell::Kind::kText:
        *width = std::max(*width, Characters(*cell.text));
        to = Escaped(*cell.text, to);
        break;
      case ExportCell::Kind::kNumber: {
        char* const start = to;
        to = PutNumber(cell.number, to);
        *width = std::max(*width, static_cast<std::size_t>(to - start));
        break;
      }
      case ExportCell::Kind::kDate:
        if (*cell.date) {
          *width = std::max(*width, cell.date->value().size());
          to = Put(**cell.date, to);
        }
        break;
    }
    ++width;
  }
  // The end tags of cells are implied by the next cell and the row's, and
  // the page is a fifth smaller without them; the row's own ends the last
  // cell before the line end, which would be its text otherwise.
  to = Put("</tr>\n", to);
  rowDone(to);
}

void HtmlWriter::finish() {
  writeHead(false);
  std::vector<std::pair<std::string, std::int64_t>> levels;
  for (const auto& [level, count] : summary_.bySecurityLevel) {
    levels.emplace_back(std::to_string(level), count);
  }
  std::vector<std::pair<std::string, std::int64_t>> years;
  for (const auto& [year, count] : summary_.byLastOnYear) {
    years.emplace_back(std::to_string(year), count);
  }
  if (summary_.withoutLastOn != 0) {
    years.emplace_back("none", summary_.withoutLastOn);
  }

  std::string tail =
      "</tbody>\n</table>\n</div>\n<section id=\"summary\" "
      "aria-labelledby=\"summary-title\">\n"
      "<h2 id=\"summary-title\">Summary</h2>\n<p>";
  tail += std::to_string(summary_.users);
  tail += summary_.users == 1 ? " user" : " users";
  tail +=
      ".</p>\n<div class=\"charts\">\n<figure>\n<figcaption>"
      "Users per security level</figcaption>\n";
  tail += BarChart("chart-levels", "Users per security level", levels);
  tail += CountTable("Users per security level", "security level", levels);
  tail +=
      "\n</figure>\n<figure>\n<figcaption>Users by year of last call"
      "</figcaption>\n";
  tail += BarChart("chart-years", "Users by year of last call", years);
  tail += CountTable("Users by year of last call", "year", years);
  tail += "\n</figure>\n</div>\n</section>\n</main>\n<style>";
  tail += GridColumns(columns_, widths_);
  tail += "\n</style>\n<script>";
  tail += kHtmlScript;
  tail += "</script>\n</body>\n</html>\n";
  char* to = room(tail.size());
  rowDone(Put(tail, to));
  TextRows::finish();
}

}  // namespace rollcall
