/*
 * Looks at the raw arguments before any QApplication exists and decides whether the program ends
 * at once. Words that belong to Qt are dropped together with their values, and the rest goes
 * through the same CLedgerwickCommandLineInfo parser that main uses later. The result is thrown
 * away here unless it asks for help or the version, or reports an error.
 */
#include "app/start_options.h"

#include <vector>

#include "app/command_line.h"
#include "document/string_table.h"
#include "mainframe/version_text.h"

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
    std::vector<std::string> own;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A bare "--" ends the scan, so nothing after it is parsed or rejected here.
        if (arg == "--")
            break;
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const size_t eq = arg.find('=');
            // For "--style=fusion" eq is 7, so five characters from position 2 give "style".
            // Without "=" the count is npos, which takes the whole rest of the word.
            const std::string word = arg.substr(2, eq == std::string::npos ? eq : eq - 2);
            bool qt = false;
            for (const char* w : kQtWithValue)
                if (word == w) {
                    qt = true;
                    // The value is then the next argument and is skipped too, or it would be
                    // parsed as one of the program's own. If the option comes last, i merely
                    // passes argc and the loop ends.
                    if (eq == std::string::npos)
                        ++i;
                }
            for (const char* w : kQtFlags)
                qt = qt || word == w;
            if (qt)
                continue;
        }
        own.push_back(arg);
    }
    CLedgerwickCommandLineInfo info;
    const bool ok = info.Parse(own);
    // Help is tested before the version and before the parse result, so a help request that the
    // parser has noted ends with status 0 even beside an unknown word.
    if (info.m_bHelpRequested) {
        out = CommandLineUsage("quorvane");
        return 0;
    }
    if (info.m_bVersionRequested) {
        out = CommandLineVersion(FormatVersionCode(LoadStringId(IDS_VERSION_CODE)));
        return 0;
    }
    if (!ok) {
        out = "quorvane: unknown option '" + info.m_strError + "'\n" + CommandLineUsage("quorvane");
        return 2;
    }
    return -1;
}
