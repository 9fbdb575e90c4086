// File names from outside names: one mapping, so that no symbol, stored name or
// imported name can reach another directory or a special file.
#include "document/file_names.h"

namespace {

bool IsUnsafe(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*';
}

}  // namespace

std::string SanitizeFileName(std::string_view name) {
    if (name.empty() || name == ".")
        return "_";
    if (name == "..")
        return "__";
    std::string out(name);
    for (char& c : out) {
        if (IsUnsafe(c))
            c = '_';
    }
    return out;
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (IsUnsafe(c))
            return false;
    }
    return true;
}
