#pragma once

#include <string>

#include "report/page_layout.h"

namespace rollcall {

// The run-wide values that the steps of the run read and change.
struct RunSettings {
  PageSettings page;
  // Fixed once it is taken; every option is looked up in it.
  std::string commandLineText;
  // From pxsysdat.sys; the user file is this text followed by "pxusers.dat".
  std::string userFileDirectory;
};

}  // namespace rollcall
