// What the command line asks before Qt starts: "--help" and "--version" print and end
// the program without a display, as does an unknown "--word" (with status 2). Qt's
// own options ("--platform", "--display", ...) are left for Qt.
#pragma once

#include <string>

// -1 to go on and start; otherwise the program ends with that status after printing
// `out` (to standard output for 0, to standard error otherwise).
int CheckEarlyArguments(int argc, const char* const* argv, std::string& out);
