#pragma once

#include <string>
#include <vector>

#include "export/export_columns.h"
#include "export/export_options.h"
#include "export/text_writers.h"
#include "export/user_summary.h"

namespace rollcall {

// One web page of the users that needs nothing from elsewhere: a table of
// the columns `columns` names (every text escaped, a caption, headers with
// scope and each column's type for sorting), and a summary of the users
// per security level and by year of last call, as counts and as inline SVG
// bar charts. Its script sorts by a header's column and filters the rows,
// keeping the view in the address (#sort=COLUMN or #sort=-COLUMN, and
// q=TEXT); without it the page is the whole table as written. Each row
// carries its place in name order (data-o), the key of the name columns.
// Written as the rows come: only the summary's counts are kept.
class HtmlWriter : public TextRows {
 public:
  HtmlWriter(ByteSink& sink, ExportColumns columns, ExportOrder order);
  // Past kRowsShownWhole rows, the groups of rows out of sight are not laid
  // out (nor given to screen readers) until they come into sight: a page
  // of thousands of rows is then quick to load and sort.
  void start(std::int64_t rows) override;
  void writeRow(const ExportRow& row, std::int64_t listingOrder) override;
  void finish() override;

  static constexpr std::int64_t kRowsShownWhole = 500;

 private:
  // The page up to its first row, once.
  void writeHead(bool inGroupsInSight);

  ExportOrder order_;
  bool headWritten_ = false;
  ExportColumns columns_;
  // The widest cell of each column so far, in characters.
  std::vector<std::size_t> widths_;
  UserSummary summary_;
};

}  // namespace rollcall
