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
  kEndCommand,    // the printer's command ended, having failed
  kWaitPrinter,   // waiting for a parallel-port printer that took no bytes
};

// How a printer command ended: `signal` is the signal that killed it, or 0
// when it exited with `exitCode`.
struct CommandEnd {
  int exitCode = 0;
  int signal = 0;
};

// Why a parallel-port printer stopped taking bytes, as its port tells.
enum class PrinterPort {
  kBusy,        // on line, only slow
  kOutOfPaper,  // the paper-out line is up
  kOffLine,     // not selected
  kFault,       // the error line is low
};

// A failure as the host reports it: what it was doing, its error (an errno
// value) and the host path it was given, where it was given one. Plain
// data: the layers above word it as their messages.
struct HostFailure {
  HostOperation operation = HostOperation::kReadFile;
  int errorNumber = 0;
  std::string path;       // empty when the call named none
  CommandEnd commandEnd;  // kEndCommand: how the command ended
  PrinterPort printerPort =
      PrinterPort::kBusy;  // kWaitPrinter: what the port told
};

}  // namespace rollcall
