#pragma once

#include <cstdint>

#include "export/export_row.h"

namespace rollcall {

// One output format: told of every row in the order they are to appear,
// then finished. Throws RunError when the output fails.
class RowWriter {
 public:
  virtual ~RowWriter() = default;

  // Told how many rows will come, before the first (not at all by a
  // caller that does not know).
  virtual void start(std::int64_t /*rows*/) {}

  // `listingOrder` is the row's place (from 1) in the listing's name order.
  virtual void writeRow(const ExportRow& row, std::int64_t listingOrder) = 0;

  // Every row written: the last bytes go out (the database commits).
  virtual void finish() = 0;
};

}  // namespace rollcall
