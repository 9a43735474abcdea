#include "platform/posix_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host_error.h"

namespace rollcall {

std::int64_t PosixFile::length() {
  struct stat status;
  if (::fstat(fd_.get(), &status) != 0) {
    ThrowHostError(HostOperation::kReadFile, errno);
  }
  return std::int64_t{status.st_size};
}

void PosixFile::readAt(std::int64_t offset, std::span<char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = RetryInterrupted([&] {
      return ::pread(fd_.get(), out.data() + done, out.size() - done,
                     static_cast<off_t>(offset + done));
    });
    if (got < 0) ThrowHostError(HostOperation::kReadFile, errno);
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), '\0');
}

}  // namespace rollcall
