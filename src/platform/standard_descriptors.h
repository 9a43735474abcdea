#pragma once

#include <string_view>

namespace rollcall {

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no file the run opens takes their place: a report file
// on descriptor 1 would receive the console's lines. Called first thing.
void OpenClosedStandardDescriptors();

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

// Writes all of `text` to `fd`, again after a signal: the one line that
// says why a run failed is not lost to one. Returns 0, or the errno of the
// write that failed. Allocates nothing.
int WriteWhole(int fd, std::string_view text);

}  // namespace rollcall
