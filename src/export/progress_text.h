#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rollcall {

// The text of the export's progress line: the records written of the
// total while rows go out, then, once every row is out, the phase that
// ends the export (`lastPhase`, such as building a database's indexes),
// so that a long last step does not look like a stall.
std::string ProgressText(std::int64_t done, std::int64_t total,
                         std::string_view lastPhase);

}  // namespace rollcall
