// The one sanitiser that turns a symbol or any name from outside (a document, a page,
// an import) into a file name that stays in its directory. Every caller that builds a
// file name from such a name passes it through SanitizeFileName.
#pragma once

#include <string>
#include <string_view>

// Maps "/", "\", ":", "*", NUL and the control characters (0x01-0x1F, 0x7F) to "_";
// every other byte (Windows-1252 letters included) is kept, so ordinary symbols such
// as "IBM" or "^DJI" are unchanged. "" becomes "_", and "." and ".." become "_" and
// "__", so the result is never empty and never names a directory. Different names
// can map to the same file name ("A/B" and "A_B").
std::string SanitizeFileName(std::string_view name);

// True when `name` is already what SanitizeFileName gives for it.
bool IsSafeFileName(std::string_view name);
