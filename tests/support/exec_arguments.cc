/*
 * Builds the argument and environment arrays for execve, as strings whose pointers stay valid
 * while their owner lives.
 */
#include "support/exec_arguments.h"

#include <map>
#include <string_view>

extern char** environ;

namespace rollcall::testing {

ExecArguments::ExecArguments(std::vector<std::string> texts)
    : held(std::move(texts)) {
  pointers.reserve(held.size() + 1);
  // Pointers are taken only once the strings rest in `held`, since moving a short string can move
  // its bytes.
  for (std::string& text : held) pointers.push_back(text.data());
  pointers.push_back(nullptr);
}

std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // Splitting at the first '=' keeps later ones in the value: "A=b=c" gives "A" and "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    variables[std::string(text.substr(0, equals))] =
        std::string(text.substr(equals + 1));
  }
  for (const auto& [name, value] : changes) variables[name] = value;
  std::vector<std::string> result;
  result.reserve(variables.size());
  for (const auto& [name, value] : variables) {
    result.push_back(name + "=" + value);
  }
  return result;
}

}  // namespace rollcall::testing
