#pragma once

namespace rollcall {

// The whole run of rollcall-export over the host's files, from main's
// arguments. Returns the exit status: 0 done, 1 a failure (a message on
// standard error), 2 a bad command line, 128 + n after signal n (SIGINT,
// SIGTERM, SIGHUP). A named output file is
// replaced only when everything succeeded; the board is only read.
int RunExport(int argc, char** argv);

}  // namespace rollcall
