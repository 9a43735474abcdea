#include "platform/device_sink.h"

#include <gtest/gtest.h>

namespace rollcall {
namespace {

TEST(DeviceSinkTest, APrinterPortsStatusBitsTellWhyItStalled) {
  // Status bits: 0x80 not busy, 0x20 paper out, 0x10 selected, 0x08 no error.
  struct Case {
    int status;
    PrinterPort port;
  } cases[] = {
      {0x80 | 0x10 | 0x08, PrinterPort::kBusy},  // on line, only slow
      {0x20 | 0x10 | 0x08, PrinterPort::kOutOfPaper},
      {0x20, PrinterPort::kOutOfPaper},
      {0x80 | 0x08, PrinterPort::kOffLine},
      {0x10, PrinterPort::kFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status " << c.status);
    EXPECT_EQ(PrinterPortOf(c.status), c.port);
  }
}

}  // namespace
}  // namespace rollcall
