// Whole-file reading and the atomic replacement of a file: the new contents go to a
// temporary file beside the target, are flushed to disk and renamed over it, so a
// failure at any point leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file; false (with `error` set) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// Replaces (or creates) `path` with `data`. An existing file keeps its permissions; a
// new one gets the usual mode for new files. False, with `error` set and the old file
// untouched, when anything fails.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

// Appends to `path`, creating it when missing. False (with `error`) on any failure.
bool AppendToFile(const std::string& path, std::string_view data, std::string& error);
