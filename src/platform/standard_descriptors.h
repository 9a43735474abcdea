#pragma once

namespace rollcall {

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no file the run opens takes their place: a report file
// on descriptor 1 would receive the console's lines. Called first thing.
void OpenClosedStandardDescriptors();

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

}  // namespace rollcall
