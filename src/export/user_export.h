#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "export/export_options.h"
#include "export/row_writer.h"
#include "userdata/user_file.h"

namespace rollcall {

// Told of the rows written so far and of the total, now and then, and
// with the total as both once every row is written, before the writer
// finishes.
using ExportProgress =
    std::function<void(std::int64_t done, std::int64_t total)>;

// Writes every record of `file` (its count as the listing counts it, a
// partial last record included) to `writer`, in the listing's name order
// (the same index, sorted by the same default sort) or in the file's
// order, and finishes the writer. Every row carries its place in name
// order when `withListingOrder` is set (else 0). No limit on the number
// of records; in record order the memory used does not grow with the file,
// in name order it holds the keys alone. Read errors are RunError
// "`shownName`: reason"; an abort leaves by AbortRequest.
//
// After the last read, before the writer finishes, the file's length is
// asked again and `unchanged` (when set) tells whether the file by its
// name is still the one read, as it was; a file cut, grown, rewritten or
// replaced meanwhile gave rows of no one state of it: RunError
// "`shownName`: changed while it was exported".
void ExportUsers(UserFile& file, const std::string& shownName,
                 ExportOrder order, bool withListingOrder, RowWriter& writer,
                 const ExportProgress& progress,
                 const std::function<bool()>& unchanged = {});

}  // namespace rollcall
