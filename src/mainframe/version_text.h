// The program's version as users see it, from its 8-digit version code DDmrSSBB
// (major, minor, revision, stage, build): "02506003" reads 2.5b3. Also the name of the
// platform the program runs on, sent with every quote request.
#pragma once

#include <string>
#include <string_view>

// "%d.%d", ".%d" for a non-zero revision, then for the stages 20, 40 and 60 the letter
// "d", "a" or "b" and the build; other stages (a release) end the text.
std::string FormatVersionCode(std::string_view code);
// "Linux", or the kernel's name on other systems.
std::string PlatformName();

// The application title: window captions, message boxes, the tray tip.
inline constexpr const char* kAppTitle = "Quorvane";
