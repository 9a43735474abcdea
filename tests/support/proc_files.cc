/*
 * Finds running processes by reading /proc. ProcessIds() gathers the numeric entries, and
 * ProcessesMarked() reads each one's command line through ReadProcFile(). A process can end
 * between those two steps, so an unreadable file is skipped.
 */
#include "support/proc_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace rollcall::testing {

std::optional<std::string> ReadProcFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  // Reads until end of file, since files under /proc often report a size of 0.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data arrived, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::vector<int> ProcessIds() {
  std::vector<int> ids;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return ids;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    // The whole name must be a positive number: "123" passes, while "self" and "12ab" do not.
    if (end != entry->d_name && *end == '\0' && id > 0) {
      ids.push_back(static_cast<int>(id));
    }
  }
  ::closedir(proc);
  return ids;
}

std::vector<std::string> ProcessesMarked(const std::string& marker) {
  std::vector<std::string> found;
  for (const int pid : ProcessIds()) {
    std::optional<std::string> line =
        ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
    if (!line) continue;  // it has ended
    // The kernel ends each argument with a NUL; spaces let a marker span several words.
    std::replace(line->begin(), line->end(), '\0', ' ');
    if (line->find(marker) != std::string::npos) {
      found.push_back(std::to_string(pid) + ": " + *line);
    }
  }
  return found;
}

}  // namespace rollcall::testing
