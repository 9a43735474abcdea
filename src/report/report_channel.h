#pragma once

#include <memory>
#include <string_view>

#include "dos/file_system.h"
#include "platform/byte_sink.h"
#include "print/character_set.h"
#include "print/print_channel.h"

namespace rollcall {

// The report channel and the sink it writes to, open from
// OpenReportChannel to the end of the run.
struct ReportChannel {
  std::unique_ptr<ByteSink> sink;
  PrintChannel channel;

  // Delivers everything written and closes the sink. Throws RunError when
  // the last bytes cannot be written.
  void close();
};

// The finished report channel: the printer LPT1 when `fileName` (the /F:
// value) is empty (a missing printer ends the run with "Device
// unavailable"); otherwise the named file, created or emptied. In UTF-8 its
// bytes pass through the transcoding sink; a disk file receives 512-byte blocks
// in either character set, the printer and a character device each statement.
ReportChannel OpenReportChannel(FileSystem& fileSystem,
                                std::string_view fileName,
                                CharacterSet characterSet);

}  // namespace rollcall
