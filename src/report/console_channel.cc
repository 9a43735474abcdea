#include "report/console_channel.h"

#include "print/cp437_utf8_sink.h"

namespace rollcall {

ConsoleChannel OpenConsoleChannel(ByteSink& output, bool smartTerminal,
                                  CharacterSet characterSet) {
  if (characterSet != CharacterSet::kUtf8) {
    return ConsoleChannel{nullptr,
                          PrintChannel::Console(output, smartTerminal)};
  }
  auto transcoder = std::make_unique<Cp437Utf8Sink>(
      output, Cp437Utf8Sink::Delivery::kAsWritten);
  PrintChannel channel = PrintChannel::Console(*transcoder, smartTerminal);
  return ConsoleChannel{std::move(transcoder), std::move(channel)};
}

}  // namespace rollcall
