#include "printing/private_cups.h"

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

#include "support/proc_files.h"

namespace rollcall::testing {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The processes whose parent is this one. The test is the subreaper of
// everything it starts, so a filter or backend left by the scheduler ends
// up here rather than with init.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  const pid_t self = ::getpid();
  for (const int pid : testing::ProcessIds()) {
    const std::optional<std::string> read =
        testing::ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    if (!read) continue;  // it has ended
    const std::string& stat = *read;
    // pid (comm) state ppid ...; comm may hold spaces and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
        parent == self) {
      children.insert(pid);
    }
  }
  return children;
}

}  // namespace

std::string MissingSpoolerPrograms() {
  std::string missing;
  for (const auto& [program, package] :
       std::vector<std::pair<std::string, std::string>>{
           {"cupsd", "cups"},
           {"lpadmin", "cups-client"},
           {"lpstat", "cups-client"},
           {"lpr", "cups-bsd"},
           {"texttopdf", "cups-filters"},
           {"pdftotext", "poppler-utils"},
           {"pdfinfo", "poppler-utils"},
           {"fc-match", "fontconfig"}}) {
    const bool found = program == "texttopdf"
                           ? fs::exists("/usr/lib/cups/filter/texttopdf") &&
                                 fs::exists(
                                     "/usr/share/ppd/cupsfilters/"
                                     "Generic-PDF_Printer-PDF.ppd")
                           : !FindProgram(program).empty();
    if (!found) missing += " " + program + " (" + package + ")";
  }
  // The text filter renders in fontconfig's monospace font, which the
  // tests read back: fc-match alone finds none on a machine without fonts.
  if (!FindProgram("fc-match").empty()) {
    const CommandResult font =
        RunCommand({"fc-match", "-f", "%{file}", "monospace"});
    if (font.exitStatus != 0 || font.output.empty() ||
        !fs::exists(font.output)) {
      missing += " a monospace font for fc-match (fonts-noto-mono)";
    }
  }
  return missing;
}

PrivateCups::PrivateCups(const fs::path& folder)
    : folder_(folder), socket_(folder / "cups.sock") {
  // Whatever the scheduler leaves behind comes back to this process.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Filters and backends run as lp: they must reach the spool.
  fs::create_directories(folder_);
  fs::permissions(folder_, fs::perms(0755));
  fs::permissions(folder_.parent_path(), fs::perms::others_exec,
                  fs::perm_options::add);
  for (const char* sub : {"spool", "cache", "state"}) {
    fs::create_directories(folder_ / sub);
  }
  const std::string f = folder_.string();
  // The scheduler's administrators are the group of whoever runs the test,
  // so that an ordinary user may add queues and print without belonging to
  // a system group such as lpadmin.
  const ::group* own = ::getgrgid(::getegid());
  const std::string systemGroup = own != nullptr ? own->gr_name : "root";
  WriteText(folder_ / "cups-files.conf",
            "SystemGroup " + systemGroup + "\nServerRoot " + f +
                "\nRequestRoot " + f + "/spool\nCacheDir " + f +
                "/cache\nStateDir " + f + "/state\nErrorLog " + f +
                "/error_log\nAccessLog " + f + "/access_log\nPageLog " + f +
                "/page_log\nPrintcap " + f + "/printcap\n");
  WriteText(folder_ / "cupsd.conf",
            "Listen " + socket_.string() +
                "\nBrowsing No\nDefaultShared No\nWebInterface No\n"
                "ErrorPolicy abort-job\nLogLevel debug\n"
                "<Location />\n</Location>\n");

  const std::string cupsd = FindProgram("cupsd");
  const std::string conf = (folder_ / "cupsd.conf").string();
  const std::string files = (folder_ / "cups-files.conf").string();
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    failure_ = "fork failed";
    return;
  }
  if (pid_ == 0) {
    ::setpgid(0, 0);
    // The scheduler never outlives the test, even one that is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(126);
    const std::string log = f + "/cupsd.out";
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out == nullptr) _exit(126);
    ::dup2(::fileno(stdout), 2);
    ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", conf.c_str(), "-s",
            files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::setpgid(pid_, pid_);

  // Ready once it answers; it must still be running while it is waited for.
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ = "cupsd ended at start: " + ReadText(folder_ / "cupsd.out") +
                 errorLog();
      return;
    }
    if (fs::exists(socket_)) {
      CommandOptions options;
      options.environment = {serverSetting()};
      options.timeout = std::chrono::seconds(5);
      const CommandResult answer = RunCommand({"lpstat", "-r"}, options);
      if (answer.output.find("scheduler is running") != std::string::npos &&
          answer.output.find("not running") == std::string::npos) {
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  failure_ = "cupsd did not answer within 15 s: " + errorLog();
}

PrivateCups::~PrivateCups() { stop(); }

void PrivateCups::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (Clock::now() > deadline) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }
  // Filters and backends that the scheduler left: ended and reaped. None
  // of the test's other children is running at this point.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (std::set<pid_t> left = Children();
       !left.empty() && Clock::now() < deadline; left = Children()) {
    for (const pid_t pid : left) {
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, WNOHANG);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

CommandResult PrivateCups::client(std::vector<std::string> argv) const {
  CommandOptions options;
  options.environment = {serverSetting()};
  options.timeout = std::chrono::seconds(20);
  return RunCommand(argv, options);
}

bool PrivateCups::waitForQueue(const std::string& queue, int seconds) const {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    const CommandResult jobs =
        client({"lpstat", "-W", "not-completed", "-o", queue});
    if (jobs.exitStatus == 0 && jobs.output.empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string PrivateCups::errorLog() const {
  // The end of it: what the last jobs met.
  const std::string log = ReadText(folder_ / "error_log");
  std::size_t start = log.size();
  for (int lines = 0; lines < 80 && start > 0; ++lines) {
    start = log.rfind('\n', start - 1);
    if (start == std::string::npos) return log;
  }
  return log.substr(start);
}

}  // namespace rollcall::testing
