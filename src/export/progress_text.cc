/*
 * Words the export's progress from two counts; a total of 0 counts as done at once.
 */
#include "export/progress_text.h"

namespace rollcall {

std::string ProgressText(std::int64_t done, std::int64_t total,
                         std::string_view lastPhase) {
  if (done < total) {
    return std::to_string(done) + " of " + std::to_string(total) + " records";
  }
  return std::to_string(total) + " records written, " + std::string(lastPhase);
}

}  // namespace rollcall
