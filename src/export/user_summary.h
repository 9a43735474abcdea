#pragma once

#include <cstdint>
#include <map>

#include "export/export_row.h"

namespace rollcall {

// The counts a summary of the users shows: users per security level and
// by the year of their last call. It grows with the number of distinct
// levels and years, never with the users.
struct UserSummary {
  std::int64_t users = 0;
  std::map<std::int32_t, std::int64_t> bySecurityLevel;
  std::map<int, std::int64_t> byLastOnYear;
  // Users whose last-on date is no calendar date.
  std::int64_t withoutLastOn = 0;

  void add(const ExportRow& row);
};

}  // namespace rollcall
