#pragma once

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace rollcall::testing {

// How long a session waits for something that should come. Generous: a
// loaded machine may be slow, and a wait only takes this long when the
// program is wrong.
inline constexpr std::chrono::milliseconds kPatience{20000};

struct PtyOptions {
  std::string binary;
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  // Set in the program's environment, over what this process has.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard input or output from or to a file instead of the terminal.
  std::optional<std::filesystem::path> inputFile;
  std::optional<std::filesystem::path> outputFile;
  // Typed into the terminal before the program starts. In canonical mode it
  // must end a line ("\r"), or the terminal holds it back as an unfinished
  // line.
  std::string typeAhead;
  // Reading pauses as soon as this text has been read, until
  // resumeReading().
  std::string pauseReadingAt;
  // Changes the terminal's modes before the program starts, as `stty` would.
  std::function<void(termios&)> adjustModes;
};

// The real program on a pseudo-terminal of 25 rows and 80 columns, as an
// operator runs it: the terminal is its controlling terminal, its standard
// input, output and error. A thread keeps reading the terminal's screen side
// into a buffer, unless reading is paused, so that the program is never held
// up by output nobody reads.
//
// The session keeps the terminal's own side open too, to look at its modes
// and at the input it holds, before and after the program ends. A program
// still running when the session goes is killed.
class PtySession {
 public:
  // Throws std::runtime_error when the terminal or the process cannot be
  // made.
  explicit PtySession(const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  int pid() const { return pid_; }

  // Whether `text` has appeared in the output within `timeout`.
  bool waitFor(std::string_view text,
               std::chrono::milliseconds timeout = kPatience);
  // Everything the terminal has shown so far, byte for byte.
  std::string output() const;

  // Typed on the keyboard.
  void send(std::string_view bytes);

  // Reading paused (PtyOptions::pauseReadingAt), nothing is read from the
  // terminal: once its buffer is full, the program's next console write
  // blocks. This takes reading up again.
  void resumeReading();

  // Whether the program comes to sleep in a system call within `timeout`:
  // with reading paused and its output filling the terminal, that is a
  // console write the terminal cannot take yet.
  bool waitUntilBlocked(std::chrono::milliseconds timeout = kPatience);

  // The exit status (128 + n when killed by signal n), or nullopt when the
  // program is still running after `timeout`. Resumes reading, and when the
  // program has ended, reads what is left on the terminal.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kPatience);

  // The terminal's modes when the program started, and now.
  const termios& initialModes() const { return initialModes_; }
  termios modes() const;
  // Whether the modes come to satisfy `predicate` within `timeout`.
  bool waitForModes(const std::function<bool(const termios&)>& predicate,
                    std::chrono::milliseconds timeout = kPatience);
  // Whether the program reads everything typed within `timeout`.
  bool waitForInputTaken(std::chrono::milliseconds timeout = kPatience);
  // Bytes typed that the program has not read yet (in canonical mode, of
  // finished lines only).
  int pendingInput() const;
  // Reads those bytes from the terminal, as the next program would; for
  // after the program has ended.
  std::string takeInput();

 private:
  void readLoop();
  // REQUIRES: mutex_ held. Reads all that the terminal has now.
  void readAvailable();

  int master_ = -1;
  int slave_ = -1;
  int pid_ = -1;
  std::optional<int> exitStatus_;
  termios initialModes_{};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  std::string pauseAt_;
  bool paused_ = false;
  bool stopping_ = false;
  std::thread reader_;
};

// The exit status of a waitpid() status: the code, or 128 + the signal.
int ExitStatusOf(int waitStatus);

// Whether two sets of terminal modes are the same in every flag, control
// character and speed.
bool SameModes(const termios& a, const termios& b);

}  // namespace rollcall::testing
