#pragma once

#include <string_view>

#include "print/print_channel.h"
#include "report/page_layout.h"
#include "userdata/user_record.h"

namespace rollcall {

// What the report shows in place of a password: the same for every entry,
// and 8 characters at most so that its line stays one line on the printer.
inline constexpr std::string_view kPasswordMask = "********";

// Prints the eight-line entry block of `record`, after a page header when
// one is due, and adds 8 to the line count whatever the lines really took.
void PrintUserEntry(const UserRecordView& record, PageSettings& page,
                    PrintChannel& report);

}  // namespace rollcall
