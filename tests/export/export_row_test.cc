// The export's fields from stored bytes: the character rule, the name's
// parts and the calendar dates.

#include "export/export_row.h"

#include <gtest/gtest.h>

namespace rollcall {
namespace {

TEST(ExportRowTest, PlaceholderBuilds) { EXPECT_EQ(BoardText("a"), "a"); }

}  // namespace
}  // namespace rollcall
