// Preloaded into the program (LD_PRELOAD) by the fault sweep: makes the
// N-th call of one C library function fail with a chosen errno, or cuts a
// read or a write short, and counts the calls of each function. Only calls
// made in the program's own process while its main runs are counted: the
// printer command's shell (whose environment loses the settings below) and
// a forked child are left alone.
//
//   ROLLCALL_FAULT_FUNCTION  the function: open, opendir, readdir, lstat,
//                            stat, fstat, fstatat, pread, write, close,
//                            ftruncate,
//                            fcntl, poll, pipe2, fork, malloc, pwrite,
//                            read, fsync, fchmod, mkostemp, rename,
//                            unlink, mmap, openat, linkat, renameat or
//                            unlinkat
//   ROLLCALL_FAULT_CALL      N, counted from 1
//   ROLLCALL_FAULT_ERRNO     the errno to fail with, or "short": the call is
//                            made for half its bytes (a read or a write of
//                            one byte is made whole); a write failing with
//                            EFBIG first raises SIGXFSZ, as the kernel does
//                            at the file-size limit
//   ROLLCALL_FAULT_COUNTS    a file that receives "function count" lines
//                            once main returns
//   ROLLCALL_FAULT_HIT       a file written when the fault was made: a line
//                            with the function, and " in opendir" (or
//                            readdir) when the call was made inside that
//                            one; a line with the file it was called on
//                            (the path given, or where the descriptor
//                            leads), empty when there is none
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

enum Function {
  kOpen,
  kOpendir,
  kReaddir,
  kLstat,
  kStat,
  kFstat,
  kPread,
  kWrite,
  kClose,
  kFtruncate,
  kFcntl,
  kPoll,
  kPipe2,
  kFork,
  kMalloc,
  kPwrite,
  kRead,
  kFsync,
  kFchmod,
  kMkostemp,
  kRename,
  kUnlink,
  kMmap,
  kOpenat,
  kLinkat,
  kRenameat,
  kUnlinkat,
  kFstatat,
  kFunctionCount
};

static const char* const kNames[kFunctionCount] = {
    "open",  "opendir", "readdir",   "lstat", "stat",  "fstat",
    "pread", "write",   "close",     "ftruncate",      "fcntl",
    "poll",  "pipe2",   "fork",      "malloc", "pwrite", "read",
    "fsync", "fchmod",  "mkostemp",  "rename", "unlink", "mmap",
    "openat", "linkat", "renameat", "unlinkat", "fstatat"};

// Set while the program's main runs in this process.
static int gCounting = 0;
static long gCalls[kFunctionCount];
static int gTarget = -1;
static long gTargetCall = 0;
static int gErrno = 0;
static int gShort = 0;
static char gCountsFile[4096];
static char gHitFile[4096];

// The next definition of `name`, the C library's (or the sanitizer's).
static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

// Writes without any of the functions counted here.
static void RawWrite(int fd, const char* text, size_t size) {
  while (size > 0) {
    const long done = syscall(SYS_write, fd, text, size);
    if (done <= 0) return;
    text += done;
    size -= (size_t)done;
  }
}

// The counted function whose call is under way, when another counted
// function is called inside it (malloc inside opendir).
static const char* gUnderWay = NULL;

// The hit file says which call failed, inside which other call, and on
// which file: the path given, or where the descriptor given leads.
static void MarkHit(enum Function function, const char* path, int fd) {
  if (gHitFile[0] == '\0') return;
  char target[4096];
  if (path == NULL && fd >= 0) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long size = syscall(SYS_readlinkat, AT_FDCWD, link, target,
                              sizeof target - 1);
    if (size > 0) {
      target[size] = '\0';
      path = target;
    }
  }
  const int hit = (int)syscall(SYS_openat, AT_FDCWD, gHitFile,
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (hit < 0) return;
  RawWrite(hit, kNames[function], strlen(kNames[function]));
  if (gUnderWay != NULL) {
    RawWrite(hit, " in ", 4);
    RawWrite(hit, gUnderWay, strlen(gUnderWay));
  }
  RawWrite(hit, "\n", 1);
  if (path != NULL) RawWrite(hit, path, strlen(path));
  RawWrite(hit, "\n", 1);
  syscall(SYS_close, hit);
}

// What the call is to do: 0 run as asked, 1 fail, 2 cut short.
static int Decide(enum Function function, const char* path, int fd) {
  if (!gCounting) return 0;
  const long call = ++gCalls[function];
  if ((int)function != gTarget || call != gTargetCall) return 0;
  MarkHit(function, path, fd);
  return gShort ? 2 : 1;
}

static size_t Shortened(size_t size) { return size > 1 ? size / 2 : size; }

// ---- The functions ---------------------------------------------------------

static int OpenCall(const char* name, const char* path, int flags,
                    mode_t mode) {
  if (Decide(kOpen, path, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(const char*, int, ...) = Next(name);
  return real(path, flags, mode);
}

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? (mode_t)va_arg(arguments, int)
             : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenCall("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenCall("open64", path, flags, mode);
}

// Openings in a held folder: a function of their own, so that a sweep
// that counts open alone still counts what it always did.
static int OpenatCall(const char* name, int folder, const char* path,
                      int flags, mode_t mode) {
  if (Decide(kOpenat, path, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int, const char*, int, ...) = Next(name);
  return real(folder, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenatCall("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenatCall("openat64", folder, path, flags, mode);
}

int __openat_2(int folder, const char* path, int flags) {
  return OpenatCall("openat", folder, path, flags, 0);
}

int __openat64_2(int folder, const char* path, int flags) {
  return OpenatCall("openat64", folder, path, flags, 0);
}

int __open_2(const char* path, int flags) {
  return OpenCall("open", path, flags, 0);
}

int __open64_2(const char* path, int flags) {
  return OpenCall("open64", path, flags, 0);
}

DIR* opendir(const char* path) {
  if (Decide(kOpendir, path, -1) == 1) {
    errno = gErrno;
    return NULL;
  }
  DIR* (*real)(const char*) = Next("opendir");
  gUnderWay = "opendir";
  DIR* directory = real(path);
  gUnderWay = NULL;
  return directory;
}

struct dirent* readdir(DIR* directory) {
  if (Decide(kReaddir, NULL, dirfd(directory)) == 1) {
    errno = gErrno;
    return NULL;
  }
  struct dirent* (*real)(DIR*) = Next("readdir");
  gUnderWay = "readdir";
  struct dirent* entry = real(directory);
  gUnderWay = NULL;
  return entry;
}

struct dirent64* readdir64(DIR* directory) {
  if (Decide(kReaddir, NULL, dirfd(directory)) == 1) {
    errno = gErrno;
    return NULL;
  }
  struct dirent64* (*real)(DIR*) = Next("readdir64");
  gUnderWay = "readdir";
  struct dirent64* entry = real(directory);
  gUnderWay = NULL;
  return entry;
}

#define STAT_BY_NAME(NAME, FUNCTION, TYPE)              \
  int NAME(const char* path, struct TYPE* status) {     \
    if (Decide(FUNCTION, path, -1) == 1) {              \
      errno = gErrno;                                   \
      return -1;                                        \
    }                                                   \
    int (*real)(const char*, struct TYPE*) = Next(#NAME); \
    return real(path, status);                          \
  }
STAT_BY_NAME(stat, kStat, stat)
STAT_BY_NAME(stat64, kStat, stat64)
STAT_BY_NAME(lstat, kLstat, stat)
STAT_BY_NAME(lstat64, kLstat, stat64)

#define STAT_BY_FD(NAME, TYPE)                   \
  int NAME(int fd, struct TYPE* status) {        \
    if (Decide(kFstat, NULL, fd) == 1) {         \
      errno = gErrno;                            \
      return -1;                                 \
    }                                            \
    int (*real)(int, struct TYPE*) = Next(#NAME); \
    return real(fd, status);                     \
  }
STAT_BY_FD(fstat, stat)
STAT_BY_FD(fstat64, stat64)

#define STAT_AT(NAME, TYPE)                                              \
  int NAME(int fd, const char* path, struct TYPE* status, int flags) {   \
    if (Decide(kFstatat, path, -1) == 1) {                               \
      errno = gErrno;                                                    \
      return -1;                                                         \
    }                                                                    \
    int (*real)(int, const char*, struct TYPE*, int) = Next(#NAME);      \
    return real(fd, path, status, flags);                                \
  }
STAT_AT(fstatat, stat)
STAT_AT(fstatat64, stat64)

// A write past the file-size limit: the kernel sends SIGXFSZ before the
// call fails with EFBIG.
static void FailWrite(void) {
  if (gErrno == EFBIG) kill(getpid(), SIGXFSZ);
  errno = gErrno;
}

#define PREAD(NAME)                                         \
  ssize_t NAME(int fd, void* bytes, size_t size, off_t at) { \
    const int action = Decide(kPread, NULL, fd);            \
    if (action == 1) {                                      \
      errno = gErrno;                                       \
      return -1;                                            \
    }                                                       \
    if (action == 2) size = Shortened(size);                \
    ssize_t (*real)(int, void*, size_t, off_t) = Next(#NAME); \
    return real(fd, bytes, size, at);                       \
  }
PREAD(pread)
PREAD(pread64)

ssize_t write(int fd, const void* bytes, size_t size) {
  const int action = Decide(kWrite, NULL, fd);
  if (action == 1) {
    FailWrite();
    return -1;
  }
  if (action == 2) size = Shortened(size);
  ssize_t (*real)(int, const void*, size_t) = Next("write");
  return real(fd, bytes, size);
}

#define PWRITE(NAME)                                              \
  ssize_t NAME(int fd, const void* bytes, size_t size, off_t at) { \
    const int action = Decide(kPwrite, NULL, fd);                 \
    if (action == 1) {                                            \
      FailWrite();                                                \
      return -1;                                                  \
    }                                                             \
    if (action == 2) size = Shortened(size);                      \
    ssize_t (*real)(int, const void*, size_t, off_t) = Next(#NAME); \
    return real(fd, bytes, size, at);                             \
  }
PWRITE(pwrite)
PWRITE(pwrite64)

ssize_t read(int fd, void* bytes, size_t size) {
  const int action = Decide(kRead, NULL, fd);
  if (action == 1) {
    errno = gErrno;
    return -1;
  }
  if (action == 2) size = Shortened(size);
  ssize_t (*real)(int, void*, size_t) = Next("read");
  return real(fd, bytes, size);
}

#define BY_FD(NAME, FUNCTION)                \
  int NAME(int fd) {                         \
    if (Decide(FUNCTION, NULL, fd) == 1) {   \
      errno = gErrno;                        \
      return -1;                             \
    }                                        \
    int (*real)(int) = Next(#NAME);          \
    return real(fd);                         \
  }
BY_FD(fsync, kFsync)
BY_FD(fdatasync, kFsync)

// The program's own mappings: the C library's allocator maps its memory
// without calling this.
#define MMAP(NAME)                                                          \
  void* NAME(void* address, size_t size, int protection, int flags, int fd, \
             off_t offset) {                                                \
    if (Decide(kMmap, NULL, fd) == 1) {                                     \
      errno = gErrno;                                                       \
      return MAP_FAILED;                                                    \
    }                                                                       \
    void* (*real)(void*, size_t, int, int, int, off_t) = Next(#NAME);       \
    return real(address, size, protection, flags, fd, offset);              \
  }
MMAP(mmap)
MMAP(mmap64)

int fchmod(int fd, mode_t mode) {
  if (Decide(kFchmod, NULL, fd) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int, mode_t) = Next("fchmod");
  return real(fd, mode);
}

// Every form of a temporary file made from a template counts as one
// function; a failing call creates nothing.
#define TEMPORARY(NAME, PARAMETERS, ARGUMENTS)   \
  int NAME PARAMETERS {                          \
    if (Decide(kMkostemp, pattern, -1) == 1) {   \
      errno = gErrno;                            \
      return -1;                                 \
    }                                            \
    int (*real) PARAMETERS = Next(#NAME);        \
    return real ARGUMENTS;                       \
  }
TEMPORARY(mkostemp, (char* pattern, int flags), (pattern, flags))
TEMPORARY(mkostemp64, (char* pattern, int flags), (pattern, flags))
TEMPORARY(mkstemp, (char* pattern), (pattern))
TEMPORARY(mkstemp64, (char* pattern), (pattern))

int rename(const char* from, const char* to) {
  if (Decide(kRename, to, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(const char*, const char*) = Next("rename");
  return real(from, to);
}

int unlink(const char* path) {
  if (Decide(kUnlink, path, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(const char*) = Next("unlink");
  return real(path);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to,
           int flags) {
  if (Decide(kLinkat, to, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int, const char*, int, const char*, int) = Next("linkat");
  return real(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (Decide(kRenameat, to, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int, const char*, int, const char*) = Next("renameat");
  return real(fromFolder, from, toFolder, to);
}

int unlinkat(int folder, const char* path, int flags) {
  if (Decide(kUnlinkat, path, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int, const char*, int) = Next("unlinkat");
  return real(folder, path, flags);
}

int close(int fd) {
  const int action = Decide(kClose, NULL, fd);
  int (*real)(int) = Next("close");
  // The host closes the descriptor even when close reports an error.
  const int result = real(fd);
  if (action == 1) {
    errno = gErrno;
    return -1;
  }
  return result;
}

#define FTRUNCATE(NAME)                          \
  int NAME(int fd, off_t length) {               \
    if (Decide(kFtruncate, NULL, fd) == 1) {     \
      errno = gErrno;                            \
      return -1;                                 \
    }                                            \
    int (*real)(int, off_t) = Next(#NAME);       \
    return real(fd, length);                     \
  }
FTRUNCATE(ftruncate)
FTRUNCATE(ftruncate64)

#define FCNTL(NAME)                                   \
  int NAME(int fd, int command, ...) {                \
    va_list arguments;                                \
    va_start(arguments, command);                     \
    void* argument = va_arg(arguments, void*);        \
    va_end(arguments);                                \
    if (Decide(kFcntl, NULL, fd) == 1) {              \
      errno = gErrno;                                 \
      return -1;                                      \
    }                                                 \
    int (*real)(int, int, ...) = Next(#NAME);         \
    return real(fd, command, argument);               \
  }
FCNTL(fcntl)
FCNTL(fcntl64)

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  if (Decide(kPoll, NULL, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(struct pollfd*, nfds_t, int) = Next("poll");
  return real(fds, count, timeout);
}

int pipe2(int ends[2], int flags) {
  if (Decide(kPipe2, NULL, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  int (*real)(int*, int) = Next("pipe2");
  return real(ends, flags);
}

pid_t fork(void) {
  if (Decide(kFork, NULL, -1) == 1) {
    errno = gErrno;
    return -1;
  }
  pid_t (*real)(void) = Next("fork");
  const pid_t process = real();
  if (process == 0) gCounting = 0;  // the child is not the program
  return process;
}

// dlsym may itself allocate: while the next malloc is looked up, requests
// are served from a small static block that is never given back.
static char gBootstrap[4096];
static size_t gBootstrapUsed = 0;
static int gResolvingMalloc = 0;

void* malloc(size_t size) {
  static void* (*real)(size_t) = NULL;
  if (real == NULL) {
    if (gResolvingMalloc) {
      const size_t start = (gBootstrapUsed + 15) & ~(size_t)15;
      if (start + size > sizeof gBootstrap) return NULL;
      gBootstrapUsed = start + size;
      return gBootstrap + start;
    }
    gResolvingMalloc = 1;
    real = Next("malloc");
    gResolvingMalloc = 0;
  }
  if (Decide(kMalloc, NULL, -1) == 1) {
    errno = ENOMEM;
    return NULL;
  }
  return real(size);
}

// ---- Counting from main on -------------------------------------------------

typedef int (*MainFunction)(int, char**, char**);
static MainFunction gMain;

static void ReadSettings(void) {
  const char* function = getenv("ROLLCALL_FAULT_FUNCTION");
  const char* call = getenv("ROLLCALL_FAULT_CALL");
  const char* error = getenv("ROLLCALL_FAULT_ERRNO");
  const char* counts = getenv("ROLLCALL_FAULT_COUNTS");
  const char* hit = getenv("ROLLCALL_FAULT_HIT");
  for (int i = 0; function != NULL && i < kFunctionCount; ++i) {
    if (strcmp(function, kNames[i]) == 0) gTarget = i;
  }
  if (call != NULL) gTargetCall = atol(call);
  if (error != NULL) {
    gShort = strcmp(error, "short") == 0;
    gErrno = gShort ? 0 : atoi(error);
  }
  if (counts != NULL) snprintf(gCountsFile, sizeof gCountsFile, "%s", counts);
  if (hit != NULL) snprintf(gHitFile, sizeof gHitFile, "%s", hit);
  // The printer command's shell and what it runs are not the program.
  unsetenv("ROLLCALL_FAULT_FUNCTION");
  unsetenv("ROLLCALL_FAULT_CALL");
  unsetenv("ROLLCALL_FAULT_ERRNO");
  unsetenv("ROLLCALL_FAULT_COUNTS");
  unsetenv("ROLLCALL_FAULT_HIT");
  unsetenv("LD_PRELOAD");
}

static void WriteCounts(void) {
  if (gCountsFile[0] == '\0') return;
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, gCountsFile,
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (int i = 0; i < kFunctionCount; ++i) {
    char line[64];
    const int size = snprintf(line, sizeof line, "%s %ld\n", kNames[i],
                              gCalls[i]);
    RawWrite(fd, line, (size_t)size);
  }
  syscall(SYS_close, fd);
}

static int CountingMain(int argc, char** argv, char** environment) {
  ReadSettings();
  gCounting = 1;
  const int status = gMain(argc, argv, environment);
  gCounting = 0;
  WriteCounts();
  return status;
}

typedef int (*StartMain)(MainFunction, int, char**, void (*)(void),
                         void (*)(void), void (*)(void), void*);

int __libc_start_main(MainFunction main, int argc, char** argv,
                      void (*init)(void), void (*fini)(void),
                      void (*loaderFini)(void), void* stackEnd) {
  gMain = main;
  StartMain real = (StartMain)Next("__libc_start_main");
  return real(CountingMain, argc, argv, init, fini, loaderFini, stackEnd);
}
