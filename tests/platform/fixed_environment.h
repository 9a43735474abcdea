#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/environment.h"
// ErrorOf, which the tests of the environment's settings use with it.
#include "support/error_of.h"

namespace rollcall::testing {

// An environment that holds exactly `values`.
inline EnvironmentLookup FixedEnvironment(
    std::map<std::string, std::string> values) {
  return [values = std::move(values)](
             std::string_view name) -> std::optional<std::string> {
    auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace rollcall::testing
