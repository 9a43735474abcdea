#pragma once

#include <string>

namespace rollcall {

// What the program was doing when the host reported an error. The same
// host error means different things in different places: no free handle is
// "Too many files" for a report file and "Path/File access error" for a
// board file, an I/O error is a media error on a read and a device error on
// a write.
enum class HostOperation {
  kOpenFile,      // opening an existing board file
  kCreateFile,    // creating a missing board file
  kOpenOutput,    // creating or emptying a report file
  kReadFile,      // reading or measuring an open disk file
  kWriteFile,     // writing or closing a disk file
  kOpenPrinter,   // opening the printer's path
  kStartCommand,  // starting the printer's command
  kWriteDevice,   // writing the printer or another character device
  kReadFolder,    // looking into or listing a folder while a name is found
};

// A failure as the host reports it: what it was doing, its error (an errno
// value) and the host path it was given, where it was given one. Plain
// data: the layers above word it as their messages.
struct HostFailure {
  HostOperation operation = HostOperation::kReadFile;
  int errorNumber = 0;
  std::string path;  // empty when the call named none
};

}  // namespace rollcall
