#pragma once

#include <chrono>
#include <optional>

#include "platform/throw_host_error.h"

namespace rollcall {

// How long a child that is told to end may take before it is killed.
inline constexpr std::chrono::milliseconds kChildGrace{500};

// Owns a child of this process that leads a process group of its own, and
// whatever the child leaves running: this process is made their subreaper
// before the child is started (BecomeSubreaper), so that every process the
// child starts, whether in its group or not (setsid), comes back here once
// its parent has ended. Move-only; a child still owned when its owner goes
// is ended at once (end() with no patience). A moved-from owner owns none.
//
// What escapes: when this process is killed outright (SIGKILL), what the
// child started in the background lives on; the child itself is to ask for
// PR_SET_PDEATHSIG.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Takes over the child `id`, which leads its own process group.
  explicit ChildProcess(int id) : id_(id) {}
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { end(std::chrono::milliseconds(0)); }

  bool owned() const { return id_.has_value(); }

  // Waits for the child to end, without collecting it: end() does that,
  // and ends what the child left running. Gives up, returning nullopt, when
  // `limit` passes first (no limit when absent) or when an abort is
  // pending; the child is then still running and still owned.
  // REQUIRES: owned().
  std::optional<CommandEnd> waitForEnd(
      std::optional<std::chrono::milliseconds> limit) const;

  // Ends the child and everything it started: lets it finish on its own
  // for `patience` (an abort does not cut this short), then sends its group
  // SIGTERM, and SIGKILL after kChildGrace; collects it. Every process it
  // left running then gets SIGTERM, and SIGKILL after kChildGrace, and is
  // collected, and this process stops being a subreaper. No part of the
  // child outlives this call; afterwards none is owned. Does nothing when
  // none is owned. Takes no memory: it runs from destructors too.
  void end(std::chrono::milliseconds patience) noexcept;

 private:
  std::optional<int> id_;
};

// Makes this process the subreaper of whatever its children leave running.
// Returns 0, or the errno of the failure.
int BecomeSubreaper();

// Undoes BecomeSubreaper, for a child that could not be started.
void StopBeingSubreaper();

}  // namespace rollcall
