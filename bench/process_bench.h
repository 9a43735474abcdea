#pragma once

#include <map>
#include <string>
#include <vector>

// The names of the whole-process benchmarks, which the summary sets side
// by side.
namespace rollcall {

inline constexpr char kProcessRollcallFile[] = "Process/rollcall/stdout_file";
inline constexpr char kProcessRollcallNull[] = "Process/rollcall/stdout_null";
inline constexpr char kProcessNaiveFile[] = "Process/naive/stdout_file";
inline constexpr char kProcessNaiveNull[] = "Process/naive/stdout_null";
inline constexpr char kProcessRollcallPty[] = "Process/rollcall/stdout_pty";
inline constexpr char kProcessNaivePty[] = "Process/naive/stdout_pty";
inline constexpr char kProcessFloor[] = "Process/floor";
inline constexpr char kProcessFloor512[] = "Process/floor_512";
inline constexpr char kProcessBubble[] = "Process/rollcall/bubble_reverse";

// The wall-clock times in milliseconds of every round of the side-by-side
// runs, by name.
using ProcessTimes = std::map<std::string, std::vector<double>>;
ProcessTimes& MeasuredProcessTimes();

}  // namespace rollcall
