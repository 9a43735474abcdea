// Writes the seed corpus of every fuzz target, made with the board library:
// DIR/command_line, DIR/user_record and DIR/board_run, one file a seed.
// The seeds are regenerated before each fuzzing session rather than kept in
// the repository.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "board/sample_users.h"
#include "fuzz/board_input.h"

namespace {

namespace fs = std::filesystem;
using rollcall::board::GeneratedUsers;
using rollcall::board::NameOrder;
using rollcall::board::RecordBuilder;
using rollcall::board::SampleUsers;
using rollcall::board::SystemDataFile;
using rollcall::board::SystemDataFileRaw;
using rollcall::board::UserFile;
using rollcall::fuzz::BoardInput;

// Command lines as a sysop types them, and some that test the reading of
// the page length. Arguments are separated by line feeds.
const std::vector<std::string_view> kCommandLines = {
    "",
    "/F:USERS.LST",
    "/p:66\n/f:users.lst",
    "/P:0 /BUBBLE /F:LIST.TXT",
    "/BUBBLES/F:X",
    "/P:&H3C",
    "/P:&O74%",
    "/P:&74",
    "/P:1.5E1",
    "/P:-2.5D+1#",
    "/P:  6 0!",
    "/P:32767%",
    "/P:2147483648&",
    "/P:1E39",
    "/P:.",
    "--help",
    "--version",
    "/F:C:\\BOARD\\USERS.LST",
    "/F:NUL /P:10",
};

// Tails for runs; each names a report file or the printer, some of them
// one of the board's files by another name (the last byte of a tail also
// chooses the printer).
const std::vector<std::string_view> kTails = {
    "/F:USERS.LST",
    "/F:OUT /P:20",
    "/BUBBLE /F:B.TXT",
    "/P:0 /F:Z",
    "",
    "/F:PRN",
    "/P:&H7 /F:A:R.LST",
    "/F:PXSYSDAT.SYS",
    "/F:D:\\SYS.LNK",
    "/F:SYS.HRD",
    "/F:USERS.LNK",
    "/F:.\\BOARD\\PXUSERS.DAT",
    "/P:9",
    "/P:12",
    "/P:13",
    "/P:14",
    "/P:15",
    "/P:16",
};

void WriteSeed(const fs::path& dir, int& number, std::string_view bytes) {
  fs::create_directories(dir);
  rollcall::board::WriteFile(dir / ("seed-" + std::to_string(number++)), bytes);
}

void CommandLineSeeds(const fs::path& dir) {
  int number = 0;
  for (const std::string_view line : kCommandLines) {
    WriteSeed(dir, number, line);
  }
}

void UserRecordSeeds(const fs::path& dir) {
  int number = 0;
  for (const RecordBuilder& user : SampleUsers()) {
    WriteSeed(dir, number, user.str());
  }
  WriteSeed(dir, number, RecordBuilder().str());
  WriteSeed(dir, number,
            RecordBuilder().userName("Al Bo").userNameLength(255).str());
}

void BoardRunSeeds(const fs::path& dir) {
  const std::vector<RecordBuilder> sample = SampleUsers();
  const std::vector<std::vector<RecordBuilder>> boards = {
      {},
      {RecordBuilder().userName("Ann Lee")},
      GeneratedUsers(7, NameOrder::kDescending),
      GeneratedUsers(13, NameOrder::kScattered),
      sample,
  };
  // The user file lies where the system data file says: in the current
  // folder, in a folder of it, or on a drive.
  const std::vector<std::string> systemData = {
      SystemDataFile(""),
      SystemDataFile(rollcall::board::kBoardUserDirectory),
      SystemDataFile("C:\\BOARD\\"),
      SystemDataFileRaw(0, "", 100),
  };
  int number = 0;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const std::string users = UserFile(boards[i]);
    for (std::size_t j = 0; j < kTails.size(); ++j) {
      const BoardInput board{systemData[(i + j) % systemData.size()],
                             std::string(kTails[j]), users};
      WriteSeed(dir, number, rollcall::fuzz::JoinBoardInput(board));
    }
  }
  // A last record cut short, and one that is too short to count.
  const std::string users = UserFile(boards[2]);
  WriteSeed(dir, number,
            rollcall::fuzz::JoinBoardInput({SystemDataFile(""), "/F:CUT",
                                            users.substr(0, 6 * 315 + 158)}));
  WriteSeed(dir, number,
            rollcall::fuzz::JoinBoardInput({SystemDataFile(""), "/F:CUT",
                                            users.substr(0, 6 * 315 + 157)}));
}

// The export reads a user file alone.
void ExportSeeds(const fs::path& dir) {
  int number = 0;
  for (const std::vector<RecordBuilder>& users :
       {std::vector<RecordBuilder>{}, SampleUsers(),
        GeneratedUsers(20, NameOrder::kScattered)}) {
    WriteSeed(dir, number, UserFile(users));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    CommandLineSeeds(dir / "command_line");
    UserRecordSeeds(dir / "user_record");
    BoardRunSeeds(dir / "board_run");
    ExportSeeds(dir / "export");
  } catch (const std::exception& error) {
    std::cerr << "fuzz_seeds: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
