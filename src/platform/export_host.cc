/*
 * Checks and writes standard error through its bare descriptor, without allocating memory.
 */
#include "platform/export_host.h"

#include <unistd.h>

namespace rollcall {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    // An error or a zero count drops the rest, so the loop cannot spin.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace rollcall
