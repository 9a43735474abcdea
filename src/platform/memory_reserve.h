#pragma once

namespace rollcall {

// A block of memory held from the start of the program and given back when
// an allocation fails. Without it a run that has run out of memory could
// not even throw the exception that reports it (the exception is itself
// allocated), let alone show "Out of memory" and close what it opened.
//
// Takes the reserve and makes every failed `new` give it back before it
// throws std::bad_alloc. Returns false when not even the reserve can be
// had; the program can then only say so without allocating.
bool HoldMemoryReserve();

// Gives the reserve back, when it is still held. For a failed allocation
// that is reported as an error of its own (ENOMEM from the host).
void ReleaseMemoryReserve() noexcept;

}  // namespace rollcall
