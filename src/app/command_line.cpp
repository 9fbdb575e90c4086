// Parsing of the command line and its switches.
#include "app/command_line.h"

#include <array>

#include "document/settings.h"

namespace {

constexpr std::array<std::string_view, 6> kSwitchWords = {"offline", "stop",  "dialup",
                                                          "lan",     "proxy", "noproxy"};

// The whole word has to match, so "/lan" is a switch while "/landing" is taken as a document path.
bool IsSwitchWord(std::string_view word) {
    for (const auto w : kSwitchWords) {
        if (w == word)
            return true;
    }
    return false;
}

}  // namespace

bool CLedgerwickCommandLineInfo::Parse(const std::vector<std::string>& args) {
    bool onlyPaths = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool last = i + 1 == args.size();
        // The length test comes first, so the code below can rely on two characters or more. A
        // single letter such as "a" is still a document name.
        if (onlyPaths || arg.size() < 2) {
            // A lone "-" or "/" is no switch word; an empty argument names nothing.
            if (!arg.empty() && arg != "-" && arg != "/")
                ParseParam(arg, false, last);
            continue;
        }
        if (arg == "--") {
            onlyPaths = true;
            continue;
        }
        if (arg.substr(0, 2) == "--") {
            const std::string_view word = arg.substr(2);
            if (word == "help") {
                m_bHelpRequested = true;
            } else if (word == "version") {
                m_bVersionRequested = true;
            } else if (m_strError.empty()) {
                // Only the first unknown word is kept, but parsing goes on, so a later "--help" is
                // still recorded. Parse returns false in that case too, with both members set.
                m_strError = std::string(arg);
            }
            continue;
        }
        if (arg.front() == '-') {
            // After a single dash any word counts as a flag, known or not, so a document whose
            // name begins with "-" can only be given after "--".
            ParseParam(arg.substr(1), true, last);
        } else if (arg.front() == '/' && IsSwitchWord(arg.substr(1))) {
            ParseParam(arg.substr(1), true, last);
        } else {
            ParseParam(arg, false, last);
        }
    }
    return m_strError.empty();
}

bool CLedgerwickCommandLineInfo::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return Parse(args);
}

// Flags are only ever set here, never cleared, so "-dialup -lan" leaves both on, in whatever order
// they come. ApplyCommandLineSwitches settles such conflicts.
void CLedgerwickCommandLineInfo::ParseParam(std::string_view param, bool flag, bool last) {
    if (flag) {
        if (param == "offline" || param == "stop") {
            m_bStop = true;
            return;
        }
        if (param == "dialup") {
            m_bDialup = true;
            return;
        }
        if (param == "lan") {
            m_bLan = true;
            return;
        }
        if (param == "proxy") {
            m_bProxy = true;
            return;
        }
        if (param == "noproxy") {
            m_bNoProxy = true;
            return;
        }
    }
    // Reached by document names and by flags that matched no switch word.
    ParseStandardParam(param, flag, last);
}

void CLedgerwickCommandLineInfo::ParseStandardParam(std::string_view param, bool flag,
                                                    bool /*last*/) {
    // Flags the program does not know ("-Offline", the desktop's own) are ignored,
    // as the framework ignores them. The first document named is the one opened.
    if (flag)
        return;
    // Later names are dropped without an error: "a.stk b.stk" opens a.stk. With no name the
    // command stays FileNew.
    if (m_strFileName.empty()) {
        m_strFileName = std::string(param);
        m_nShellCommand = FileOpen;
    }
}

std::string CommandLineUsage(std::string_view programName) {
    std::string text = "Usage: ";
    text += programName.empty() ? std::string_view("quorvane") : programName;
    text +=
        " [switch...] [document.stk]\n"
        "\n"
        "Watches the prices of the securities of a document (.stk). Without a document\n"
        "the one open at the last exit is opened again.\n"
        "\n"
        "Switches (written -word, or /word):\n"
        "  offline, stop   start with automatic updates stopped for this run\n"
        "  dialup          connect through dial-up networking (kept in the settings)\n"
        "  lan             connect through the local network (kept in the settings)\n"
        "  proxy           use the proxy server set in the preferences (kept)\n"
        "  noproxy         connect without the proxy server (kept)\n"
        "\n"
        "  --help          show this text and exit\n"
        "  --version       show the version and exit\n"
        "  --              every argument after this one is a document path\n";
    return text;
}

std::string CommandLineVersion(std::string_view versionText) {
    return "Quorvane " + std::string(versionText) + "\n";
}

// Settings without a matching switch keep their stored values, since there is no final else that
// resets them.
bool ApplyCommandLineSwitches(const CLedgerwickCommandLineInfo& info, CSettings& settings) {
    if (info.m_bDialup)
        settings.m_nRasEnabled = 1;
    else if (info.m_bLan)
        settings.m_nRasEnabled = 0;
    // Without a proxy host, "proxy" has no effect and the test falls through to "noproxy": given
    // alone it changes nothing, while both together turn the proxy off. With a host set, "proxy"
    // wins.
    if (info.m_bProxy && !settings.m_strProxyHost.empty())
        settings.m_nProxyEnabled = 1;
    else if (info.m_bNoProxy)
        settings.m_nProxyEnabled = 0;
    // The stop request is only handed back to the caller and not written to the settings, so
    // saving them cannot carry it into the next run.
    return info.m_bStop;
}
