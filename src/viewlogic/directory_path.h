// Directories named in the settings (history, import and export folders) made into
// absolute folder paths.
#pragma once

#include <string>
#include <string_view>

// `path` made absolute and ending in "/": a path that starts with "/" is absolute and
// kept; any other is taken below `dataDirectory` (the user's data directory). An empty
// path gives `dataDirectory` itself. Only one "/" joins the two, and the result always
// ends in exactly the "/" it had or one added.
std::string MakeDirectoryPath(std::string_view path, std::string_view dataDirectory);
