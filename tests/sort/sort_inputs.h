#pragma once

#include <random>
#include <string>
#include <vector>

namespace rollcall::testing {

// Keys of one letter each, in the order of `letters`: "FEDCBA" gives the six
// keys "F", "E", "D", "C", "B", "A".
inline std::vector<std::string> Letters(const std::string& letters) {
  std::vector<std::string> keys;
  for (char c : letters) keys.emplace_back(1, c);
  return keys;
}

// Random keys of 0 to 3 bytes from a few bytes that meet at the edges of the
// key order (upper and lower case, a byte above 0x7F), so that equal keys and
// keys that are prefixes of others are common.
inline std::vector<std::string> RandomKeys(std::size_t count,
                                           std::mt19937& random) {
  static constexpr char kBytes[] = {'A', 'B', 'Z', 'a', '\xE9'};
  std::uniform_int_distribution<int> length(0, 3);
  std::uniform_int_distribution<int> byte(0, sizeof kBytes - 1);
  std::vector<std::string> keys(count);
  for (std::string& key : keys) {
    for (int n = length(random); n > 0; --n) key += kBytes[byte(random)];
  }
  return keys;
}

}  // namespace rollcall::testing
