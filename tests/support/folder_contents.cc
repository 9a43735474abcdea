/*
 * Lists folders for tests, either as a snapshot of the whole tree with its contents or as the
 * sorted names of one level.
 */
#include "support/folder_contents.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace rollcall::testing {

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderSnapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Lexically: fs::relative would follow the links.
    const std::string name = entry.path().lexically_relative(dir).string();
    // Links are tested first because is_directory and is_regular_file follow them and would report
    // the target instead.
    if (entry.is_symlink()) {
      entries[name] =
          "(link to " + fs::read_symlink(entry.path()).string() + ")";
    } else if (entry.is_directory()) {
      entries[name] = "(folder)";
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      entries[name].assign(std::istreambuf_iterator<char>(in), {});
    } else {
      entries[name] = "(other)";
    }
  }
  return entries;
}

std::vector<std::string> SortedNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace rollcall::testing
