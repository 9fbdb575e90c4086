// Where the files that ship with the program are read from: the install's data
// directory <prefix>/share/quorvane beside <prefix>/bin, which the build also lays out
// in the build tree (<build>/share/quorvane), so the program and its tests find the
// help, tips and release notes when run from there.
#pragma once

#include <string>
#include <vector>

// The program's data directory (absolute, no trailing "/"): the first of
// ProgramDataDirectories() that exists, else the first of them.
std::string ProgramDataDirectory();
// The folders looked in, in order: <program folder>/../share/quorvane, then the data
// directory of the configured install prefix.
std::vector<std::string> ProgramDataDirectories();
// A file of the data directory: ProgramDataDirectory() + "/" + name.
std::string ProgramDataFile(const std::string& name);
