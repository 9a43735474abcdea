#include "userdata/system_data_file.h"

namespace rollcall {

std::string ReadUserFileDirectory(RandomAccessFile& file) {
  char length = 0;
  file.readAt(kDirectoryLengthOffset, std::span<char>(&length, 1));
  // The cast keeps lengths from 128 up positive where char is signed.
  std::string directory(static_cast<unsigned char>(length), '\0');
  if (!directory.empty()) {
    file.readAt(kDirectoryLengthOffset + 1, directory);
  }
  return directory;
}

}  // namespace rollcall
