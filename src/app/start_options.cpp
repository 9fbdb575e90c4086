#include "app/start_options.h"

#include "document/string_table.h"
#include "mainframe/version_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: quorvane [switches] [document.stk]\n"
    "\n"
    "Watches the prices of the securities in a document.\n"
    "\n"
    "Switches (written -word or /word):\n"
    "  offline, stop  start with automatic updates stopped\n"
    "  dialup         use the dial-up connection (kept for later runs)\n"
    "  lan            use the local network (kept for later runs)\n"
    "  proxy          use the proxy server (kept for later runs)\n"
    "  noproxy        do not use the proxy server (kept for later runs)\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

bool IsSwitchWord(const std::string& word) {
    for (const char* w : {"offline", "stop", "dialup", "lan", "proxy", "noproxy"})
        if (word == w)
            return true;
    return false;
}

}  // namespace

int ParseStartArguments(const std::vector<std::string>& args, CStartOptions& options,
                        std::string& out) {
    for (const std::string& arg : args) {
        if (arg == "--help") {
            out = kUsage;
            return 0;
        }
        if (arg == "--version") {
            out = "Quorvane " + FormatVersionCode(LoadStringId(IDS_VERSION_CODE)) + "\n";
            return 0;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            out = "quorvane: unknown option '" + arg + "'\n" + kUsage;
            return 2;
        }
        const bool flag = (arg.size() > 1 && arg[0] == '-') ||
                          (arg.size() > 1 && arg[0] == '/' && IsSwitchWord(arg.substr(1)));
        if (!flag) {
            options.m_strDocument = arg;
            continue;
        }
        const std::string word = arg.substr(1);
        if (word == "offline" || word == "stop")
            options.m_bStop = true;
        else if (word == "dialup")
            options.m_bDialUp = true;
        else if (word == "lan")
            options.m_bLan = true;
        else if (word == "proxy")
            options.m_bProxy = true;
        else if (word == "noproxy")
            options.m_bNoProxy = true;
        // Other flags are not the program's and are ignored.
    }
    return -1;
}

int CheckEarlyArguments(int argc, const char* const* argv, std::string& out) {
    // Qt's own options, which QApplication takes out of the command line; the first
    // group takes a value.
    static const char* const kQtWithValue[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "display",
                                               "style",
                                               "stylesheet",
                                               "geometry",
                                               "qwindowgeometry",
                                               "qwindowicon",
                                               "qwindowtitle",
                                               "title",
                                               "name",
                                               "session",
                                               "fontengine",
                                               "qmljsdebugger",
                                               "visual",
                                               "ncols",
                                               "cmap",
                                               "im"};
    static const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                           "dograb",  "sync",        "qwindowalert"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "--version") {
            CStartOptions ignored;
            return ParseStartArguments({arg}, ignored, out);
        }
        if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0)
            continue;
        const std::string word = arg.substr(
            2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
        bool qt = false;
        for (const char* w : kQtWithValue)
            if (word == w) {
                qt = true;
                if (arg.find('=') == std::string::npos)
                    ++i;
            }
        for (const char* w : kQtFlags)
            qt = qt || word == w;
        if (!qt) {
            CStartOptions ignored;
            return ParseStartArguments({arg}, ignored, out);
        }
    }
    return -1;
}
