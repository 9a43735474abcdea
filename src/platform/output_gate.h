#pragma once

namespace rollcall {

// Where standard output's bytes wait until the run knows where they may go:
// standard output may be open on one of the board's files, which is known
// only once the board has been read. release() lets them through, discard()
// drops them and everything after.
class OutputGate {
 public:
  virtual ~OutputGate() = default;
  virtual void release() = 0;
  virtual void discard() = 0;
};

}  // namespace rollcall
