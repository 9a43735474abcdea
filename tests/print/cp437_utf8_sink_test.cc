#include "print/cp437_utf8_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "print/character_set.h"
#include "print/gathering_sink.h"
#include "print/print_channel.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using testing::MemorySink;

struct Mapping {
  unsigned char byte;
  std::string utf8;
};

// A few letters, the edges of the box-drawing range, the last byte, and the
// control bytes: NUL and those that take no column left out, CR LF FF BS
// kept.
const Mapping kMappings[] = {
    {'A', "A"},       {'~', "~"},   {0x7F, "\u2302"}, {0x80, "\u00C7"},  // Ç
    {0x81, "\u00FC"},                                                    // ü
    {0x8E, "\u00C4"},                                                    // Ä
    {0x9A, "\u00DC"},                                                    // Ü
    {0x9E, "\u20A7"},                                                    // ₧
    {0xA5, "\u00D1"},                                                    // Ñ
    {0xE1, "\u00DF"},                                                    // ß
    {0xB0, "\u2591"},  // ░, the first of the block and box characters
    {0xB3, "\u2502"},  // │
    {0xC4, "\u2500"},  // ─
    {0xC9, "\u2554"},  // ╔
    {0xDA, "\u250C"},  // ┌
    {0xDF, "\u2580"},  // ▀, the last
    {0xE3, "\u03C0"},  // π
    {0xFE, "\u25A0"},  // ■
    {0xFF, "\u00A0"},  // no-break space
    {0x00, ""},       {0x01, ""},   {0x07, ""},       {'\t', ""},
    {0x0B, ""},       {0x1A, ""},   {0x1B, ""},       {0x1F, ""},
    {'\r', "\r"},     {'\n', "\n"}, {'\f', "\f"},     {'\b', "\b"},
};

// The bytes `raw` as the UTF-8 form should carry them, with `mapping`
// applied; every other byte in these tests is ASCII.
std::string Expected(const std::string& raw, const Mapping& mapping) {
  std::string out;
  for (char c : raw) {
    if (static_cast<unsigned char>(c) == mapping.byte) {
      out += mapping.utf8;
    } else {
      out += c;
    }
  }
  return out;
}

struct ChannelKind {
  const char* name;
  std::function<PrintChannel(ByteSink&)> make;
  Cp437Utf8Sink::Delivery delivery;
};

const ChannelKind kKinds[] = {
    {"file", PrintChannel::File, Cp437Utf8Sink::Delivery::kInBlocks},
    {"printer", PrintChannel::Printer, Cp437Utf8Sink::Delivery::kAsWritten},
    {"console",
     [](ByteSink& sink) { return PrintChannel::Console(sink, true); },
     Cp437Utf8Sink::Delivery::kAsWritten},
};

// One line on `channel`: the byte inside a text item, a tab stop past it
// and a label there, then a line end.
void PrintLine(PrintChannel& channel, unsigned char byte) {
  channel.printText(std::string("ab") + static_cast<char>(byte) + "cd");
  channel.tabTo(20);
  channel.printText("City:");
  channel.endLine();
  channel.flush();
}

TEST(Cp437Utf8SinkTest, EveryChannelCarriesEachByteInItsUtf8Form) {
  for (const ChannelKind& kind : kKinds) {
    for (const Mapping& mapping : kMappings) {
      SCOPED_TRACE(std::string(kind.name) + " byte " +
                   std::to_string(mapping.byte));
      MemorySink raw;
      PrintChannel plain = kind.make(raw);
      PrintLine(plain, mapping.byte);

      MemorySink target;
      Cp437Utf8Sink utf8(target, kind.delivery);
      PrintChannel transcoded = kind.make(utf8);
      PrintLine(transcoded, mapping.byte);
      utf8.close();

      EXPECT_EQ(target.bytes, Expected(raw.bytes, mapping));
      EXPECT_TRUE(target.closed);
    }
  }
}

TEST(Cp437Utf8SinkTest, BoxDrawingRangeIsOneCharacterEach) {
  for (int byte = 0xB0; byte <= 0xDF; ++byte) {
    SCOPED_TRACE(byte);
    std::string_view utf8 =
        Cp437CharacterAsUtf8(static_cast<unsigned char>(byte));
    ASSERT_EQ(utf8.size(), 3u);
    const unsigned code = (static_cast<unsigned char>(utf8[0]) & 0x0Fu) << 12 |
                          (static_cast<unsigned char>(utf8[1]) & 0x3Fu) << 6 |
                          (static_cast<unsigned char>(utf8[2]) & 0x3Fu);
    EXPECT_GE(code, 0x2500u);
    EXPECT_LT(code, 0x25A0u);
  }
}

TEST(Cp437Utf8SinkTest, PrinterBreaksLinesOnTheBoardsColumns) {
  MemorySink target;
  Cp437Utf8Sink utf8(target, Cp437Utf8Sink::Delivery::kAsWritten);
  PrintChannel printer = PrintChannel::Printer(utf8);
  printer.printText(std::string(100, '\xC4'));
  printer.endLine();
  std::string line;
  for (int i = 0; i < 80; ++i) line += "\u2500";
  std::string rest;
  for (int i = 0; i < 20; ++i) rest += "\u2500";
  EXPECT_EQ(target.bytes, line + "\r\n" + rest + "\r\n");
}

TEST(Cp437Utf8SinkTest, DiskFileStillReceivesWholeBlocks) {
  MemorySink target;
  Cp437Utf8Sink utf8(target, Cp437Utf8Sink::Delivery::kInBlocks);
  PrintChannel file = PrintChannel::File(utf8);
  // 600 characters of two UTF-8 bytes each, then the line end.
  file.printText(std::string(600, '\x81'));
  file.endLine();
  file.flush();
  ASSERT_EQ(target.writes.size(), 2u);
  utf8.close();
  ASSERT_EQ(target.writes.size(), 3u);
  EXPECT_EQ(target.writes[0].size(), 512u);
  EXPECT_EQ(target.writes[1].size(), 512u);
  EXPECT_EQ(target.writes[2].size(), 1202u - 1024u);
  EXPECT_TRUE(target.closed);
}

TEST(Cp437Utf8SinkTest, CharacterDeviceReceivesEachStatement) {
  MemorySink target;
  target.characterDevice = true;
  Cp437Utf8Sink utf8(target, Cp437Utf8Sink::Delivery::kAsWritten);
  PrintChannel file = PrintChannel::File(utf8);
  file.printText("\x80");
  file.endLine();
  file.printText("\x1A");  // nothing left to deliver: no empty write
  file.endLine();
  EXPECT_EQ(target.writes, (std::vector<std::string>{"\u00C7\r\n", "\r\n"}));
}

// The UTF-8 console's counter, handed over in one call, gives the writes of
// its write and end on a terminal.
TEST(Cp437Utf8SinkTest, OpenStatementInOneCallWritesAsItsWriteAndEnd) {
  MemorySink twoCalls;
  MemorySink oneCall;
  // A clock that stands still: the first counter shows, the second waits.
  const GatheringSink::Clock still = [] {
    return std::chrono::steady_clock::time_point{};
  };
  GatheringSink byPartsScreen(twoCalls, GatheringSink::Delivery::kByTime,
                              still);
  GatheringSink wholeScreen(oneCall, GatheringSink::Delivery::kByTime, still);
  Cp437Utf8Sink byParts(byPartsScreen, Cp437Utf8Sink::Delivery::kAsWritten);
  Cp437Utf8Sink whole(wholeScreen, Cp437Utf8Sink::Delivery::kAsWritten);
  for (const std::string_view statement :
       {"\rReading Record 1 \xB0", "\rReading Record 2 \xDB"}) {
    byParts.write(statement);
    byParts.endStatement(ByteSink::StatementEnd::kLineOpen);
    whole.writeOpenStatement(statement);
  }
  EXPECT_EQ(oneCall.writes, twoCalls.writes);
  EXPECT_EQ(oneCall.bytes, "\rReading Record 1 \u2591");
}

TEST(CharacterSetTest, NamesInAnyLetterCase) {
  using Set = std::optional<CharacterSet>;
  struct Case {
    const char* value;
    Set expected;
  } cases[] = {
      {"CP437", CharacterSet::kCodePage437},
      {"cp437", CharacterSet::kCodePage437},
      {"UTF-8", CharacterSet::kUtf8},
      {"utf-8", CharacterSet::kUtf8},
      {"Utf8", CharacterSet::kUtf8},
      {"UTF8", CharacterSet::kUtf8},
      {"", std::nullopt},
      {"UTF_8", std::nullopt},
      {" UTF-8", std::nullopt},
      {"UTF-16", std::nullopt},
      {"latin1", std::nullopt},
      {"437", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseCharacterSet(c.value), c.expected);
  }
}

}  // namespace
}  // namespace rollcall
