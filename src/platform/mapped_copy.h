#pragma once

#include <cstddef>

namespace rollcall {

// Copies out of a file's mapping that must not end the process when the
// file shrinks under it: touching a mapped page that lies wholly past the
// file's end raises SIGBUS, as does a page the host could not read. Once
// PrepareMappedCopies has succeeded, such a fault during a copy ends the
// copy instead, and the caller reads the file as it would have without
// the mapping.

// Sets up the handling of those faults for the process; false when it
// cannot, and then no mapping may be read this way. Safe to call again.
bool PrepareMappedCopies();

// Copies `size` bytes from `mapped` to `out`; false, with `out` partly
// written, when the mapping faulted.
bool CopyFromMapping(char* out, const char* mapped, std::size_t size);

}  // namespace rollcall
