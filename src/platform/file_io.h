// Whole-file reading and the atomic replacement of a file: the new contents go to a
// temporary file beside the target, are flushed to disk and renamed over it, so a
// failure at any point leaves the old file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads the whole file; false (with `error` set) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// Reads a whole regular file of at most `maxBytes`. False, with `error` set ("not a
// regular file", "larger than ... MiB" or the system's reason), for anything else: a
// directory, device or pipe is refused without waiting on it, a larger file without
// reading it, and no room is ever made from the size the file claims.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                     std::string& error);

// Replaces (or creates) `path` with `data`. An existing file keeps its permissions; a
// new one gets the usual mode for new files. A symbolic link stays a link: the file it
// leads to is the one replaced, beside itself. False, with `error` set and the old
// file untouched, when anything fails.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

// The file a path names once the symbolic links of its last part are followed (a
// link that leads nowhere yet gives where it leads). The path itself when it is no
// link; relative link targets are taken beside the link.
std::string ResolveFileLinks(const std::string& path);

// Writes one line at the end of `path` (created when missing) through one open of the
// file, reading only its tail: when `replaceLast` accepts the file's last line (given
// without its line end), that line is overwritten by `line` and the file cut after it;
// otherwise `line` is appended, after a line end when the last line has none.
// `replaced` tells which was done. False (with `error`) on any failure.
bool WriteLastLine(const std::string& path, std::string_view line,
                   const std::function<bool(std::string_view)>& replaceLast, bool& replaced,
                   std::string& error);

// Appends to `path`, creating it when missing. False (with `error`) on any failure.
bool AppendToFile(const std::string& path, std::string_view data, std::string& error);
