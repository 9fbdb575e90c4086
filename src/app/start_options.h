// Reading the command line into the start-up options: the switches (written "-word",
// or "/word" for the switch words themselves), "--help" and "--version", and the
// document path (every other argument, so an absolute path is a document).
#pragma once

#include <string>
#include <vector>

#include "app/ledgerwick_app.h"

// -1 to go on and start; otherwise the program ends with that status after printing
// `out` (to standard output for 0, to standard error otherwise).
int ParseStartArguments(const std::vector<std::string>& args, CStartOptions& options,
                        std::string& out);

// The same for what needs no display, before Qt has seen the arguments: "--help",
// "--version" and a "--word" that is neither the program's nor one of Qt's own options.
int CheckEarlyArguments(int argc, const char* const* argv, std::string& out);
