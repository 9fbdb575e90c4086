/*
 * Turns a fixed-position version code into display text and asks the kernel for the system's name.
 */
#include "mainframe/version_text.h"

#include <sys/utsname.h>

namespace {

// The leading decimal number of `digits` (0 when it starts with no digit).
int LeadingNumber(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string FormatVersionCode(std::string_view code) {
    std::string padded(code.substr(0, 8));
    // Padding with zeros keeps the substr positions below in range, even for an empty code. "0312"
    // becomes "03120000" and reads 3.1.2, while "10014012" reads 10.0.1a12.
    padded.resize(8, '0');
    const std::string_view v(padded);
    const int major = LeadingNumber(v.substr(0, 2));
    const int minor = LeadingNumber(v.substr(2, 1));
    const int revision = LeadingNumber(v.substr(3, 1));
    const int stage = LeadingNumber(v.substr(4, 2));
    const int build = LeadingNumber(v.substr(6, 2));
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (revision != 0)
        text += "." + std::to_string(revision);
    const char* letter = stage == 20 ? "d" : stage == 40 ? "a" : stage == 60 ? "b" : nullptr;
    if (letter != nullptr)
        text += letter + std::to_string(build);
    return text;
}

std::string PlatformName() {
    utsname name{};
    // uname can fail or give an empty name; both fall back to the fixed text, so the result is
    // never empty.
    if (uname(&name) == 0 && name.sysname[0] != '\0')
        return name.sysname;
    return "Linux";
}
