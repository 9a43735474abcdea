#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rollcall {

// Looks up a setting of the host's environment (ROLLCALL_LPT1,
// ROLLCALL_DRIVE_C, ...); nullopt when it is not set. Tests give a fixed one.
using EnvironmentLookup =
    std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(std::string_view name);

}  // namespace rollcall
