#pragma once

#include "platform/throw_host_error.h"

namespace rollcall {

// Turns non-blocking mode on or off for `fd`, leaving its other status
// flags as they are. A descriptor whose flags cannot be read or set is
// reported as the host error of `operation`: flags guessed from a failed
// read would turn on modes nobody asked for.
void SetNonBlocking(int fd, bool nonBlocking, HostOperation operation);

}  // namespace rollcall
