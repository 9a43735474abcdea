#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rollcall {

// The text to show for a command line that is exactly --help, -h or /?
// (the usage) or --version; nullopt for every other command line, which the
// run reads as options.
std::optional<std::string> UsageRequest(
    const std::vector<std::string>& arguments);

}  // namespace rollcall
