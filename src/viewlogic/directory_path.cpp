// Absolute folder paths of configured directories.
#include "viewlogic/directory_path.h"

// For example, "history" below "/home/u" gives "/home/u/history/". If both arguments are empty,
// the result is "/".
std::string MakeDirectoryPath(std::string_view path, std::string_view dataDirectory) {
    std::string result;
    if (!path.empty() && path.front() == '/') {
        result = path;
    } else {
        result = dataDirectory;
        if (!path.empty()) {
            if (result.empty() || result.back() != '/')
                result += '/';
            result += path;
        }
    }
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}
