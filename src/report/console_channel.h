#pragma once

#include <memory>

#include "platform/byte_sink.h"
#include "print/character_set.h"
#include "print/print_channel.h"

namespace rollcall {

// The console channel and, in UTF-8, the transcoding sink it writes to.
struct ConsoleChannel {
  std::unique_ptr<ByteSink> transcoder;  // empty in code page 437
  PrintChannel channel;
};

// The finished console channel on `output`, the console device's output,
// which must outlive it. `smartTerminal`: the output is a terminal. In UTF-8
// each write reaches `output` at once in its UTF-8 form. Takes no memory in
// code page 437, so the run has a console before anything can fail.
ConsoleChannel OpenConsoleChannel(ByteSink& output, bool smartTerminal,
                                  CharacterSet characterSet);

}  // namespace rollcall
