/*
 * Counts each row by security level, then by last-call year or as undated.
 */
#include "export/user_summary.h"

namespace rollcall {

void UserSummary::add(const ExportRow& row) {
  ++users;
  ++bySecurityLevel[row.securityLevel];
  if (!row.lastOnIso) {
    ++withoutLastOn;
    return;
  }
  const std::string& iso = *row.lastOnIso;
  // The year is the first four digits: "1994-03-01" gives 1994.
  const int year = (iso[0] - '0') * 1000 + (iso[1] - '0') * 100 +
                   (iso[2] - '0') * 10 + (iso[3] - '0');
  ++byLastOnYear[year];
}

}  // namespace rollcall
