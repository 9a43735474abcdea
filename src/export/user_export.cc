#include "export/user_export.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "dos/host_messages.h"
#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "sort/default_sort.h"
#include "sort/key_order.h"
#include "userdata/index_builder.h"
#include "userdata/name_index.h"

namespace rollcall {
namespace {

// Records in file order are read in blocks of about 64 KB.
constexpr std::int32_t kRecordsPerBlock = 208;
// A file up to this size is read whole before the reads in name order,
// which then come from memory.
constexpr std::int64_t kWholeFileBytes = 8 * 1024 * 1024;
constexpr std::int64_t kProgressEvery = 4096;

// Runs `step`, naming the user file in a read error that does not name
// its file yet.
template <class Step>
void Reading(const std::string& shownName, Step&& step) {
  try {
    step();
  } catch (const RunError& error) {
    const std::string reason = ProgramMessage(error);
    if (reason.find(": ") != std::string::npos) throw;
    throw RunError(shownName + ": " + reason);
  }
}

// Past the listing's limit, where no listing exists to agree with, name
// order is key order with equal keys in record order: a sort in N log N
// whatever the names, where the listing's passes slow down far faster
// than N grows once names repeat. The entries' places are sorted and the
// entries then moved along the cycles of that order, so the only memory
// taken is a number for each entry.
void SortByKeyThenRecord(NameIndex& index) {
  const auto count = static_cast<std::size_t>(index.entryCount);
  std::vector<std::int32_t> from(count);
  std::iota(from.begin(), from.end(), 1);
  // The index is filled in record order, so an entry's place breaks ties.
  std::sort(from.begin(), from.end(), [&](std::int32_t a, std::int32_t b) {
    const IndexKey& x = index.key[static_cast<std::size_t>(a)];
    const IndexKey& y = index.key[static_cast<std::size_t>(b)];
    if (KeyGreater(y, x)) return true;
    if (KeyGreater(x, y)) return false;
    return a < b;
  });
  // Entry i takes what stood at entry from[i - 1]; a place done is marked
  // with 0.
  for (std::size_t start = 1; start <= count; ++start) {
    if (from[start - 1] == 0) continue;
    const IndexKey key = index.key[start];
    const float record = index.recordNumber[start];
    std::size_t at = start;
    for (;;) {
      const auto source = static_cast<std::size_t>(from[at - 1]);
      from[at - 1] = 0;
      if (source == start) {
        index.key[at] = key;
        index.recordNumber[at] = record;
        break;
      }
      index.key[at] = index.key[source];
      index.recordNumber[at] = index.recordNumber[source];
      at = source;
    }
  }
}

// The name index of every record, sorted as the listing sorts it up to
// the listing's limit, in key order and then record order past it.
std::unique_ptr<NameIndex> SortedIndex(UserFile& file, std::int32_t count,
                                       const std::string& shownName) {
  if (count > NameIndex::kLargestCapacity) {
    throw RunError(shownName + ": more than " +
                   std::to_string(NameIndex::kLargestCapacity) +
                   " records; use --order record");
  }
  auto index = std::make_unique<NameIndex>(count);
  // The listing's own index pass, without its console counter.
  UserRecord user;
  SilentReading silent;
  Reading(shownName, [&] { ReadNameIndex(file, count, *index, user, silent); });
  if (count <= NameIndex::kCapacity) {
    DefaultSort(*index);
  } else {
    LookForAbort();
    SortByKeyThenRecord(*index);
  }
  return index;
}

}  // namespace

void ExportUsers(UserFile& file, const std::string& shownName,
                 ExportOrder order, bool withListingOrder, RowWriter& writer,
                 const ExportProgress& progress,
                 const std::function<bool()>& unchanged) {
  std::int64_t length = 0;
  Reading(shownName, [&] { length = file.length(); });
  const std::int64_t total = RecordCount(length);
  if (total > std::numeric_limits<std::int32_t>::max()) {
    throw RunError(shownName + ": too many records");
  }
  const auto count = static_cast<std::int32_t>(total);

  std::unique_ptr<NameIndex> index;
  if (order == ExportOrder::kName || withListingOrder) {
    index = SortedIndex(file, count, shownName);
  }
  // Each record's place in name order, for rows written in file order.
  std::vector<std::int32_t> listingOrder;
  if (order == ExportOrder::kRecord && withListingOrder) {
    listingOrder.resize(static_cast<std::size_t>(count) + 1);
    for (std::int32_t place = 1; place <= count; ++place) {
      const auto record = static_cast<std::int32_t>(index->recordNumber[place]);
      listingOrder[static_cast<std::size_t>(record)] = place;
    }
    index.reset();
  }

  writer.start(total);
  UserRecord user;
  ExportRow row;
  Reading(shownName, [&] {
    if (order == ExportOrder::kName && total * 315 <= kWholeFileBytes) {
      file.readAhead(1, count);
    }
    // Each read looks for an abort first.
    for (std::int32_t i = 1; i <= count; ++i) {
      std::int32_t record = i;
      std::int64_t place = 0;
      if (order == ExportOrder::kName) {
        record = static_cast<std::int32_t>(index->recordNumber[i]);
        place = withListingOrder ? i : 0;
      } else {
        if ((i - 1) % kRecordsPerBlock == 0) {
          file.readAhead(i, std::min(count, i + kRecordsPerBlock - 1));
        }
        if (withListingOrder) place = listingOrder[static_cast<std::size_t>(i)];
      }
      file.readRecord(record, user);
      MakeExportRow(record, user, row);
      writer.writeRow(row, place);
      if (progress && i % kProgressEvery == 0) progress(i, total);
    }
  });
  LookForAbort();
  bool same = true;
  Reading(shownName, [&] {
    same = file.length() == length && (!unchanged || unchanged());
  });
  if (!same) {
    throw RunError(shownName + ": changed while it was exported");
  }
  if (progress) progress(total, total);
  writer.finish();
}

}  // namespace rollcall
