#pragma once

#include <string>

#include "dos/file_system.h"
#include "platform/random_access_file.h"

namespace rollcall {

// The board's system data file, pxsysdat.sys in the current directory. Of
// it the program reads one value: the directory of the user file, a length
// byte at offset 244 and the text from offset 245.
inline constexpr const char* kSystemDataFileName = "pxsysdat.sys";
inline constexpr long kDirectoryLengthOffset = 244;

// Opens pxsysdat.sys under the system-file abort (a missing file is created
// empty) and returns the user-file directory, byte for byte; bytes past the
// end of the file read as zero. The file is never written.
std::string ReadUserFileDirectory(FileSystem& fileSystem);

// The user-file directory read from a system data file already open.
std::string ReadUserFileDirectory(RandomAccessFile& file);

}  // namespace rollcall
