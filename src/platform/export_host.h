#pragma once

#include <string>
#include <string_view>

namespace rollcall {

// The few host services of the export besides its files.

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

// Writes `text` to standard error; a failure is not reported anywhere.
void WriteStandardError(std::string_view text);

}  // namespace rollcall
