#pragma once

#include <string>

#include "platform/random_access_file.h"

namespace rollcall {

// The board's system data file, pxsysdat.sys in the current directory. Of
// it the program reads one value: the directory of the user file, a length
// byte at offset 244 and the text from offset 245.
inline constexpr const char* kSystemDataFileName = "pxsysdat.sys";
inline constexpr long kDirectoryLengthOffset = 244;

// The user-file directory read from an open pxsysdat.sys (see
// FileSystem::openSystemDataFile), byte for byte; bytes past the end of the
// file read as zero. The file is never written.
std::string ReadUserFileDirectory(RandomAccessFile& file);

}  // namespace rollcall
