#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/run_error.h"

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

// The message of the RunError that `call` throws, or "(no error)".
template <class Call>
std::string ErrorOf(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace rollcall::testing
