#pragma once

#include <string_view>

namespace rollcall {

// Where a print channel's bytes go: standard output, the printer, a file.
// Errors are thrown as RunError: the host's failures as the host met them
// (see host_failure.h), which the layers above word.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Passes all of `bytes` on, or throws.
  virtual void write(std::string_view bytes) = 0;

  // How a print statement ended: with a line end, or leaving its line open
  // for the next (a counter redrawn in place).
  enum class StatementEnd { kLineEnded, kLineOpen };

  // A print statement has ended with the bytes written so far. A sink that
  // gathers a statement's items may deliver them now; the others pass them
  // on as they come and have nothing to do. A wrapper passes it on.
  virtual void endStatement(StatementEnd /*end*/) {}

  // A whole statement that leaves its line open, in one call: as write of
  // `bytes` and endStatement(kLineOpen). For the console's counter, one a
  // record, where two calls cost more than the statement itself.
  virtual void writeOpenStatement(std::string_view bytes) {
    write(bytes);
    endStatement(StatementEnd::kLineOpen);
  }

  // Delivers everything the sink has gathered, if it gathers at all. The
  // run asks for it at every ending and before every wait. A wrapper passes
  // it on.
  virtual void flush() {}

  // False only when flush would deliver nothing and do nothing else: a
  // channel that delivers another sink's gathered bytes before each of its
  // own writes asks this first, without a call.
  bool mayHoldGathered() const { return mayHoldGathered_; }

  // Finishes the output: everything written is delivered, nothing is added.
  // Throws when the last bytes cannot be delivered. Idempotent.
  virtual void close() {}

  // True when each statement must be written at once, as it ends: a
  // character device (a terminal, a printer, NUL) rather than a disk file,
  // which a report channel writes in 512-byte blocks.
  virtual bool writesEachStatementAtOnce() const { return false; }

 protected:
  // True unless the sink keeps it up to date: a sink whose flush does
  // nothing may clear it for good; one that gathers sets it while it holds
  // bytes.
  bool mayHoldGathered_ = true;
};

}  // namespace rollcall
