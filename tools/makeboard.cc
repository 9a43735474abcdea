// Writes a board for trying the program out: the sample board of invented
// users, or a board of generated users for benchmarks and end-to-end tests.

#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "board/sample_users.h"

namespace {

using rollcall::board::NameOrder;

// The limit of 100000 is spelled out in this text and must be changed together with
// kMostGeneratedUsers.
constexpr std::string_view kUsage =
    "usage: makeboard DIR [--users N [--reverse | --sorted]]\n"
    "\n"
    "Writes DIR/pxsysdat.sys, naming the user-file directory USERS\\, and\n"
    "the user file DIR/users/PXUSERS.DAT.\n"
    "\n"
    "  (no option)  the sample board of about forty invented users\n"
    "  --users N    N generated users (0 to 100000) in no particular order\n"
    "  --reverse    with --users: in descending order of their sort keys\n"
    "  --sorted     with --users: already in the order of their sort keys\n";

struct Options {
  std::string directory;
  // Empty means the sample board, which is different from 0: --users 0 asks for a generated board
  // with no users.
  std::optional<int> users;
  NameOrder order = NameOrder::kScattered;
};

std::optional<int> UserCount(std::string_view text) {
  int count = 0;
  auto [end, error] = std::from_chars(text.begin(), text.end(), count);
  // The end check refuses trailing text: "12x" parses as 12 but stops at the x. An empty string, a
  // leading space or plus sign, and a number too large for int are reported through error.
  if (error != std::errc() || end != text.end() || count < 0 ||
      count > rollcall::board::kMostGeneratedUsers) {
    return std::nullopt;
  }
  return count;
}

// nullopt when the arguments do not make sense.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  bool ordered = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // When --users comes last or a second time, this test fails and the argument falls through to
    // the final refusal, as it starts with a dash.
    if (arg == "--users" && i + 1 < argc && !options.users) {
      options.users = UserCount(argv[++i]);
      if (!options.users) return std::nullopt;
    } else if ((arg == "--reverse" || arg == "--sorted") && !ordered) {
      // Kept apart from options.order, whose default cannot show whether an order was asked for.
      ordered = true;
      options.order =
          arg == "--reverse" ? NameOrder::kDescending : NameOrder::kAscending;
    } else if (!arg.starts_with("-") && options.directory.empty()) {
      options.directory = arg;
    } else {
      return std::nullopt;
    }
  }
  // Checked after the loop so that --sorted may come before --users.
  if (options.directory.empty() || (ordered && !options.users)) {
    return std::nullopt;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    // Building and writing share one try block, so a standard exception from either ends in status
    // 1, and the success line appears only once WriteBoard has returned.
    auto users = options->users ? rollcall::board::GeneratedUsers(
                                      *options->users, options->order)
                                : rollcall::board::SampleUsers();
    rollcall::board::WriteBoard(options->directory, users);
    std::cout << "makeboard: " << users.size() << " users written to "
              << options->directory << "\n";
  } catch (const std::exception& error) {
    std::cerr << "makeboard: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
