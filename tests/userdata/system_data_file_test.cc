/*
 * Checks how the user-file directory is read from pxsysdat.sys: a length byte at offset 244, then
 * that many bytes of text from 245 on. Each case gets its own fake file system, opens the file
 * through it and compares both the directory and what the file holds afterwards.
 */
#include "userdata/system_data_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/board_builder.h"
#include "platform/run_error.h"
#include "support/error_of.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using namespace std::string_literals;
using board::SystemDataFile;
using board::SystemDataFileRaw;

TEST(SystemDataFileTest, DirectoryIsTheLengthPrefixedTextAtOffset244) {
  const std::string longText(255, 'D');
  struct Case {
    const char* label;
    std::optional<std::string> file;  // nullopt: no pxsysdat.sys
    std::string directory;
  } cases[] = {
      {"missing file", std::nullopt, ""},
      {"empty file", "", ""},
      {"244 bytes", std::string(244, 'x'), ""},
      {"length byte 0", SystemDataFileRaw(0, "USERS\\", 300), ""},
      {"a directory", SystemDataFile("USERS\\"), "USERS\\"},
      {"no separator added", SystemDataFile("C:\\BOARD"), "C:\\BOARD"},
      {"spaces kept", SystemDataFile(" D:\\BOARD\\ "), " D:\\BOARD\\ "},
      {"length byte 255", SystemDataFileRaw(255, longText + "tail", 600),
       longText},
      {"cut short inside the text", SystemDataFileRaw(10, "BOARD", 250),
       "BOARD\0\0\0\0\0"s},
  };
  // With 244 bytes the last offset is 243, so there is no length byte and the directory is empty.
  // With 250 bytes only offsets 245 to 249 hold text, so a length of 10 gives "BOARD" and five
  // zeros.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::MemoryFileSystem fs;
    if (c.file) fs.files["pxsysdat.sys"] = *c.file;
    EXPECT_EQ(ReadUserFileDirectory(*fs.openSystemDataFile("pxsysdat.sys")),
              c.directory);
    // A missing file is left behind, created empty; nothing is written.
    EXPECT_EQ(fs.files.at("pxsysdat.sys"), c.file.value_or(""));
  }
}

}  // namespace
}  // namespace rollcall
